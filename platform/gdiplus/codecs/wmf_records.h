#pragma once
// Our own reading of a Windows metafile (WMF) before libwmf sees it. libwmf
// trusts the sizes, counts and numbers in a file: it reads records past
// their ends, divides by a frame or an extent of 0, reads bitmap headers of
// sizes no writer uses for minutes, and crashes drawing a font of tens of
// thousands of units. A file is handed to it only when ReadWmf finds it
// sound, and then as the copy MakeWmfSafeForLibwmf makes.
#include <cstdint>
#include <span>

namespace gdiplus::codecs {

// True when the metafile holds together: a placeable header, when there is
// one, frames a picture of some width and height in units of at least one a
// inch; the metafile header is one of a memory or disk metafile, version 1
// or 3; every record lies inside the bytes, is at least its own size and
// function long, and the last is META_EOF; every record whose fields libwmf
// reads holds them (text and its spacing, points of lines and polygons,
// fonts); extents and their scale factors are never 0; each bitmap has a
// header of a size in use (12, 40, 108 or 124 bytes), a depth and
// compression libwmf reads, uncompressed rows that its record holds, and
// the bitmaps together stay within the decoders' budget. False for a file
// beyond kMaxMetafileBytes.
bool ReadWmf(std::span<const std::uint8_t> wmf);

// Makes the copy of a metafile that ReadWmf accepted fit to hand to libwmf:
// a font taller or wider than the picture (its frame or window extent in the
// font's units, the smallest of those the file sets) is made as tall or as
// wide as the picture, so that libwmf never lays out glyphs of millions of
// pixels, and a font of the default height (0) is 12 units tall, which
// libwmf would lay out for minutes; a font is at most 8 times as wide as it
// is tall, as libwmf reads a glyph FreeType could not render through a null
// pointer; a bitmap drawn mirrored (a destination
// of negative height or width), which libwmf takes seconds to draw, covers
// the same place the right way round; a face name ends within its record; the header's size and largest
// record are the ones the records have.
void MakeWmfSafeForLibwmf(std::span<std::uint8_t> wmf);

}  // namespace gdiplus::codecs
