// The walk of a Windows metafile's records, read with bounds checks only: no
// size, count or offset in the file is trusted before it is held against
// the bytes of its record.
#include "platform/gdiplus/codecs/wmf_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/dib_reader.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"

namespace gdiplus::codecs {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint64_t kPlaceableBytes = 22, kHeaderBytes = 18, kRecordFieldsBytes = 6;

constexpr std::uint16_t kEof = 0x0000, kSetMapMode = 0x0103, kSetWindowExt = 0x020C, kSetViewportExt = 0x020E,
                        kScaleWindowExt = 0x0410, kScaleViewportExt = 0x0412, kCreateFont = 0x02FB,
                        kTextOut = 0x0521, kExtTextOut = 0x0A32, kPolygon = 0x0324, kPolyline = 0x0325,
                        kPolyPolygon = 0x0538, kDibBitBlt = 0x0940, kDibStretchBlt = 0x0B41, kStretchDib = 0x0F43,
                        kSetDibToDev = 0x0D33, kDibCreatePatternBrush = 0x0142, kBitBlt = 0x0922,
                        kStretchBlt = 0x0B23, kCreatePatternBrush = 0x01F9;

// One record: its parameter words, read with bounds checks.
struct Record {
    ByteView bytes;  // the whole record, size and function included
    std::uint16_t function = 0;
    std::uint64_t params() const { return (bytes.size() - kRecordFieldsBytes) / 2; }
    std::uint16_t U(std::uint64_t i) const {
        std::uint16_t v = 0;
        bytes.U16(kRecordFieldsBytes + i * 2, v);
        return v;
    }
    std::int16_t S(std::uint64_t i) const { return static_cast<std::int16_t>(U(i)); }
};

// Where the metafile header starts: after a placeable header, when there is one.
bool IsPlaceable(const ByteView& wmf) {
    std::uint32_t key = 0;
    return wmf.U32(0, key) && key == kPlaceableKey;
}

// Calls `visit` with each record from the header on, up to and with
// META_EOF; false when a record does not lie inside the bytes, is shorter
// than its own size and function, or when no META_EOF ends them. `visit`
// returning false stops the walk with false.
template <typename Visit>
bool WalkRecords(const ByteView& wmf, Visit visit) {
    std::uint64_t at = (IsPlaceable(wmf) ? kPlaceableBytes : 0) + kHeaderBytes;
    while (true) {
        std::uint32_t words = 0;
        std::uint16_t function = 0;
        if (!wmf.U32(at, words) || !wmf.U16(at + 4, function)) return false;
        const std::uint64_t bytes = std::uint64_t(words) * 2;
        if (bytes < kRecordFieldsBytes || !wmf.Has(at, bytes)) return false;
        if (!visit(at, Record{*wmf.Slice(at, bytes), function})) return false;
        if (function == kEof) return true;
        at += bytes;
    }
}

// Records of a fixed count of parameters, which the high byte of their
// function gives: libwmf reads that many whatever the record's size.
bool IsFixedSize(std::uint16_t function) {
    switch (function) {
        case 0x0102: case 0x0103: case 0x0104: case 0x0106: case 0x0107: case 0x0108: case 0x0109:
        case 0x0127: case 0x012D: case 0x012E: case 0x01F0: case 0x0201: case 0x0209: case 0x020A:
        case 0x020B: case 0x020C: case 0x020D: case 0x020E: case 0x020F: case 0x0211: case 0x0213:
        case 0x0214: case 0x0220: case 0x0231: case 0x02FA: case 0x02FC: case 0x0410: case 0x0412:
        case 0x0415: case 0x0416: case 0x0418: case 0x0419: case 0x041B: case 0x041F: case 0x0548:
        case 0x061C: case 0x061D: case 0x0817: case 0x081A: case 0x0830:
            return true;
        default:
            return false;
    }
}

// A string of `characters` bytes in whole words.
std::uint64_t StringWords(std::uint64_t characters) { return (characters + 1) / 2; }

// The text, spacing and points a record claims lie inside it; its extents
// and scale factors are not 0.
bool FieldsHold(const Record& r) {
    const std::uint64_t n = r.params();
    if (IsFixedSize(r.function) && n < std::uint64_t(r.function >> 8)) return false;
    switch (r.function) {
        case kSetWindowExt:
        case kSetViewportExt:
            return r.S(0) != 0 && r.S(1) != 0;
        case kScaleWindowExt:
        case kScaleViewportExt:
            return r.S(0) != 0 && r.S(1) != 0 && r.S(2) != 0 && r.S(3) != 0;
        case kCreateFont:
            return n >= 10;  // the font's numbers and at least a word of its face name
        case kTextOut:
            return n >= 1 && r.S(0) >= 0 && n >= 1 + StringWords(r.U(0)) + 2;
        case kExtTextOut: {
            if (n < 4 || r.S(2) < 0) return false;
            const std::uint64_t characters = r.U(2), rectangle = (r.U(3) & 0x0006) ? 4 : 0;
            const std::uint64_t withoutSpacing = 4 + rectangle + StringWords(characters);
            // libwmf reads a spacing for each character whenever the record is longer than its text.
            return n == withoutSpacing || n >= withoutSpacing + characters;
        }
        case kPolygon:
        case kPolyline:
            return n >= 1 && r.S(0) >= 0 && n >= 1 + 2 * std::uint64_t(r.U(0));
        case kPolyPolygon: {
            if (n < 1 || r.S(0) < 0 || n < 1 + std::uint64_t(r.U(0))) return false;
            std::uint64_t points = 0;
            for (std::uint64_t i = 0; i < r.U(0); ++i) {
                if (r.S(1 + i) < 0) return false;
                points += r.U(1 + i);
            }
            return n >= 1 + r.U(0) + 2 * points;
        }
        default:
            return true;
    }
}

// Where a record's DIB starts (in parameter words), or nullopt for a record
// without one. The blits carry none when they are of the size that has a
// reserved word in its place.
std::optional<std::uint64_t> DibAt(const Record& r) {
    const std::uint64_t noBitmapWords = std::uint64_t(r.function >> 8) + 3;
    switch (r.function) {
        case kDibBitBlt: return r.bytes.size() / 2 == noBitmapWords ? std::nullopt : std::optional<std::uint64_t>(8);
        case kDibStretchBlt: return r.bytes.size() / 2 == noBitmapWords ? std::nullopt : std::optional<std::uint64_t>(10);
        case kStretchDib: return 11;
        case kSetDibToDev: return 9;
        case kDibCreatePatternBrush: return 2;
        default: return std::nullopt;
    }
}

// Bitmaps in the old device-dependent form, which no writer of the last
// decades makes: left to no library.
bool HoldsOldBitmap(const Record& r) {
    if (r.function == kCreatePatternBrush) return true;
    if (r.function == kDibCreatePatternBrush) return r.U(0) == 3;  // BS_PATTERN: a device-dependent bitmap
    if (r.function == kBitBlt || r.function == kStretchBlt)
        return r.bytes.size() / 2 != std::uint64_t(r.function >> 8) + 3;
    return false;
}

// The pixels of the record's bitmap, 0 for a record without one, nullopt
// for a bitmap that is not sound (see ReadWmf).
std::optional<std::uint64_t> BitmapPixels(const Record& r) {
    if (HoldsOldBitmap(r)) return std::nullopt;
    const std::optional<std::uint64_t> at = DibAt(r);
    if (!at) return 0;
    const std::uint64_t offset = kRecordFieldsBytes + *at * 2;
    if (offset >= r.bytes.size()) return std::nullopt;
    const ByteView dib = *r.bytes.Slice(offset, r.bytes.size() - offset);
    DibHeader header;
    if (ReadDibHeader(dib, 0, header) != Ok) return std::nullopt;
    switch (header.headerSize) {
        case 12: case 40: case 108: case 124: break;
        default: return std::nullopt;
    }
    if (CheckDecodedSize(header.width, header.height, 32, dib.size()) != Ok) return std::nullopt;
    if (header.compression != DibRle4 && header.compression != DibRle8 &&
        DibRowBytes(header.width, header.bitCount) * header.height > dib.size() - std::min<std::uint64_t>(header.endOfTable, dib.size()))
        return std::nullopt;
    return std::uint64_t(header.width) * header.height;
}

// A placeable header's frame: left, top, right and bottom in its units, and
// the units an inch.
struct Frame {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t unitsPerInch = 0;
};

std::optional<Frame> PlaceableFrame(const ByteView& wmf) {
    if (!IsPlaceable(wmf) || !wmf.Has(0, kPlaceableBytes)) return std::nullopt;
    Frame frame;
    std::uint16_t v = 0;
    wmf.U16(6, v), frame.left = static_cast<std::int16_t>(v);
    wmf.U16(8, v), frame.top = static_cast<std::int16_t>(v);
    wmf.U16(10, v), frame.right = static_cast<std::int16_t>(v);
    wmf.U16(12, v), frame.bottom = static_cast<std::int16_t>(v);
    wmf.U16(14, frame.unitsPerInch);
    return frame;
}

bool HeaderHolds(const ByteView& wmf) {
    const std::uint64_t base = IsPlaceable(wmf) ? kPlaceableBytes : 0;
    if (const std::optional<Frame> frame = PlaceableFrame(wmf);
        IsPlaceable(wmf) && (!frame || frame->right <= frame->left || frame->bottom <= frame->top ||
                             frame->unitsPerInch == 0))
        return false;
    std::uint16_t type = 0, headerWords = 0, version = 0;
    if (!wmf.U16(base, type) || !wmf.U16(base + 2, headerWords) || !wmf.U16(base + 4, version)) return false;
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300) &&
           wmf.Has(base, kHeaderBytes);
}

