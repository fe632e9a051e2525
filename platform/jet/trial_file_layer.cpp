#include "platform/jet/trial_file_layer.h"

#include <sqlite3.h>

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
    // An index that may only be read (read-only media): the engine reads it
    // so, or keeps its own copy in memory, and says so itself when it cannot.
    if (index && (result & 0xff) == SQLITE_READONLY) return;
    const int systemError = errno;
    noteFault({file ? file : "", index, result, systemError});
}

}  // namespace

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
