#pragma once
// The most pixels one picture may hold, whatever makes it: a decoded frame or
// page, a GIF's canvas, an icon, a texture, a PDF page rasterised, a bitmap a
// caller asks for. It is checked from the sizes alone, before anything is
// allocated, and a picture past it is refused as out of memory: a file of a
// few kilobytes can claim a picture of gigabytes, and composing, converting
// or scaling it would cost seconds and several copies of that.
//
// 150 million pixels hold an A4 page at 1200 dpi (9,922 x 14,032), the finest
// resolution the scanning sources and the PDF rasteriser offer, with room to
// spare; at 32 bits a picture of the ceiling takes 600 MB.
#include <cstdint>

namespace gdiplus {

inline constexpr std::uint64_t kMaxPicturePixels = 150'000'000;

// Whether a picture of width x height pixels stays within kMaxPicturePixels
// (a zero side holds none and fits; its maker refuses it for that).
constexpr bool WithinPixelCeiling(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return true;
    return width <= kMaxPicturePixels && height <= kMaxPicturePixels / width;
}

}  // namespace gdiplus
