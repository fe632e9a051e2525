// The kinds a stream is read as GDI+ reads them: a metafile handed in a
// stream is drawn as the same file is, and an icon read, each shown as
// DisplayFromFile shows the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/codecs/icon_test_files.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace scanvelt::testing {
namespace {

using namespace com;

// The name doubles as the scratch file name the file case is written under, and the bytes are the
// whole document.
struct StreamKind {
    const char* name;
    std::string bytes;
};

// Copies the bytes one for one into a string, with no text conversion, so binary metafile and icon
// data reaches the stream and the file unchanged.
std::string TextOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The icon case is built from the last of the generated icons.
std::vector<StreamKind> Kinds() {
    return {
        {"drawing.wmf", gdiplus::codecs::wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF})},
        {"drawing.emf", TextOf(gdiplus::codecs::emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}}))},
        {"icon.ico", TextOf(icon_test_files::IconFileOf(icon_test_files::GeneratedIcons().back()))},
    };
}

class ViewerStreamKinds : public ViewerFixture {
protected:
    // What the face shows, every pixel.
    std::vector<uint32_t> face() {
        // If GetBackBuffer fails, the expectation fails and the zero-sized buffer yields an empty
        // vector.
        ControlBackBuffer buffer{};
        EXPECT_EQ(surface->GetBackBuffer(&buffer), S_OK);
        std::vector<uint32_t> pixels;
        // Row by row, so two faces compare equal only when their sizes and every pixel match.
        for (int32_t y = 0; y < buffer.height; ++y)
            for (int32_t x = 0; x < buffer.width; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    }

    files::testing::ScratchFolder scratch;
};

TEST_F(ViewerStreamKinds, AMetafileOrAnIconFromAStreamIsShownAsTheSameFileIs) {
    show(320, 200);
    for (const StreamKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // Empty bytes would let an empty file and an empty stream compare equal.
        ASSERT_FALSE(kind.bytes.empty());
        const std::string file = scratch.write(kind.name, kind.bytes);
        ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(file)}), 0);
        // Size and format are read before CloseImage, as the reference for both stream members.
        const int32_t width = get("ImageWidth").lVal, height = get("ImageHeight").lVal;
        const std::string format = [&] {
            VARIANT name = call("GetImageFormat");
            std::string text = BstrToUtf8(name.bstrVal);
            VariantClear(&name);
            return text;
        }();
        const std::vector<uint32_t> fromFile = face();
        // Closed so each stream load starts with nothing shown.
        call("CloseImage");
        for (const char* member : {"DisplayFromStream", "DisplayFromStreamICM"}) {
            SCOPED_TRACE(member);
            ASSERT_EQ(displayFromStream(member, kind.bytes), 0);
            // Every kind is expected to answer 1 here once read from a stream.
            EXPECT_EQ(callLong("GetDocumentType"), 1);
            EXPECT_EQ(get("ImageWidth").lVal, width);
            EXPECT_EQ(get("ImageHeight").lVal, height);
            VARIANT name = call("GetImageFormat");
            EXPECT_EQ(BstrToUtf8(name.bstrVal), format);
            VariantClear(&name);
            // The whole face, pixel for pixel, against what DisplayFromFile drew.
            EXPECT_EQ(face(), fromFile) << "shown as the file is";
            call("CloseImage");
        }
    }
}

}  // namespace
}  // namespace scanvelt::testing
