#include "platform/gdiplus/codecs/testing/child_coverage.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstring>

// The bounds of the counters' section, which the linker defines for the
// whole program (our libraries are linked in statically); null when no
// object has counters.
extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
}

namespace gdiplus::codecs::metafile_fuzzing {
namespace {

std::size_t CounterBytes() {
    if (__start___sancov_cntrs == nullptr || __stop___sancov_cntrs == nullptr) return 0;
    return static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}

// Where the child's SIGXCPU handler copies the counts: one child per process
// at a time.
std::uint8_t* savedOnSignal = nullptr;

void SaveCounts(std::uint8_t* to) {
    // Not memcpy: the sanitizer's interceptor is no function for a signal
    // handler, and a plain loop is.
    const std::size_t size = CounterBytes();
    for (std::size_t i = 0; i < size; ++i) to[i] = __start___sancov_cntrs[i];
}

void SaveAndEndAtCpuLimit(int signal) {
    if (savedOnSignal != nullptr) SaveCounts(savedOnSignal);
    // Blocked until this handler returns, then ends the child as the limit
    // would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

ChildCoverage::ChildCoverage() : size_(CounterBytes()) {
    if (size_ == 0) return;
    void* mapped = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        size_ = 0;  // the run goes on, blind inside the child as without this
        return;
    }
    shared_ = static_cast<std::uint8_t*>(mapped);
}

ChildCoverage::~ChildCoverage() {
    if (shared_ != nullptr) ::munmap(shared_, size_);
}

void ChildCoverage::StartInChild() {
    if (shared_ == nullptr) return;
    std::memset(__start___sancov_cntrs, 0, size_);
    savedOnSignal = shared_;
    ::signal(SIGXCPU, SaveAndEndAtCpuLimit);
}

void ChildCoverage::SaveInChild() {
    if (shared_ != nullptr) SaveCounts(shared_);
}

void ChildCoverage::AddToParent() {
    if (shared_ == nullptr) return;
    for (std::size_t i = 0; i < size_; ++i) {
        const unsigned sum = unsigned{__start___sancov_cntrs[i]} + shared_[i];
        __start___sancov_cntrs[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
        shared_[i] = 0;
    }
}

}  // namespace gdiplus::codecs::metafile_fuzzing
