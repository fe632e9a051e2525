#include "platform/jet/lock_holder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/jet/error.h"

namespace jet::detail {

namespace {

// The engine's lock bytes on a database file (the same on every platform it
// runs on): the pending byte, the reserved byte and the 510 shared bytes.
constexpr off_t kLockBytesStart = 0x40000000;
constexpr off_t kLockBytesLength = 512;

// How often a waiting open looks again.
constexpr std::chrono::milliseconds kPoll{50};

}  // namespace

std::optional<pid_t> lockHolderOf(const std::filesystem::path& book) {
    const int fd = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;  // the engine's own open says what is wrong
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kLockBytesStart;
    probe.l_len = kLockBytesLength;
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    if (!asked || probe.l_type == F_UNLCK) return std::nullopt;
    return probe.l_pid;
}

void waitForOtherPrograms(const std::filesystem::path& book, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const std::optional<pid_t> holder = lockHolderOf(book);
        if (!holder) return;
        if (std::chrono::steady_clock::now() >= deadline)
            throw errors::fileInUse(book.string(), programDescription(*holder));
        std::this_thread::sleep_for(kPoll);
    }
}

std::optional<pid_t> listedLockHolderOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // Lines as "1: POSIX  ADVISORY  READ 4242 fe:00:1234 1073741826 1073742335";
    // a waiting lock's line starts with "->" and is skipped.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string id, kind, advisory, access, where;
        long pid = 0;
        if (!(words >> id >> kind >> advisory >> access >> pid >> where) || id == "->") continue;
        if (where == device && pid > 0 && pid != ::getpid()) return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

std::string programDescription(pid_t pid) {
    if (pid <= 0) return {};  // a process the system does not show to this one
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    std::string description = name.empty() ? "" : name + ", ";
    description += "process " + std::to_string(pid);
    if (!ec && !file.empty()) description += ", " + file.string();
    return description;
}

}  // namespace jet::detail
