// What one metafile costs as a host loads it, against its peers.
//
// BM_WmfBillThroughTheViewersRoute: an A4 bill as a WMF (a shaded band and
// sixty lines of text) loaded as the viewer's DisplayFromMetaFile loads it
// (the engine's LoadMetafileImage at scale 1: its own size at 96 dpi, over
// nothing), against libwmf's own wmf2gd drawing the same file at the same
// size into a PNG, in the same run. Counters: the medians of each in
// milliseconds and of the per-file ratio ours / wmf2gd (goal: at most 0.7),
// with its 25th and 75th percentile.
//
// BM_SmallWmf and BM_EmfPageWithText: the per-file cost of a 1 KB WMF (an
// icon of coloured squares, 64 x 64 pixels) and of an A4 EMF with text drawn
// at their own size by the renderer program, side by side with the same
// drawing in the host's own process (measured, drawn, copied into a bitmap).
// Counters: each side's median in milliseconds and the per-file extra cost.
//
// Run from an optimised build, pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/metafile/side_by_side.h"
#include "bench/support/bench_folder.h"
#include "bench/support/spread.h"
#include "bench/support/whole_process.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/renderer/wmf_drawing.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"
#include "platform/process/request_process.h"

namespace {

using process::BytesOf;

using namespace gdiplus;
using namespace gdiplus::codecs;
using wmf_testing::WmfRecord;
using metafile_bench::Clock;
using metafile_bench::CopiedIntoABitmap;
using metafile_bench::MillisecondsSince;

std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

// An A4 page in twips over a window of 2100 x 2970 units (tenths of a
// millimetre): a shaded band at the top and sixty lines of text.
std::string wmfBill() {
    std::vector<WmfRecord> records = {
        {0x0103, {8}},                                         // SETMAPMODE anisotropic
        {0x020B, {0, 0}},                                      // SETWINDOWORG
        {0x020C, {2970, 2100}},                                // SETWINDOWEXT
        {0x02FC, {0, 0xE6DC, 0x00FA, 0}},                      // CREATEBRUSHINDIRECT: light blue
        {0x012D, {0}},                                         // SELECTOBJECT
        {0x02FA, {5, 0, 0, 0, 0}},                             // CREATEPENINDIRECT: a null pen
        {0x012D, {1}},                                         // SELECTOBJECT
        {0x041B, {250, 2100, 0, 0}},                           // RECTANGLE: the band
        wmf_testing::wmfCreateFont(-35),                       // 3.5 mm
        {0x012D, {2}},                                         // SELECTOBJECT
    };
    for (int line = 0; line < 60; ++line) {
        const std::string text = std::to_string(line + 1) + "  Office supplies, item " + std::to_string(line * 7 + 3) +
                                 "  ...........  " + std::to_string(10 + line * 3) + ".50";
        records.push_back(wmf_testing::wmfTextOut(200, word(320 + line * 42), text));
    }
    return wmf_testing::placeableOf(11906, 16838, 1440, records);
}

// About 1 KB: twenty-four squares, each in a brush of its own colour, over
// a frame of 64 x 64 units at 96 per inch.
std::string smallWmf() {
    std::vector<WmfRecord> records = {{0x020B, {0, 0}}, {0x020C, {64, 64}}, {0x02FA, {5, 0, 0, 0, 0}}, {0x012D, {0}}};
    for (int square = 0; square < 24; ++square) {
        const int x = (square % 6) * 10 + 2, y = (square / 6) * 15 + 2;
        records.push_back({0x02FC, {0, word(square * 40), word(255 - square * 10), 0}});  // CREATEBRUSHINDIRECT
        records.push_back({0x012D, {1}});                                                  // SELECTOBJECT
        records.push_back({0x041B, {word(y + 12), word(x + 8), word(y), word(x)}});        // RECTANGLE
        records.push_back({0x01F0, {1}});                                                  // DELETEOBJECT
    }
    return wmf_testing::placeableOf(64, 64, 96, records);
}

// The WMF measured and drawn at its own size at 96 dpi over nothing, here.
bool wmfInProcess(const std::string& wmf) {
    metafile_render::RenderRequest request;
    request.kind = metafile_render::Kind::Wmf;
    request.dpi = 96;
    request.transparent = 1;
    if (metafile_render::MeasureWmf(request, BytesOf(wmf), request.width, request.height) != Ok) return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(request.width) * request.height);
    return metafile_render::DrawWmf(request, BytesOf(wmf), pixels.data()) == Ok &&
           CopiedIntoABitmap(pixels, request.width, request.height);
}

// The EMF measured and drawn at its own size over nothing, here.
bool emfInProcess(const std::vector<std::uint8_t>& emf) {
    std::int32_t width = 0, height = 0;
    double dpiX = 0, dpiY = 0;
    metafile_render::RenderRequest request;
    std::vector<std::uint8_t> bytes;
    if (!EmfPixelSize(emf, width, height, dpiX, dpiY) ||
        !PrepareEmfRequest(emf, width, height, MetafileBackground::Transparent, request, bytes))
        return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    return metafile_render::DrawEmf(request, bytes, pixels.data()) == Ok && CopiedIntoABitmap(pixels, width, height);
}

