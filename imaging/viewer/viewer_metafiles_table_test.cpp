// Metafiles in the viewer, called by dispatch ID: a WMF and an EMF bill open
// through the file members as through the metafile member, and an enhanced
// metafile picture through the picture member. Each drawing is red in its
// left half; fitted into the 400 x 300 face, red on the left, and on the right
// white, where every member draws the metafile on white as a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "imaging/viewer/testing/viewer_tables.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/ole_picture.h"
#include "platform/win/testing/global_block.h"

namespace scanvelt::testing {
namespace {

using namespace com;

constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

const std::vector<uint8_t> kEmf = gdiplus::codecs::emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});

class ViewerMetafileTable : public ViewerTable {
public:
    void SetUp() override {
        ViewerTable::SetUp();
        // Two inches by one at 96 dpi (192 x 96 pixels), the left inch red.
        write(wmf = scratch.file("bill.wmf"),
              gdiplus::codecs::wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF}));
        write(emf = scratch.file("bill.emf"), gdiplus::codecs::emf_testing::AsText(kEmf));
        write(truncatedEmf = scratch.file("truncated.emf"),
              gdiplus::codecs::emf_testing::AsText(std::span(kEmf).first(kEmf.size() - 12)));
    }
    void TearDown() override {
        ViewerTable::TearDown();
        if (picture != win::HPICTURE{}) win::PictureRelease(picture);
        if (block != win::HGLOBAL{}) win::GlobalFree(block);
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    files::testing::ScratchFolder scratch{"viewer-metafile-table"};
    std::string wmf, emf, truncatedEmf;
    win::HGLOBAL block{};
    win::HPICTURE picture{};
};

ViewerMetafileTable& M(ViewerTable& t) { return static_cast<ViewerMetafileTable&>(t); }

// Shown at its size, fitted: red on the left, `right` on the right.
void expectDrawing(ViewerTable& t, const VARIANT& r, int32_t width, int32_t height, uint32_t right) {
    ASSERT_EQ(r.lVal, 0);
    EXPECT_EQ(t.callLong("GetStat"), 0);
    EXPECT_EQ(t.get("ImageWidth").lVal, width);
    EXPECT_EQ(t.get("ImageHeight").lVal, height);
    EXPECT_EQ(t.callLong("GetDocumentType"), 1);
    EXPECT_EQ(t.callLong("SetZoomFitControl"), 0);
    EXPECT_EQ(t.pixel(100, 150), kRed);
    EXPECT_EQ(t.pixel(300, 150), right);
}

// Refused as no route reads it (the PDF attempt that follows a file no
// image loader reads ends in 13 too); the shown image stays.
void expectRefused(ViewerTable& t, const VARIANT& r) {
    EXPECT_EQ(r.lVal, 13);
    EXPECT_EQ(t.callLong("GetStat"), 13);
}

void anEnhancedMetafilePicture(ViewerTable& t) {
    M(t).block = win::testing::GlobalBlockWith(kEmf);
    win::PictureDescription description;
    description.type = win::PictureType::EnhancedMetafile;
    description.handle = win::handleValue(M(t).block);
    description.metafileWidth = 6250;
    description.metafileHeight = 3125;
    ASSERT_EQ(win::OleCreatePictureIndirect(description, false, M(t).picture), S_OK);
}

const ViewerRow kMetafileRows[] = {
    {"DisplayFromFile", kMethod, {}, nullptr,
     [](ViewerTable& t, const VARIANT& r) { expectDrawing(t, r, 192, 96, kWhite); },
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeBstrUtf8(M(t).wmf)}; }},
    {"DisplayFromFile", kMethod, {}, nullptr,
     [](ViewerTable& t, const VARIANT& r) { expectDrawing(t, r, 200, 100, kWhite); },
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeBstrUtf8(M(t).emf)}; }},
    {"DisplayFromFileICM", kMethod, {}, nullptr,
     [](ViewerTable& t, const VARIANT& r) { expectDrawing(t, r, 200, 100, kWhite); },
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeBstrUtf8(M(t).emf)}; }},
    {"DisplayFromMetaFile", kMethod, {}, nullptr,
     [](ViewerTable& t, const VARIANT& r) { expectDrawing(t, r, 250, 125, kWhite); },
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeBstrUtf8(M(t).emf), MakeR4(1.25f)}; }},
    {"DisplayFromStdPicture", kMethod, {}, anEnhancedMetafilePicture,
     [](ViewerTable& t, const VARIANT& r) { expectDrawing(t, r, 200, 100, kWhite); },
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeI4(static_cast<int32_t>(win::handleValue(M(t).picture)))}; }},
    {"DisplayFromFile", kMethod, {}, nullptr, expectRefused,
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeBstrUtf8(M(t).truncatedEmf)}; }},
    {"DisplayFromMetaFile", kMethod, {}, nullptr, expectRefused,
     [](ViewerTable& t) { return std::vector<VARIANT>{MakeBstrUtf8(M(t).truncatedEmf), MakeR4(1.0f)}; }},
};

TEST_F(ViewerMetafileTable, MetafileBillsAreShownThroughEveryMemberThatLoadsThem) {
    for (const ViewerRow& row : kMetafileRows) {
        TearDown();
        SetUp();
        run(row);
    }
}

// DisplayFromMetaFile shows an EMF as DisplayFromFile shows it, every pixel
// of the face: the red bill, a drawing in black only (on nothing, it would
// vanish into the viewer's black) and one of text.
TEST_F(ViewerMetafileTable, DisplayFromMetaFileShowsAnEmfAsDisplayFromFileDoes) {
    namespace emf = gdiplus::codecs::emf_testing;
    const std::pair<const char*, std::vector<uint8_t>> drawings[] = {
        {"red-left.emf", kEmf},
        {"black.emf", emf::EmfWithRectangles(200, 100, {{20, 20, 180, 80, 0x00000000}})},
        {"text.emf", emf::EmfWithGlyphIndexText()},
    };
    const auto face = [&] {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 300; y += 3)
            for (int32_t x = 0; x < 400; x += 3) pixels.push_back(pixel(x, y));
        return pixels;
    };
    for (const auto& [name, bytes] : drawings) {
        SCOPED_TRACE(name);
        const std::string file = scratch.file(name);
        write(file, emf::AsText(bytes));
        ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(file)}), 0);
        ASSERT_EQ(callLong("SetZoomFitControl"), 0);
        const std::vector<uint32_t> shown = face();
        ASSERT_EQ(callLong("DisplayFromMetaFile", {MakeBstrUtf8(file), MakeR4(1.0f)}), 0);
        ASSERT_EQ(callLong("SetZoomFitControl"), 0);
        EXPECT_EQ(face(), shown);
        EXPECT_NE(std::count(shown.begin(), shown.end(), kWhite), 0) << "no paper shown: the test tells nothing";
    }
}

}  // namespace
}  // namespace scanvelt::testing
