#pragma once
// How much memory a connection to a book keeps for the book's pages. A
// search that no index covers passes over the table twice (its row ids, then
// the values of the rows it keeps) and reads the pages from memory the
// second time when the table fits; the cache grows only as far as pages are
// read, so a small book costs no more than with a small cache.
#include <cstdint>

namespace jet {

// What the program's connections keep, in KiB.
inline constexpr int64_t kPageCacheKib = 65536;

// The size connections opened from now on keep, in KiB (kPageCacheKib unless
// set); a benchmark compares sizes in one run with it. A size below 64 KiB
// is taken as 64 KiB.
int64_t pageCacheKib();
void setPageCacheKib(int64_t kib);

}  // namespace jet
