#pragma once
// For tests: how many descriptors the process holds open, to tell that a
// piece of work leaves none behind.
#include <dirent.h>

namespace files::testing {

// The descriptors open now; -1 when /proc cannot tell.
inline int OpenDescriptors() {
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder) return -1;
    int count = 0;
    while (::readdir(folder)) ++count;
    ::closedir(folder);
    return count - 3;  // ".", ".." and the folder's own descriptor
}

}  // namespace files::testing
