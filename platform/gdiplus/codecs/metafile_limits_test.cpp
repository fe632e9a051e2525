// The renderer program's own limits (renderer/process_limits.h): it keeps
// them with no host watching, and it serves a host that runs under lower
// limits of its own.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/metafile_process.h"
#include "platform/gdiplus/codecs/renderer/drawing_module.h"
#include "platform/process/process_limits.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIMITS_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(LIMITS_TEST_UNDER_ASAN)
#define LIMITS_TEST_UNDER_ASAN 1
#endif

namespace gdiplus::codecs {
namespace {

// The exit status of a child process, or of a signal 128 + its number;
// killed after `patience` if it has not ended by then (-1).
int waitUpTo(pid_t child, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class MetafileRendererLimits : public testing_support::CodecTest {
protected:
    void TearDown() override { SetMetafileRendererProgram(""); }
};

// The stand-in that spins keeps the real program's limits: started by hand
// with a limit of one second of CPU time, no host ends it at its wall-time
// limit, and it must end itself.
TEST_F(MetafileRendererLimits, AProgramThatSpinsWithNoHostWatchingEndsByItsOwnCpuLimit) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char program[] = METAFILE_STAND_IN_SPIN;
        char cpu[] = "1", memory[] = "1000000000";
        // The program is this child: its host is the test.
        std::string host = std::to_string(::getppid());
        char* arguments[] = {program, cpu, memory, host.data(), nullptr};
        ::execv(program, arguments);
        ::_exit(127);
    }
    EXPECT_EQ(waitUpTo(child, std::chrono::seconds(20)), 128 + SIGXCPU);
}

constexpr uid_t kNobody = 65534;

// A copy of the renderer program and its modules in a folder of its own that
// every user may enter: the build's may lie where only root may.
class RendererCopyForAnyone {
public:
    RendererCopyForAnyone() {
        char made[] = "/tmp/metafile_renderer_for_anyone_XXXXXX";
        if (!::mkdtemp(made)) return;
        folder_ = made;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
        const std::filesystem::path built = METAFILE_RENDERER_PROGRAM;
        std::error_code error;
        for (const std::string name : {built.filename().string(), std::string(metafile_render::kEmfModuleName),
                                       std::string(metafile_render::kWmfModuleName)})
            if (!std::filesystem::copy_file(built.parent_path() / name, folder_ / name, error)) return;
        program_ = (folder_ / built.filename()).string();
    }
    ~RendererCopyForAnyone() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    RendererCopyForAnyone(const RendererCopyForAnyone&) = delete;
    RendererCopyForAnyone& operator=(const RendererCopyForAnyone&) = delete;
    // Empty when the copy could not be made.
    const std::string& program() const { return program_; }

private:
    std::filesystem::path folder_;
    std::string program_;
};

// Draws a small EMF and a small WMF in a child process that is not root and
// whose hard limits are below those the renderer asks for: 4 s of CPU time
// (against 5 and 6) and, where the build can run under one at all, 600 MB of
// address space (against 768 MB and more). The child's exit status is 0 when
// both are drawn, else what failed.
int drawAsNobodyUnderLowLimits(const std::string& program) {
    const pid_t child = ::fork();
    if (child < 0) return -2;
    if (child == 0) {
        const rlimit cpu{4, 4};
        if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(10);
#ifndef LIMITS_TEST_UNDER_ASAN
        // AddressSanitizer reserves terabytes of address space up front: its
        // builds run under no address-space limit, the renderer included.
        const rlimit memory{600ull << 20, 600ull << 20};
        if (::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(11);
#endif
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(12);
        SetMetafileRendererProgram(program);
        const std::vector<std::uint8_t> emf = emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});
        const std::string wmf = wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});
        std::unique_ptr<Bitmap> bitmap;
        const Status emfStatus = RenderEmf(emf, 200, 100, MetafileBackground::Transparent, bitmap);
        const Status wmfStatus = RenderWmf({reinterpret_cast<const std::uint8_t*>(wmf.data()), wmf.size()}, 200, 100,
                                           MetafileBackground::Transparent, bitmap);
        ::_exit(emfStatus != Ok ? 20 + emfStatus : wmfStatus != Ok ? 40 + wmfStatus : 0);
    }
    return waitUpTo(child, std::chrono::seconds(60));
}

TEST_F(MetafileRendererLimits, AHostThatIsNotRootWithLowerHardLimitsIsServed) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user (nobody) needs root";
    const RendererCopyForAnyone copy;
    ASSERT_FALSE(copy.program().empty()) << "the renderer could not be copied";
    EXPECT_EQ(drawAsNobodyUnderLowLimits(copy.program()), 0)
        << "10-12: the child's limits or user could not be set; 20 + status: the EMF's; 40 + status: the WMF's";
}

// The children of a process, from /proc.
std::vector<pid_t> childrenOf(pid_t process) {
    std::ifstream listed("/proc/" + std::to_string(process) + "/task/" + std::to_string(process) + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; listed >> child;) children.push_back(child);
    return children;
}

// A host killed while its renderer works (a stand-in that never answers):
// the renderer ends with it. The test takes in the orphans of its children
// meanwhile, so that it can wait for the renderer once the host is gone.
TEST_F(MetafileRendererLimits, ARendererEndsWithItsHost) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Given up however the test ends, so that the tests after it reap nothing.
    const std::shared_ptr<void> reaping(nullptr, [](void*) { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        SetMetafileRendererProgram(METAFILE_STAND_IN_SLEEP);
        std::int32_t width = 0, height = 0;
        const std::string wmf = wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});
        WmfPixelSize({reinterpret_cast<const std::uint8_t*>(wmf.data()), wmf.size()}, 96, width, height);
        ::_exit(0);
    }
    std::vector<pid_t> renderers;
    for (int tries = 0; tries < 500 && renderers.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        renderers = childrenOf(host);
    }
    // Mostly after the renderer has started; a renderer still starting
    // finds another parent and ends of itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(host, SIGKILL);
    ::waitpid(host, nullptr, 0);
    ASSERT_EQ(renderers.size(), 1u) << "the host started no renderer";
    // Gone within a second or two; the stand-in alone would sleep for ever.
    const int end = waitUpTo(renderers.front(), std::chrono::seconds(3));
    EXPECT_TRUE(end == 128 + SIGKILL || end == process::kHostGoneExitStatus)
        << end << (end == -1 ? ": the renderer outlived its host" : "");
}

}  // namespace
}  // namespace gdiplus::codecs
