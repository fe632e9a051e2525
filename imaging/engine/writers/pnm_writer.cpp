/*
 * Writes a binary PNM file from packed pixel rows. 1-bit images become P4, 8-bit images become P5
 * grey when the grey flag is set, and the rest become P6 colour. After the input is checked and
 * the header written, each row is converted into one reused row buffer and appended to a batch.
 * The batch is flushed at about a mebibyte and at the last row, all through one AtomicFileWriter
 * that is committed only after every write succeeded.
 */
#include <array>
#include <string>
#include <vector>

#include "imaging/engine/writers/pnm_writer.h"
#include "platform/gdiplus/file_io.h"

namespace scanvelt {

namespace {

// Indexes past the palette read as opaque black, so a short palette is never read out of range.
gdiplus::ARGB EntryOf(const PnmPixels& pixels, uint8_t index) {
    return index < pixels.palette.size() ? pixels.palette[index] : 0xFF000000u;
}

// Example: a 640 by 480 P6 image gets P6, newline, 640 480, newline, 255, newline; P4 has no
// maximum-value line.
std::string HeaderOf(const char* magic, const PnmPixels& pixels, bool withMaximum) {
    std::string header = std::string(magic) + "\n" + std::to_string(pixels.width) + " " +
                         std::to_string(pixels.height) + "\n";
    if (withMaximum) header += "255\n";
    return header;
}

// The P4 byte of a byte of packed indexes: the bit of each pixel is the
// darkness of its colour.
std::array<uint8_t, 256> BitmapByteTable(const PnmPixels& pixels) {
    // Only entries 0 and 1 can occur in 1-bit pixels.
    const bool dark0 = IsDarkColour(EntryOf(pixels, 0));
    const bool dark1 = IsDarkColour(EntryOf(pixels, 1));
    std::array<uint8_t, 256> table{};
    for (int32_t b = 0; b < 256; ++b) {
        const auto v = static_cast<uint8_t>(b);
        // In PBM a set bit is black. Two dark entries make every byte 0xFF and two light ones
        // 0x00. If only entry 0 is dark the bits are flipped; otherwise they are copied as they
        // are.
        table[static_cast<size_t>(b)] = dark0 == dark1 ? (dark0 ? 0xFF : 0x00) : dark0 ? static_cast<uint8_t>(~v) : v;
    }
    return table;
}

void BitmapRow(const PnmPixels& pixels, const uint8_t* source, const std::array<uint8_t, 256>& table,
               std::vector<uint8_t>& row) {
    const size_t bytes = (static_cast<size_t>(pixels.width) + 7) / 8;
    for (size_t i = 0; i < bytes; ++i) row[i] = table[source[i]];
    // Bits past the width in the last byte are cleared: width 10 leaves spare 2, and 0xFF00 >> 2
    // cast to a byte is 0xC0.
    if (const int32_t spare = pixels.width % 8; spare != 0) row[bytes - 1] &= static_cast<uint8_t>(0xFF00 >> spare);
}

void GreyRow(const PnmPixels& pixels, const uint8_t* source, const std::array<uint8_t, 256>& greens,
             std::vector<uint8_t>& row) {
    // Each index maps to its palette entry's green byte, looked up in the table WritePnm builds.
    for (int32_t x = 0; x < pixels.width; ++x) row[static_cast<size_t>(x)] = greens[source[x]];
}

void ColourRow(const PnmPixels& pixels, const uint8_t* source, std::vector<uint8_t>& row) {
    uint8_t* out = row.data();
    if (pixels.depth == 24) {
        for (int32_t x = 0; x < pixels.width; ++x, source += 3, out += 3) {
            // The source stores blue, green, red; PNM wants red, green, blue.
            out[0] = source[2];
            out[1] = source[1];
            out[2] = source[0];
        }
        return;
    }
    // 8-bit pixels are looked up in the palette, so a P6 file can come from an indexed image.
    for (int32_t x = 0; x < pixels.width; ++x, out += 3) {
        const gdiplus::ARGB entry = EntryOf(pixels, source[x]);
        out[0] = gdiplus::RedOf(entry);
        out[1] = gdiplus::GreenOf(entry);
        out[2] = gdiplus::BlueOf(entry);
    }
}

bool SoundInput(const PnmPixels& pixels) {
    if (pixels.width < 1 || pixels.height < 1) return false;
    // Only depths 1, 8 and 24 are known, and any other depth gets -1 and is refused. For example,
    // width 10 at depth 1 needs 2 bytes.
    const int64_t rowBytes = pixels.depth == 1 ? (int64_t{pixels.width} + 7) / 8
                             : pixels.depth == 8 ? int64_t{pixels.width}
                             : pixels.depth == 24 ? 3 * int64_t{pixels.width}
                                                  : -1;
    if (rowBytes < 0 || pixels.stride < rowBytes) return false;
    // The last row needs only its own bytes, not a whole stride.
    return static_cast<int64_t>(pixels.bytes.size()) >=
           int64_t{pixels.stride} * (pixels.height - 1) + rowBytes;
}

}  // namespace

bool IsDarkColour(gdiplus::ARGB colour) {
    // Luma weights with a midpoint threshold: pure red scores 76.2 and is dark, while pure green
    // scores 149.7 and is light.
    return 0.299 * gdiplus::RedOf(colour) + 0.587 * gdiplus::GreenOf(colour) + 0.114 * gdiplus::BlueOf(colour) <
           128.0;
}

bool WritePnm(const std::string& path, const PnmPixels& pixels, int32_t flags) {
    if (!SoundInput(pixels)) return false;
    const bool bitmap = pixels.depth == 1;
    // Grey needs both the flag and an 8-bit or lower depth; a 24-bit image with the flag still
    // becomes P6.
    const bool grey = !bitmap && (flags & kPnmGreyFlag) == kPnmGreyFlag && pixels.depth <= 8;
    const char* magic = bitmap ? "P4" : grey ? "P5" : "P6";
    const size_t rowLength = bitmap ? (static_cast<size_t>(pixels.width) + 7) / 8
                             : grey ? static_cast<size_t>(pixels.width)
                                    : 3 * static_cast<size_t>(pixels.width);

    gdiplus::AtomicFileWriter file;
    if (file.Open(path, files::kCallersFile) != gdiplus::Ok) return false;
    const std::string header = HeaderOf(magic, pixels, !bitmap);
    if (file.Write(std::span(reinterpret_cast<const uint8_t*>(header.data()), header.size())) != gdiplus::Ok) {
        return false;
    }
    const std::array<uint8_t, 256> bitTable = bitmap ? BitmapByteTable(pixels) : std::array<uint8_t, 256>{};
    std::array<uint8_t, 256> greens{};
    for (int32_t i = 0; i < 256; ++i) greens[static_cast<size_t>(i)] = gdiplus::GreenOf(EntryOf(pixels, static_cast<uint8_t>(i)));

    // Rows go out in batches, so a page costs few writes.
    constexpr size_t kBatchBytes = 1 << 20;
    std::vector<uint8_t> row(rowLength);
    std::vector<uint8_t> batch;
    // Room for a full batch plus one row, so appending the row that crosses the limit does not
    // reallocate.
    batch.reserve(kBatchBytes + rowLength);
    for (int32_t y = 0; y < pixels.height; ++y) {
        const uint8_t* source = pixels.bytes.data() + static_cast<size_t>(y) * pixels.stride;
        if (bitmap) {
            BitmapRow(pixels, source, bitTable, row);
        } else if (grey) {
            GreyRow(pixels, source, greens, row);
        } else {
            ColourRow(pixels, source, row);
        }
        batch.insert(batch.end(), row.begin(), row.end());
        // The last row always triggers a write, so no tail is left in the batch.
        if (batch.size() >= kBatchBytes || y == pixels.height - 1) {
            if (file.Write(batch) != gdiplus::Ok) return false;
            batch.clear();
        }
    }
    // Commit is reached only when the header and every batch were written.
    return file.Commit() == gdiplus::Ok;
}

}  // namespace scanvelt
