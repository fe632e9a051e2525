#pragma once
// The side-by-side benchmarks run one program after another on the same
// disk. A tool that writes its file without syncing leaves it for the disk
// to store later, and the next side's fsync then waits for that file too
// (on this kind of virtual disk a 4 KB fsync right after another process
// rewrote 25 MB takes 25 ms instead of 0.5 ms). So every side starts on a
// settled disk: what the one before wrote is stored first, outside the timing.
#include <unistd.h>

namespace bench_support {

inline void SettleDisk() { ::sync(); }

}  // namespace bench_support
