// The TIFF writer's LZW strip encoder (platform/gdiplus/codecs/
// tiff_lzw_encoder.h) beside libtiff's LZW codec, on the same strips: the
// rows of a colour A4 page at 300 dpi (2480 x 3508, 24 bits), one row a strip
// as the writer lays such a page out, the horizontal predictor applied. Each
// side does what the writer had each do: ours copies the rows (the writer's
// band), differences them in place and encodes the strips, two at a time,
// into buffers of their bound; libtiff gets the rows through TIFFWriteEncodedStrip into a
// TIFF in memory, with its own predictor (which copies the strip first).
// One thread, so the MB/s column is the encoder's own throughput.
//
// Pages:
//   scan   the page of Pipeline/processes (engine_benchmark): the scanned
//          form (bench/support/scanned_form.h) saved as JPEG q85, decoded
//          and made negative by the engine, as the writer gets it;
//   clean  white paper with black text and no noise: the long matches;
//   noise  every byte random: the least compressible input.
// compressed_ratio is the strips' bytes over the samples'; same_bytes is 1
// when our strips are libtiff's byte for byte.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/scanned_form.h"
#include "imaging/engine/filter_dispatch.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/save_gdiplus.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/tiff_lzw_encoder.h"
#include "platform/gdiplus/codecs/tiff_memory_file.h"

namespace {

using namespace scanvelt;

constexpr std::uint32_t kWidth = 2480, kHeight = 3508, kSamples = 3;
constexpr std::size_t kRowBytes = std::size_t{kWidth} * kSamples;

using Page = std::vector<std::uint8_t>;  // kHeight rows of kRowBytes, red first

// The scan: the form through JPEG q85 and the engine's negative.
Page ScanPage() {
    Page page;
    StartImaging();
    const std::string path = (bench_support::BenchFolder("scanvelt_lzw_benchmark") / "form.jpg").string();
    int32_t id = 0;
    if (!std::filesystem::exists(path)) {
        std::vector<std::uint8_t> bgr = bench_support::ScannedFormBgr(kWidth, kHeight);
        if (ImageFromBuffer(kWidth, kHeight, static_cast<int32_t>(kRowBytes), gdiplus::PixelFormat24bppRGB, bgr.data(),
                            id) != OK)
            return page;
        const bool saved = SaveImageAsJpeg(id, path, 85, true) == OK;
        ReleaseImage(id);
        if (!saved) return page;
    }
    if (LoadImageFromFile(id, path, false, true, true, 0, true, true) != OK) return page;
    double unused = 0;
    const RoiRect all{0, 0, kWidth, kHeight};
    if (ApplyFilter(2, id, 0, all, 0.0f, 0.5f, 1.0f, 0, 0, 0, unused) == OK) {
        page.resize(kRowBytes * kHeight);
        const gdiplus::Rect rect{0, 0, static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight)};
        if (NativeBitmapOf(id)->CopyPixels(rect, gdiplus::PixelFormat24bppRGB, static_cast<std::int32_t>(kRowBytes),
                                           page.data()) != gdiplus::Ok)
            page.clear();
        for (std::size_t i = 0; i + 2 < page.size(); i += 3) std::swap(page[i], page[i + 2]);
    }
    ReleaseImage(id);
    StopImaging();
    return page;
}

Page CleanPage() {
    Page page(kRowBytes * kHeight, 255);
    for (std::uint32_t y = 300; y < kHeight - 300; ++y) {
        if ((y / 40) % 2 == 0) continue;
        std::uint8_t* row = page.data() + kRowBytes * y;
        // Glyphs: strokes two to four pixels wide, words apart.
        for (std::uint32_t x = 200; x < kWidth - 200; ++x) {
            const std::uint32_t word = (x / 90 + y / 80) % 5, inWord = x % 90;
            if (inWord > 70 || word == 4) continue;
            if (((x * 7 + (y % 40) * 3) / 3) % 5 < 2) std::memset(row + 3 * x, 0, 3);
        }
    }
    return page;
}

Page NoisePage() {
    Page page(kRowBytes * kHeight);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::uint8_t& byte : page) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return page;
}

const Page& PageOf(int which) {
    static const Page scan = ScanPage(), clean = CleanPage(), noise = NoisePage();
    return which == 0 ? scan : which == 1 ? clean : noise;
}

// Our encoder: every strip (row) copied, differenced and encoded.
std::vector<std::vector<std::uint8_t>> OurStrips(const Page& page, std::uint64_t& compressed) {
    gdiplus::codecs::LzwStripEncoder encoder;
    std::vector<std::uint8_t> band(kRowBytes), out(gdiplus::codecs::LzwEncodedBound(kRowBytes));
    std::vector<std::vector<std::uint8_t>> strips;
    compressed = 0;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        std::memcpy(band.data(), page.data() + kRowBytes * y, kRowBytes);
        gdiplus::codecs::ApplyHorizontalPredictor(band.data(), 1, kRowBytes, kSamples, 8);
        const std::size_t bytes = encoder.Encode(band, out);
        compressed += bytes;
        strips.emplace_back(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(bytes));
    }
    return strips;
}

