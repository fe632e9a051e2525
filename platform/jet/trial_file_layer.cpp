#include "platform/jet/trial_file_layer.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace jet::detail {

namespace {

thread_local FileFaultWatch* currentWatch = nullptr;

// The engine's default layer at the time of each call (tests put their own
// in place), and a file of it kept beside ours, on the heap because its size
// is that layer's.
sqlite3_vfs* base() { return sqlite3_vfs_find(nullptr); }

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const std::string& nameOf(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->name; }

// Passes the result on, noting it when it is a failure.
int noted(sqlite3_file* f, int rc, bool index = false) {
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ && rc != SQLITE_BUSY)
        noteFault({nameOf(f), index, rc, errno});
    return rc;
}

int fileClose(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    std::free(file->real);
    delete file->name;
    file->real = nullptr;
    file->name = nullptr;
    return rc;
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return noted(f, real(f)->pMethods->xRead(real(f), buffer, amount, offset));
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return noted(f, real(f)->pMethods->xWrite(real(f), buffer, amount, offset));
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return noted(f, real(f)->pMethods->xTruncate(real(f), size)); }
int fileSync(sqlite3_file* f, int flags) { return noted(f, real(f)->pMethods->xSync(real(f), flags)); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return noted(f, real(f)->pMethods->xFileSize(real(f), size)); }
int fileLock(sqlite3_file* f, int lock) { return noted(f, real(f)->pMethods->xLock(real(f), lock)); }
int fileUnlock(sqlite3_file* f, int lock) { return noted(f, real(f)->pMethods->xUnlock(real(f), lock)); }
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return noted(f, real(f)->pMethods->xCheckReservedLock(real(f), out));
}
int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return noted(f, real(f)->pMethods->xShmMap(real(f), page, size, extend, out), true);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return noted(f, real(f)->pMethods->xShmLock(real(f), offset, n, flags), true);
}
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
// No memory-mapped reads: every page comes through xRead, where a failure is seen.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,           fileClose,  fileRead,     fileWrite,      fileTruncate,   fileSync,
    fileSize,    fileLock,   fileUnlock,   fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,
    fileUnfetch,
};

int layerOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* wrapper = reinterpret_cast<File*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(base()->szOsFile)));
    if (!wrapper->real) return SQLITE_NOMEM;
    wrapper->name = new std::string(name ? name : "");
    const int rc = base()->xOpen(base(), name, wrapper->real, flags, outFlags);
    if (rc != SQLITE_OK) noteFault({*wrapper->name, false, rc, errno});
    if (wrapper->real->pMethods) {
        wrapper->base.pMethods = &kMethods;
    } else {
        std::free(wrapper->real);
        delete wrapper->name;
        wrapper->real = nullptr;
        wrapper->name = nullptr;
    }
    return rc;
}
int layerDelete(sqlite3_vfs*, const char* name, int syncDir) { return base()->xDelete(base(), name, syncDir); }
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = base()->xAccess(base(), name, flags, out);
    if (rc != SQLITE_OK) noteFault({name ? name : "", false, rc, errno});
    return rc;
}
int layerFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return base()->xFullPathname(base(), name, size, out);
}
void* layerDlOpen(sqlite3_vfs*, const char* name) { return base()->xDlOpen(base(), name); }
void layerDlError(sqlite3_vfs*, int size, char* out) { base()->xDlError(base(), size, out); }
void (*layerDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return base()->xDlSym(base(), handle, symbol); }
void layerDlClose(sqlite3_vfs*, void* handle) { base()->xDlClose(base(), handle); }
int layerRandomness(sqlite3_vfs*, int size, char* out) { return base()->xRandomness(base(), size, out); }
int layerSleep(sqlite3_vfs*, int micro) { return base()->xSleep(base(), micro); }
int layerCurrentTime(sqlite3_vfs*, double* out) { return base()->xCurrentTime(base(), out); }
int layerGetLastError(sqlite3_vfs*, int size, char* out) {
    return base()->xGetLastError ? base()->xGetLastError(base(), size, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return base()->xCurrentTimeInt64(base(), out); }

constexpr const char* kName = "jet-log-trial";

}  // namespace

void noteFault(FileFault fault) {
    if (currentWatch && !currentWatch->fault_) currentWatch->fault_ = std::move(fault);
}

const char* trialFileLayer() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        sqlite3_initialize();
        static sqlite3_vfs layer{};
        layer.iVersion = 2;
        layer.szOsFile = static_cast<int>(sizeof(File));
        layer.mxPathname = base()->mxPathname;
        layer.zName = kName;
        layer.xOpen = layerOpen;
        layer.xDelete = layerDelete;
        layer.xAccess = layerAccess;
        layer.xFullPathname = layerFullPathname;
        layer.xDlOpen = layerDlOpen;
        layer.xDlError = layerDlError;
        layer.xDlSym = layerDlSym;
        layer.xDlClose = layerDlClose;
        layer.xRandomness = layerRandomness;
        layer.xSleep = layerSleep;
        layer.xCurrentTime = layerCurrentTime;
        layer.xGetLastError = layerGetLastError;
        layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
        if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) throw std::runtime_error("cannot register the trial's file layer");
    });
    return kName;
}

FileFaultWatch::FileFaultWatch() : outer_(currentWatch) { currentWatch = this; }

FileFaultWatch::~FileFaultWatch() { currentWatch = outer_; }

}  // namespace jet::detail
