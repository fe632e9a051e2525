#pragma once
// For tests of what a member writes: the names made in one folder from the
// moment of construction, as the kernel reports them, so that a file made
// and deleted again within one call is counted too.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace scanvelt::testing {

class NamesMadeIn {
public:
    explicit NamesMadeIn(const std::string& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~NamesMadeIn() {
        if (fd_ >= 0) ::close(fd_);
    }
    NamesMadeIn(const NamesMadeIn&) = delete;
    NamesMadeIn& operator=(const NamesMadeIn&) = delete;

    bool watching() const { return fd_ >= 0; }
    int32_t count() {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n; ++made_) at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len;
        }
        return made_;
    }
    // Waits until a name is made or `milliseconds` pass.
    void waitForOne(int milliseconds) {
        pollfd watched{fd_, POLLIN, 0};
        ::poll(&watched, 1, milliseconds);
    }

private:
    int fd_ = -1;
    int32_t made_ = 0;
};

}  // namespace scanvelt::testing
