#pragma once
// libjpeg itself as the independent writer and reader of the JPEG tests.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace gdiplus::codecs::testing_support {

// What one libjpeg compressor writes for rows of samples (`components` each,
// in `space`) handed to it at once: the quality, for a resolution above 0 a
// JFIF header stating it, a restart every `restartInterval` MCUs (0: none),
// and `app1` as an APP1 marker when not empty.
inline std::vector<std::uint8_t> EncodeWithLibjpeg(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                                   std::uint32_t height, int components, J_COLOR_SPACE space,
                                                   int quality, unsigned dpi = 0, unsigned restartInterval = 0,
                                                   const std::vector<std::uint8_t>& app1 = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (dpi > 0) {
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;
        info.X_density = info.Y_density = static_cast<UINT16>(dpi);
    }
    info.restart_interval = restartInterval;
    jpeg_start_compress(&info, TRUE);
    if (!app1.empty()) jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(components);
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<std::uint8_t*>(samples.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// A file opened by libjpeg, its header read; the reader is released at the end.
struct LibjpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};

    explicit LibjpegReader(const std::vector<std::uint8_t>& bytes) {
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
    }
    ~LibjpegReader() { jpeg_destroy_decompress(&info); }
    LibjpegReader(const LibjpegReader&) = delete;
    LibjpegReader& operator=(const LibjpegReader&) = delete;
};

// The samples libjpeg decodes from a file, in the file's own components
// (grey, or RGB for YCbCr), with its default transform and upsampling.
struct LibjpegPixels {
    std::uint32_t width = 0, height = 0;
    int components = 0;
    std::vector<std::uint8_t> samples;
};

inline LibjpegPixels DecodeWithLibjpeg(const std::vector<std::uint8_t>& bytes) {
    LibjpegReader reader(bytes);
    jpeg_decompress_struct& info = reader.info;
    jpeg_start_decompress(&info);
    LibjpegPixels pixels{info.output_width, info.output_height, info.output_components, {}};
    const std::size_t rowBytes = std::size_t{pixels.width} * static_cast<std::size_t>(pixels.components);
    pixels.samples.resize(rowBytes * pixels.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.samples.data() + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return pixels;
}

}  // namespace gdiplus::codecs::testing_support
