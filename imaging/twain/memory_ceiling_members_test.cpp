// The members that make page-sized surfaces (text in every fill, shapes,
// images drawn into images, rotation, resizing, effects) run on an A4 page in
// a child process whose address space is capped, from no headroom at all to
// enough: at every ceiling the member answers Ok or OutOfMemory and the
// process lives, and Ok means the page it leaves is the one it leaves with no
// ceiling.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/engine/drawing_into_image.h"
#include "imaging/engine/graphics_on_image.h"
#include "imaging/engine/graphics_wrappers.h"
#include "imaging/engine/image_resolution.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/twain/colour_members.h"
#include "imaging/twain/deskew_members.h"
#include "imaging/twain/file_output_members.h"
#include "imaging/twain/testing/address_space_ceiling.h"
#include "imaging/twain/text_members.h"
#include "imaging/twain/twain_control.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/graphics/installed_fonts.h"

namespace scanvelt {
namespace {

using testing_support::ChildEnd;
using testing_support::RunUnderAddressSpaceCeiling;

// A4 scanned at 150 dpi, in 24-bit colour.
constexpr int32_t kPageWidth = 1240, kPageHeight = 1754;
constexpr std::size_t kPageBytes = std::size_t{kPageWidth} * kPageHeight * 4;  // as cairo draws it
constexpr int32_t kWindowsRed = 0x0000FF, kWhite = -1;

// Headroom over what the child has mapped, as fractions of the page's 32-bit
// surface: none, less than one surface, one or two with a little over, and
// enough for every member.
constexpr double kHeadroomInPages[] = {0, 0.1, 0.5, 0.9, 1.2, 1.6, 2.2, 3.2, 4.5, 8, 16};

struct Page {
    TwainControl control;
    int32_t id = 0;
    std::string textureFile;
};

struct CeilingRow {
    const char* member;
    MorvalenStatus (*run)(Page&);
};

// The current image: its size and every pixel as 32-bit ARGB.
std::uint64_t Fingerprint(const TwainControl& control) {
    const gdiplus::Bitmap* bitmap = NativeBitmapOf(control.currentImage());
    if (bitmap == nullptr) return 0;
    const gdiplus::Rect whole{0, 0, static_cast<int32_t>(bitmap->GetWidth()), static_cast<int32_t>(bitmap->GetHeight())};
    gdiplus::BitmapData data;
    if (const_cast<gdiplus::Bitmap*>(bitmap)->LockBits(whole, gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppARGB,
                                                       data) != gdiplus::Ok)
        return 0;
    // FNV-1a over 32-bit words: the pixels, then the size.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint32_t word) { hash = (hash ^ word) * 1099511628211ull; };
    for (int32_t y = 0; y < whole.Height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                                 static_cast<std::ptrdiff_t>(y) * data.Stride);
        for (int32_t x = 0; x < whole.Width; ++x) mix(row[x]);
    }
    mix(static_cast<std::uint32_t>(whole.Width));
    mix(static_cast<std::uint32_t>(whole.Height));
    const_cast<gdiplus::Bitmap*>(bitmap)->UnlockBits(data);
    return hash;
}

TextDrawing Text(const std::string& text) {
    TextDrawing d;
    d.Text = text;
    d.Left = 40;
    d.Top = 60;
    d.FontSize = 120;
    d.FontName = "DejaVu Sans";
    d.TextColor = kWindowsRed;
    return d;
}

// A rectangle over most of the page filled with the page itself as a
// texture, through the engine's graphics and brush, as a host draws shapes.
MorvalenStatus FillWithPageTexture(Page& p, gdiplus::WrapMode wrapMode) {
    gdiplus::GpGraphics graphics{};
    if (MorvalenStatus s = GetImageGraphics(p.id, graphics, 0); s != OK) return s;
    gdiplus::GpBrush brush{};
    MorvalenStatus status = CreateGpTextureBrush(p.id, wrapMode, brush);
    if (status == OK) {
        const gdiplus::RectF rect{30, 40, kPageWidth - 60.0f, kPageHeight - 80.0f};
        status = FillGpRectangles(graphics, brush, &rect, 1);
        DeleteGpBrush(brush);
    }
    DeleteGpGraphics(graphics);
    return status;
}

const CeilingRow kRows[] = {
    {"DrawText", [](Page& p) { return DrawTextWith(p.control, Text("Paid in full")); }},
    {"DrawRotatedTextBackColor",
     [](Page& p) {
         TextDrawing d = Text("Paid in full");
         d.Angle = 35.0f;
         d.BackColor = 0x00FF00;
         d.AntiAlias = true;
         return DrawTextWith(p.control, d);
     }},
    {"DrawTextBox",
     [](Page& p) {
         return DrawTextBox(p.control, "Paid in full", 20, 20, kPageWidth - 40, kPageHeight - 40, 150, 1, 0,
                            kWindowsRed, "DejaVu Sans", true, true);
     }},
    {"DrawTextGradient",
     [](Page& p) {
         TextDrawing d = Text("Paid in full");
         d.Gradient = std::make_pair(static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0xFF0000FF));
         return DrawTextWith(p.control, d);
     }},
    {"DrawTextTexture",
     [](Page& p) {
         TextDrawing d = Text("Paid in full");
         d.TextureFile = p.textureFile;
         return DrawTextWith(p.control, d);
     }},
    // The page filled into its own text, as a stamp of the scan.
    {"DrawTextTextureFromMorvalenImage",
     [](Page& p) {
         TextDrawing d = Text("Paid in full");
         d.TextureImage = p.id;
         return DrawTextWith(p.control, d);
     }},
    {"FillRectangleWithTexture", [](Page& p) { return FillWithPageTexture(p, gdiplus::WrapModeTile); }},
    // Mirrored tiles make a texture four times the page.
    {"FillRectangleWithMirroredTexture", [](Page& p) { return FillWithPageTexture(p, gdiplus::WrapModeTileFlipXY); }},
    {"FillRectangleWithClampedTexture", [](Page& p) { return FillWithPageTexture(p, gdiplus::WrapModeClamp); }},
    {"DrawImageIntoImage",
     [](Page& p) {
         return DrawImageIntoImage(p.id, p.id, 0, 0, kPageWidth, kPageHeight, 10, 10, kPageWidth / 2, kPageHeight / 2,
                                   7);
     }},
    {"RotateByAngle", [](Page& p) { return RotateByAngle(p.control, 7.5f, kWhite); }},
    {"Rotate", [](Page& p) { return Rotate(p.control, 1); }},
    {"ResizeImage", [](Page& p) { return ResizeImage(p.control, kPageWidth * 5 / 4, kPageHeight * 5 / 4, 7); }},
    {"FxSoften", [](Page& p) { return FxSoften(p.control, 6); }},
    {"FxSmooth", [](Page& p) { return FxSmooth(p.control); }},
    {"FxSepia", [](Page& p) { return FxSepia(p.control); }},
};

