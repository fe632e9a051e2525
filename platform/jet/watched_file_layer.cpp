#include "platform/jet/watched_file_layer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/jet/wrapping_file_layer.h"

namespace jet::detail {

namespace {

thread_local FileFaultWatch* currentWatch = nullptr;

void noteFailure(const char* file, int result, bool index) {
    // A short read is the end of a file; busy is another connection's lock.
    if (result == SQLITE_OK || result == SQLITE_IOERR_SHORT_READ || result == SQLITE_BUSY || !currentWatch) return;
    const int systemError = errno;
    const std::string name = file ? file : "";
    // A file or index the engine could have for reading only. Where the
    // medium or the file's rights refuse writing, that is no fault: the
    // engine reads it so (the index in a copy of its own when need be) and
    // says so itself when it cannot. Where it may be written, the open for
    // writing failed: the disk's fault, or the session would stay read-only.
    if ((result & 0xff) == SQLITE_READONLY && mayNotBeWritten(index ? name + "-shm" : name)) return;
    noteFault({name, index, result, systemError});
}

}  // namespace

// Asked of the file itself, as the error left by the refused open may be
// long overwritten when the engine answers for the index again.
bool mayNotBeWritten(const std::string& file) {
    if (::access(file.c_str(), W_OK) == 0) return false;
    return errno == EROFS || errno == EACCES || errno == EPERM;
}

void noteFault(FileFault fault) {
    for (FileFaultWatch* watch = currentWatch; watch; watch = watch->outer_)
        if (!watch->fault_) watch->fault_ = fault;
}

const char* watchedFileLayer() {
    // By the default layer it wraps; kept for the rest of the program, as the
    // engine holds on to a registered layer.
    static std::mutex mutex;
    static std::map<sqlite3_vfs*, std::string> layers;
    sqlite3_initialize();
    std::lock_guard lock(mutex);
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base) throw std::runtime_error("no default file layer");
    auto found = layers.find(base);
    if (found == layers.end()) {
        found = layers.emplace(base, "jet-watched-" + std::to_string(layers.size() + 1)).first;
        FileLayerHooks hooks;
        hooks.afterCall = noteFailure;
        if (sqlite3_vfs_register(newWrappingFileLayer(found->second.c_str(), hooks), 0) != SQLITE_OK)
            throw std::runtime_error("cannot register the watched file layer");
    }
    return found->second.c_str();
}

FileFaultWatch::FileFaultWatch() : outer_(currentWatch) { currentWatch = this; }

FileFaultWatch::~FileFaultWatch() { currentWatch = outer_; }

const FileFault* faultSeen() { return currentWatch && currentWatch->fault() ? &*currentWatch->fault() : nullptr; }

}  // namespace jet::detail
