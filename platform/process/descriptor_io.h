#pragma once
// Whole reads and writes on a descriptor, through interruptions and short
// transfers: both sides of a request run in a program of its own
// (request_process.h).
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace process {

// False when the descriptor ends or fails before `size` bytes, or when
// `readable` (asked before each read, e.g. a wait with a deadline) says false.
template <typename Readable>
bool ReadAll(int fd, void* data, std::size_t size, Readable&& readable) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        if (!readable()) return false;
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline bool ReadAll(int fd, void* data, std::size_t size) {
    return ReadAll(fd, data, size, [] { return true; });
}

inline bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// For a program's answer of many pages (pixels) into a pipe: vmsplice hands
// the pipe the pages themselves (the reader's read is then the one copy);
// where the descriptor takes no pages, a plain write. The bytes must stay as
// they are until the reader has them (the program ends after them).
inline bool SpliceAll(int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        iovec part{const_cast<std::uint8_t*>(at), size};
        const ssize_t n = ::vmsplice(fd, &part, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) return WriteAll(fd, at, size);
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace process
