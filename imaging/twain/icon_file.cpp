/*
 * Writes a single-image, 24-bit ICO file from caller-supplied RGB pixels and a per-pixel
 * transparency flag, in one atomic write. The bytes are a 6-byte header, one 16-byte directory
 * entry and a 40-byte bitmap header, then the colour rows and the 1-bit mask rows. Both sets of
 * rows run from the bottom up and are padded to 4-byte multiples. Little-endian fields are written
 * by two small helpers.
 */
#include "imaging/twain/icon_file.h"

#include "platform/files/atomic_file_writer.h"

namespace scanvelt {
namespace {

// Writes the low byte first, so 0x1234 becomes 0x34 then 0x12.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

bool WriteIconFile(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& rgb,
                   const std::vector<bool>& transparent) {
    const auto pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The size is checked against the 1 to 256 range of the ICO format, and both vectors must hold
    // exactly width * height entries.
    if (width < 1 || height < 1 || width > 256 || height > 256 || rgb.size() != pixels || transparent.size() != pixels) {
        return false;
    }
    // Each colour row is 3 bytes per pixel rounded up to a multiple of 4: a width of 30 gives 90,
    // padded to 92.
    const uint32_t colourStride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    // Each mask row is 1 bit per pixel in whole 32-bit words: a width of 32 gives 4 bytes and a
    // width of 33 gives 8.
    const uint32_t maskStride = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    // For 32 x 32 this is 40 + (96 + 4) * 32 = 3240 bytes.
    const uint32_t imageBytes = 40 + (colourStride + maskStride) * static_cast<uint32_t>(height);
    std::string file;
    // The directory: one icon image.
    Put16(file, 0);
    // Type 1 marks an icon, and the next field says the file holds one image.
    Put16(file, 1);
    Put16(file, 1);
    // A width or height of 256 is stored as 0, because the field is a single byte.
    file += static_cast<char>(width == 256 ? 0 : width);
    file += static_cast<char>(height == 256 ? 0 : height);
    file += '\0';  // colour count
    file += '\0';
    Put16(file, 1);   // planes
    Put16(file, 24);  // bits per pixel
    Put32(file, imageBytes);
    // 22 is the 6-byte header plus the one 16-byte directory entry.
    Put32(file, 22);  // where the image starts
    // The image: a bitmap header of twice the height (colour, then mask), rows bottom-up.
    Put32(file, 40);
    Put32(file, static_cast<uint32_t>(width));
    // The height is doubled because the colour rows and the mask rows are counted together.
    Put32(file, static_cast<uint32_t>(height) * 2);
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    // Compression 0 (none), followed by the pixel data size without the 40-byte header.
    Put32(file, imageBytes - 40);
    // The resolution and palette fields are all left at zero.
    for (int i = 0; i < 4; ++i) Put32(file, 0);
    for (int32_t y = height - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = rgb[static_cast<size_t>(y) * width + x];
            // The low byte of each value goes first, so a value stored as 0xRRGGBB is written as
            // blue, green, red.
            row += static_cast<char>(p & 0xFF);
            row += static_cast<char>((p >> 8) & 0xFF);
            row += static_cast<char>((p >> 16) & 0xFF);
        }
        row.resize(colourStride, '\0');
        file += row;
    }
    for (int32_t y = height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int32_t x = 0; x < width; ++x) {
            // A set bit marks a transparent pixel, with the first pixel in the top bit: x = 9 sets
            // 0x40 in byte 1.
            if (transparent[static_cast<size_t>(y) * width + x]) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        file += row;
    }
    // The writer's result is negated, so a zero (false) result counts as success and the file is
    // replaced in one step.
    return !files::writeFileAtomically(path, file, files::kCallersFile);
}

}  // namespace scanvelt
