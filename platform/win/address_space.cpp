#include "platform/win/address_space.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace win {

bool AddressSpaceShort(std::size_t bytes) {
    if (bytes == 0) return false;
    // Reserved only: no page is touched or committed.
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return errno == ENOMEM;
    ::munmap(room, bytes);
    return false;
}

bool LoadFailedForWantOfMemory(const char* loaderError) {
    // A library of some megabytes, with what it needs.
    constexpr std::size_t kLibraryBytes = std::size_t{16} << 20;
    if (loaderError == nullptr) return false;
    return std::strstr(loaderError, std::strerror(ENOMEM)) != nullptr ||
           (std::strstr(loaderError, "failed to map segment") != nullptr && AddressSpaceShort(kLibraryBytes));
}

}  // namespace win
