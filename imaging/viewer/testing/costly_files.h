#pragma once
// For tests and benchmarks: small files whose shape makes them costly to a
// loader that decodes more than it shows. Multi-page TIFFs whose pages all
// share one strip (a few dozen bytes a page, however many pixels it claims),
// GIFs of frames of one colour anywhere on a screen of any size (LZW of a
// run of one index costs about a byte per thousand pixels).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace scanvelt::testing {

namespace costly_detail {

inline void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// GIF's variable-length codes, least significant bit first, in sub-blocks.
class GifCodes {
public:
    void Put(uint32_t code, uint32_t bits) {
        buffer_ |= static_cast<uint64_t>(code) << filled_;
        filled_ += bits;
        while (filled_ >= 8) {
            bytes_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    std::string Blocks() {
        if (filled_ > 0) bytes_ += static_cast<char>(buffer_ & 0xFF);
        std::string out;
        for (size_t at = 0; at < bytes_.size(); at += 255) {
            const size_t n = std::min<size_t>(255, bytes_.size() - at);
            out += static_cast<char>(n);
            out.append(bytes_, at, n);
        }
        return out + '\0';
    }

private:
    std::string bytes_;
    uint64_t buffer_ = 0;
    uint32_t filled_ = 0;
};

// The LZW codes of `pixels` pixels of index 0 (minimum code size 2), as
// giflib's encoder writes them: each code the longest run known, the table
// cleared when it is full.
inline std::string ConstantLzw(uint64_t pixels) {
    constexpr uint32_t kClear = 4, kEnd = 5, kFirst = 6, kLast = 4095;
    GifCodes codes;
    uint32_t bits = 3, next = kFirst;
    uint64_t longest = 1;
    codes.Put(kClear, bits);
    while (pixels > 0) {
        const uint64_t run = std::min(longest, pixels);
        codes.Put(run == 1 ? 0 : kFirst + static_cast<uint32_t>(run - 2), bits);
        if (next >= (1u << bits) && bits < 12) ++bits;
        pixels -= run;
        if (pixels == 0) break;
        if (next >= kLast) {
            codes.Put(kClear, bits);
            bits = 3, next = kFirst, longest = 1;
        } else {
            ++next;
            if (run == longest) ++longest;
        }
    }
    codes.Put(kEnd, bits);
    return "\x02" + codes.Blocks();
}

}  // namespace costly_detail

// A little-endian TIFF of `pages` pages of width x height, one strip each,
// every page's strip the same bytes `strip` (stored once).
inline std::string SharedStripTiff(uint32_t pages, uint32_t width, uint32_t height, uint16_t bitsPerSample,
                                   uint16_t compression, uint16_t photometric, const std::string& strip) {
    using namespace costly_detail;
    std::string tiff("II*\0", 4);
    const uint32_t firstPage = 8 + static_cast<uint32_t>((strip.size() + 1) / 2 * 2);
    Put32(tiff, firstPage);
    tiff += strip;
    tiff.resize(firstPage, '\0');
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    const Entry entries[] = {{256, 4, width},       {257, 4, height}, {258, 3, bitsPerSample},
                             {259, 3, compression}, {262, 3, photometric}, {273, 4, 8},
                             {277, 3, 1},           {278, 4, height}, {279, 4, static_cast<uint32_t>(strip.size())}};
    for (uint32_t page = 0; page < pages; ++page) {
        Put16(tiff, sizeof entries / sizeof entries[0]);
        for (const Entry& e : entries) {
            Put16(tiff, e.tag);
            Put16(tiff, e.type);
            Put32(tiff, 1);
            Put32(tiff, e.value);
        }
        // The next page starts right after this one's offset of it.
        Put32(tiff, page + 1 < pages ? static_cast<uint32_t>(tiff.size()) + 4 : 0);
    }
    return tiff;
}

// A TIFF of `pages` 1 x 1 grey pages.
inline std::string ManyPageTiff(uint32_t pages) { return SharedStripTiff(pages, 1, 1, 8, 1, 1, std::string("\x80", 1)); }

// A TIFF of `pages` white width x height pages in CCITT Group 4, one strip
// for all (each row the one code "same as the row above").
inline std::string BlankG4Tiff(uint32_t pages, uint32_t width, uint32_t height) {
    std::string strip((height + 7) / 8, '\0');
    for (uint32_t row = 0; row < height; ++row) strip[row / 8] = static_cast<char>(strip[row / 8] | (0x80 >> row % 8));
    return SharedStripTiff(pages, width, height, 1, 4, 0, strip);
}

struct GifFrame {
    uint16_t left, top, width, height;
};

// A GIF89a of `frames` on a width x height screen, each frame all one
// colour (index 0 of a two-colour table), 0.1 s apart.
inline std::string OneColourGif(uint16_t width, uint16_t height, const std::vector<GifFrame>& frames) {
    using namespace costly_detail;
    std::string gif = "GIF89a";
    Put16(gif, width);
    Put16(gif, height);
    gif += std::string("\x80\0\0", 3) + std::string("\xFF\0\0\0\0\xFF", 6);
    for (const GifFrame& f : frames) {
        gif += std::string("\x21\xF9\x04\0\x0A\0\0\0", 8);
        gif += '\x2C';
        Put16(gif, f.left);
        Put16(gif, f.top);
        Put16(gif, f.width);
        Put16(gif, f.height);
        gif += '\0';
        gif += ConstantLzw(uint64_t{f.width} * f.height);
    }
    return gif + '\x3B';
}

}  // namespace scanvelt::testing
