#pragma once
// Our own reading of an enhanced metafile (EMF) before any library sees it:
// its header (frame, bounds, the reference device's resolution) and a walk of
// every record. The library that draws EMF trusts the sizes in a file, so a
// file is handed to it only when each record lies inside the file and holds
// the fixed fields of its kind, the last one ends the metafile, and every
// bitmap a record carries is within the decoders' budget and, uncompressed,
// holds the pixels it claims.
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

// Makes the copy of a metafile that ReadEmf accepted fit to hand to
// libemf2svg, which trusts what it reads and writes the text of the file into
// its SVG unescaped. Left out (kept in place, drawing no characters):
// - text runs stored as glyph indices (ETO_GLYPH_INDEX): they name glyphs of
//   a font this machine need not have, and libemf2svg, to look them up, shuts
//   fontconfig down (FcFini) under every other user of it in the process,
//   which aborts the program;
// - runs whose characters or spacing do not lie inside their record
//   (libemf2svg reads them where the offsets point), text records too short
//   for their fields and small-text records (libemf2svg reads the next
//   records as their fields), a header description that does not end in its
//   NULs.
// Every character of a text run and of a font's face name that means
// something in XML (< > & " ' ], control characters, and what UTF-16 cannot
// encode) becomes a space: libemf2svg writes runs into CDATA sections and
// face names into attributes as they are, so a run holding "]]>" would
// become markup of the document librsvg reads (styles, images, giant text).
// A face name ends within its 32 characters. Object indices beyond the
// header's handle count (some barcode programs write such files) raise the
// count, which libemf2svg would otherwise refuse the file for.
void MakeEmfSafeForLibemf2svg(std::span<std::uint8_t> emf);

}  // namespace gdiplus::codecs
