/*
 * Opens a library with dlopen and then takes the calling thread's thread-local blocks of every
 * loaded library. The handle is handed out only when both steps succeed.
 */
#include "platform/win/runtime_library.h"

#include <dlfcn.h>

#include "platform/win/address_space.h"
#include "platform/win/thread_local_data.h"

namespace win {

RuntimeLibrary OpenRuntimeLibrary(const std::string& pathOrName) {
    RuntimeLibrary opened;
    void* handle = ::dlopen(pathOrName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        opened.error = error != nullptr ? error : "the library does not load";
        // A null message from dlerror is passed on as it is, not the fallback text above.
        opened.memoryShort = LoadFailedForWantOfMemory(error);
        return opened;
    }
    if (!ReserveThreadLocalData()) {
        opened.memoryShort = true;
        opened.error = "no room for the thread-local data of " + pathOrName;
        return opened;
    }
    opened.handle = handle;
    return opened;
}

}  // namespace win
