#pragma once
// Whether 32-bit pixels are all opaque: the scan a bitmap keeps its answer
// of (Bitmap::Every32BitPixelOpaque) and the drawing code runs on rows.
#include <cstdint>

namespace gdiplus {

// Whether every one of `count` 32-bit pixels has 0xFF in its top (alpha) byte.
// The pixels need not be aligned.
bool AllOpaque(const std::uint32_t* pixels, std::int32_t count);

}  // namespace gdiplus
