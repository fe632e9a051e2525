#pragma once
// Whether 32-bit pixels are all opaque, or opaque or wholly clear: the scans
// a bitmap keeps its answer of (Bitmap::Every32BitPixelOpaqueOrClear) and
// the drawing code runs on rows.
#include <cstdint>

namespace gdiplus {

// Whether every one of `count` 32-bit pixels has 0xFF in its top (alpha) byte.
// The pixels need not be aligned.
bool AllOpaque(const std::uint32_t* pixels, std::int32_t count);
// Whether every one is opaque or all zero (clear): straight ARGB pixels that
// are the same bytes premultiplied, as an animation's canvas is, where
// nothing is drawn transparent.
bool AllOpaqueOrClear(const std::uint32_t* pixels, std::int32_t count);

}  // namespace gdiplus
