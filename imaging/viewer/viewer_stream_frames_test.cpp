// Animated GIFs and multi-page TIFFs read from a stream are read as files
// are: the stream's bytes are kept once and a page is decoded when it is
// shown, so a small file of thousands of frames on a large screen, or of more
// frames or pages than a split takes, is shown at once without a page file.
// Where a split still writes page files, a host killed while they are
// written leaves nothing once the engine starts again. A small file claiming
// a vast screen is drawn at once by every loader, files and the mouse
// pointer too. Cases that took minutes run in a child process under a CPU
// limit, so that a loader that would take minutes fails the test instead of
// hanging it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "imaging/engine/image_loading_creators.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/multi_page.h"
#include "imaging/viewer/testing/costly_files.h"
#include "imaging/viewer/testing/many_frame_gif.h"
#include "imaging/viewer/testing/names_made_in.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/win/testing/scratch_folder.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

// Far more than any of these cases needs, far less than their old cost.
constexpr rlim_t kCpuSeconds = 5;

class ViewerStreamFrames : public ViewerFixture {
protected:
    // Files anywhere in the temporary folder.
    size_t temporaryFiles() const {
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(temporary.path())) files += entry.is_regular_file() ? 1 : 0;
        return files;
    }

    int32_t callWithPath(const char* member, const std::string& path) {
        VARIANT argument = MakeBstrUtf8(path);
        DISPPARAMS params{&argument, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        const HRESULT answer =
            viewer->Invoke(id(member), IID_IUnknown, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantClear(&argument);
        // SetMouseIcon answers through its HRESULT, the others through their result.
        return answer != S_OK ? 100 : result.vt == VT_I4 ? result.lVal : 0;
    }

    // The answer of `load` in a child under the CPU limit; -signal when the
    // child was killed (SIGXCPU: over the limit).
    static int answerInChild(const std::function<int32_t()>& load) {
        const pid_t child = ::fork();
        if (child < 0) return -1000;
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
            if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(200);
            ::_exit(load() & 0xFF);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return -1001;
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

    files::testing::ScratchFolder source;
    files::testing::ScratchFolder temporary;
    // The engine's temporary folder is the private one for the whole test.
    win::testing::ScopedEnvironment tmp{"TMP", nullptr}, temp{"TEMP", nullptr},
        tmpdir{"TMPDIR", temporary.path().c_str()};
};

// 69 KB: 3000 frames of one pixel on a 4000 x 4000 screen. Written frame by
// frame, each one composed on the whole screen, it took half an hour and
// left a file per frame; its first frame is shown at once, and nothing is
// written.
TEST_F(ViewerStreamFrames, AGifOfThousandsOfFramesOnALargeScreenIsShownWithoutWritingAFrame) {
    const std::string gif = ManyFrameGif(4000, 4000, 3000);
    for (const char* member : {"DisplayFromStream", "DisplayFromStreamICM"}) {
        SCOPED_TRACE(member);
        NamesMadeIn made(temporary.path().string());
        ASSERT_TRUE(made.watching());
        const int32_t registered = testing_support::RegisteredImageCount();
        EXPECT_EQ(displayFromStream(member, gif), 0);
        EXPECT_EQ(callLong("GetStat"), 0);
        EXPECT_EQ(callLong("GetTotalFrame"), 3000);
        EXPECT_EQ(made.count(), 0) << "no page folder, no page file";
        EXPECT_TRUE(temporary.names().empty());
        call("CloseImage");
        EXPECT_EQ(testing_support::RegisteredImageCount(), registered);
    }
}

TEST_F(ViewerStreamFrames, AHostKilledWhileFramesAreWrittenLeavesNothingOnceTheEngineStartsAgain) {
    // 400 frames of 256 x 256: well within the budget, and long enough to write.
    const std::string gif = ManyFrameGif(256, 256, 400);
    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        // Never outlives the test, whatever fails there.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Split as a load without the keep flags splits it.
        const auto bytes = std::make_shared<std::vector<uint8_t>>(gif.begin(), gif.end());
        for (;;) {
            int32_t decoded = 0, split = 0;
            if (ImageFromBytes(bytes, decoded, false) != OK) ::_exit(1);
            if (SplitMultiFrame("", decoded, split, false, false) == OK) ReleaseImage(split);
        }
    }
    // Killed once some frames are written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool written = false;
    while (!(written = temporaryFiles() >= 3) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(host, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the host ended before it was killed";
    ASSERT_TRUE(written) << "no frame was written";
    // Everything it wrote is inside one folder of its own.
    ASSERT_EQ(temporary.names().size(), 1u);
    EXPECT_TRUE(fs::is_directory(temporary.path() / temporary.names().front()));

    testing_support::OnFreshThread([] {
        StartImaging();
        StopImaging();
    });
    EXPECT_TRUE(temporary.names().empty());
}

// A GIF of a few dozen bytes: three frames of one pixel on a 23000 x 23000
// screen. Composed on that screen each frame is 2 GB; it is drawn on the
// pixel its frames cover.
TEST_F(ViewerStreamFrames, AHugeScreenWithTinyFramesIsDrawnAtOnceByEveryLoader) {
    const std::string gif = ManyFrameGif(23000, 23000, 3);
    const std::string path = source.write("screen.gif", gif);
    const struct {
        const char* loader;
        std::function<int32_t()> load;
    } cases[] = {
        {"DisplayFromFile", [&] { return callWithPath("DisplayFromFile", path); }},
        {"SetMouseIcon", [&] { return callWithPath("SetMouseIcon", path); }},
        {"DisplayFromStream", [&] { return displayFromStream("DisplayFromStream", gif); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        EXPECT_EQ(answerInChild(c.load), 0) << "-" << SIGXCPU << ": over " << kCpuSeconds << " s of CPU";
    }
}

// Files a split would not take (100,000 frames of one pixel, 2.3 MB; a TIFF
// of 5,000 pages) or would take for minutes (1,000 white 4000 x 4000 Group 4
// pages sharing one strip, 114 KB, wrote 903 page files in a minute; 120
// frames of 2048 x 2048): each is shown at once, every page there to step
// to, and no page file is written.
TEST_F(ViewerStreamFrames, AStreamOfManyFramesOrPagesIsShownAtOnceWithoutAPageFile) {
    const struct {
        const char* what;
        std::string bytes;
        int32_t pages;
    } cases[] = {
        {"GIF of 100,000 frames", ManyFrameGif(1, 1, 100000), 100000},
        {"TIFF of 5,000 pages", ManyPageTiff(5000), 5000},
        {"TIFF of 1,000 Group 4 pages of 4000 x 4000", BlankG4Tiff(1000, 4000, 4000), 1000},
        {"GIF of 120 frames of 2048 x 2048", OneColourGif(2048, 2048, std::vector<GifFrame>(120, {0, 0, 2048, 2048})), 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(answerInChild([&] {
                      const int32_t shown = displayFromStream("DisplayFromStream", c.bytes);
                      return shown == 0 && callLong("GetTotalFrame") == c.pages ? 0 : 100 + shown;
                  }),
                  0)
            << "-" << SIGXCPU << ": over " << kCpuSeconds << " s of CPU";
        EXPECT_TRUE(temporary.names().empty()) << "page files were written";
    }
}

// A few pages are shown one after the other.
TEST_F(ViewerStreamFrames, ATiffOfAFewPagesIsShownPageByPage) {
    ASSERT_EQ(displayFromStream("DisplayFromStream", ManyPageTiff(3)), 0);
    EXPECT_EQ(callLong("GetTotalFrame"), 3);
    EXPECT_EQ(callLong("DisplayLastFrame"), 0);
}

}  // namespace
}  // namespace scanvelt::testing
