#pragma once
// For tests of any folder: enhanced metafiles written by libEMF at test time,
// a frame of known size with solid rectangles at known places.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gdiplus::codecs::emf_testing {

struct EmfRectangle {
    std::int32_t left, top, right, bottom;
    std::uint32_t color;  // COLORREF: 0x00BBGGRR
};

// libEMF's reference device: 1024 pixels over 320 millimetres.
inline constexpr double kFixtureDpi = 1024 * 25.4 / 320;

// An EMF whose frame is width x height pixels of the reference device, its
// logical units those pixels, with each rectangle filled in its colour and
// no outline. Empty when libEMF fails.
std::vector<std::uint8_t> EmfWithRectangles(std::int32_t width, std::int32_t height,
                                            const std::vector<EmfRectangle>& rectangles);

// A metafile of every kind of record a drawing program commonly writes:
// pens, lines, curves, an ellipse, polygons, a path, text and two bitmaps, in
// a frame of 120 x 90 device pixels. Empty when libEMF fails.
std::vector<std::uint8_t> EmfOfManyRecords();

// A 120 x 40 frame with a red rectangle in its left half and, beside it, a
// run of text written as glyph indices (ETO_GLYPH_INDEX), as some programs
// write their text. Empty when libEMF fails.
std::vector<std::uint8_t> EmfWithGlyphIndexText();

// A 100 x 20 frame crossed by a dashed black line along its middle, from
// x 0 to 100. Empty when libEMF fails.
std::vector<std::uint8_t> EmfWithDashedLine();

// A 200 x 60 frame with the text in black at (10, 10), in a font of the
// height given in device pixels, written as 1-byte characters
// (EMR_EXTTEXTOUTA) or as UTF-16 (EMR_EXTTEXTOUTW, each byte of the text one
// character). Empty when libEMF fails.
std::vector<std::uint8_t> EmfWithText(std::int32_t fontHeight, const char* fontName = "Liberation Sans",
                                      const std::string& text = "Bill", bool utf16 = false);

// A page of width x height device pixels as a bill is written: a shaded band
// at its top and `lines` lines of text below it. Empty when libEMF fails.
std::vector<std::uint8_t> EmfPageOfText(std::int32_t width, std::int32_t height, std::int32_t lines);

// The metafile with a record inserted before its last one (EMR_EOF, 20 bytes
// in what libEMF writes), the header's byte and record counts kept true.
std::vector<std::uint8_t> WithRecordBeforeEof(std::vector<std::uint8_t> emf, const std::vector<std::uint8_t>& record);

// Where the first record of `type` starts in the metafile; 0 when none does.
std::size_t RecordAt(std::span<const std::uint8_t> emf, std::uint32_t type);

inline std::string AsText(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace gdiplus::codecs::emf_testing
