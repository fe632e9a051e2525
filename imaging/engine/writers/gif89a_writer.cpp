/*
 * Writes a single-image GIF89a file from packed palette indexes. The input is checked first, then
 * one buffer is built in file order: signature, logical screen, a global colour table padded to
 * 2^bpp entries, a graphic control extension naming the transparent index, an image descriptor,
 * and the LZW data from GifCompress. The whole buffer then goes through one AtomicFileWriter, and
 * any step that does not answer Ok makes the call return false.
 */
#include "imaging/engine/writers/gif89a_writer.h"

#include <vector>

#include "platform/gdiplus/file_io.h"

namespace scanvelt {

namespace {

// Sides above this are refused by SoundInput, so every side fits the 16-bit words PutWord writes.
constexpr int32_t kLargestSide = 32767;

// Appends the low 16 bits little-endian, as GIF stores words: 300 (0x012C) goes out as 0x2C, 0x01.
void PutWord(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The palette index to mark transparent for `colour`: the entry of that
// colour that is itself transparent (alpha 0; the last one, as the saver takes
// the last such entry), so that an opaque entry of the same colour earlier in
// the palette keeps showing; else the first entry of that colour.
int32_t TransparentIndex(std::span<const gdiplus::ARGB> palette, int32_t colour) {
    // A result of -1 leaves the control block's transparency flag clear and its index 0.
    if (colour == kNoTransparentColour) return -1;
    // The colour is packed with red in its lowest byte, green in the next and blue in the third,
    // unlike the ARGB palette entries it is compared with.
    const auto red = static_cast<uint8_t>(colour), green = static_cast<uint8_t>(colour >> 8),
               blue = static_cast<uint8_t>(colour >> 16);
    int32_t firstOfColour = -1, transparentOfColour = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        if (gdiplus::RedOf(palette[i]) != red || gdiplus::GreenOf(palette[i]) != green ||
            gdiplus::BlueOf(palette[i]) != blue) {
            continue;
        }
        if (firstOfColour < 0) firstOfColour = static_cast<int32_t>(i);
        if (gdiplus::AlphaOf(palette[i]) == 0) transparentOfColour = static_cast<int32_t>(i);
    }
    // Example: entries 2 (opaque) and 5 (alpha 0) share the colour, giving 5; with only entry 2 it
    // gives 2; with no match it gives -1.
    return transparentOfColour >= 0 ? transparentOfColour : firstOfColour;
}

// Refuses depths other than 1, 4 or 8, empty or oversized sides, and a buffer too short for its
// rows.
bool SoundInput(int32_t bpp, const GifIndexes& pixels) {
    if (bpp != 1 && bpp != 4 && bpp != 8) return false;
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kLargestSide || pixels.height > kLargestSide) {
        return false;
    }
    // The row size comes from pixels.depth, not bpp: width 10 at depth 4 is (40 + 7) / 8 = 5
    // bytes. The last row needs only rowBytes, not a whole stride, and 64-bit arithmetic keeps
    // stride times height from overflowing.
    const int64_t rowBytes = (int64_t{pixels.width} * pixels.depth + 7) / 8;
    return pixels.stride >= rowBytes &&
           static_cast<int64_t>(pixels.bytes.size()) >= int64_t{pixels.stride} * (pixels.height - 1) + rowBytes;
}

}  // namespace

bool WriteGif89a(const std::string& path, int32_t bpp, const GifIndexes& pixels,
                 std::span<const gdiplus::ARGB> palette, int32_t transparentColour) {
    // Nothing is opened or written for refused input.
    if (!SoundInput(bpp, pixels)) return false;
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, pixels.width);
    PutWord(out, pixels.height);
    // Packed field: a global table is present, the colour resolution bits are all set, and the
    // size code is bpp - 1, which gives 2^bpp entries. For example, bpp 4 gives 0xF3.
    out.push_back(static_cast<uint8_t>(0xF0 | (bpp - 1)));
    out.push_back(0);  // background colour index
    out.push_back(0);  // pixel aspect ratio
    // The table always holds 2^bpp entries: slots past the palette's end are written black, and
    // palette entries beyond 2^bpp are dropped.
    for (size_t i = 0; i < (size_t{1} << bpp); ++i) {
        const gdiplus::ARGB entry = i < palette.size() ? palette[i] : 0;
        out.push_back(gdiplus::RedOf(entry));
        out.push_back(gdiplus::GreenOf(entry));
        out.push_back(gdiplus::BlueOf(entry));
    }
    const int32_t transparent = TransparentIndex(palette, transparentColour);
    // Graphic control extension: introducer, label, a 4-byte block whose flag bit 0 is set only
    // with a transparent index, zero delay, the index, then the block terminator.
    const uint8_t control[8] = {0x21, 0xF9, 0x04, static_cast<uint8_t>(transparent >= 0 ? 1 : 0), 0, 0,
                                static_cast<uint8_t>(transparent >= 0 ? transparent : 0), 0};
    out.insert(out.end(), control, control + 8);
    // Image descriptor at (0,0) covering the whole screen, with no local colour table; bit 0x40
    // marks interlaced rows.
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, pixels.width);
    PutWord(out, pixels.height);
    out.push_back(static_cast<uint8_t>((bpp - 1) | (pixels.interlaced ? 0x40 : 0)));
    // GIF's LZW needs a minimum code size of at least 2, so 1-bit images use 2. GifCompress is
    // handed one more than that as its starting code width, for example 9 for 8-bit images.
    const int32_t minimumCodeSize = bpp == 1 ? 2 : bpp;
    out.push_back(static_cast<uint8_t>(minimumCodeSize));
    GifCompress(minimumCodeSize + 1, pixels, out);
    // A zero-length block ends the image data, and ';' is the GIF trailer.
    out.push_back(0x00);
    out.push_back(';');

    // Open, Write and Commit run in that order, and evaluation stops at the first that fails.
    gdiplus::AtomicFileWriter file;
    return file.Open(path, files::kCallersFile) == gdiplus::Ok && file.Write(out) == gdiplus::Ok &&
           file.Commit() == gdiplus::Ok;
}

}  // namespace scanvelt
