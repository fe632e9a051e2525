#include "platform/jet/disk_fault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace jet::detail {

namespace {

bool noRoom(const FileFault& fault) {
    return (fault.result & 0xff) == SQLITE_FULL || fault.systemError == ENOSPC || fault.systemError == EDQUOT;
}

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
    const std::string reason = fault.systemError != 0 ? std::strerror(fault.systemError) : sqlite3_errstr(fault.result);
    return errors::diskFault(whatFailed(fault) + " the file '" + fault.file + "' failed (" + reason + ")", noRoom(fault));
}

std::optional<Error> diskFaultBehind(int rc) {
    const int primary = rc & 0xff;
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_CANTOPEN) return std::nullopt;
    const FileFault* fault = faultSeen();
    if (!fault || !isDiskFault(*fault)) return std::nullopt;
    return diskFaultError(*fault);
}

}  // namespace jet::detail
