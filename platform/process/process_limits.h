#pragma once
// The limits a host starts a program for one request with (request_process.h),
// put on the program by itself before it reads anything.
#include <cstdint>

namespace process {

// Applies argv[1] (CPU seconds) and argv[2] (bytes of memory), and ends the
// program with its host, whose process id is argv[3] (the program ends at
// once where its parent is no longer that host); false when they are
// missing or no numbers. Every thread of the program allocates from one
// heap (where the allocator is the C library's), which refuses at once what
// the memory limit does not leave. A limit above the hard limit the program
// inherited is taken as that one (a host that is not root cannot raise it).
// Past the CPU time the system ends the program; past the memory its
// allocations fail, or, in builds with
// AddressSanitizer (which reserves terabytes of address space up front and
// so cannot run under an address-space limit), a watch on the resident
// memory ends it.
bool ApplyProcessLimits(int argc, char** argv);

// The status the watch on the resident memory ends the program with: the
// memory limit, not a fault. EndAtMemoryLimitOnFault ends a program with it too.
constexpr int kResidentMemoryExitStatus = 3;

// For a program whose libraries end the process when an allocation fails
// (poppler's and GLib's allocators abort): from now on a fault (abort, a
// bad access, a trap) that comes when the process has grown to its memory
// limit (less than a quarter of it, or a few megabytes, left) ends the
// program with kResidentMemoryExitStatus, so that its host tells memory that
// ran out from a fault of the file; any other fault, a refused request far
// beyond the limit among them, ends it as before. Nothing in builds with AddressSanitizer,
// whose own reports stay (there the watch keeps the limit). False when the
// handlers cannot be set.
bool EndAtMemoryLimitOnFault();

// The status the program ends with when its host ended before it started
// (no host reads it).
constexpr int kHostGoneExitStatus = 4;

// Lowers the memory limit once the program knows what its drawing needs (a
// WMF drawn at its own size learns its size only from its records); never
// raises it. False when it cannot be set.
bool LowerMemoryLimit(std::uint64_t bytes);

// The bytes the process has resident (from /proc/self/statm); 0 when /proc
// cannot tell.
std::uint64_t ResidentBytes();

}  // namespace process
