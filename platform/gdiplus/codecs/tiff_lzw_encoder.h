#pragma once
// TIFF 6.0's LZW for the TIFF writer's strips, in place of libtiff's encoder:
// codes MSB first, ClearCode 256, EndOfInformation 257, the code width
// growing from 9 to 12 bits one code early (the "early change" that
// libtiff's decoder, and the readers built on it, expect), a Clear when the
// table is full. The bytes are the ones libtiff's encoder makes of the same
// strip, its compression-ratio check included (a Clear when the ratio stops
// improving), so a file is the same whichever encoder wrote it; only the
// work differs (see tiff_lzw_encoder.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace gdiplus::codecs {

// The most bytes LzwStripEncoder::Encode writes for `bytes` input bytes: a
// code of at most 12 bits per input byte, the Clears and the end of the
// strip.
std::size_t LzwEncodedBound(std::size_t bytes);

// One encoder per thread; its tables (twice some 180 KiB) are reused from
// strip to strip.
class LzwStripEncoder {
public:
    LzwStripEncoder();
    ~LzwStripEncoder();
    LzwStripEncoder(const LzwStripEncoder&) = delete;
    LzwStripEncoder& operator=(const LzwStripEncoder&) = delete;

    // Encodes `in` as one strip (a Clear first, EndOfInformation last) into
    // `out`; the number of bytes written, or 0 (which no strip is) when `out`
    // has fewer than LzwEncodedBound(in.size()) bytes: nothing is written then.
    std::size_t Encode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

    // Two strips at once, each as Encode codes it (the bytes are the same),
    // walked side by side where the strings are short: the processor works
    // on one strip's lookup while the other's waits for its load. The bytes
    // written to each output, or 0 and 0 when either output is too small.
    std::pair<std::size_t, std::size_t> EncodePair(std::span<const std::uint8_t> first,
                                                   std::span<std::uint8_t> firstOut,
                                                   std::span<const std::uint8_t> second,
                                                   std::span<std::uint8_t> secondOut);

    // How the strings are looked up: the same bytes come out of either way.
    enum class Lookup {
        // Each strip the way that suits the strip before it.
        Adaptive,
        // Every byte alike, without a branch on whether the string goes on:
        // short strings (photographs, scans, noise) cost no mispredictions.
        Branchless,
        // A branch per byte that the processor predicts to go on, and runs of
        // one byte matched at once: long strings (white paper, flat areas).
        LongMatches,
    };
    void SetLookup(Lookup lookup) { lookup_ = lookup; }

    struct Tables;

private:
    bool UseLongMatches() const;

    // The first strip's tables, and a pair's second one's.
    std::unique_ptr<Tables> tables_[2];
    Lookup lookup_ = Lookup::Adaptive;
    // Whether the last strip's strings were eight bytes long on average:
    // the adaptive lookup's choice for the next one.
    bool longMatches_ = false;
};

// TIFF's horizontal predictor (Predictor 2) in place on `rowCount` rows of
// `rowBytes` bytes each, one after the other: every sample but a row's
// first pixel's becomes its difference from the same sample of the pixel
// before it, modulo 2^bits. Samples of 8 and 16 bits (the latter in the
// machine's byte order, as libtiff writes them); `samplesPerPixel` of 1 and
// more. False, with the rows untouched, for other depths or a row that is no
// whole number of pixels.
bool ApplyHorizontalPredictor(std::uint8_t* rows, std::size_t rowCount, std::size_t rowBytes,
                              unsigned samplesPerPixel, unsigned bitsPerSample);

}  // namespace gdiplus::codecs
