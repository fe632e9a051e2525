#pragma once
// For the stand-ins of request programs in tests: a program that allocates
// and touches memory until none is left, then aborts, as a library whose
// allocator ends the process on failure does.
#include <cstdlib>
#include <cstring>
#include <vector>

namespace process::testing {

[[noreturn]] inline void AllocateWithoutEnd() {
    constexpr std::size_t kBlock = std::size_t{64} << 20;
    std::vector<char*> held;
    for (;;) {
        char* block = static_cast<char*>(std::malloc(kBlock));
        if (!block) std::abort();
        std::memset(block, 1, kBlock);
        held.push_back(block);
    }
}

}  // namespace process::testing
