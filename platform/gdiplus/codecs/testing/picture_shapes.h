#pragma once
// For tests: small files that claim large pictures, in the shapes a hostile
// or careless writer makes: GIF frames anywhere on or off a logical screen of
// any size, and an icon holding one vast PNG. Each costs a few bytes or
// kilobytes whatever it claims, so a test can put it through every route.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gdiplus::codecs::testing_support {

struct GifShapeFrame {
    std::uint16_t left = 0, top = 0, width = 1, height = 1;
    // Bytes of data sub-blocks after the frame's codes: what a file of the
    // claimed size would hold (a frame is judged against its file's size).
    std::size_t padding = 0;
    // What is done with the frame before the next (0-3: none given, leave
    // it, clear its rectangle, restore what was under it).
    std::uint8_t disposal = 0;
};

// A GIF89a of a `width` x `height` screen (two colours: red, blue) and the
// frames, 0.1 s apart. A frame of one pixel holds the codes of one red pixel
// (3 bits each from the lowest: clear 4, index 0, end 5); a larger frame
// holds those codes too and is cut short, so it decodes to nothing whole: a
// frame that must be refused or passed over before it is decoded.
inline std::string GifShape(std::uint16_t width, std::uint16_t height, const std::vector<GifShapeFrame>& frames) {
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3) +
                      std::string("\xFF\0\0\0\0\xFF", 6);
    for (const GifShapeFrame& f : frames) {
        // Delay 10, no transparency.
        gif += std::string("\x21\xF9\x04", 3) + static_cast<char>(f.disposal << 2) + std::string("\x0A\0\0\0", 4);
        gif += "\x2C" + le16(f.left) + le16(f.top) + le16(f.width) + le16(f.height) + std::string(1, '\0');
        gif += std::string("\x02\x02\x44\x01", 4);
        for (std::size_t left = f.padding; left > 0;) {
            const std::size_t block = std::min<std::size_t>(left, 255);
            gif += static_cast<char>(block);
            gif += std::string(block, '\0');
            left -= block;
        }
        gif += '\0';
    }
    return gif + '\x3B';
}

// A PNG of `width` x `height` 1-bit grey pixels, all black, compressed as a
// writer would (a page of one colour deflates a thousandfold).
inline std::string BlackPng(std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
    };
    const std::string header = be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5);
    // Each row: filter byte 0, then the row's bits.
    const std::vector<std::uint8_t> row(1 + (std::size_t{width} + 7) / 8, 0);
    z_stream z{};
    deflateInit(&z, 9);
    std::string data;
    std::vector<std::uint8_t> out(1 << 16);
    auto drain = [&](int flush) {
        int result = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            result = deflate(&z, flush);
            data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0 && result != Z_STREAM_END);
        return result;
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = static_cast<uInt>(row.size());
        drain(Z_NO_FLUSH);
    }
    while (drain(Z_FINISH) != Z_STREAM_END) {
    }
    deflateEnd(&z);
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", "");
}

// An icon file whose one image is `png` (the directory gives 256 x 256, as
// for any PNG image of an icon).
inline std::string IconOfPng(const std::string& png) {
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    return std::string("\0\0\x01\0\x01\0", 6) + std::string("\0\0\0\0\x01\0\x20\0", 8) +
           le32(static_cast<std::uint32_t>(png.size())) + le32(22) + png;
}

}  // namespace gdiplus::codecs::testing_support
