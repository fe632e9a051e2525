#include "platform/win/thread_local_data.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>

#include "platform/win/address_space.h"

// The C library's entry for a library's thread-local data: the calling
// thread's instance, allocated on the first call.
struct ThreadLocalIndex {
    unsigned long module;
    unsigned long offset;
};
extern "C" void* __tls_get_addr(ThreadLocalIndex* index);

namespace {

using TakeBlock = void* (*)(ThreadLocalIndex*);

// The C library's own __tls_get_addr. In a build with the address sanitizer
// the name is its wrapper, which notes each block for the leak checker and,
// for a block the C library aligned within what it allocated, notes a wrong
// start and size: the checker then dies at exit reading there. The blocks
// need no note: the thread's table of them, which the checker scans, holds them.
TakeBlock CLibraryTakeBlock() {
#if defined(__SANITIZE_ADDRESS__)
    static const auto own = reinterpret_cast<TakeBlock>(::dlsym(RTLD_NEXT, "__tls_get_addr"));
    if (own != nullptr) return own;
#endif
    return &__tls_get_addr;
}

}  // namespace

namespace win {
namespace {

// The module numbers of loaded libraries whose thread-local data the calling
// thread has no block of (as many as fit; a second pass finds any more), and
// the bytes their blocks take.
struct Unreserved {
    static constexpr std::size_t kMost = 256;
    std::size_t modules[kMost];
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::size_t highestModule = 0;
};

// A block as the C library allocates it: its size, and its alignment over.
std::size_t BlockBytes(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i)
        if (info.dlpi_phdr[i].p_type == PT_TLS) return info.dlpi_phdr[i].p_memsz + info.dlpi_phdr[i].p_align;
    return 0;
}

Unreserved FindUnreserved() {
    Unreserved found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t size, void* data) {
            if (size < offsetof(dl_phdr_info, dlpi_tls_data) + sizeof(info->dlpi_tls_data)) return 0;
            auto& unreserved = *static_cast<Unreserved*>(data);
            if (info->dlpi_tls_modid > unreserved.highestModule) unreserved.highestModule = info->dlpi_tls_modid;
            if (info->dlpi_tls_modid != 0 && info->dlpi_tls_data == nullptr && unreserved.count < Unreserved::kMost) {
                unreserved.modules[unreserved.count++] = info->dlpi_tls_modid;
                unreserved.bytes += BlockBytes(*info);
            }
            return 0;
        },
        &found);
    return found;
}

// Room for the blocks, the thread's table of them grown to the highest module
// number, and the heap's own growth around them (it grows by some pages at a
// time, at least 128 KiB over what is asked).
bool RoomFor(const Unreserved& found) {
    constexpr std::size_t kHeapGrowth = std::size_t{1} << 20, kTableEntryBytes = 16, kTableSpare = 16;
    return !AddressSpaceShort(found.bytes + (found.highestModule + kTableSpare) * kTableEntryBytes + kHeapGrowth);
}

}  // namespace

bool ReserveThreadLocalData() {
    // A second pass only for a process with more such libraries than one holds.
    for (int pass = 0; pass < 2; ++pass) {
        const Unreserved found = FindUnreserved();
        if (found.count == 0) return true;
        if (!RoomFor(found)) return false;
        for (std::size_t i = 0; i < found.count; ++i) {
            ThreadLocalIndex index{found.modules[i], 0};
            CLibraryTakeBlock()(&index);
        }
        if (found.count < Unreserved::kMost) return true;
    }
    return true;
}

int LibrariesWithoutThreadLocalData() { return static_cast<int>(FindUnreserved().count); }

}  // namespace win
