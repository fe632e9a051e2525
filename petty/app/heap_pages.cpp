#include "petty/app/heap_pages.h"

#include <malloc.h>

namespace petty {

namespace {
constexpr int kKeptBytes = 8 << 20;
}

void keepHeapPages() {
    // Either setting also ends the library's own moving of both limits.
    ::mallopt(M_MMAP_THRESHOLD, kKeptBytes);
    ::mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

}  // namespace petty
