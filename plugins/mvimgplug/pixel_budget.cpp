#include "plugins/mvimgplug/pixel_budget.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace mvimgplug {

namespace {

std::atomic<uint64_t> gMaxPixelBytes{kMaxPixelBytes};

constexpr uint64_t kTargaHeaderBytes = 18;

// Decoders that read no header without pixels are budgeted as if every
// pixel took 8 bytes (16-bit RGBA, the widest they make).
constexpr uint64_t kWidestPixelBytes = 8;

bool Fits(uint64_t width, uint64_t height, uint64_t bitsPerPixel) {
    if (width == 0 || height == 0) return true;
    // A header that claims no bits at all is left to the decoder to refuse.
    if (bitsPerPixel == 0) return true;
    const uint64_t ceiling = MaxPixelBytes();
    if (width > ceiling * 8 / bitsPerPixel + 1) return false;
    const uint64_t rowBytes = (width * bitsPerPixel + 7) / 8;
    return rowBytes <= ceiling && height <= ceiling / rowBytes;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ReadAt(std::FILE* stream, long offset, uint8_t* buffer, size_t size) {
    return std::fseek(stream, offset, SEEK_SET) == 0 && std::fread(buffer, 1, size, stream) == size;
}

// A multi-byte integer of a WBMP header as the library reads it: 7 bits a
// byte, high bit set on every byte but the last, as many bytes as come, kept
// in 32 bits; the end of the file ends it with what was read so far.
uint32_t WbmpMultiByte(std::FILE* stream) {
    uint32_t value = 0;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        value = (value << 7) | static_cast<uint32_t>(c & 0x7F);
        if ((c & 0x80) == 0) break;
    }
    return value;
}

// A WBMP header, read the way the library reads it: the type (kept in 16
// bits), a fixed header byte, while its high bit says more follow the
// extension header bytes (each followed by a multi-byte field or by
// parameter bytes, as its bits 5-6 say), then width and height, each kept in
// 16 bits. The library reads an extension byte again and again at the end of
// the file, never returning, and reads the fixed header byte from
// uninitialised memory when the file ends before it: such a file fails.
bool WbmpFits(std::FILE* stream, uint64_t fileBytes) {
    std::rewind(stream);
    if (static_cast<uint16_t>(WbmpMultiByte(stream)) != 0) return true;  // a type the library refuses
    const int fixed = std::fgetc(stream);
    if (fixed == EOF) return false;
    for (int more = fixed & 0x80; more;) {
        const int extension = std::fgetc(stream);
        if (extension == EOF) return false;
        if ((extension & 0x60) == 0x00) {
            WbmpMultiByte(stream);
        } else if ((extension & 0x60) == 0x60) {
            // A parameter's identifier and value, of the sizes the byte gives.
            const int skipped = ((extension & 0x70) >> 4) + (extension & 0x0F);
            for (int i = 0; i < skipped && std::fgetc(stream) != EOF; ++i) {
            }
        }
        more = extension & 0x80;
    }
    const uint16_t width = static_cast<uint16_t>(WbmpMultiByte(stream));
    const uint16_t height = static_cast<uint16_t>(WbmpMultiByte(stream));
    return PictureFits(width, height, 1, fileBytes);
}

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// An icon file: a directory of images, each a PNG stream or a bitmap header
// (of twice the image's height: colours, then the transparency mask). The
// library reads a bitmap header whole into a structure without checking that
// the read was whole, so a header cut off by the end of the file would be
// made of whatever lay there before; and it loads an icon converted to 32
// bits, whatever depth its header gives. Every image the directory names must
// have a sound header within the file, and its size at 32 bits (a PNG's at
// its widest) must fit.
bool IconFits(std::FILE* stream, uint64_t fileBytes) {
    constexpr uint64_t kDirectoryBytes = 6, kEntryBytes = 16, kBitmapHeaderBytes = 40, kPngHeadBytes = 24;
    std::array<uint8_t, kBitmapHeaderBytes> head{};
    if (!ReadAt(stream, 0, head.data(), kDirectoryBytes)) return false;
    const uint64_t count = uint64_t{head[4]} | (uint64_t{head[5]} << 8);
    if (kDirectoryBytes + count * kEntryBytes > fileBytes) return false;
    for (uint64_t i = 0; i < count; ++i) {
        if (!ReadAt(stream, static_cast<long>(kDirectoryBytes + i * kEntryBytes), head.data(), kEntryBytes))
            return false;
        const uint64_t offset = LittleEndian32(&head[12]);
        if (offset + kPngHeadBytes > fileBytes ||
            !ReadAt(stream, static_cast<long>(offset), head.data(), kPngHeadBytes))
            return false;
        if (std::memcmp(head.data(), "\x89PNG\r\n\x1A\n", 8) == 0) {
            if (!PictureFits(BigEndian32(&head[16]), BigEndian32(&head[20]), 8 * kWidestPixelBytes, fileBytes))
                return false;
            continue;
        }
        if (offset + kBitmapHeaderBytes > fileBytes ||
            !ReadAt(stream, static_cast<long>(offset), head.data(), kBitmapHeaderBytes))
            return false;
        // The header's width and height are signed. The library makes the
        // bitmap of their magnitudes but reads its rows by the signed values:
        // from a negative one it would read the rest of the file into a
        // bitmap of a row or two. No icon has one, nor a depth other than these.
        const int32_t width = static_cast<int32_t>(LittleEndian32(&head[4]));
        const int32_t height = static_cast<int32_t>(LittleEndian32(&head[8])) / 2;
        const uint32_t depth = uint32_t{head[14]} | (uint32_t{head[15]} << 8);
        if (width <= 0 || height <= 0) return false;
        if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
        if (!PictureFits(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 32, fileBytes)) return false;
    }
    return true;
}

// A JPEG 2000 code stream starts with SOC and SIZ: the reference grid's size
// and the image offset on it.
bool CodestreamFits(std::FILE* stream, long start, uint64_t fileBytes) {
    std::array<uint8_t, 24> head{};
    if (!ReadAt(stream, start, head.data(), head.size())) return true;
    if (head[0] != 0xFF || head[1] != 0x4F || head[2] != 0xFF || head[3] != 0x51) return true;
    const uint64_t width = BigEndian32(&head[8]) - static_cast<uint64_t>(BigEndian32(&head[16]));
    const uint64_t height = BigEndian32(&head[12]) - static_cast<uint64_t>(BigEndian32(&head[20]));
    return PictureFits(width, height, 8 * kWidestPixelBytes, fileBytes);
}

// A JP2 file is a list of boxes; the image header box (ihdr) inside the
// header box (jp2h) gives height and width.
bool Jp2Fits(std::FILE* stream, uint64_t fileBytes) {
    long offset = 0;
    long end = -1;
    for (int boxes = 0; boxes < 64; ++boxes) {
        std::array<uint8_t, 16> box{};
        if ((end >= 0 && offset + 8 > end) || !ReadAt(stream, offset, box.data(), 8)) return true;
        const uint32_t length = BigEndian32(box.data());
        if (std::memcmp(&box[4], "jp2h", 4) == 0) {
            end = length >= 8 ? offset + length : -1;
            offset += 8;
            continue;
        }
        if (std::memcmp(&box[4], "ihdr", 4) == 0) {
            if (!ReadAt(stream, offset + 8, box.data(), 8)) return true;
            return PictureFits(BigEndian32(&box[4]), BigEndian32(box.data()), 8 * kWidestPixelBytes, fileBytes);
        }
        if (length < 8) return true;
        offset += length;
    }
    return true;
}

bool HeaderFits(int32_t format, InputFile& file) {
    FIBITMAP* header = FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(format), StreamIo(), file.Rewound(),
                                                FIF_LOAD_NOPIXELS);
    // The decoder reads the same header before its pixels, and a header it
    // cannot read here it would fail on there too, but only after allocating
    // and clearing the bitmap the header's first fields claim (a 16-byte
    // Targa file had it clear 386 MB).
    if (header == nullptr) return false;
    const bool fits = PictureFits(FreeImage_GetWidth(header), FreeImage_GetHeight(header),
                                      FreeImage_GetBPP(header), file.Size());
    FreeImage_Unload(header);
    return fits;
}

}  // namespace