using Lookup = gdiplus::codecs::LzwStripEncoder::Lookup;

// `pairs`: two strips at a time through EncodePair, as the writer codes them
// (kHeight is even).
void Ours(benchmark::State& state, int which, Lookup lookup, bool pairs) {
    const Page& page = PageOf(which);
    if (page.empty()) {
        state.SkipWithError("no page");
        return;
    }
    gdiplus::codecs::LzwStripEncoder encoder;
    encoder.SetLookup(lookup);
    std::vector<std::uint8_t> band(2 * kRowBytes), out(gdiplus::codecs::LzwEncodedBound(kRowBytes)),
        out2(out.size());
    const std::span<const std::uint8_t> first(band.data(), kRowBytes), second(band.data() + kRowBytes, kRowBytes);
    std::uint64_t compressed = 0;
    for (auto _ : state) {
        compressed = 0;
        for (std::uint32_t y = 0; y < kHeight; y += pairs ? 2 : 1) {
            const std::uint32_t rows = pairs ? 2 : 1;
            std::memcpy(band.data(), page.data() + kRowBytes * y, kRowBytes * rows);
            gdiplus::codecs::ApplyHorizontalPredictor(band.data(), rows, kRowBytes, kSamples, 8);
            if (pairs) {
                const auto [a, b] = encoder.EncodePair(first, out, second, out2);
                compressed += a + b;
            } else {
                compressed += encoder.Encode(first, out);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(out2.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["compressed_ratio"] = static_cast<double>(compressed) / static_cast<double>(page.size());
}

// libtiff: the page's rows as strips of a TIFF in memory; the strips' bytes
// are read back from the file when `strips` is given.
std::uint64_t LibtiffStrips(const Page& page, std::vector<std::vector<std::uint8_t>>* strips) {
    std::vector<std::uint8_t> file;
    file.reserve(page.size() / 2);
    gdiplus::codecs::TiffMemoryFile out(file);
    TIFF* tif = out.tiff();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, kSamples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        TIFFWriteEncodedStrip(tif, y, const_cast<std::uint8_t*>(page.data() + kRowBytes * y), kRowBytes);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    std::uint64_t compressed = 0;
    if (TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) == 1 && TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) == 1) {
        for (std::uint32_t s = 0; s < kHeight; ++s) {
            compressed += counts[s];
            if (strips) strips->emplace_back(file.begin() + offsets[s], file.begin() + offsets[s] + counts[s]);
        }
    }
    return compressed;
}

void Libtiff(benchmark::State& state, int which) {
    const Page& page = PageOf(which);
    if (page.empty()) {
        state.SkipWithError("no page");
        return;
    }
    std::uint64_t compressed = 0;
    for (auto _ : state) compressed = LibtiffStrips(page, nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["compressed_ratio"] = static_cast<double>(compressed) / static_cast<double>(page.size());
    std::vector<std::vector<std::uint8_t>> theirs;
    LibtiffStrips(page, &theirs);
    std::uint64_t unused = 0;
    state.counters["same_bytes"] = OurStrips(page, unused) == theirs ? 1 : 0;
}

// ours is the writer's encoder as it runs (strips in pairs, each pair's
// lookup chosen by the strips before); ours_one_by_one codes a strip at a
// time; ours_branchless and ours_long_matches force one lookup, one strip at
// a time.
#define LZW_PAGE(name, which)                                                                    \
    BENCHMARK_CAPTURE(Ours, name, which, Lookup::Adaptive, true)                                 \
        ->Name("LzwStrips/" #name "/ours")                                                       \
        ->Unit(benchmark::kMillisecond);                                                         \
    BENCHMARK_CAPTURE(Ours, name, which, Lookup::Adaptive, false)                                \
        ->Name("LzwStrips/" #name "/ours_one_by_one")                                            \
        ->Unit(benchmark::kMillisecond);                                                         \
    BENCHMARK_CAPTURE(Libtiff, name, which)->Name("LzwStrips/" #name "/libtiff")                 \
        ->Unit(benchmark::kMillisecond);                                                         \
    BENCHMARK_CAPTURE(Ours, name, which, Lookup::Branchless, false)                              \
        ->Name("LzwStrips/" #name "/ours_branchless")                                            \
        ->Unit(benchmark::kMillisecond);                                                         \
    BENCHMARK_CAPTURE(Ours, name, which, Lookup::LongMatches, false)                             \
        ->Name("LzwStrips/" #name "/ours_long_matches")                                          \
        ->Unit(benchmark::kMillisecond)
LZW_PAGE(scan, 0);
LZW_PAGE(clean, 1);
LZW_PAGE(noise, 2);

}  // namespace
