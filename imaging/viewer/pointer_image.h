#pragma once
// The picture of a custom mouse pointer (SetMouseIcon) from a loaded image:
// no larger than a pointer is ever shown, kMaxPointerSide pixels a side,
// an image beyond that scaled down to fit with its proportions kept.
#include <cstdint>
#include <vector>

namespace scanvelt {

inline constexpr int32_t kMaxPointerSide = 256;

// The image's pixels as premultiplied ARGB, rows top first, width x height
// of them. OK, or the status of what failed (OutOfMemory when the scaled
// copy could not be made); GenericError for an image without pixels.
int32_t PointerPixels(int32_t imageId, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

}  // namespace scanvelt
