/*
 * Builds a file layer for the engine over whatever layer is its default at that moment, handing
 * each call on to it. Each file opened through it is a File record followed, in the same block the
 * engine allocates, by the default layer's own record. Writes, truncates and syncs first ask their
 * optional before-hook, which can fail the call before it reaches the disk. Reads, writes,
 * truncates, syncs, size queries, opens, access checks and index mapping and locking report their
 * result to the after-hook, which sees it but does not change it.
 */
#include "platform/jet/wrapping_file_layer.h"

#include <cstring>
#include <stdexcept>

namespace jet::detail {

namespace {

// The vfs's pAppData points back here, so each callback finds the wrapped layer and the hooks from
// the vfs the engine hands it.
struct Layer {
    sqlite3_vfs vfs;
    sqlite3_vfs* base;
    FileLayerHooks hooks;
};

Layer& layerOf(sqlite3_vfs* vfs) { return *static_cast<Layer*>(vfs->pAppData); }
sqlite3_vfs* baseOf(sqlite3_vfs* vfs) { return layerOf(vfs).base; }

// base must stay the first member: the engine hands the methods the address of the block it
// allocated, and fileOf reads that address as a File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the wrapped file, allocated right after this one
    const Layer* layer;
    const char* name;    // the engine keeps it valid until the file closes
};

File& fileOf(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return fileOf(f).real; }

int after(sqlite3_file* f, int rc, bool index = false) {
    if (const auto hook = fileOf(f).layer->hooks.afterCall) hook(fileOf(f).name, rc, index);
    return rc;
}

// The real file is closed only if its open gave it methods; close reports to no hook.
int fileClose(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return after(f, real(f)->pMethods->xRead(real(f), buffer, amount, offset));
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // A failure from the hook returns before the real write, so the file is left as it was, and
    // that failure goes to the after-hook like a real one.
    if (const auto hook = fileOf(f).layer->hooks.beforeWrite)
        if (const int rc = hook(false); rc != SQLITE_OK) return after(f, rc);
    return after(f, real(f)->pMethods->xWrite(real(f), buffer, amount, offset));
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const auto hook = fileOf(f).layer->hooks.beforeWrite)
        if (const int rc = hook(true); rc != SQLITE_OK) return after(f, rc);
    return after(f, real(f)->pMethods->xTruncate(real(f), size));
}
int fileSync(sqlite3_file* f, int flags) {
    if (const auto hook = fileOf(f).layer->hooks.beforeSync)
        if (const int rc = hook(); rc != SQLITE_OK) return after(f, rc);
    return after(f, real(f)->pMethods->xSync(real(f), flags));
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return after(f, real(f)->pMethods->xFileSize(real(f), size)); }
// Locks, controls and the device queries pass straight through and report to no hook.
int fileLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int fileUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int fileCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return after(f, real(f)->pMethods->xShmMap(real(f), page, size, extend, out), true);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    const int rc = real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    // Busy is another connection's lock, not a fault.
    return rc == SQLITE_BUSY ? rc : after(f, rc, true);
}
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
// No page is handed out as mapped memory, so the engine reads every page through fileRead and its
// hook.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 takes the shared-memory and fetch methods too; the entries follow the order of
// sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,           fileClose,  fileRead,     fileWrite,      fileTruncate,   fileSync,
    fileSize,    fileLock,   fileUnlock,   fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,
    fileUnfetch,
};

int layerOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File& wrapper = fileOf(file);
    // The real file sits right after the wrapper, in the room szOsFile reserves for it, zeroed so
    // the default layer starts from a blank record.
    wrapper.real = reinterpret_cast<sqlite3_file*>(&wrapper + 1);
    std::memset(wrapper.real, 0, static_cast<size_t>(baseOf(vfs)->szOsFile));
    wrapper.layer = &layerOf(vfs);
    wrapper.name = name;
    // Null until the real open gives the file methods, so after a failed open the engine has
    // nothing to close.
    wrapper.base.pMethods = nullptr;
    if (const auto hook = wrapper.layer->hooks.beforeOpen) hook(flags);
    int opened = 0;
    // The engine may pass no out-flags; a local stands in so the read-only fallback can still be
    // seen.
    if (!outFlags) outFlags = &opened;
    const int rc = baseOf(vfs)->xOpen(baseOf(vfs), name, wrapper.real, flags, outFlags);
    if (wrapper.real->pMethods) wrapper.base.pMethods = &kMethods;
    // When the open for writing fails the engine opens the file for reading
    // instead and says nothing: that refused open is told, as a file had for
    // reading only.
    const bool fellBack = rc == SQLITE_OK && (flags & SQLITE_OPEN_READWRITE) && (*outFlags & SQLITE_OPEN_READONLY);
    if (const auto hook = wrapper.layer->hooks.afterCall) hook(name, fellBack ? SQLITE_READONLY : rc, false);
    return rc;
}
int layerDelete(sqlite3_vfs* vfs, const char* name, int syncDir) { return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDir); }
int layerAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    const int rc = baseOf(vfs)->xAccess(baseOf(vfs), name, flags, out);
    if (const auto hook = layerOf(vfs).hooks.afterCall) hook(name, rc, false);
    return rc;
}
int layerFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
}
void* layerDlOpen(sqlite3_vfs* vfs, const char* name) { return baseOf(vfs)->xDlOpen(baseOf(vfs), name); }
void layerDlError(sqlite3_vfs* vfs, int size, char* out) { baseOf(vfs)->xDlError(baseOf(vfs), size, out); }
void (*layerDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return baseOf(vfs)->xDlSym(baseOf(vfs), handle, symbol);
}
void layerDlClose(sqlite3_vfs* vfs, void* handle) { baseOf(vfs)->xDlClose(baseOf(vfs), handle); }
int layerRandomness(sqlite3_vfs* vfs, int size, char* out) { return baseOf(vfs)->xRandomness(baseOf(vfs), size, out); }
int layerSleep(sqlite3_vfs* vfs, int micro) { return baseOf(vfs)->xSleep(baseOf(vfs), micro); }
int layerCurrentTime(sqlite3_vfs* vfs, double* out) { return baseOf(vfs)->xCurrentTime(baseOf(vfs), out); }
int layerGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return baseOf(vfs)->xGetLastError ? baseOf(vfs)->xGetLastError(baseOf(vfs), size, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}

}  // namespace

sqlite3_vfs* newWrappingFileLayer(const char* name, const FileLayerHooks& hooks) {
    sqlite3_initialize();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base) throw std::runtime_error("no default file layer");
    auto* layer = new Layer{};
    layer->base = base;
    layer->hooks = hooks;
    sqlite3_vfs& v = layer->vfs;
    // Version 2 ends with xCurrentTimeInt64; the system-call methods of version 3 are left out.
    v.iVersion = 2;
    // Room for the wrapper and the real file in one block: with File four pointers on a 64-bit
    // build (32 bytes) and a default file of, say, 120 bytes, the engine allocates 152.
    v.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    v.mxPathname = base->mxPathname;
    // Only the pointer is kept, so the name must outlive the layer.
    v.zName = name;
    v.pAppData = layer;
    v.xOpen = layerOpen;
    v.xDelete = layerDelete;
    v.xAccess = layerAccess;
    v.xFullPathname = layerFullPathname;
    v.xDlOpen = layerDlOpen;
    v.xDlError = layerDlError;
    v.xDlSym = layerDlSym;
    v.xDlClose = layerDlClose;
    v.xRandomness = layerRandomness;
    v.xSleep = layerSleep;
    v.xCurrentTime = layerCurrentTime;
    v.xGetLastError = layerGetLastError;
    v.xCurrentTimeInt64 = layerCurrentTimeInt64;
    return &v;
}

}  // namespace jet::detail
