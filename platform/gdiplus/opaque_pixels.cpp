/*
 * Answers whether a run of 32-bit pixels is all opaque, or all opaque or zero: AllOpaque folds
 * every pixel into one AND and tests the top byte of the result, while AllOpaqueOrClear tests each
 * pixel on its own.
 */
#include "platform/gdiplus/opaque_pixels.h"

#include <cstring>

namespace gdiplus {

bool AllOpaque(const std::uint32_t* pixels, std::int32_t count) {
    // Four pixels at a time: a page is read whole.
    using FourPixels = std::uint32_t __attribute__((vector_size(16)));
    std::int32_t x = 0;
    FourPixels alpha{0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    for (; x + 4 <= count; x += 4) {
        FourPixels four;
        std::memcpy(&four, pixels + x, sizeof four);
        alpha &= four;
    }
    std::uint32_t all = alpha[0] & alpha[1] & alpha[2] & alpha[3];
    for (; x < count; ++x) {
        std::uint32_t one;
        std::memcpy(&one, pixels + x, sizeof one);
        all &= one;
    }
    // An AND keeps a bit only if every pixel has it, so a single alpha below 0xFF clears at least
    // one top bit and the answer is false.
    return (all & 0xFF000000u) == 0xFF000000u;
}

bool AllOpaqueOrClear(const std::uint32_t* pixels, std::int32_t count) {
    bool all = true;
    for (std::int32_t x = 0; x < count; ++x) {
        std::uint32_t one;
        std::memcpy(&one, pixels + x, sizeof one);
        all &= one >= 0xFF000000u || one == 0;
    }
    return all;
}

}  // namespace gdiplus
