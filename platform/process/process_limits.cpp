#include "platform/process/process_limits.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RENDERER_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(RENDERER_UNDER_ASAN)
#define RENDERER_UNDER_ASAN 1
#endif

namespace process {
namespace {

// The fields of /proc/self/statm: the pages mapped, then those resident.
enum StatmField { kStatmSize = 0, kStatmResident = 1 };

// A field of /proc/self/statm, in pages; 0 when /proc cannot tell. Read with
// bare system calls: safe in a signal handler, where stdio and malloc are not.
std::uint64_t statmPages(StatmField field) {
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return 0;
    char text[128];
    const ssize_t length = ::read(statm, text, sizeof text - 1);
    ::close(statm);
    ssize_t at = 0;
    for (int skipped = 0; skipped < field; ++skipped) {
        while (at < length && text[at] != ' ') ++at;
        ++at;
    }
    std::uint64_t pages = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at)
        pages = pages * 10 + static_cast<std::uint64_t>(text[at] - '0');
    return pages;
}

bool parse(const char* text, unsigned long long& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0';
}

#ifdef RENDERER_UNDER_ASAN
// Lowered by LowerMemoryLimit while the watch runs.
std::atomic<std::uint64_t> watchedLimit{0};

void watchResidentMemory(std::uint64_t limit) {
    watchedLimit = limit;
    std::thread([] {
        for (;;) {
            if (ResidentBytes() > watchedLimit.load()) ::_exit(kResidentMemoryExitStatus);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }).detach();
}
#endif

// Sets the limit, or the one the program inherited where that is lower: a
// program that is not privileged may lower its hard limits but never raise
// them, and a host that runs under limits of its own must still be served.
bool limitWithinInherited(int resource, rlim_t soft, rlim_t hard) {
    rlimit inherited{};
    if (::getrlimit(resource, &inherited) != 0) return false;
    const rlimit limit{std::min(soft, inherited.rlim_max), std::min(hard, inherited.rlim_max)};
    return ::setrlimit(resource, &limit) == 0;
}

// The program ends with its host: the system kills it when the host's
// thread that started it ends. A host that ended before this was asked for
// has left the program another parent, and the program ends at once.
bool endWithHost(const char* hostProcess) {
    unsigned long long host = 0;
    if (!parse(hostProcess, host) || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    if (static_cast<unsigned long long>(::getppid()) != host) ::_exit(kHostGoneExitStatus);
    return true;
}

#ifndef RENDERER_UNDER_ASAN
// The faults a failed allocation ends a library's process with.
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE};

// Taken before the handlers are set, for them to read.
std::uint64_t pageBytes = 4096;

// The address space the process has mapped (VmSize), in bytes; 0 when
// /proc cannot tell. Safe in a signal handler.
std::uint64_t mappedBytes() { return statmPages(kStatmSize) * pageBytes; }

// True when the address space limit leaves less than a quarter of itself
// (and at least a few megabytes) unmapped: the process grew to its limit. A
// single request far beyond the limit, refused with room to spare, is no
// lack of memory but a demand no limit meets.
bool memoryShort() {
    constexpr std::uint64_t kFewMegabytes = std::uint64_t{16} << 20;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    const std::uint64_t mapped = mappedBytes();
    const std::uint64_t room = std::max<std::uint64_t>(kFewMegabytes, limit.rlim_cur / 4);
    return mapped > 0 && mapped + room > limit.rlim_cur;
}

void endAtMemoryLimit(int signal) {
    if (memoryShort()) ::_exit(kResidentMemoryExitStatus);
    // Any other fault ends the program as it would have without the handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

}  // namespace

bool EndAtMemoryLimitOnFault() {
#ifndef RENDERER_UNDER_ASAN
    pageBytes = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_handler = endAtMemoryLimit;
    sigemptyset(&action.sa_mask);
    // Once: a second fault in the handler ends the program by the signal.
    action.sa_flags = SA_RESETHAND;
    for (int signal : kFaultSignals)
        if (::sigaction(signal, &action, nullptr) != 0) return false;
#endif
    return true;
}

std::uint64_t ResidentBytes() {
    return statmPages(kStatmResident) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool ApplyProcessLimits(int argc, char** argv) {
    // Every thread allocates from the one heap. glibc would give each thread
    // a heap of its own, reserving 64 MiB of address space for it; under an
    // address-space limit the reservation fails, and is tried again at every
    // allocation the thread makes (thousands of failing system calls a
    // drawing), where one heap simply has the memory or refuses it. (The
    // sanitizers' allocator, which has no such heaps, ignores the setting.)
    ::mallopt(M_ARENA_MAX, 1);
    unsigned long long cpuSeconds = 0, memoryBytes = 0;
    if (argc < 4 || !parse(argv[1], cpuSeconds) || !parse(argv[2], memoryBytes) || cpuSeconds < 1 ||
        memoryBytes < 1 || !endWithHost(argv[3]))
        return false;
    // At the soft limit the system sends SIGXCPU, which ends the program; a
    // second later SIGKILL.
    if (!limitWithinInherited(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1) || !limitWithinInherited(RLIMIT_CORE, 0, 0))
        return false;
#ifdef RENDERER_UNDER_ASAN
    watchResidentMemory(memoryBytes);
#else
    if (!limitWithinInherited(RLIMIT_AS, memoryBytes, memoryBytes)) return false;
#endif
    return true;
}

bool LowerMemoryLimit(std::uint64_t bytes) {
#ifdef RENDERER_UNDER_ASAN
    std::uint64_t current = watchedLimit.load();
    while (bytes < current && !watchedLimit.compare_exchange_weak(current, bytes)) {
    }
    return true;
#else
    rlimit current{};
    if (::getrlimit(RLIMIT_AS, &current) != 0) return false;
    const rlimit lowered{std::min<rlim_t>(bytes, current.rlim_cur), std::min<rlim_t>(bytes, current.rlim_max)};
    return ::setrlimit(RLIMIT_AS, &lowered) == 0;
#endif
}

}  // namespace process
