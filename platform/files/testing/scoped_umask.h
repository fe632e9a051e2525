#pragma once
// For tests of file modes: the process's umask set for the life of the
// object and restored after, so that a test states the umask it relies on.
#include <sys/stat.h>

namespace files::testing {

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

// The permission bits of `path` (not following a symlink); -1 when it is not there.
inline int PermissionsOf(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

}  // namespace files::testing
