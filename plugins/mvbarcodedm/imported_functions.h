#pragma once
// A loaded shared object's calls of a function it imports, sent elsewhere:
// the slots of its relocation tables that hold the function's address (its
// jump slots and data slots) are overwritten. From then on the object's
// calls reach the replacement; nobody else's calls change.
#include <cstddef>

namespace mvbarcodedm {

// `ofTheObject`: an address inside the object (one of its functions). The
// number of slots overwritten: 0 when the object does not import `name`.
size_t RedirectImportedFunction(const void* ofTheObject, const char* name, void* replacement);

}  // namespace mvbarcodedm
