#include "platform/gdiplus/address_space_limit.h"

#include <sys/resource.h>

#include <fstream>

namespace gdiplus {
namespace {

// Mode 2 of vm.overcommit_memory: mappings are refused past the commit limit.
bool KernelRefusesOvercommit() {
    std::ifstream mode("/proc/sys/vm/overcommit_memory");
    int value = 0;
    return mode >> value && value == 2;
}

}  // namespace

bool AddressSpaceMayBeRefused() {
    static const bool strictCommit = KernelRefusesOvercommit();
    if (strictCommit) return true;
    rlimit limit{};
    // A limit that cannot be read is taken as one in force.
    return ::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace gdiplus