// The largest a font may be across and down, in the file's logical units:
// the picture's size in each unit the file sets a mapping of (its window
// extents in the scalable modes, its frame in the fixed ones), the smallest
// of them, so that whichever mapping is in force when text is drawn, no
// character is larger than the picture. libwmf maps by the window extents
// in MM_TEXT too (the mode in force when a file sets none), so there the
// picture is the smaller of its frame and its window.
struct FontLimit {
    double across = 32767, down = 32767;
    void Fit(double width, double height) {
        across = std::min(across, std::abs(width));
        down = std::min(down, std::abs(height));
    }
};

FontLimit FontLimitOf(const ByteView& wmf) {
    constexpr std::uint16_t kText = 1, kIsotropic = 7, kAnisotropic = 8;
    bool modes[9] = {};
    bool anyMode = false, anyExtent = false;
    FontLimit extents;
    WalkRecords(wmf, [&](std::uint64_t, const Record& r) {
        if (r.function == kSetMapMode && r.params() >= 1 && r.U(0) >= 1 && r.U(0) <= 8) {
            modes[r.U(0)] = true;
            anyMode = true;
        }
        if (r.function == kSetWindowExt && r.params() >= 2) {
            extents.Fit(r.S(1), r.S(0));
            anyExtent = true;
        }
        return true;
    });
    if (!anyMode) modes[kText] = true;
    const std::optional<Frame> frame = PlaceableFrame(wmf);
    FontLimit limit;
    if ((modes[kText] || modes[kIsotropic] || modes[kAnisotropic]) && anyExtent) limit = extents;
    if (!frame) return limit;
    const double frameWidth = double(frame->right) - frame->left, frameHeight = double(frame->bottom) - frame->top;
    // Logical units an inch of MM_TEXT (the frame's own), MM_LOMETRIC, MM_HIMETRIC,
    // MM_LOENGLISH, MM_HIENGLISH and MM_TWIPS; the scalable modes without an extent
    // take the frame's.
    const double unitsPerInch[9] = {0, double(frame->unitsPerInch), 254, 2540, 100, 1000, 1440,
                                    double(frame->unitsPerInch), double(frame->unitsPerInch)};
    for (int mode = 1; mode <= 8; ++mode) {
        if (!modes[mode] || ((mode == kIsotropic || mode == kAnisotropic) && anyExtent)) continue;
        const double scale = unitsPerInch[mode] / frame->unitsPerInch;
        limit.Fit(frameWidth * scale, frameHeight * scale);
    }
    return limit;
}

