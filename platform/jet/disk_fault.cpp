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

}  // namespace

bool noRoom(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }

bool noRoom(const FileFault& fault) { return (fault.result & 0xff) == SQLITE_FULL || noRoom(fault.systemError); }

std::string reasonOf(const FileFault& fault) {
    return fault.systemError != 0 ? std::strerror(fault.systemError) : sqlite3_errstr(fault.result);
}

bool isDiskFault(const FileFault& fault) {
    switch (fault.systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
        case EISDIR: return false;
        default: return true;
    }
}

Error diskFaultError(const FileFault& fault) {
    return errors::diskFault(whatFailed(fault) + " the file '" + fault.file + "' failed (" + reasonOf(fault) + ")", noRoom(fault));
}

std::optional<Error> diskFaultBehind(int rc) {
    const int primary = rc & 0xff;
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_CANTOPEN) return std::nullopt;
    const FileFault* fault = faultSeen();
    if (!fault || !isDiskFault(*fault)) return std::nullopt;
    return diskFaultError(*fault);
}

}  // namespace jet::detail
