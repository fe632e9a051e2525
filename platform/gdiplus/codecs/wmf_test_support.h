#pragma once
// For tests of any folder: Windows metafiles made in code, a frame of known
// size with a solid rectangle at a known place.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/wmf_renderer.h"

namespace gdiplus::codecs::wmf_testing {

struct WmfRectangle {
    std::int16_t left, top, right, bottom;
    std::uint32_t color;  // COLORREF: 0x00BBGGRR
};

// One record of a metafile: its function and its parameter words.
struct WmfRecord {
    std::uint16_t function;
    std::vector<std::uint16_t> params;
};

// The words of text (bytes, padded to a whole word with a NUL), as a
// record's parameters hold a string.
inline std::vector<std::uint16_t> wmfTextWords(const std::string& text) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < text.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[i]) |
                                                   (i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0)
                                                       << 8));
    return words;
}

// A metafile of the records (META_HEADER before them, META_EOF after), its
// size and largest record counted, room for `objects` objects.
inline std::string wmfOfRecords(const std::vector<WmfRecord>& records, std::uint16_t objects = 4) {
    std::vector<std::uint16_t> words;
    auto u16 = [&](std::uint32_t v) { words.push_back(static_cast<std::uint16_t>(v)); };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // type memory, 9 header words, version 3, size and largest record (below), the objects, no members
    u16(1), u16(9), u16(0x0300), u32(0), u16(objects), u32(0), u16(0);
    std::uint32_t largest = 3;
    std::vector<WmfRecord> all = records;
    all.push_back({0x0000, {}});  // META_EOF
    for (const WmfRecord& r : all) {
        const auto size = static_cast<std::uint32_t>(3 + r.params.size());
        largest = std::max(largest, size);
        u32(size);
        u16(r.function);
        for (std::uint16_t p : r.params) u16(p);
    }
    words[3] = static_cast<std::uint16_t>(words.size() & 0xFFFF);
    words[4] = static_cast<std::uint16_t>(words.size() >> 16);
    words[6] = static_cast<std::uint16_t>(largest & 0xFFFF);
    words[7] = static_cast<std::uint16_t>(largest >> 16);
    std::string bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(static_cast<char>(w & 0xFF));
        bytes.push_back(static_cast<char>(w >> 8));
    }
    return bytes;
}

// The records that draw the rectangle: the map mode when one is given
// (MM_ANISOTROPIC is 8), window origin 0 and extent width x height, no pen,
// a solid brush of the rectangle's colour (objects 0 and 1).
inline std::vector<WmfRecord> wmfRectangleRecords(std::int16_t width, std::int16_t height, const WmfRectangle& r,
                                                  std::uint16_t mapMode = 0) {
    std::vector<WmfRecord> records;
    if (mapMode != 0) records.push_back({0x0103, {mapMode}});  // SETMAPMODE
    std::vector<WmfRecord> drawing = {
        {0x020B, {0, 0}},                                                                            // SETWINDOWORG
        {0x020C, {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)}},           // SETWINDOWEXT
        {0x02FC, {0, static_cast<std::uint16_t>(r.color & 0xFFFF), static_cast<std::uint16_t>(r.color >> 16), 0}},
        {0x012D, {0}},                                                                               // SELECTOBJECT
        {0x02FA, {5, 0, 0, 0, 0}},                                                                   // a null pen
        {0x012D, {1}},
        {0x041B, {static_cast<std::uint16_t>(r.bottom), static_cast<std::uint16_t>(r.right),
                  static_cast<std::uint16_t>(r.top), static_cast<std::uint16_t>(r.left)}},           // RECTANGLE
    };
    records.insert(records.end(), drawing.begin(), drawing.end());
    return records;
}

// The metafile's records (META_HEADER onwards) that draw the rectangle.
inline std::string wmfRecords(std::int16_t width, std::int16_t height, const WmfRectangle& r,
                              std::uint16_t mapMode = 0) {
    return wmfOfRecords(wmfRectangleRecords(width, height, r, mapMode));
}

