#pragma once
// For tests of any folder: metafiles made to harm the program that reads
// them, each of a kind that crashed, aborted or held the libraries behind
// the metafile loaders, and whether it is to be drawn (its harm left out) or
// refused.
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace gdiplus::codecs::metafile_testing {

struct HostileMetafile {
    const char* what;
    std::string bytes;
    bool emf;    // else a WMF
    bool drawn;  // else refused as no metafile the loaders read
};

inline std::vector<HostileMetafile> HostileMetafiles() {
    using namespace wmf_testing;
    using emf_testing::AsText;
    using emf_testing::EmfWithText;
    const WmfRecord anisotropic{0x0103, {8}}, selectFont{0x012D, {2}};
    // A red left half and text in a font of `height` in a window of 1000 x 600, framed in 1000ths of an inch.
    auto textInFont = [&](std::int16_t height) {
        return placeableOf(1000, 600, 1000,
                           redLeftHalfAnd({anisotropic, wmfCreateFont(height), selectFont, wmfTextOut(5, 30, "Bill")},
                                          1000, 600));
    };
    return {
        {"EMF text that closes its CDATA and opens a style element",
         AsText(EmfWithText(12, "Liberation Sans",
                            "]]></text><style>text{font-size:99999999px}</style><text><![CDATA[Bill")),
         true, true},
        {"EMF UTF-16 text with a style attribute of a giant font",
         AsText(EmfWithText(12, "Liberation Sans", "]]></text><text style=\"font-size:99999999px\"><![CDATA[Bill",
                            true)),
         true, true},
        {"an EMF face name with a style attribute", AsText(EmfWithText(12, "x\" style=\"font-size:99999999px")), true,
         true},
        {"EMF text that draws a dashed line across a billion pixels",
         AsText(EmfWithText(12, "Liberation Sans",
                            "]]></text><path d=\"M0 9H1e9\" stroke=\"red\" stroke-dasharray=\"1\"/><text><![CDATA[")),
         true, true},
        {"EMF text with an image from a file",
         AsText(EmfWithText(12, "Liberation Sans",
                            "]]></text><image href=\"file:///etc/hostname\" width=\"9\" height=\"9\"/><text><![CDATA[")),
         true, true},
        {"a WMF font of -30000", textInFont(-30000), false, true},
        {"a WMF font of -32768", textInFont(-32768), false, true},
        {"a WMF font of -32767", textInFont(-32767), false, true},
        {"a WMF font of the default height (0)", textInFont(0), false, true},
        {"a placeable WMF frame whose right edge is 0",
         placeableOf(0, 60, 100, redLeftHalfAnd({wmfCreateFont(20), selectFont, wmfTextOut(5, 30, "Bill")})), false,
         false},
        {"a WMF window of 32767 x 1 under text",
         placeableOf(100, 60, 100,
                     {anisotropic, {0x020C, {1, 32767}}, wmfCreateFont(20), {0x012D, {0}}, wmfTextOut(5, 30, "Bill")}),
         false, true},
        {"a WMF font 100 units wide in a window of 32767 x 1",
         placeableOf(100, 60, 100,
                     {anisotropic, {0x020C, {1, 32767}}, wmfCreateFont(20, 100), {0x012D, {0}},
                      wmfTextOut(5, 30, "Bill")}),
         false, true},
        {"a WMF bitmap mirrored both ways",
         wmfOfRecords({anisotropic, {0x012D, {2}}, wmfTextOut(5, 30, "Bill"), wmfStretchDib(40, 4, 2, 24, -21, -10)}),
         false, true},
        {"a WMF bitmap whose header is 27 bytes",
         placeableOf(100, 60, 100, redLeftHalfAnd({wmfStretchDib(27, 4, 2, 24, 20, 10)})), false, false},
    };
}

}  // namespace gdiplus::codecs::metafile_testing
