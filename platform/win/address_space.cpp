#include "platform/win/address_space.h"

#include <sys/mman.h>

#include <cerrno>

namespace win {

bool AddressSpaceShort(std::size_t bytes) {
    if (bytes == 0) return false;
    // Reserved only: no page is touched or committed.
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return errno == ENOMEM;
    ::munmap(room, bytes);
    return false;
}

}  // namespace win
