#include "platform/jet/disk_fault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace jet::detail {

namespace {

std::string whatFailed(const FileFault& fault) {
    switch (fault.result) {
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_TRUNCATE:
        case SQLITE_IOERR_FSYNC:
        case SQLITE_FULL: return "Writing";
        default: break;
    }
    if (fault.index) return "Making the log's index for";
    const int primary = fault.result & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ? "Opening" : "Reading";
}

// The system's refusal of a file this program may not open or change, or
// that is not there: a path that leads to no file is no fault of the disk.
bool isRefusal(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG: return true;
        default: return false;
    }
}

// A read, write, sync or truncation of an open file that failed, or no room:
// the disk's, whatever the system was asked before.
bool failedTransfer(int result) {
    if ((result & 0xff) == SQLITE_FULL) return true;
    switch (result) {
        case SQLITE_IOERR_READ:
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC:
        case SQLITE_IOERR_TRUNCATE:
        case SQLITE_IOERR_CORRUPTFS: return true;
        default: return false;
    }
}

// The system's answer when it is the failed call's own: a refusal seen with
// a failed transfer was left by an earlier call (a short write, a layer
// below that failed on its own, set none).
int systemErrorOf(const FileFault& fault) {
    return failedTransfer(fault.result) && isRefusal(fault.systemError) ? 0 : fault.systemError;
}

}  // namespace

bool noRoom(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }

bool noRoom(const FileFault& fault) { return (fault.result & 0xff) == SQLITE_FULL || noRoom(systemErrorOf(fault)); }

std::string reasonOf(const FileFault& fault) {
    const int systemError = systemErrorOf(fault);
    return systemError != 0 ? std::strerror(systemError) : sqlite3_errstr(fault.result);
}

bool isDiskFault(const FileFault& fault) { return !isRefusal(systemErrorOf(fault)); }

Error diskFaultError(const FileFault& fault) {
    return errors::diskFault(whatFailed(fault) + " the file '" + fault.file + "' failed (" + reasonOf(fault) + ")", noRoom(fault));
}

std::optional<Error> diskFaultBehind(int rc) {
    const int primary = rc & 0xff;
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR &&
        primary != SQLITE_FULL)
        return std::nullopt;
    const FileFault* fault = faultSeen();
    if (!fault || !isDiskFault(*fault)) return std::nullopt;
    return diskFaultError(*fault);
}

}  // namespace jet::detail
