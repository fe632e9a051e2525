#pragma once
// Whether the process is short of address space now: for a library call that
// failed without saying why (a plug-in that did not load, an encoder that
// gave up), told as the host's lack of memory only when memory is short.
#include <cstddef>

namespace win {

// True when `bytes` of address space cannot be reserved now.
bool AddressSpaceShort(std::size_t bytes);

// Whether a library failed to load (dlopen, whose dlerror() text is
// `loaderError`) for want of memory: the loader tells a segment it could not
// map without saying why, and a process that cannot reserve a library's
// worth of address space now is short of memory.
bool LoadFailedForWantOfMemory(const char* loaderError);

}  // namespace win