bool emfByTheRenderer(const std::vector<std::uint8_t>& emf) {
    std::int32_t width = 0, height = 0;
    double dpiX = 0, dpiY = 0;
    std::unique_ptr<Bitmap> bitmap;
    return EmfPixelSize(emf, width, height, dpiX, dpiY) &&
           RenderEmf(emf, width, height, MetafileBackground::Transparent, bitmap) == Ok;
}

bool wmfByTheRenderer(const std::string& wmf) {
    std::unique_ptr<Bitmap> bitmap;
    return RenderWmfAtOwnSize(BytesOf(wmf), 96, 1.0, MetafileBackground::Transparent, bitmap) == Ok;
}

// Measured in one start of the program and drawn in another, as a load did
// before one start did both: what the single start saves.
bool wmfInTwoStarts(const std::string& wmf) {
    std::int32_t width = 0, height = 0;
    std::unique_ptr<Bitmap> bitmap;
    return WmfPixelSize(BytesOf(wmf), 96, width, height) &&
           RenderWmf(BytesOf(wmf), width, height, MetafileBackground::Transparent, bitmap) == Ok;
}

void BM_SmallWmf(benchmark::State& state) {
    const std::string wmf = smallWmf();
    state.counters["file_bytes"] = static_cast<double>(wmf.size());
    metafile_bench::SideBySide(state, [&] { return wmfInProcess(wmf); }, [&] { return wmfByTheRenderer(wmf); });
    // The same file measured and drawn in two starts, after the timed runs.
    std::vector<double> twoStarts;
    for (int run = 0; run < 30; ++run) {
        const auto start = Clock::now();
        if (!wmfInTwoStarts(wmf)) return state.SkipWithError("drawn in two starts: failed");
        twoStarts.push_back(MillisecondsSince(start));
    }
    state.counters["two_starts_ms"] = bench_support::Quantile(twoStarts, 0.5);
}
BENCHMARK(BM_SmallWmf)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_EmfPageWithText(benchmark::State& state) {
    // A4 in libEMF's reference device: 672 x 950 pixels.
    const std::vector<std::uint8_t> emf = emf_testing::EmfPageOfText(672, 950, 60);
    if (emf.empty()) return state.SkipWithError("libEMF wrote no page");
    metafile_bench::SideBySide(state, [&] { return emfInProcess(emf); }, [&] { return emfByTheRenderer(emf); });
}
BENCHMARK(BM_EmfPageWithText)->Unit(benchmark::kMillisecond)->Iterations(30);

// The file through the viewer's route against wmf2gd, in turns.
void againstWmf2gd(benchmark::State& state, const std::string& name, const std::string& wmf) {
    if (!std::filesystem::exists("/usr/bin/wmf2gd")) return state.SkipWithError("wmf2gd is not installed");
    const std::filesystem::path folder = bench_support::BenchFolder("metafile_per_file_benchmark");
    const std::string file = (folder / (name + ".wmf")).string(), png = (folder / (name + ".png")).string();
    std::ofstream(file, std::ios::binary).write(wmf.data(), static_cast<std::streamsize>(wmf.size()));
    scanvelt::StartImaging();
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto start = Clock::now();
        std::int32_t id = 0;
        if (scanvelt::LoadMetafileImage(id, file, 1.0f, true) != scanvelt::OK) {
            state.SkipWithError("the viewer's route failed");
            break;
        }
        ours.push_back(MillisecondsSince(start));
        scanvelt::ReleaseImage(id);
        // The same size as the viewer's drawing: A4 at 96 dpi.
        const bench_support::ProcessRun run = bench_support::RunProcess(
            {"/usr/bin/wmf2gd", "--maxwidth=794", "--maxheight=1123", "--maxsize", "-o", png, file});
        if (!run.ok) {
            state.SkipWithError("wmf2gd failed");
            break;
        }
        theirs.push_back(run.wallMs);
    }
    scanvelt::StopImaging();
    state.counters["viewer_route_ms"] = bench_support::Quantile(ours, 0.5);
    state.counters["wmf2gd_ms"] = bench_support::Quantile(theirs, 0.5);
    bench_support::SetMedianAndSpread(state, "ratio", bench_support::Ratios(ours, theirs));
}

// The goal's page: A4 in twips over a window of 100 x 141 units, its right
// half red (as metafile_process_benchmark draws it).
void BM_WmfA4PageThroughTheViewersRoute(benchmark::State& state) {
    againstWmf2gd(state, "page",
                  wmf_testing::placeableWmfOverWindow(11906, 16838, 1440, 100, 141, {50, 0, 100, 141, 0x000000FF}, 8));
}
BENCHMARK(BM_WmfA4PageThroughTheViewersRoute)->Unit(benchmark::kMillisecond)->Iterations(30);

// A page of text, where libwmf's drawing of the glyphs (FreeType) is most
// of the cost on both sides.
void BM_WmfBillThroughTheViewersRoute(benchmark::State& state) { againstWmf2gd(state, "bill", wmfBill()); }
BENCHMARK(BM_WmfBillThroughTheViewersRoute)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
