#pragma once
// libcurl, loaded by name when the first internet session is opened, not with
// the library: a host that never transfers a file never loads it, nor the
// TLS, SSH, LDAP and Kerberos libraries it needs. Its functions are reached
// through the table below, bound once per process; curl_global_init runs once
// it is bound.
#include <curl/curl.h>

namespace inet::detail {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_pause) easy_pause;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

enum class CurlLoad {
    Ready,         // loaded, bound and started
    Unavailable,   // no such library, a function missing, or curl_global_init failed
    MemoryShort,   // not loaded for want of memory; the next call tries again
};

// Loads, binds and starts libcurl where it is not yet, and takes the calling
// thread's thread-local data of what it loaded (the C library would end the
// process if that were first wanted under a memory ceiling).
CurlLoad LoadCurl();

// The bound library: only after LoadCurl answered Ready (every handle of the
// layer comes from a session, and a session is opened only then).
const CurlLibrary& Curl();

}  // namespace inet::detail
