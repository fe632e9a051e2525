#pragma once
// How much memory a connection to a book keeps for the book's pages. A walk
// (a report, an export, a search) reads its pages once; a larger cache keeps
// them for the next walk and for the second pass of a set whose rows are
// read again by id, which with the engine's own 2 MB read every page from
// the system again. But everything that reads the whole book fills a cache,
// and the session keeps what it holds: the log-in at 100,000 vouchers (its
// full check and the register's rows read every page) with 64 MB kept 41 MB
// more and was slower, each page of the cache a fault of fresh memory. So
// the log-in runs on the small cache, and the larger one is taken after it:
// it grows only as the walks after read pages.
#include <cstdint>

namespace jet {

// What the program's connections keep for the walks after the log-in, in KiB.
inline constexpr int64_t kPageCacheKib = 65536;
// What they keep while the program logs in, in KiB: the engine's default.
inline constexpr int64_t kLogInPageCacheKib = 2000;

// The size connections keep now, in KiB: the one set (kPageCacheKib unless
// set), or while a LogInPageCache is held the log-in's when that is smaller.
// A benchmark compares sizes in one run with the setter. A size below 64 KiB
// is taken as 64 KiB.
int64_t pageCacheKib();
void setPageCacheKib(int64_t kib);

// While one is held, every connection to a book, open or opened meanwhile,
// keeps the log-in's cache (what it held beyond is given back at once); at
// the end of the last, every open connection keeps pageCacheKib() again, its
// memory growing only as later reads fill it.
class LogInPageCache {
public:
    LogInPageCache();
    ~LogInPageCache();
    LogInPageCache(const LogInPageCache&) = delete;
    LogInPageCache& operator=(const LogInPageCache&) = delete;
};

namespace detail {
// How many LogInPageCache are held (page_cache.cpp); database.cpp resizes
// the open connections as the first begins and the last ends.
int& logInPageCaches();
}  // namespace detail

}  // namespace jet
