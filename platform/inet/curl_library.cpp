#include "platform/inet/curl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/win/runtime_library.h"
#include "platform/win/thread_local_data.h"

namespace inet::detail {
namespace {

// The soname of libcurl's ABI, unchanged since 2006.
constexpr char kCurlSoname[] = "libcurl.so.4";

CurlLibrary library{};

template <class Function>
bool Bind(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

bool BindAll(void* handle) {
    CurlLibrary& l = library;
    return Bind(handle, "curl_easy_init", l.easy_init) && Bind(handle, "curl_easy_cleanup", l.easy_cleanup) &&
           Bind(handle, "curl_easy_setopt", l.easy_setopt) && Bind(handle, "curl_easy_perform", l.easy_perform) &&
           Bind(handle, "curl_easy_pause", l.easy_pause) && Bind(handle, "curl_multi_init", l.multi_init) &&
           Bind(handle, "curl_multi_add_handle", l.multi_add_handle) &&
           Bind(handle, "curl_multi_remove_handle", l.multi_remove_handle) &&
           Bind(handle, "curl_multi_cleanup", l.multi_cleanup) && Bind(handle, "curl_multi_perform", l.multi_perform) &&
           Bind(handle, "curl_multi_info_read", l.multi_info_read) && Bind(handle, "curl_multi_poll", l.multi_poll) &&
           Bind(handle, "curl_slist_append", l.slist_append) && Bind(handle, "curl_slist_free_all", l.slist_free_all);
}

// Once loaded, the library stays for the life of the process.
CurlLoad LoadOnce() {
    static std::mutex mutex;
    static CurlLoad state = CurlLoad::MemoryShort;  // not tried yet
    std::lock_guard lock(mutex);
    if (state != CurlLoad::MemoryShort) return state;
    // Its libraries' thread-local data is taken with the load: its own start
    // may want it.
    const win::RuntimeLibrary opened = win::OpenRuntimeLibrary(kCurlSoname);
    void* handle = opened.handle;
    if (handle == nullptr) {
        state = opened.memoryShort ? CurlLoad::MemoryShort : CurlLoad::Unavailable;
        return state;
    }
    decltype(&::curl_global_init) globalInit = nullptr;
    if (!BindAll(handle) || !Bind(handle, "curl_global_init", globalInit)) {
        state = CurlLoad::Unavailable;
        return state;
    }
    state = globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK ? CurlLoad::Ready : CurlLoad::Unavailable;
    return state;
}

}  // namespace

CurlLoad LoadCurl() {
    const CurlLoad load = LoadOnce();
    // Every thread that opens a session, not only the one that loaded it.
    if (load == CurlLoad::Ready && !win::ReserveThreadLocalData()) return CurlLoad::MemoryShort;
    return load;
}

const CurlLibrary& Curl() { return library; }

}  // namespace inet::detail