uint64_t MaxPixelBytes() { return gMaxPixelBytes.load(); }

void SetMaxPixelBytes(uint64_t bytes) {
    gMaxPixelBytes.store(bytes == 0 || bytes > kMaxPixelBytes ? kMaxPixelBytes : bytes);
}

bool DecodedSizeFits(uint64_t width, uint64_t height, uint64_t bitsPerPixel, uint64_t fileBytes) {
    if (!Fits(width, height, bitsPerPixel)) return false;
    if (fileBytes == 0 || width == 0 || height == 0) return true;
    const uint64_t bytes = (width * bitsPerPixel + 7) / 8 * height;  // no overflow: Fits bounds it
    uint64_t plausible = 0;
    if (__builtin_mul_overflow(fileBytes, kMaxDecodedBytesPerFileByte, &plausible)) return true;
    return bytes <= std::max(plausible, kAlwaysAllowedBytes);
}

bool PictureFits(uint64_t width, uint64_t height, uint64_t bitsPerPixel, uint64_t fileBytes) {
    return gdiplus::WithinPixelCeiling(width, height) && DecodedSizeFits(width, height, bitsPerPixel, fileBytes);
}

bool FitsPixelBudget(int32_t format, InputFile& file) {
    switch (format) {
        case FIF_WBMP: return WbmpFits(file.Stream(), file.Size());
        // JPEG 2000 packs a plain page far tighter than its header's depth
        // suggests: it is held to the ceiling alone.
        case FIF_J2K: return CodestreamFits(file.Stream(), 0, 0);
        case FIF_JP2: return Jp2Fits(file.Stream(), 0);
        // JPEG and TIFF are judged by their readers (jpeg_reader.h, tiff_page_reader.h).
        case FIF_JPEG:
        case FIF_TIFF: return true;
        // The library reads a Targa header whole into a structure without
        // checking that the read was whole: from a shorter file it would take
        // whatever lay there before for the missing fields.
        case FIF_TARGA: return file.Size() >= kTargaHeaderBytes && HeaderFits(format, file);
        case FIF_ICO: return IconFits(file.Stream(), file.Size()) && HeaderFits(format, file);
        default: return HeaderFits(format, file);
    }
}

}  // namespace mvimgplug
