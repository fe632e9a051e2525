#pragma once
// For tests and benchmarks: an animated GIF of many frames on a large logical
// screen that costs a few bytes per frame, the shape of a file made to be
// slow wherever each frame is composed on the whole screen.
#include <cstdint>
#include <string>

namespace scanvelt::testing {

// `frames` frames of one red pixel each at the top-left corner of a `width` x
// `height` screen, 0.1 s apart. Two colours in the global table (red, blue);
// each frame's LZW codes (3 bits from the lowest): clear 4, index 0, end 5.
inline std::string ManyFrameGif(uint16_t width, uint16_t height, int32_t frames) {
    auto le16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3) +
                      std::string("\xFF\0\0\0\0\xFF", 6);
    const std::string frame = std::string("\x21\xF9\x04\0\x0A\0\0\0", 8) +     // delay 10, no transparency
                              std::string("\x2C\0\0\0\0\x01\0\x01\0\0", 10) +  // 1 x 1 at 0,0
                              std::string("\x02\x02\x44\x01\0", 5);
    gif.reserve(gif.size() + frame.size() * static_cast<size_t>(frames) + 1);
    for (int32_t i = 0; i < frames; ++i) gif += frame;
    return gif + '\x3B';
}

}  // namespace scanvelt::testing