void PrintTo(const CeilingRow& row, std::ostream* out) { *out << row.member; }

class MemoryCeilingTest : public ::testing::TestWithParam<CeilingRow> {
protected:
    void SetUp() override {
        page_.id = testing_support::RegisterBitmap(kPageWidth, kPageHeight, gdiplus::PixelFormat24bppRGB);
        ASSERT_NE(page_.id, 0);
        ASSERT_EQ(SetImageResolution(page_.id, 150.0f, 150.0f, true), OK);
        page_.textureFile = folder_.file("texture.png");
        ASSERT_EQ(SaveImageAsPng(page_.id, page_.textureFile), OK);
    }
    void TearDown() override {
        page_.control.setCurrentImage(0);
        ReleaseImage(page_.id);
    }

    files::testing::ScratchFolder folder_{"memory-ceiling"};
    Page page_;
};

TEST_P(MemoryCeilingTest, AnswersOkOrOutOfMemoryAndLivesUnderEveryCeiling) {
    const CeilingRow& row = GetParam();
    const auto run = [&](std::optional<std::size_t> headroom) {
        return RunUnderAddressSpaceCeiling(
            headroom, [&] { page_.control.setCurrentImage(page_.id); },
            [&] { return static_cast<int>(row.run(page_)); }, [&] { return Fingerprint(page_.control); });
    };
    const ChildEnd unlimited = run(std::nullopt);
    ASSERT_EQ(unlimited.answer, std::optional<int>(OK)) << row.member << " with no ceiling: " << unlimited.describe();
    bool sawOk = false;
    std::string answers;
    for (double pages : kHeadroomInPages) {
        const ChildEnd end = run(static_cast<std::size_t>(pages * kPageBytes));
        const std::string where = std::string(row.member) + " with " + std::to_string(pages) + " pages of headroom: ";
        const bool answered = end.signal == 0 && end.answer && (*end.answer == OK || *end.answer == OutOfMemory);
        EXPECT_TRUE(answered) << where << end.describe();
        if (answered && *end.answer == OK) {
            sawOk = true;
            EXPECT_EQ(end.fingerprint, unlimited.fingerprint) << where << "answered Ok, but the page is not as drawn with no ceiling";
        }
        answers += " " + end.describe();
    }
    EXPECT_TRUE(sawOk) << row.member << " never had room enough, so the ceilings test nothing:" << answers;
}

