#include "platform/win/thread_local_data.h"

#include <link.h>

#include <cstddef>

// The C library's entry for a library's thread-local data: the calling
// thread's instance, allocated on the first call.
struct ThreadLocalIndex {
    unsigned long module;
    unsigned long offset;
};
extern "C" void* __tls_get_addr(ThreadLocalIndex* index);

namespace win {
namespace {

// The module numbers of loaded libraries whose thread-local data the calling
// thread has no block of (as many as fit; a second pass finds any more).
struct Unreserved {
    static constexpr std::size_t kMost = 256;
    std::size_t modules[kMost];
    std::size_t count = 0;
};

Unreserved FindUnreserved() {
    Unreserved found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t size, void* data) {
            if (size < offsetof(dl_phdr_info, dlpi_tls_data) + sizeof(info->dlpi_tls_data)) return 0;
            auto& unreserved = *static_cast<Unreserved*>(data);
            if (info->dlpi_tls_modid != 0 && info->dlpi_tls_data == nullptr && unreserved.count < Unreserved::kMost)
                unreserved.modules[unreserved.count++] = info->dlpi_tls_modid;
            return 0;
        },
        &found);
    return found;
}

}  // namespace

void ReserveThreadLocalData() {
    // A second pass only for a process with more such libraries than one holds.
    for (int pass = 0; pass < 2; ++pass) {
        const Unreserved found = FindUnreserved();
        for (std::size_t i = 0; i < found.count; ++i) {
            ThreadLocalIndex index{found.modules[i], 0};
            __tls_get_addr(&index);
        }
        if (found.count < Unreserved::kMost) return;
    }
}

int LibrariesWithoutThreadLocalData() { return static_cast<int>(FindUnreserved().count); }

}  // namespace win
