#include "platform/jet/page_cache.h"

#include <algorithm>
#include <atomic>

namespace jet {

namespace {
std::atomic<int64_t> cacheKib{kPageCacheKib};
}

int64_t pageCacheKib() { return cacheKib.load(); }

void setPageCacheKib(int64_t kib) { cacheKib.store(std::max<int64_t>(kib, 64)); }

}  // namespace jet