// CREATEFONTINDIRECT of a font `height` units tall (negative: the
// characters' height, positive: the cell's), `width` wide (0: as the font's
// design has it), of the face named.
inline WmfRecord wmfCreateFont(std::int16_t height, std::int16_t width = 0,
                               const std::string& face = "Liberation Sans") {
    std::vector<std::uint16_t> params = {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width), 0, 0,
                                         400, 0, 0, 0, 0};
    for (std::uint16_t w : wmfTextWords(face + std::string(face.size() < 32 ? 32 - face.size() : 0, '\0'))) params.push_back(w);
    return {0x02FB, params};
}

// TEXTOUT of the text at (x, y).
inline WmfRecord wmfTextOut(std::int16_t x, std::int16_t y, const std::string& text) {
    std::vector<std::uint16_t> params = {static_cast<std::uint16_t>(text.size())};
    for (std::uint16_t w : wmfTextWords(text)) params.push_back(w);
    params.push_back(static_cast<std::uint16_t>(y));
    params.push_back(static_cast<std::uint16_t>(x));
    return {0x0521, params};
}

// STRETCHDIB of a bitmap of width x height 24-bit pixels, its header
// `headerSize` bytes long (40 is the usual), `bitsHeld` bytes of pixels in
// the record, stretched over (0, 0) to (destWidth, destHeight).
inline WmfRecord wmfStretchDib(std::uint32_t headerSize, std::int32_t width, std::int32_t height,
                               std::uint32_t bitsHeld, std::int16_t destWidth, std::int16_t destHeight) {
    std::vector<std::uint8_t> dib(std::max<std::uint32_t>(headerSize, 16) + bitsHeld, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, headerSize);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    put32(12, 1 | 24 << 16);  // planes, bit count
    for (std::size_t i = std::max<std::uint32_t>(headerSize, 16); i < dib.size(); i += 3) dib[i] = 0xFF;  // blue
    std::vector<std::uint16_t> params = {0x0020, 0x00CC,  // SRCCOPY
                                         0,               // the colours are RGB
                                         static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width), 0, 0,
                                         static_cast<std::uint16_t>(destHeight), static_cast<std::uint16_t>(destWidth),
                                         0, 0};
    for (std::uint16_t w : wmfTextWords(std::string(dib.begin(), dib.end()))) params.push_back(w);
    return {0x0F43, params};
}

// The records after a placeable header framing (0, 0) to (right, bottom) at
// `unitsPerInch`.
inline std::string placeableOf(std::int16_t right, std::int16_t bottom, std::uint16_t unitsPerInch,
                               const std::vector<WmfRecord>& records) {
    const std::vector<std::uint8_t> header = WmfPlaceableHeader(0, 0, right, bottom, unitsPerInch);
    return std::string(header.begin(), header.end()) + wmfOfRecords(records);
}

// A red rectangle over the left half of a window of width x height (objects
// 0 and 1), then the records given.
inline std::vector<WmfRecord> redLeftHalfAnd(const std::vector<WmfRecord>& more, std::int16_t width = 100,
                                             std::int16_t height = 60) {
    std::vector<WmfRecord> records =
        wmfRectangleRecords(width, height, {0, 0, static_cast<std::int16_t>(width / 2), height, 0x000000FF});
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

// A placeable WMF of width x height units at `unitsPerInch` with the rectangle.
inline std::string placeableWmf(std::int16_t width, std::int16_t height, std::uint16_t unitsPerInch,
                                const WmfRectangle& r) {
    const std::vector<std::uint8_t> header = WmfPlaceableHeader(0, 0, width, height, unitsPerInch);
    return std::string(header.begin(), header.end()) + wmfRecords(width, height, r);
}

// A placeable WMF framed in other units than its records' window: a frame
// of frameWidth x frameHeight units at `unitsPerInch` over a window of
// windowWidth x windowHeight logical units, as placeable files are written.
inline std::string placeableWmfOverWindow(std::int16_t frameWidth, std::int16_t frameHeight,
                                          std::uint16_t unitsPerInch, std::int16_t windowWidth,
                                          std::int16_t windowHeight, const WmfRectangle& r,
                                          std::uint16_t mapMode) {
    const std::vector<std::uint8_t> header = WmfPlaceableHeader(0, 0, frameWidth, frameHeight, unitsPerInch);
    return std::string(header.begin(), header.end()) + wmfRecords(windowWidth, windowHeight, r, mapMode);
}

}  // namespace gdiplus::codecs::wmf_testing
