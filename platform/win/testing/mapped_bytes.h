#pragma once
// For tests that set an address-space ceiling over what the process holds:
// the bytes of address space it has mapped now (VmSize), 0 when it cannot be
// read.
#include <cstddef>
#include <fstream>
#include <string>

namespace win::testing {

inline std::size_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmSize:") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

}  // namespace win::testing