void SetU16(std::span<std::uint8_t> bytes, std::uint64_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The height, in logical units, a font of the default height is given.
constexpr std::int16_t kDefaultFontHeight = 12;

// A font's height or width held within `limit` (and -32768, whose size
// libwmf cannot negate, within 32767), its sign kept.
std::int16_t WithinLimit(std::int16_t size, double limit) {
    const double largest = std::clamp(std::floor(limit), 1.0, 32767.0);
    if (std::abs(static_cast<int>(size)) <= largest) return size;
    return static_cast<std::int16_t>(size < 0 ? -largest : largest);
}

// The widest a font of `height` may be. Glyphs of a font many times wider
// than it is tall are beyond what FreeType renders; libwmf does not look at
// its error and reads the missing glyph's pixels through a null pointer. No
// writer makes a font more than a few times as wide as it is tall.
constexpr double kWidestFontPerHeight = 8;
double WidestFor(std::int16_t height) { return kWidestFontPerHeight * std::abs(static_cast<int>(height)); }

// Where a blit keeps its destination's height, then width, y and x (in
// parameter words, one after the other), or nullopt for a record that is no
// blit. The blits without a bitmap have a reserved word before them.
std::optional<std::uint64_t> DestinationAt(const Record& r) {
    const bool noBitmap = r.bytes.size() / 2 == std::uint64_t(r.function >> 8) + 3;
    switch (r.function) {
        case kStretchDib: return 7;
        case kDibStretchBlt: return noBitmap ? 7 : 6;
        case kDibBitBlt: return noBitmap ? 5 : 4;
        case kSetDibToDev: return 5;
        default: return std::nullopt;
    }
}

// A destination of negative height or width (a mirrored bitmap), which
// libwmf takes seconds to draw, covers the same place the right way round.
void UnmirrorDestination(std::span<std::uint8_t> bytes, std::uint64_t at, const Record& r) {
    const std::optional<std::uint64_t> destination = DestinationAt(r);
    if (!destination || r.params() < *destination + 4) return;
    for (std::uint64_t size : {*destination, *destination + 1}) {
        const int extent = r.S(size), origin = r.S(size + 2);
        if (extent >= 0) continue;
        const int flipped = std::min(-extent, 32767);
        SetU16(bytes, at + kRecordFieldsBytes + size * 2, static_cast<std::uint16_t>(flipped));
        SetU16(bytes, at + kRecordFieldsBytes + (size + 2) * 2,
               static_cast<std::uint16_t>(std::clamp(origin + extent, -32768, 32767)));
    }
}

}  // namespace

