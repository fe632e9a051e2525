#pragma once
// For tests: a book left as a crash leaves it, and the files around it as
// bytes, to compare before and after an opening.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/jet/database.h"

namespace jet::testing {

// A program that ends without closing its book (killed, a power cut) after
// `work`: its unfinished log stays beside the book file.
inline void crashAfter(const std::filesystem::path& book, const std::string& password,
                       const std::function<void(Database&)>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            Database db = Database::open(book, ";pwd=" + password);
            work(db);
            ::_exit(0);  // no destructor runs: the log is neither emptied nor removed
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(book.string() + "-wal"));
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Byte 18 of an engine file's header: 1 in rollback mode, 2 in log mode.
inline int journalModeByte(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[19] = {};
    in.read(header, sizeof header);
    return in ? header[18] : -1;
}

// The logs set aside beside `book` ("<book>-wal.stale", ".stale.2", ...), by name.
inline std::vector<std::filesystem::path> logsSetAsideBeside(const std::filesystem::path& book) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = book.filename().string() + "-wal.stale";
    for (const auto& entry : std::filesystem::directory_iterator(book.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Sets or clears a file's immutable flag (no one may change it, as some
// network shares refuse a file); false where the system does not let this
// process (no such right, or a file system without the flag).
inline bool setImmutable(const std::filesystem::path& file, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace jet::testing
