#pragma once
// The file layer every connection to a book reads through (the trial of a
// log, foreign_log.h, and every opening of Database): the engine's own,
// watched. The engine turns some failed reads into errors of a damaged file
// (SQLITE_CORRUPT) or into findings of its full check ("unable to get the
// page"), so a failed read could pass for damage; here every failed call of
// the layer is noted, and an answer the engine gave while one was noted is
// the disk's, not the book's, whatever the engine said.
// Internal to platform/jet.
#include <optional>
#include <string>

namespace jet::detail {

// A call of the file layer that failed.
struct FileFault {
    std::string file;   // the file's name as the engine gave it
    bool index = false; // the log's shared-memory index (made, grown, mapped)
    int result = 0;     // the engine's result code
    int systemError = 0;  // errno, when the system said
};

// Whether the system refuses to let `file` be written: read-only media, or a
// file or folder this program may not change (an immutable file, a share
// that refuses it). False for a file that is not there.
bool mayNotBeWritten(const std::string& file);

// Keeps `fault` in every watch of this thread that has none yet.
void noteFault(FileFault fault);

// The name to open a connection with (sqlite3_open_v2's zVfs): the watched
// layer over the engine's default file layer of the moment (a test may put
// another default in place; each default gets its own watched layer, once).
const char* watchedFileLayer();

// While one lives, the first failed call of the watched layer on this thread
// is kept in it (and in the watches that enclose it).
class FileFaultWatch {
public:
    FileFaultWatch();
    ~FileFaultWatch();
    FileFaultWatch(const FileFaultWatch&) = delete;
    FileFaultWatch& operator=(const FileFaultWatch&) = delete;
    const std::optional<FileFault>& fault() const { return fault_; }

private:
    friend void noteFault(FileFault fault);
    std::optional<FileFault> fault_;
    FileFaultWatch* outer_;
};

// The fault kept by the innermost watch that lives on this thread; null when
// none lives or it saw no failed call.
const FileFault* faultSeen();

}  // namespace jet::detail