bool ReadWmf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxMetafileBytes) return false;
    const ByteView wmf(bytes);
    if (!HeaderHolds(wmf)) return false;
    std::uint64_t pixels = 0;
    return WalkRecords(wmf, [&](std::uint64_t, const Record& r) {
        if (!FieldsHold(r)) return false;
        const std::optional<std::uint64_t> count = BitmapPixels(r);
        if (!count) return false;
        pixels += *count;
        return pixels * 4 <= MaxDecodedImageBytes();
    });
}

void MakeWmfSafeForLibwmf(std::span<std::uint8_t> bytes) {
    const ByteView wmf(bytes);
    const FontLimit limit = FontLimitOf(wmf);
    const std::uint64_t base = IsPlaceable(wmf) ? kPlaceableBytes : 0;
    std::uint64_t end = 0;
    std::uint32_t largest = 0;
    WalkRecords(wmf, [&](std::uint64_t at, const Record& r) {
        largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(r.bytes.size() / 2));
        end = at + r.bytes.size();
        UnmirrorDestination(bytes, at, r);
        if (r.function != kCreateFont || r.params() < 2) return true;
        // A height of 0 asks for the font's default size, which libwmf lays
        // out for minutes: it gets a height of its own.
        const std::int16_t height = r.S(0) == 0 ? -kDefaultFontHeight : r.S(0);
        const std::int16_t heldHeight = WithinLimit(height, limit.down);
        SetU16(bytes, at + kRecordFieldsBytes, static_cast<std::uint16_t>(heldHeight));
        SetU16(bytes, at + kRecordFieldsBytes + 2,
               static_cast<std::uint16_t>(WithinLimit(r.S(1), std::min(limit.across, WidestFor(heldHeight)))));
        // The face name (from the tenth word on, at most 32 bytes) ends in a NUL within its record.
        constexpr std::uint64_t kFaceAt = kRecordFieldsBytes + 9 * 2, kFaceBytes = 32;
        if (r.bytes.size() <= kFaceAt) return true;
        const std::uint64_t faceBytes = std::min(kFaceBytes, r.bytes.size() - kFaceAt);
        const std::span<std::uint8_t> face = bytes.subspan(at + kFaceAt, faceBytes);
        if (std::find(face.begin(), face.end(), 0) == face.end()) face.back() = 0;
        return true;
    });
    if (end == 0 || !wmf.Has(base, kHeaderBytes)) return;
    const std::uint64_t words = (end - base) / 2;
    if (words > 0xFFFFFFFFu) return;
    SetU16(bytes, base + 6, static_cast<std::uint16_t>(words & 0xFFFF));
    SetU16(bytes, base + 8, static_cast<std::uint16_t>(words >> 16));
    SetU16(bytes, base + 12, static_cast<std::uint16_t>(largest & 0xFFFF));
    SetU16(bytes, base + 14, static_cast<std::uint16_t>(largest >> 16));
}

}  // namespace gdiplus::codecs
