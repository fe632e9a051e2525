// For the plug-in's tests: a renderer program that keeps the real one's
// limits and fault handling (process_limits.h) and then misbehaves as
// STAND_IN_FAULT says, as poppler might on a hostile file or a short machine.
#include <cstdlib>
#include <cstring>

#include "platform/process/process_limits.h"
#include "platform/process/testing/allocate_without_end.h"

int main(int argc, char** argv) {
    if (!process::ApplyProcessLimits(argc, argv) || !process::EndAtMemoryLimitOnFault()) return 2;
    const char* fault = STAND_IN_FAULT;
    // A fault of poppler's own with memory to spare: an assertion, a bad access.
    if (std::strcmp(fault, "crash") == 0) std::abort();
    // Allocates until its memory runs out, then aborts, as poppler's allocator does.
    if (std::strcmp(fault, "allocate") == 0) process::testing::AllocateWithoutEnd();
    return 2;
}
