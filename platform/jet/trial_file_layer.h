#pragma once
// The file layer the trial of a log (foreign_log.h) reads through: the
// engine's own, watched. The engine turns some failed reads into findings of
// its full check ("unable to get the page") rather than errors, so a failed
// read could pass for damage; here every failed call of the layer is noted,
// and a trial that met one did not run to its end, whatever the engine said.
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

// Keeps `fault` in the watch of this thread, if it has none yet.
void noteFault(FileFault fault);

// The name to open the trial's connections with (sqlite3_open_v2's zVfs).
const char* trialFileLayer();

// While one lives, the first failed call of the trial layer on this thread
// is kept in it.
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

}  // namespace jet::detail
