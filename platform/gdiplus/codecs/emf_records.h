#pragma once
// Our own reading of an enhanced metafile (EMF) before any library sees it:
// its header (frame, bounds, the reference device's resolution) and a walk of
// every record. The library that draws EMF trusts the sizes in a file, so a
// file is handed to it only when each record lies inside the file, the last
// one ends the metafile, and every bitmap a record carries is within the
// decoders' budget and, uncompressed, holds the pixels it claims.
#include <cstdint>
#include <span>

namespace gdiplus::codecs {

struct EmfHeader {
    // Where the drawing lies, in the reference device's pixels (inclusive).
    std::int32_t boundsLeft = 0, boundsTop = 0, boundsRight = 0, boundsBottom = 0;
    // The picture's frame, in hundredths of a millimetre (inclusive).
    std::int32_t frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    // Pixels per inch of the reference device the metafile was made for.
    double dpiX = 0, dpiY = 0;
};

// True when the bytes start with an enhanced metafile's header (its type and
// signature), whether or not the rest holds together.
bool LooksLikeEmf(std::span<const std::uint8_t> bytes);

// The header of an EMF whose records hold together (see above); false for
// anything else, and for a file beyond kMaxMetafileBytes. A file whose
// device size is not given is taken at 96 dpi.
bool ReadEmf(std::span<const std::uint8_t> emf, EmfHeader& header);

// Leaves out of a metafile that ReadEmf accepted the text runs it stores as
// glyph indices (ETO_GLYPH_INDEX): they name glyphs of a font this machine
// need not have, and libemf2svg, to look them up, shuts fontconfig down
// (FcFini) under every other user of it in the process, which aborts the
// program. So are runs whose characters or spacing do not lie inside their
// record: libemf2svg reads them where the offsets point. The runs keep their
// place and draw no characters.
void LeaveOutGlyphIndexText(std::span<std::uint8_t> emf);

}  // namespace gdiplus::codecs
