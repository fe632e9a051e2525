#pragma once
// The layout of a GIF file, read without decoding any pixels: its logical
// screen, where each frame lies and where its data starts, each frame's
// control block, the loop count and the first comment, and the canvas the
// frames are composed on. It costs a few bytes per frame whatever sizes the
// file claims, so a file of a million tiny frames is read in milliseconds and
// its pixels are decoded only for the frames that are shown.
//
// The canvas is the logical screen, except where the screen is far larger
// than what the frames on it cover, a screen no viewer would compose: above
// kGifLargeScreenPixels and more than kGifScreenSlack times the area of the
// union of the frames' rectangles (clipped to the screen), and wherever the
// screen is past the pixel ceiling (pixel_ceiling.h), the canvas is that
// union (at least one pixel), as browsers do. Frames wholly off the screen
// take no part: they neither widen the union nor are decoded or drawn. A
// canvas past the pixel ceiling, or a frame on the screen past it, is refused
// as OutOfMemory before anything is allocated.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdiplus/status.h"

namespace gdiplus::codecs {

inline constexpr std::uint64_t kGifLargeScreenPixels = 4ull << 20;  // 16 MB at 32 bits
inline constexpr std::uint64_t kGifScreenSlack = 4;

struct GifFrameLayout {
    // On the logical screen.
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    // Offset of the frame's image descriptor, just after its ',' separator.
    std::uint64_t descriptor = 0;
    // From the graphic control block before the frame (giflib's values).
    std::int16_t transparent = -1;
    std::uint8_t disposal = 0;
    std::uint16_t delay = 0;
};

struct GifLayout {
    std::uint32_t screenWidth = 0, screenHeight = 0;
    std::uint8_t background = 0;
    std::vector<GifFrameLayout> frames;
    std::optional<std::uint16_t> loopCount;
    std::optional<std::string> comment;
    // The canvas, on the logical screen.
    std::uint32_t canvasLeft = 0, canvasTop = 0, canvasWidth = 0, canvasHeight = 0;
};

// InvalidParameter for bytes that are no GIF, a file without frames, a block
// cut short, a frame of no pixels or one beyond the decoders' budget for a
// file of this size; OutOfMemory for a canvas or frame refused as above. Stray bytes
// between blocks are skipped and a missing trailer ends the file, as giflib
// reads them.
Status ReadGifLayout(std::span<const std::uint8_t> bytes, GifLayout& layout);

}  // namespace gdiplus::codecs
