#include "platform/jet/trial_file_layer.h"

#include <cerrno>
#include <mutex>
#include <stdexcept>

#include "platform/jet/wrapping_file_layer.h"

namespace jet::detail {

namespace {

thread_local FileFaultWatch* currentWatch = nullptr;

constexpr const char* kName = "jet-log-trial";

void noteFailure(const char* file, int result, bool index) {
    // A short read is the end of a file; busy is another connection's lock.
    if (result == SQLITE_OK || result == SQLITE_IOERR_SHORT_READ || result == SQLITE_BUSY) return;
    // An index that may only be read (read-only media): the engine reads it
    // so, or keeps its own copy in memory, and says so itself when it cannot.
    if (index && (result & 0xff) == SQLITE_READONLY) return;
    const int systemError = errno;
    noteFault({file ? file : "", index, result, systemError});
}

}  // namespace

void noteFault(FileFault fault) {
    if (currentWatch && !currentWatch->fault_) currentWatch->fault_ = std::move(fault);
}

const char* trialFileLayer() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        FileLayerHooks hooks;
        hooks.afterCall = noteFailure;
        if (sqlite3_vfs_register(newWrappingFileLayer(kName, hooks), 0) != SQLITE_OK)
            throw std::runtime_error("cannot register the trial's file layer");
    });
    return kName;
}

FileFaultWatch::FileFaultWatch() : outer_(currentWatch) { currentWatch = this; }

FileFaultWatch::~FileFaultWatch() { currentWatch = outer_; }

}  // namespace jet::detail
