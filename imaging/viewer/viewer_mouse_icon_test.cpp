// The mouse icon from an animated GIF of many frames on a large screen, or
// from a TIFF of several pages: the pointer is the first frame (composed on
// the screen) or page, and the temporary folder sees no file at all, neither
// during the call nor after a host was killed in the middle of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/save_tiff_multipage.h"
#include "imaging/viewer/testing/many_frame_gif.h"
#include "imaging/viewer/testing/names_made_in.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/win/testing/scratch_folder.h"

namespace scanvelt::testing {
namespace {

using namespace com;

constexpr uint16_t kScreenSide = 1200;
constexpr int32_t kFrames = 1000;
constexpr uint32_t kOpaqueRed = 0xFFFF0000;

class ViewerMouseIcon : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        gif = source.write("frames.gif", ManyFrameGif(kScreenSide, kScreenSide, kFrames));
    }
    // The member called without the test's checks, so that a child process can call it too.
    HRESULT setMouseIcon(const std::string& path) {
        std::vector<VARIANT> args(1, MakeBstrUtf8(path));
        DISPPARAMS params{args.data(), nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        const HRESULT answer =
            viewer->Invoke(id("SetMouseIcon"), IID_IUnknown, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantClear(&args[0]);
        return answer;
    }

    // A TIFF of three 64 x 48 pages, the first red and the others blue.
    std::string threePageTiff() const {
        const std::string path = source.file("pages.tif");
        const int32_t first = makeImage(64, 48, [](int32_t, int32_t) { return kOpaqueRed; });
        EXPECT_EQ(TiffMultiPageStart(first, path, CompressionLZW), OK);
        for (int page = 0; page < 2; ++page) {
            const int32_t next = makeImage(64, 48, [](int32_t, int32_t) { return 0xFF0000FFu; });
            EXPECT_EQ(TiffMultiPageAdd(first, next), OK);
            ReleaseImage(next);
        }
        EXPECT_EQ(TiffMultiPageFinish(first), OK);
        ReleaseImage(first);
        return path;
    }

    files::testing::ScratchFolder source;
    files::testing::ScratchFolder temporary;
    std::string gif;
    // The engine's temporary folder is the private one for the whole test.
    win::testing::ScopedEnvironment tmp{"TMP", nullptr}, temp{"TEMP", nullptr},
        tmpdir{"TMPDIR", temporary.path().c_str()};
};

// The pointer is no larger than a pointer is shown: a picture beyond 256
// pixels a side is scaled down to fit, its proportions kept.
TEST_F(ViewerMouseIcon, TheFirstFrameOrPageIsThePointerAndNoTemporaryFileIsMade) {
    struct Case {
        const char* what;
        std::string path;
        int32_t width, height;
        bool opaqueCorner;
    };
    const std::string wide = source.file("wide.png");
    const int32_t red = makeImage(1000, 250, [](int32_t, int32_t) { return kOpaqueRed; });
    ASSERT_EQ(SaveImageAsPng(red, wide), OK);
    ReleaseImage(red);
    const Case cases[] = {
        // One red pixel in the corner of a clear screen: scaled, a faint red.
        {"animated GIF", gif, 256, 256, false},
        {"TIFF of three pages", threePageTiff(), 64, 48, true},
        {"wide picture", wide, 256, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site.cursor = -1;
        NamesMadeIn made(temporary.path().string());
        ASSERT_TRUE(made.watching());
        ASSERT_EQ(setMouseIcon(c.path), S_OK);
        EXPECT_EQ(site.cursor, kControlCursorCustom);
        EXPECT_EQ(site.cursorSize, std::pair(c.width, c.height));
        // Premultiplied red: red as strong as the alpha, no green or blue.
        const uint32_t corner = site.cursorCorner;
        EXPECT_GT(corner >> 24, 0u);
        EXPECT_EQ(corner >> 16 & 0xFF, corner >> 24);
        EXPECT_EQ(corner & 0xFFFF, 0u);
        if (c.opaqueCorner) EXPECT_EQ(corner, kOpaqueRed);
        // Split into page files, every frame or page would have been written once.
        EXPECT_EQ(made.count(), 0);
        EXPECT_TRUE(temporary.names().empty());
    }
}

TEST_F(ViewerMouseIcon, HostKilledWhileSettingTheIconLeavesNoTemporaryFile) {
    NamesMadeIn made(temporary.path().string());
    ASSERT_TRUE(made.watching());
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        // Never outlives the test, whatever fails there.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const char go = 'g';
        (void)!::write(started[1], &go, 1);
        for (;;) setMouseIcon(gif);
    }
    char go = 0;
    ASSERT_EQ(::read(started[0], &go, 1), 1);
    ::close(started[0]);
    ::close(started[1]);
    // The first page file, if any is ever made, is the moment to kill it.
    made.waitForOne(1000);
    ::kill(host, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the host ended before it was killed";
    EXPECT_TRUE(temporary.names().empty());
}

}  // namespace
}  // namespace scanvelt::testing
