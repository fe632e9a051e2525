#pragma once
// What the engine's answer means when the watched file layer
// (watched_file_layer.h) saw a call fail on the way: a failed read of a sound
// book reads to the engine as damage, a failed open as a file it may not
// open. Internal to platform/jet.
#include <optional>
#include <string>

#include "platform/jet/error.h"
#include "platform/jet/watched_file_layer.h"

namespace jet::detail {

// Whether the failed call is the disk's (it failed to read, write, open or
// sync, or found no room), not the system's refusal of a file this program
// may not open or change, or that is not there.
bool isDiskFault(const FileFault& fault);

// Whether the system's answer `systemError` (errno) means no room: a full
// disk or a used-up quota.
bool noRoom(int systemError);
// Whether the failed call found no room, by the engine's answer or the system's.
bool noRoom(const FileFault& fault);

// Why the call failed, in words: the system's answer where it gave one, else
// the engine's.
std::string reasonOf(const FileFault& fault);

// The disk error (3043, or 3026 for want of room) that names the file and
// what failed.
Error diskFaultError(const FileFault& fault);

// The disk error to raise instead of the engine's answer `rc` (an extended
// result code), when that answer calls the file damaged or not openable, or
// is the engine's own disk error (which names no file), and the innermost
// watch of this thread saw a disk fault; nullopt otherwise.
std::optional<Error> diskFaultBehind(int rc);

}  // namespace jet::detail
