#pragma once
// libtiff as the reference for the TIFF writer's LZW encoder, shared by its
// test and its fuzz target: what libtiff's encoder makes of some samples as
// the one strip of a TIFF, and what libtiff's decoder reads from a strip.
#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/codecs/tiff_memory_file.h"

namespace gdiplus::codecs::testing_support {

// The layout of a TIFF of one strip: `rows` rows of `width` pixels of
// `samples` samples of `bits` bits, LZW, with the predictor or without.
struct LzwStripLayout {
    std::uint32_t width = 0, rows = 1;
    std::uint16_t samples = 1, bits = 8;
    bool predictor = false;

    std::size_t Bytes() const { return std::size_t{width} * rows * samples * (bits / 8u); }
};

// A strip of one byte-wide grey row as long as `bytes`.
inline LzwStripLayout LzwRowOf(std::size_t bytes) { return LzwStripLayout{static_cast<std::uint32_t>(bytes)}; }

inline void SetLzwStripTags(TIFF* tif, const LzwStripLayout& layout) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.rows);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (layout.samples == 2 || layout.samples == 4) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (layout.predictor) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rows);
}

// What libtiff's encoder (with its predictor where the layout has it) makes
// of `samples` as the one strip of `layout`; nothing when libtiff fails.
inline std::optional<std::vector<std::uint8_t>> LibtiffLzwEncode(std::span<const std::uint8_t> samples,
                                                                 const LzwStripLayout& layout) {
    std::vector<std::uint8_t> file;
    TiffMemoryFile out(file);
    TIFF* tif = out.tiff();
    if (!tif) return std::nullopt;
    SetLzwStripTags(tif, layout);
    std::vector<std::uint8_t> copy(samples.begin(), samples.end());
    if (TIFFWriteEncodedStrip(tif, 0, copy.data(), static_cast<tmsize_t>(copy.size())) !=
        static_cast<tmsize_t>(copy.size()))
        return std::nullopt;
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    if (TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) != 1 || TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) != 1 ||
        !offsets || !counts || offsets[0] > file.size() || counts[0] > file.size() - offsets[0])
        return std::nullopt;
    return std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offsets[0]),
                                     file.begin() + static_cast<std::ptrdiff_t>(offsets[0] + counts[0]));
}

// The samples libtiff's decoder reads from `strip` as the one strip of
// `layout`, or nothing when it fails.
inline std::optional<std::vector<std::uint8_t>> LibtiffLzwDecode(std::span<const std::uint8_t> strip,
                                                                 const LzwStripLayout& layout) {
    std::vector<std::uint8_t> file;
    {
        TiffMemoryFile out(file);
        TIFF* tif = out.tiff();
        if (!tif) return std::nullopt;
        SetLzwStripTags(tif, layout);
        std::vector<std::uint8_t> copy(strip.begin(), strip.end());
        if (TIFFWriteRawStrip(tif, 0, copy.data(), static_cast<tmsize_t>(copy.size())) < 0) return std::nullopt;
        if (!out.Close()) return std::nullopt;
    }
    TiffMemoryFile in(std::span<const std::uint8_t>(file.data(), file.size()));
    if (!in.tiff()) return std::nullopt;
    std::vector<std::uint8_t> samples(layout.Bytes());
    if (TIFFReadEncodedStrip(in.tiff(), 0, samples.data(), static_cast<tmsize_t>(samples.size())) !=
        static_cast<tmsize_t>(samples.size()))
        return std::nullopt;
    return samples;
}

}  // namespace gdiplus::codecs::testing_support
