#pragma once
// Whether the process is short of address space now: for a library call that
// failed without saying why (a plug-in that did not load, an encoder that
// gave up), told as the host's lack of memory only when memory is short.
#include <cstddef>

namespace win {

// True when `bytes` of address space cannot be reserved now.
bool AddressSpaceShort(std::size_t bytes);

}  // namespace win
