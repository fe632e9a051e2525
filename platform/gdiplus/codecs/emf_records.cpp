// The header and record walk of an enhanced metafile, read with bounds
// checks only: no size in the file is trusted before it is held against the
// bytes that are there.
#include "platform/gdiplus/codecs/emf_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"

namespace gdiplus::codecs {
namespace {

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kHeaderBytes = 88;

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5;

// Where a record keeps the four numbers that place a bitmap in it: the
// offsets (from the record's start) and sizes of its BITMAPINFO and its bits.
struct BitmapFields {
    std::uint32_t offBmi;  // then cbBmi, offBits and cbBits follow, 4 bytes apart
};

// The bitmaps a record of `type` carries (a source and, for two, a mask).
std::span<const BitmapFields> BitmapsOf(std::uint32_t type) {
    static constexpr BitmapFields kBlt[] = {{84}};                  // BITBLT, STRETCHBLT, ALPHABLEND, TRANSPARENTBLT
    static constexpr BitmapFields kMaskBlt[] = {{84}, {112}};       // MASKBLT
    static constexpr BitmapFields kPlgBlt[] = {{96}, {124}};        // PLGBLT
    static constexpr BitmapFields kDibits[] = {{48}};               // SETDIBITSTODEVICE, STRETCHDIBITS
    static constexpr BitmapFields kBrush[] = {{16}};                // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
    switch (type) {
        case 76: case 77: case 114: case 116: return kBlt;
        case 78: return kMaskBlt;
        case 79: return kPlgBlt;
        case 80: case 81: return kDibits;
        case 93: case 94: return kBrush;
        default: return {};
    }
}

// The pixels of one bitmap a record carries, or nullopt when it does not lie
// inside the record, its header is not sound, its size is beyond the budget,
// or its uncompressed rows are more than the bits the record holds. 0 pixels
// when the record carries no bitmap there.
std::optional<std::uint64_t> BitmapPixels(const ByteView& record, const BitmapFields& fields) {
    std::uint32_t offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    // A record too short for its bitmap fields is refused: the drawing library
    // reads them all the same, from the records after it.
    if (!record.Has(fields.offBmi, 16)) return std::nullopt;
    record.U32(fields.offBmi, offBmi);
    record.U32(fields.offBmi + 4, cbBmi);
    record.U32(fields.offBmi + 8, offBits);
    record.U32(fields.offBmi + 12, cbBits);
    if (cbBmi == 0) return 0;
    const std::optional<ByteView> info = record.Slice(offBmi, cbBmi);
    if (!info || !record.Has(offBits, cbBits)) return std::nullopt;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0, height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kBiRgb;
    if (!info->U32(0, headerSize)) return std::nullopt;
    if (headerSize == 12) {
        std::uint16_t w = 0, h = 0;
        if (!info->U16(4, w) || !info->U16(6, h) || !info->U16(10, bitCount)) return std::nullopt;
        width = w;
        height = h;
    } else {
        std::int32_t w = 0, h = 0;
        if (headerSize < 40 || !info->Has(0, 40)) return std::nullopt;
        info->I32(4, w);
        info->I32(8, h);
        info->U16(14, bitCount);
        info->U32(16, compression);
        width = w;
        height = h;
    }
    width = std::llabs(width);
    height = std::llabs(height);
    if (CheckDecodedSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), 32, record.size()) !=
        Ok)
        return std::nullopt;
    switch (compression) {
        case kBiRgb:
        case kBiBitfields: {
            if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
                return std::nullopt;
            const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
            if (rowBytes * static_cast<std::uint64_t>(height) > cbBits) return std::nullopt;
            break;
        }
        case kBiRle8:
        case kBiRle4:
        case kBiJpeg:
        case kBiPng:
            break;
        default:
            return std::nullopt;
    }
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

// The bytes of the fields a record of `type` has before any part whose length
// it counts (points, bitmaps, strings): libemf2svg reads them all without
// holding them against the record's size, so a shorter record would have
// them read from the records after it, or from past the end of the file.
// 8 (type and size) for a kind that has no more, or that is not defined.
// Not here: EMR_EOF, whose palette fields libemf2svg leaves unread, and the
// text records, which MakeEmfSafeForLibemf2svg makes draw nothing instead.
std::uint32_t FixedFieldBytes(std::uint32_t type) {
    switch (type) {
        case 28: case 33: case 52: case 59: case 60: case 61: case 65: case 66: case 68:
            return 8;  // SETMETARGN, SAVEDC, REALIZEPALETTE and the path records without fields
        case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 24: case 25:
        case 34: case 37: case 40: case 48: case 57: case 58: case 67: case 70:
        case 98: case 100: case 101: case 102: case 115:
            return 12;  // one 4-byte field: the modes, colours, object and palette selections, GDICOMMENT
        case 9: case 10: case 11: case 12: case 13: case 26: case 27: case 49: case 51: case 54:
        case 75: case 105: case 106: case 109: case 120:
            return 16;  // a point or size, two numbers, CREATEPALETTE up to its count of entries
        case 15: case 50: case 110: case 112: case 113:
            return 20;  // SETPIXELV, SETPALETTEENTRIES, NAMEDESCAPE, the ICM profiles
        case 29: case 30: case 31: case 32: case 39: case 42: case 43: case 53:
        case 62: case 63: case 64: case 111: case 121:
            return 24;  // a rectangle or four numbers, CREATEBRUSHINDIRECT
        case 2: case 3: case 4: case 5: case 6: case 38: case 41: case 56:
        case 73: case 74: case 85: case 86: case 87: case 88: case 89: case 92: case 103:
            return 28;  // bounds and a count, CREATEPEN, ANGLEARC
        case 7: case 8: case 23: case 35: case 44: case 71: case 90: case 91: case 93: case 94:
            return 32;  // bounds and two counts, a transform, the bitmap brushes' four bitmap fields
        case 36: case 118:
            return 36;  // MODIFYWORLDTRANSFORM, GRADIENTFILL
        case 45: case 46: case 47: case 55: case 72:
            return 40;  // ARC, CHORD, PIE, ARCTO, FRAMERGN
        case 104:
            return 48;  // PIXELFORMAT
        case 95:
            return 52;  // EXTCREATEPEN: the bitmap fields and the pen up to its count of styles
        case 80:
            return 76;  // SETDIBITSTODEVICE
        case 81:
            return 80;  // STRETCHDIBITS
        case 76:
            return 100;  // BITBLT
        case 82:
            return 104;  // EXTCREATEFONTINDIRECTW: its index and the LOGFONTW, face name included
        case 77: case 114: case 116:
            return 108;  // STRETCHBLT, ALPHABLEND, TRANSPARENTBLT
        case 78:
            return 128;  // MASKBLT
        case 79:
            return 140;  // PLGBLT
        case 99:
            return 340;  // CREATECOLORSPACE
        case 122:
            return 608;  // CREATECOLORSPACEW
        default:
            return 8;
    }
}

// Every record from the header on lies inside the metafile's bytes, is a
// whole number of 4-byte words, holds the fixed fields of its kind, carries
// sound bitmaps whose pixels stay within the budget together, and the last is
// EMR_EOF.
bool RecordsHoldTogether(const ByteView& emf) {
    std::uint64_t at = 0, pixels = 0;
    while (true) {
        std::uint32_t type = 0, size = 0;
        if (!emf.U32(at, type) || !emf.U32(at + 4, size)) return false;
        if (size < 8 || size % 4 != 0 || !emf.Has(at, size)) return false;
        if ((at == 0) != (type == kEmrHeader)) return false;  // the header comes first, and once
        if (size < FixedFieldBytes(type)) return false;
        const ByteView record = *emf.Slice(at, size);
        for (const BitmapFields& fields : BitmapsOf(type)) {
            const std::optional<std::uint64_t> count = BitmapPixels(record, fields);
            if (!count) return false;
            pixels += *count;
            if (pixels * 4 > MaxDecodedImageBytes()) return false;
        }
        at += size;
        if (type == kEmrEof) return true;
    }
}

// The description (UTF-16 characters) and pixel format the header points
// to lie inside the header record, after its fixed part.
bool HeaderPartsHoldTogether(const ByteView& header) {
    std::uint32_t characters = 0, offset = 0;
    header.U32(60, characters);
    header.U32(64, offset);
    if (characters > 0 && (offset < kHeaderBytes || !header.Has(offset, static_cast<std::uint64_t>(characters) * 2)))
        return false;
    std::uint32_t formatBytes = 0, formatOffset = 0;
    if (header.U32(88, formatBytes) && header.U32(92, formatOffset) && formatBytes > 0 &&
        (formatOffset < kHeaderBytes || !header.Has(formatOffset, formatBytes)))
        return false;
    return true;
}

// Pixels per inch from a device's size in pixels and in millimetres; 96 when
// either is missing or the two give no plausible resolution.
double DeviceDpi(std::int32_t pixels, std::int32_t millimetres) {
    if (pixels <= 0 || millimetres <= 0) return 96;
    const double dpi = pixels * 25.4 / millimetres;
    return dpi >= 1 && dpi <= 100'000 ? dpi : 96;
}

constexpr std::uint32_t kEmrExtTextOutA = 83, kEmrExtTextOutW = 84, kEmrPolyTextOutA = 96, kEmrPolyTextOutW = 97;
constexpr std::uint32_t kEtoGlyphIndex = 0x10;
constexpr std::uint32_t kEmrSmallTextOut = 108, kEmrRealizePalette = 52;

// The header's description is two strings, each ended by a NUL, that
// libemf2svg reads up to their NULs (without a count, as far as a NUL lies):
// one that does not end within its characters is left out, its place too.
void LeaveOutUnendedDescription(std::span<std::uint8_t> header) {
    const ByteView view(header);
    std::uint32_t characters = 0, offset = 0;
    if (!view.U32(60, characters) || !view.U32(64, offset) || offset == 0) return;
    int nuls = 0;
    bool lastIsNul = false;
    for (std::uint64_t i = 0; i < characters && view.Has(offset + i * 2, 2); ++i) {
        lastIsNul = header[offset + i * 2] == 0 && header[offset + i * 2 + 1] == 0;
        nuls += lastIsNul;
    }
    if (characters > 0 && nuls >= 2 && lastIsNul) return;
    const std::uint32_t none = 0;
    std::memcpy(header.data() + 60, &none, 4);
    std::memcpy(header.data() + 64, &none, 4);
}

constexpr std::uint32_t kEtoPdy = 0x2000;  // the spacing array holds x and y

// True for a character that XML gives a meaning to in a CDATA section or an
// attribute, or that an XML document cannot hold at all.
bool IsMarkupCharacter(std::uint32_t c) {
    return c < 0x20 || c == '<' || c == '>' || c == '&' || c == '"' || c == '\'' || c == ']' || c == 0xFFFE ||
           c == 0xFFFF;
}

// Every markup character of a run of 1-byte (ANSI) or 2-byte (UTF-16LE)
// characters becomes a space, and so does half of a UTF-16 surrogate pair
// that has no other half. A NUL stays: it ends the run for libemf2svg.
void BlankMarkupCharacters(std::span<std::uint8_t> text, std::uint64_t characterBytes) {
    if (characterBytes == 1) {
        for (std::uint8_t& c : text)
            if (c != 0 && IsMarkupCharacter(c)) c = ' ';
        return;
    }
    const std::size_t count = text.size() / 2;
    auto unit = [&](std::size_t i) { return static_cast<std::uint32_t>(text[i * 2] | text[i * 2 + 1] << 8); };
    auto isHigh = [](std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto isLow = [](std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t u = unit(i);
        if (isHigh(u) && i + 1 < count && isLow(unit(i + 1))) {
            ++i;  // a whole pair: one character beyond the first plane
            continue;
        }
        if (u != 0 && (IsMarkupCharacter(u) || isHigh(u) || isLow(u))) {
            text[i * 2] = ' ';
            text[i * 2 + 1] = 0;
        }
    }
}

constexpr std::uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr std::uint64_t kFaceNameAt = 12 + 28, kFaceNameCharacters = 32;

// A font's face name (the LOGFONTW's 32 UTF-16 characters after the object
// index and the font's numbers), as much of it as the record holds, without
// markup characters and ended by a NUL within its characters.
void MakeFaceNameSafe(std::span<std::uint8_t> record) {
    if (record.size() <= kFaceNameAt) return;
    const std::uint64_t bytes = std::min<std::uint64_t>(kFaceNameCharacters * 2, (record.size() - kFaceNameAt) & ~1ull);
    const std::span<std::uint8_t> face = record.subspan(kFaceNameAt, bytes);
    BlankMarkupCharacters(face, 2);
    if (bytes == kFaceNameCharacters * 2) face[bytes - 2] = face[bytes - 1] = 0;
}

// Where a record keeps the index of the object it makes, selects or deletes
// (offset from the record's start), or 0 for a record that names none.
std::uint64_t ObjectIndexAt(std::uint32_t type) {
    switch (type) {
        case 37: case 38: case 39: case 40:            // SELECTOBJECT, CREATEPEN, CREATEBRUSHINDIRECT, DELETEOBJECT
        case 48: case 49: case 50: case 51:            // SELECTPALETTE, CREATEPALETTE, SETPALETTEENTRIES, RESIZEPALETTE
        case 82: case 93: case 94: case 95:            // EXTCREATEFONTINDIRECTW, CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT, EXTCREATEPEN
        case 99: case 100: case 101: case 122:         // the colour space records
            return 8;
        case 71: case 72:                              // FILLRGN, FRAMERGN: their brush
            return 24;
        default:
            return 0;
    }
}

constexpr std::uint32_t kStockObject = 0x80000000;
constexpr std::uint64_t kHandlesAt = 56;

// An EMRTEXT at `at` of a record, its characters left out when they are
// glyph indices, or when they or their spacing do not lie inside the record
// (libemf2svg reads them where the offsets say, past the file's end).
void LeaveOutUnsafeRun(std::span<std::uint8_t> record, std::uint64_t at, std::uint64_t characterBytes) {
    const ByteView view(record);
    const std::uint32_t noCharacters = 0;
    std::uint32_t characters = 0, stringAt = 0, options = 0, spacingAt = 0;
    if (!view.Has(at, 40)) {
        if (view.Has(at + 8, 4)) std::memcpy(record.data() + at + 8, &noCharacters, 4);
        return;
    }
    view.U32(at + 8, characters);
    view.U32(at + 12, stringAt);
    view.U32(at + 16, options);
    view.U32(at + 36, spacingAt);
    const std::uint64_t spacingBytes = std::uint64_t(characters) * ((options & kEtoPdy) ? 8 : 4);
    const bool outside = !view.Has(stringAt, std::uint64_t(characters) * characterBytes) ||
                         (spacingAt != 0 && !view.Has(spacingAt, spacingBytes));
    if (!(options & kEtoGlyphIndex) && !outside) {
        BlankMarkupCharacters(record.subspan(stringAt, std::uint64_t(characters) * characterBytes), characterBytes);
        return;
    }
    const std::uint32_t plainOptions = options & ~kEtoGlyphIndex;
    std::memcpy(record.data() + at + 8, &noCharacters, 4);
    std::memcpy(record.data() + at + 16, &plainOptions, 4);
}

}  // namespace

void MakeEmfSafeForLibemf2svg(std::span<std::uint8_t> emf) {
    const ByteView view(emf);
    std::uint64_t at = 0, handlesUsed = 0;
    std::uint32_t type = 0, size = 0;
    while (view.U32(at, type) && view.U32(at + 4, size) && size >= 8 && view.Has(at, size)) {
        const std::span<std::uint8_t> record = emf.subspan(at, size);
        std::uint32_t index = 0;
        if (const std::uint64_t indexAt = ObjectIndexAt(type);
            indexAt != 0 && ByteView(record).U32(indexAt, index) && !(index & kStockObject))
            handlesUsed = std::max<std::uint64_t>(handlesUsed, std::uint64_t(index) + 1);
        if (type == kEmrHeader) {
            LeaveOutUnendedDescription(record);
        } else if (type == kEmrExtCreateFontIndirectW) {
            MakeFaceNameSafe(record);
        } else if (type == kEmrSmallTextOut || ((type == kEmrExtTextOutA || type == kEmrExtTextOutW) && size < 76) ||
                   ((type == kEmrPolyTextOutA || type == kEmrPolyTextOutW) && size < 40)) {
            // Too short for its text, libemf2svg reads the next records as
            // its fields; a small text's layout it reads unchecked. Either
            // becomes a record that draws nothing.
            std::memcpy(record.data(), &kEmrRealizePalette, 4);
        } else if (type == kEmrExtTextOutA || type == kEmrExtTextOutW) {
            // One EMRTEXT after the bounds, mode and scales.
            LeaveOutUnsafeRun(record, 36, type == kEmrExtTextOutW ? 2 : 1);
        } else if (type == kEmrPolyTextOutA || type == kEmrPolyTextOutW) {
            std::uint32_t runs = 0;
            ByteView(record).U32(36, runs);
            for (std::uint64_t i = 0; i < runs && 40 + (i + 1) * 40 <= size; ++i)
                LeaveOutUnsafeRun(record, 40 + i * 40, type == kEmrPolyTextOutW ? 2 : 1);
        }
        if (type == kEmrEof) break;
        at += size;
    }
    // The header counts the handle slots libemf2svg makes; a count past what
    // the field holds is left for libemf2svg to refuse.
    std::uint16_t handles = 0;
    if (view.U16(kHandlesAt, handles) && handlesUsed > handles && handlesUsed <= 0xFFFF) {
        const auto raised = static_cast<std::uint16_t>(handlesUsed);
        std::memcpy(emf.data() + kHandlesAt, &raised, 2);
    }
}

bool LooksLikeEmf(std::span<const std::uint8_t> bytes) {
    const ByteView view(bytes);
    std::uint32_t type = 0, signature = 0;
    return view.U32(0, type) && type == kEmrHeader && view.U32(40, signature) && signature == kEmfSignature;
}

bool ReadEmf(std::span<const std::uint8_t> emf, EmfHeader& header) {
    if (!LooksLikeEmf(emf) || emf.size() > kMaxMetafileBytes) return false;
    const ByteView view(emf);
    std::uint32_t headerSize = 0, totalBytes = 0;
    if (!view.U32(4, headerSize) || headerSize < kHeaderBytes || !view.U32(48, totalBytes)) return false;
    // The file may be longer than the metafile; the metafile never longer than the file.
    if (totalBytes < headerSize || !view.Has(0, totalBytes)) return false;
    const ByteView metafile = *view.Slice(0, totalBytes);
    if (!RecordsHoldTogether(metafile) || !HeaderPartsHoldTogether(*metafile.Slice(0, headerSize))) return false;

    EmfHeader read;
    std::int32_t deviceX = 0, deviceY = 0, millimetresX = 0, millimetresY = 0;
    metafile.I32(8, read.boundsLeft);
    metafile.I32(12, read.boundsTop);
    metafile.I32(16, read.boundsRight);
    metafile.I32(20, read.boundsBottom);
    metafile.I32(24, read.frameLeft);
    metafile.I32(28, read.frameTop);
    metafile.I32(32, read.frameRight);
    metafile.I32(36, read.frameBottom);
    metafile.I32(72, deviceX);
    metafile.I32(76, deviceY);
    metafile.I32(80, millimetresX);
    metafile.I32(84, millimetresY);
    read.dpiX = DeviceDpi(deviceX, millimetresX);
    read.dpiY = DeviceDpi(deviceY, millimetresY);
    header = read;
    return true;
}

}  // namespace gdiplus::codecs
