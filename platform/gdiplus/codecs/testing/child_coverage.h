#pragma once
// For the fuzz targets that run part of an input in a forked child: the
// coverage counters the compiler puts in every function (libFuzzer's inline
// 8-bit counters) are the child's own copy, lost when it ends, so libFuzzer
// would never see what the child reached. This carries the child's counts
// back into the parent's counters, for the exploration and the merge to be
// guided by them.
#include <cstddef>
#include <cstdint>

namespace gdiplus::codecs::metafile_fuzzing {

class ChildCoverage {
public:
    // In the process whose counters count, before it forks: the shared memory
    // its children (or their children) write their counts to, one child at a
    // time. Without counters (a build without coverage) it does nothing.
    ChildCoverage();
    ~ChildCoverage();
    ChildCoverage(const ChildCoverage&) = delete;
    ChildCoverage& operator=(const ChildCoverage&) = delete;

    // In the child, first: counts from zero, so that what it hands back is
    // only its own; and its counts are handed back too when the CPU limit
    // ends it (SIGXCPU), as a drawing stopped at a limit ran code as well.
    void StartInChild();
    // In the child, at its end.
    void SaveInChild();
    // In the process that made this, once the child has ended: its counts
    // added to this process's, and the shared memory cleared for the next
    // child (one stopped before it saved leaves nothing behind).
    void AddToParent();

private:
    std::uint8_t* shared_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace gdiplus::codecs::metafile_fuzzing