INSTANTIATE_TEST_SUITE_P(PageSizedMembers, MemoryCeilingTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CeilingRow>& info) { return std::string(info.param.member); });

// The allocations cairo makes itself while it draws a text (its glyph masks)
// are far smaller than a page: ceilings a few kilobytes apart find each of
// them failing in turn on a small label. The fonts are loaded before, as by
// the host's first text (their own load under a ceiling: first_text_ceiling_test.cpp).
TEST(MemoryCeilingLabelTest, TextDrawnUnderTightCeilingsIsWholeOrAnswersOutOfMemory) {
    TwainControl control;
    ASSERT_EQ(gdiplus::LoadInstalledFonts(), gdiplus::Ok);
    const int32_t label = testing_support::RegisterBitmap(900, 240, gdiplus::PixelFormat32bppARGB);
    ASSERT_EQ(SetImageResolution(label, 96.0f, 96.0f, true), OK);
    control.setCurrentImage(label);
    control.setFontUnit(2);  // pixels
    TextDrawing d = Text("Paid in full");
    d.Left = 10;
    d.Top = 10;
    d.FontSize = 150;
    d.AntiAlias = true;
    const auto run = [&](std::optional<std::size_t> headroom) {
        return RunUnderAddressSpaceCeiling(
            headroom, [] {}, [&] { return static_cast<int>(DrawTextWith(control, d)); },
            [&] { return Fingerprint(control); });
    };
    const ChildEnd unlimited = run(std::nullopt);
    ASSERT_EQ(unlimited.answer, std::optional<int>(OK)) << unlimited.describe();
    int outOfMemory = 0, ok = 0;
    for (std::size_t headroom = 0; headroom <= (std::size_t{3} << 20); headroom += 32 << 10) {
        const ChildEnd end = run(headroom);
        const std::string where = std::to_string(headroom >> 10) + " KiB of headroom: ";
        ASSERT_TRUE(end.signal == 0 && end.answer && (*end.answer == OK || *end.answer == OutOfMemory))
            << where << end.describe();
        if (*end.answer == OutOfMemory) ++outOfMemory;
        if (*end.answer == OK) {
            ++ok;
            EXPECT_EQ(end.fingerprint, unlimited.fingerprint) << where << "answered Ok, but the text is not whole";
        }
    }
    EXPECT_GT(outOfMemory, 0) << "no ceiling was low enough to test";
    EXPECT_GT(ok, 0) << "no ceiling was high enough to test";
    control.setCurrentImage(0);
    ReleaseImage(label);
}

}  // namespace
}  // namespace scanvelt
