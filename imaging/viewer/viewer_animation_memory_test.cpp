// An animated GIF whose frames lie in the corners of its screen, restoring
// what was under them or clearing their rectangles, holds one canvas while
// it is shown and stepped through on each route that shows frames: the
// frames are composed in the picture shown, never in a second canvas kept,
// composed or copied beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/viewer/testing/document_bytes.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/allocation_watch.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/codecs/testing/picture_shapes.h"

namespace scanvelt::testing {
namespace {

using gdiplus::codecs::testing_support::GifShape;

// 16 MB at 32 bits; what else the viewer holds for a small face is far less.
constexpr std::uint16_t kSide = 2048;
constexpr std::int64_t kCanvasBytes = std::int64_t{kSide} * kSide * 4;
constexpr std::int64_t kMargin = std::int64_t{4} << 20;

class ViewerAnimationMemory : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        show(64, 48);
    }
    // The file shown through a member that takes its path, its bytes, or a
    // host's stream of them.
    int32_t showThrough(const char* member, const std::string& path) {
        const std::string_view name = member;
        if (name == "DisplayFromStream") return displayFromStream(member, contentOf(path));
        return callLong(member, {name == "DisplayFromFile" ? com::MakeBstrUtf8(path) : byteArray(contentOf(path))});
    }
    files::testing::ScratchFolder scratch{"viewer-animation-memory"};
};

TEST_F(ViewerAnimationMemory, AnAnimationShownAndSteppedThroughHoldsOneCanvas) {
    if (!files::testing::AllocationWatch::Watched())
        GTEST_SKIP() << "allocations are seen through the address sanitizer's allocator";
    constexpr std::uint16_t kFar = kSide - 1;
    const std::string path = scratch.write(
        "corners.gif", GifShape(kSide, kSide,
                                {{0, 0, 1, 1, 0, 3}, {kFar, kFar, 1, 1, 0, 2}, {kFar, 0, 1, 1, 0, 3},
                                 {0, kFar, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 3}}));
    for (const char* member : {"DisplayFromFile", "DisplayFromByteArray", "DisplayFromStream"}) {
        SCOPED_TRACE(member);
        files::testing::AllocationWatch watch;
        ASSERT_EQ(showThrough(member, path), 0);
        ASSERT_EQ(get("PageCount").lVal, 5);
        ASSERT_EQ(get("ImageWidth").lVal, kSide);
        while (get("CurrentPage").lVal < 5) ASSERT_EQ(callLong("DisplayNextFrame"), 0);
        ASSERT_EQ(callLong("DisplayFrame", {com::MakeI4(2)}), 0);
        ASSERT_EQ(callLong("DisplayFirstFrame"), 0);
        watch.Stop();
        EXPECT_LE(watch.MostHeld(), kCanvasBytes + kMargin)
            << "held " << watch.MostHeld() / (1 << 20) << " MB at once for a canvas of " << kCanvasBytes / (1 << 20)
            << " MB";
        callLong("CloseImage");
    }
}

}  // namespace
}  // namespace scanvelt::testing
