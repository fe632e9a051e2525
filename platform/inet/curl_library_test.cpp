#include "platform/inet/curl_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/inet/internet.h"

namespace inet {
namespace {

bool CurlLoaded() {
    void* handle = ::dlopen("libcurl.so.4", RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr) ::dlclose(handle);
    return handle != nullptr;
}

// Before any test: what a program linked with the layer has loaded at its start.
const bool kCurlLoadedAtStart = CurlLoaded();

// A program that links the layer does not load libcurl (and the TLS, SSH, LDAP
// and Kerberos libraries it needs) until it opens its first session.
TEST(CurlLibraryTest, IsLoadedByTheFirstSessionNotWithTheProgram) {
    EXPECT_FALSE(kCurlLoadedAtStart);
    const HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG);
    ASSERT_NE(session, 0u);
    EXPECT_TRUE(CurlLoaded());
    EXPECT_EQ(detail::LoadCurl(), detail::CurlLoad::Ready);
    EXPECT_NE(detail::Curl().easy_init, nullptr);
    EXPECT_TRUE(InternetCloseHandle(session));
}

}  // namespace
}  // namespace inet
