#pragma once
// How much memory a connection to a book keeps for the book's pages: the
// engine's own default, 2 MB. A larger cache holds the pages a walk read for
// the next walk, but everything that reads the whole book fills it, and the
// session keeps it: with 64 MB, the log-in at 100,000 vouchers (its full
// check and the register's rows read every page) kept 41 MB more and was
// slower, each page of the cache a fault of fresh memory. A walk does not
// need the pages twice: a set reads its rows in the pass that finds them
// (recordset.h).
#include <cstdint>

namespace jet {

// What the program's connections keep, in KiB.
inline constexpr int64_t kPageCacheKib = 2000;

// The size connections opened from now on keep, in KiB (kPageCacheKib unless
// set); a benchmark compares sizes in one run with it. A size below 64 KiB
// is taken as 64 KiB.
int64_t pageCacheKib();
void setPageCacheKib(int64_t kib);

}  // namespace jet
