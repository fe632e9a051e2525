// One page of a large multi-page TIFF: page 15 of 20 uncompressed RGB pages
// of 1000 x 500 (a file of 30 MB) loaded, selected and written out as an
// uncompressed TIFF, each side a whole process started for each pass: the
// engine (this program started again as a driver) through the GDI+ decoders
// (arg 0, LoadImageFromFile with gdiplusOnly) and through its default route
// (arg 1, the codec plug-in first), ImageMagick (`convert 'in.tif[14]'`) and
// libvips (`vips copy 'in.tif[page=14]'`), interleaved in every iteration.
// Counters: each side's median wall and processor time and peak memory, and
// the ratios engine / ImageMagick and engine / libvips (wall time, with their
// spread). Goal: at most 0.7x ImageMagick. A page is read from where it lies
// in the file; a copy of the whole file made when it was loaded cost 1.45x
// ImageMagick. The engine's start once took 7-8 ms of the pass (fontconfig's
// configuration and font list, and the codec plug-in with FreeImage and all
// it needs, loaded whether used or not); both are loaded when first needed
// now, and the start takes under 1 ms. The driver runs its pass before
// Google Benchmark starts (bench/support/benchmark_main.cpp), whose reading
// of the machine cost another 1-2 ms a pass that no host pays. The closing
// sync of the page written waited for all of its 1.5 MB (1.3-1.7 ms): the
// writer hands its bands to the disk as they are written. The driver loaded
// cairo, fontconfig, FreeType and the libraries they bring (17 in all),
// which it never uses (1.1-1.8 ms): programs record only the libraries they
// use now (the server library draws, and still loads them). Pinned to one
// core, 4 runs interleaved with the code before: the GDI+ decoders
// 0.68-0.74x ImageMagick before, 0.64-0.67x after; the plug-in route
// 1.08-1.16x before, 0.89-1.00x after. Both routes still decode the first
// page when the file is loaded (the engine validates every image it
// registers), 1.5-2 ms of the pass for a page never used.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/spread.h"
#include "bench/support/whole_process.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/multi_page.h"
#include "imaging/engine/save_gdiplus.h"

namespace {

using namespace scanvelt;

constexpr const char* kPassVariable = "SCANVELT_TIFF_PAGE_PASS";
constexpr uint32_t kPages = 20, kWidth = 1000, kHeight = 500;
constexpr int32_t kPage = 14;  // the 15th

std::filesystem::path Folder() {
    static const std::filesystem::path folder = bench_support::BenchFolder("scanvelt_tiff_page_benchmark");
    return folder;
}

// The input, written once by libtiff: each page its own shade bands.
std::string Input() {
    const std::string path = (Folder() / "twenty.tif").string();
    if (std::filesystem::exists(path)) return path;
    const std::string part = path + ".part";
    TIFF* tiff = TIFFOpen(part.c_str(), "w");
    std::vector<uint8_t> row(kWidth * 3);
    for (uint32_t p = 0; p < kPages; ++p) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth * 3; ++x) row[x] = static_cast<uint8_t>(x / 7 + y / 5 + p * 31);
            TIFFWriteScanline(tiff, row.data(), y, 0);
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    std::filesystem::rename(part, path);
    return path;
}

std::string Output(const std::string& side) { return (Folder() / ("page-" + side + ".tif")).string(); }

// The engine's pass: "0" through the GDI+ decoders, "1" by the default route.
const bool kDriver = bench_support::RegisterDriver(kPassVariable, [](const std::string& route) {
    StartImaging();
    int32_t id = 0;
    const bool gdiplusOnly = route == "0";
    if (LoadImageFromFile(id, Input(), false, gdiplusOnly, true, 0, true, true) != OK) return 1;
    if (SelectTiffPage(id, kPage) != OK) return 2;
    if (SaveImageAsTiff(id, Output("engine"), CompressionNone, 0) != OK) return 3;
    return 0;
});

bool Installed(const char* program) { return std::filesystem::exists(program); }

void PageOfLargeTiff(benchmark::State& state) {
    if (!Installed("/usr/bin/convert") || !Installed("/usr/bin/vips")) {
        state.SkipWithError("ImageMagick or libvips is not installed (scripts/setup)");
        return;
    }
    const std::string input = Input();
    const std::string route = std::to_string(state.range(0));
    const std::vector<std::string> engine = bench_support::DriverCommand();
    const std::vector<std::string> environment = {std::string(kPassVariable) + "=" + route,
                                                  std::string("LD_LIBRARY_PATH=") + MVIMGPLUG_BUILD_DIR};
    const std::vector<std::string> magick = {"/usr/bin/convert", input + "[" + std::to_string(kPage) + "]",
                                             "-compress", "None", Output("magick")};
    const std::vector<std::string> vips = {"/usr/bin/vips", "copy", input + "[page=" + std::to_string(kPage) + "]",
                                           Output("vips")};
    std::vector<double> oursMs, magickMs, vipsMs, oursCpu, magickCpu, vipsCpu;
    double oursPeak = 0, magickPeak = 0, vipsPeak = 0;
    for (auto _ : state) {
        const bench_support::ProcessRun o = bench_support::RunProcess(engine, environment);
        const bench_support::ProcessRun m = bench_support::RunProcess(magick);
        const bench_support::ProcessRun v = bench_support::RunProcess(vips);
        if (!o.ok || !m.ok || !v.ok) {
            state.SkipWithError(!o.ok ? "the engine's pass failed" : !m.ok ? "ImageMagick failed" : "libvips failed");
            return;
        }
        oursMs.push_back(o.wallMs), magickMs.push_back(m.wallMs), vipsMs.push_back(v.wallMs);
        oursCpu.push_back(o.cpuMs), magickCpu.push_back(m.cpuMs), vipsCpu.push_back(v.cpuMs);
        oursPeak = std::max(oursPeak, o.peakMb), magickPeak = std::max(magickPeak, m.peakMb);
        vipsPeak = std::max(vipsPeak, v.peakMb);
    }
    using bench_support::Quantile;
    state.counters["engine_ms"] = Quantile(oursMs, 0.5);
    state.counters["magick_ms"] = Quantile(magickMs, 0.5);
    state.counters["vips_ms"] = Quantile(vipsMs, 0.5);
    state.counters["engine_cpu_ms"] = Quantile(oursCpu, 0.5);
    state.counters["magick_cpu_ms"] = Quantile(magickCpu, 0.5);
    state.counters["vips_cpu_ms"] = Quantile(vipsCpu, 0.5);
    bench_support::SetMedianAndSpread(state, "magick_ratio", bench_support::Ratios(oursMs, magickMs));
    bench_support::SetMedianAndSpread(state, "vips_ratio", bench_support::Ratios(oursMs, vipsMs));
    state.counters["engine_peak_mb"] = oursPeak;
    state.counters["magick_peak_mb"] = magickPeak;
    state.counters["vips_peak_mb"] = vipsPeak;
    state.SetLabel(state.range(0) == 0 ? "GDI+ decoders" : "default route (codec plug-in)");
}

void Register() {
    if (kDriver) return;
    benchmark::RegisterBenchmark("PageOfLargeTiff", PageOfLargeTiff)
        ->Arg(0)
        ->Arg(1)
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
}

const int kRegistered = (Register(), 0);

}  // namespace
