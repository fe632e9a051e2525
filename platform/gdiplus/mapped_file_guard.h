#pragma once
// Files mapped for decoding can be cut short by another program while they
// are read; the kernel then answers a read past the new end with SIGBUS,
// which would end the whole process. Mappings registered here are guarded:
// a fault inside one puts zero pages where the file is gone (so the read
// goes on with zeroes) and marks the mapping as cut short, which its owner
// checks once it is done with the bytes (with the file's size: a file cut
// inside its last page reads as zeroes without a fault). Faults elsewhere,
// and the signal sent by another process, go to the handler that was there
// before.
#include <cstddef>

namespace gdiplus {

// A slot of the guard's table; -1 when the table is full (the caller then
// reads the file into memory instead).
int GuardMapping(const void* base, std::size_t size);
void UnguardMapping(int slot);
// Whether a read of the mapping in `slot` found the file shorter than it was mapped.
bool MappingCutShort(int slot);

}  // namespace gdiplus
