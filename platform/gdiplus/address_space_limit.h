#pragma once
// Whether the kernel may refuse address space to this process: a block the
// process asks for is then only there if it was had. Where neither applies,
// the kernel gives address space for any request and only the pages touched
// cost memory, so a check that reserves a block first would cost its system
// calls for nothing.
namespace gdiplus {

// True when the process runs under an address-space limit (RLIMIT_AS, read
// afresh on each call: a host may set it at any time, and it costs one system
// call), or when the kernel counts every writable mapping against the
// memory it has (vm.overcommit_memory 2, read once).
bool AddressSpaceMayBeRefused();

}  // namespace gdiplus
