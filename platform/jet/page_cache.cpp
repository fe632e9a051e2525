/*
 * Holds the set cache size atomically; while any log-in cache is counted, pageCacheKib reports the
 * smaller of it and the log-in size.
 */
#include "platform/jet/page_cache.h"

#include <algorithm>
#include <atomic>

namespace jet {

namespace {
std::atomic<int64_t> cacheKib{kPageCacheKib};
}

int& detail::logInPageCaches() {
    static int held = 0;
    return held;
}

int64_t pageCacheKib() {
    const int64_t set = cacheKib.load();
    return detail::logInPageCaches() > 0 ? std::min(set, kLogInPageCacheKib) : set;
}

// Clamped from below: setting 10 stores 64.
void setPageCacheKib(int64_t kib) { cacheKib.store(std::max<int64_t>(kib, 64)); }

}  // namespace jet
