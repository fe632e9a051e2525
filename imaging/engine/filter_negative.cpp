/*
 * Gives the negative three forms: an XOR of the colour bits over the ARGB copy, a 255 - v byte
 * table for the in-place rows, and an XOR over palette entries. NegateBits1bpp reads a 1-bit
 * rectangle into its own buffer, inverts it and writes it back through a second lock.
 */
#include "imaging/engine/filter_negative.h"

#include <vector>

#include "imaging/engine/engine_numeric.h"
#include "imaging/engine/pixel_formats.h"
#include "imaging/engine/pixel_locks.h"

namespace scanvelt {

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFFu;

}  // namespace

bool NegativeFilter(FilterPixels& pixels, const FilterArguments&) {
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        // For 0x80FF2000 this gives 0x8000DFFF: alpha 0x80 stays, red 0xFF becomes 0, and green
        // 0x20 becomes 0xDF.
        pixels.Pixels[pixels.Position] ^= kColourBits;
    }
    return false;
}

bool PrepareNegativeRows(const ChannelRows&, const FilterArguments&, ChannelPlan& plan) {
    // Every entry lies in 0..255, so the byte map needs no clamping: 0 maps to 255, 200 to 55.
    for (int32_t v = 0; v < 256; ++v) plan.Table[static_cast<size_t>(v)] = 255 - v;
    return true;
}

void NegatePalette(gdiplus::ColorPalette& palette, const FilterArguments&) {
    for (uint32_t i = 0; i < palette.Count && i < gdiplus::ColorPalette::kMaxEntries; ++i) {
        palette.Entries[i] ^= kColourBits;
    }
}

MorvalenStatus NegateBits1bpp(int32_t imageId, const RoiRect& roi) {
    return StatusOfRun([&] {
        const int32_t stride = StrideForDepth(roi.Width, 1);
        std::vector<uint8_t> rows(static_cast<size_t>(CheckedMultiply(stride, roi.Height)));
        const gdiplus::Rect rect{roi.Left, roi.Top, roi.Width, roi.Height};
        gdiplus::BitmapData data;
        data.Width = static_cast<uint32_t>(roi.Width);
        data.Height = static_cast<uint32_t>(roi.Height);
        data.Stride = stride;
        data.PixelFormat = gdiplus::PixelFormat1bppIndexed;
        data.Scan0 = rows.data();
        MorvalenStatus status = LockImageBits(imageId, rect, kLockReadIntoCallerBuffer, data.PixelFormat, data);
        if (status != OK) return status;
        status = UnlockImageBits(imageId, data);
        if (status != OK) return status;
        // Each bit flips, so every pixel takes the other palette index.
        for (uint8_t& byte : rows) byte = static_cast<uint8_t>(~byte);
        data.Scan0 = rows.data();
        status = LockImageBits(imageId, rect, kLockWriteFromCallerBuffer, data.PixelFormat, data);
        if (status != OK) return status;
        return UnlockImageBits(imageId, data);
    });
}

}  // namespace scanvelt
