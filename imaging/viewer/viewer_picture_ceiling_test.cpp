// Small files that claim pictures past the pixel ceiling, in the shapes that
// cost hosts seconds and gigabytes (GIF frames in the far corners of a vast
// screen, beside one off it, frames as large as the screen, one vast PNG in
// an icon), through every route a host has to a picture: the viewer's file,
// byte array, host stream and mouse pointer, and the scanning control's
// loaded image and text texture. Each runs in a child process whose address
// space may grow by 100 MB beyond what it holds: every one answers 3
// (OutOfMemory), refused from its sizes before its pixels are made; a file
// of the same shapes within the ceiling is shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/engine/image_loading.h"
#include "imaging/twain/testing/address_space_ceiling.h"
#include "imaging/twain/text_members.h"
#include "imaging/twain/twain_control.h"
#include "imaging/viewer/testing/document_bytes.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/codecs/testing/picture_shapes.h"

namespace scanvelt::testing {
namespace {

using gdiplus::codecs::testing_support::BlackPng;
using gdiplus::codecs::testing_support::GifShape;
using gdiplus::codecs::testing_support::IconOfPng;
using testing_support::ChildEnd;
using testing_support::RunUnderAddressSpaceCeiling;

constexpr std::size_t kHeadroom = std::size_t{100} << 20;

struct Shape {
    const char* what;
    const char* name;
    std::string bytes;
};

// The shapes past the ceiling, each a few bytes or kilobytes.
std::vector<Shape> PastTheCeiling() {
    return {
        {"two frames in opposite corners of a vast screen", "corners.gif",
         GifShape(23000, 23000, {{0, 0, 2048, 2048}, {20952, 20952, 2048, 2048}})},
        {"four frames in the four corners", "four-corners.gif",
         GifShape(23000, 23000,
                  {{0, 0, 1448, 1448}, {21552, 0, 1448, 1448}, {0, 21552, 1448, 1448}, {21552, 21552, 1448, 1448}})},
        {"pixels in two corners and a frame off the screen", "off.gif",
         GifShape(23000, 23000, {{0, 0, 1, 1}, {22999, 22999, 1, 1}, {30000, 30000, 4096, 4096}})},
        {"two frames as large as the vast screen", "two-full.gif",
         GifShape(23000, 23000, {{0, 0, 23000, 23000, 200'000}, {0, 0, 23000, 23000, 200'000}})},
        {"one frame of 23170 x 23170", "one-vast.gif", GifShape(23170, 23170, {{0, 0, 23170, 23170, 200'000}})},
        {"an icon of one PNG of 28000 x 28000", "vast.ico", IconOfPng(BlackPng(28000, 28000))},
    };
}

// A screen near the ceiling, 12000 x 12000 (576 MB at 32 bits), that frames
// of one pixel in its corners span, each restoring what was under it,
// clearing its rectangle or leaving it: an animation composed on one canvas.
constexpr std::uint16_t kNearSide = 12000;
constexpr std::size_t kNearCanvasBytes = std::size_t{kNearSide} * kNearSide * 4;
Shape NearTheCeiling() {
    constexpr std::uint16_t kFar = kNearSide - 1;
    return {"frames in the corners of a screen near the ceiling", "near-ceiling.gif",
            GifShape(kNearSide, kNearSide,
                     {{0, 0, 1, 1, 0, 3}, {kFar, kFar, 1, 1, 0, 2}, {kFar, 0, 1, 1, 0, 3}, {0, kFar, 1, 1, 0, 1},
                      {0, 0, 1, 1, 0, 3}})};
}

// A vast screen whose only pixels lie near each other, beside a frame off
// the screen that is never decoded: the two pixels are shown.
Shape WithinTheCeiling() {
    return {"two pixels on a vast screen and a frame off it", "near.gif",
            GifShape(23000, 23000, {{5, 7, 1, 1}, {6, 8, 1, 1}, {30000, 30000, 4096, 4096}})};
}

class ViewerPictureCeiling : public ViewerFixture {
public:
    using ViewerFixture::callLong;
    using ViewerFixture::displayFromStream;
    using Route = int (*)(ViewerPictureCeiling&, const std::string& path);

    // The member answers through its exception: 0x800A0000 with the status in the low word.
    int setMouseIcon(const std::string& path) {
        com::VARIANT argument = com::MakeBstrUtf8(path);
        com::DISPPARAMS params{&argument, nullptr, 1, 0};
        com::VARIANT result;
        com::VariantInit(&result);
        com::EXCEPINFO exception{};
        const com::HRESULT hr = viewer->Invoke(id("SetMouseIcon"), com::IID_IUnknown, 0, com::DISPATCH_METHOD, &params,
                                               &result, &exception, nullptr);
        com::VariantClear(&argument);
        com::SysFreeString(exception.bstrSource);
        com::SysFreeString(exception.bstrDescription);
        if (hr == com::S_OK) return 0;
        return hr == com::DISP_E_EXCEPTION ? static_cast<int>(static_cast<std::uint32_t>(exception.scode) & 0xFFFF) : -1;
    }

protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        show(64, 48);
    }

    ChildEnd run(Route route, const std::string& path, std::size_t headroom = kHeadroom) {
        return RunUnderAddressSpaceCeiling(
            headroom, [] {}, [&] { return route(*this, path); }, [] { return 0u; });
    }

    files::testing::ScratchFolder scratch{"viewer-picture-ceiling"};
};

struct ViewerRoute {
    const char* member;
    ViewerPictureCeiling::Route act;
};

const ViewerRoute kViewerRoutes[] = {
    {"DisplayFromFile",
     [](ViewerPictureCeiling& t, const std::string& path) {
         return t.callLong("DisplayFromFile", {com::MakeBstrUtf8(path)});
     }},
    {"DisplayFromByteArray",
     [](ViewerPictureCeiling& t, const std::string& path) {
         return t.callLong("DisplayFromByteArray", {byteArray(contentOf(path))});
     }},
    {"DisplayFromStream",
     [](ViewerPictureCeiling& t, const std::string& path) {
         return t.displayFromStream("DisplayFromStream", contentOf(path));
     }},
    {"SetMouseIcon", [](ViewerPictureCeiling& t, const std::string& path) { return t.setMouseIcon(path); }},
};

TEST_F(ViewerPictureCeiling, APicturePastTheCeilingIsOutOfMemoryOnEveryViewerRoute) {
    for (const Shape& shape : PastTheCeiling()) {
        const std::string path = scratch.write(shape.name, shape.bytes);
        for (const ViewerRoute& route : kViewerRoutes) {
            SCOPED_TRACE(std::string(route.member) + ": " + shape.what);
            const ChildEnd end = run(route.act, path);
            EXPECT_EQ(end.answer, std::optional<int>(OutOfMemory)) << end.describe();
        }
    }
}

TEST_F(ViewerPictureCeiling, APictureWithinTheCeilingIsShownOnEveryViewerRoute) {
    const Shape shape = WithinTheCeiling();
    const std::string path = scratch.write(shape.name, shape.bytes);
    for (const ViewerRoute& route : kViewerRoutes) {
        SCOPED_TRACE(route.member);
        const ChildEnd end = run(route.act, path);
        EXPECT_EQ(end.answer, std::optional<int>(0)) << end.describe();
    }
    ASSERT_EQ(callLong("DisplayFromFile", {com::MakeBstrUtf8(path)}), 0);
    EXPECT_EQ(get("ImageWidth").lVal, 2);
    EXPECT_EQ(get("ImageHeight").lVal, 2);
}

// The animation near the ceiling is shown on every route, and stepped
// through to its last frame where the route shows frames, within 100 MB
// beyond its one canvas: no second canvas is composed, kept or copied.
TEST_F(ViewerPictureCeiling, AnAnimationNearTheCeilingIsShownAndSteppedThroughWithinOneCanvas) {
    const Shape shape = NearTheCeiling();
    const std::string path = scratch.write(shape.name, shape.bytes);
    for (const ViewerRoute& route : kViewerRoutes) {
        SCOPED_TRACE(route.member);
        const bool frames = std::string_view(route.member) != "SetMouseIcon";
        const ChildEnd end = RunUnderAddressSpaceCeiling(
            kNearCanvasBytes + kHeadroom, [] {},
            [&] {
                int status = route.act(*this, path);
                if (status != 0 || !frames) return status;
                const int32_t last = get("PageCount").lVal;
                if (last != 5) return -2;
                while (status == 0 && get("CurrentPage").lVal < last) status = callLong("DisplayNextFrame");
                // Back to the first frame: composed again from a clear canvas.
                if (status == 0) status = callLong("DisplayFirstFrame");
                return status == 0 && get("CurrentPage").lVal == 1 ? 0 : status == 0 ? -1 : status;
            },
            [] { return 0u; });
        EXPECT_EQ(end.answer, std::optional<int>(0)) << end.describe();
    }
}

// The scanning control's routes: an image loaded from a file, and a file
// filling a text as its texture.
class TwainPictureCeiling : public testing_support::EngineTest {};

TEST_F(TwainPictureCeiling, APicturePastTheCeilingIsOutOfMemoryAsAnImageOrATextTexture) {
    files::testing::ScratchFolder scratch{"twain-picture-ceiling"};
    TwainControl control;
    const int32_t page = testing_support::RegisterBitmap(400, 200, gdiplus::PixelFormat24bppRGB);
    control.setCurrentImage(page);
    for (const Shape& shape : PastTheCeiling()) {
        const std::string path = scratch.write(shape.name, shape.bytes);
        SCOPED_TRACE(shape.what);
        const ChildEnd loaded = RunUnderAddressSpaceCeiling(
            kHeadroom, [] {},
            [&] {
                int32_t id = 0;
                return static_cast<int>(LoadImageFromFile(id, path, false, false, true, 0, true, true));
            },
            [] { return 0u; });
        EXPECT_EQ(loaded.answer, std::optional<int>(OutOfMemory)) << "loaded: " << loaded.describe();
        const ChildEnd texture = RunUnderAddressSpaceCeiling(
            kHeadroom, [] {},
            [&] {
                TextDrawing d;
                d.Text = "Paid";
                d.FontSize = 40;
                d.FontName = "DejaVu Sans";
                d.TextureFile = path;
                return static_cast<int>(DrawTextWith(control, d));
            },
            [] { return 0u; });
        EXPECT_EQ(texture.answer, std::optional<int>(OutOfMemory)) << "text texture: " << texture.describe();
    }
    control.setCurrentImage(0);
    ReleaseImage(page);
}

// The animation near the ceiling as the scanning control's image and as
// the texture of a text: within 100 MB beyond its one canvas, the brush made
// of the part of it under the text.
TEST_F(TwainPictureCeiling, AnAnimationNearTheCeilingIsAnImageOrATextTextureWithinOneCanvas) {
    files::testing::ScratchFolder scratch{"twain-near-ceiling"};
    TwainControl control;
    const int32_t page = testing_support::RegisterBitmap(400, 200, gdiplus::PixelFormat24bppRGB);
    control.setCurrentImage(page);
    const Shape shape = NearTheCeiling();
    const std::string path = scratch.write(shape.name, shape.bytes);
    const ChildEnd loaded = RunUnderAddressSpaceCeiling(
        kNearCanvasBytes + kHeadroom, [] {},
        [&] {
            int32_t id = 0;
            return static_cast<int>(LoadImageFromFile(id, path, false, false, true, 0, true, true));
        },
        [] { return 0u; });
    EXPECT_EQ(loaded.answer, std::optional<int>(0)) << "loaded: " << loaded.describe();
    const ChildEnd texture = RunUnderAddressSpaceCeiling(
        kNearCanvasBytes + kHeadroom, [] {},
        [&] {
            const TextDrawing d{
                .Text = "Paid", .Left = 100, .Top = 60, .FontSize = 40, .FontName = "DejaVu Sans", .TextureFile = path};
            return static_cast<int>(DrawTextWith(control, d));
        },
        [] { return 0u; });
    EXPECT_EQ(texture.answer, std::optional<int>(0)) << "text texture: " << texture.describe();
    control.setCurrentImage(0);
    ReleaseImage(page);
}

}  // namespace
}  // namespace scanvelt::testing
