// What drawing a metafile in the renderer program costs against drawing it
// in the host's own process, as the engine did before: a small EMF and a
// small WMF drawn over an A4 page at 300 dpi (2480 x 3508), both ways in
// each iteration (interleaved, so a load on the shared machine falls on
// both alike). In process: the same drawing code the program runs, into
// memory of the host's, then copied into a bitmap of the layer. Out of
// process: the engine's RenderEmf / RenderWmf, the program started, its
// limits set, the pixels handed back through its pipe. Counters: the
// medians of each side in milliseconds and of the per-iteration extra cost
// (goal: at most 20 ms), with its 25th and 75th percentile.
// Run from an optimised build, pinned, e.g. `taskset -c 6,7`.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/metafile/side_by_side.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/renderer/wmf_drawing.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;

constexpr std::int32_t kA4Width = 2480;
constexpr std::int32_t kA4Height = 3508;

metafile_render::RenderRequest requestFor(metafile_render::Kind kind, std::size_t bytes) {
    metafile_render::RenderRequest request;
    request.kind = kind;
    request.width = kA4Width;
    request.height = kA4Height;
    request.transparent = 0;
    request.byteCount = bytes;
    return request;
}

bool inProcessEmf(const std::vector<std::uint8_t>& emf) {
    metafile_render::RenderRequest request;
    std::vector<std::uint8_t> bytes;
    if (!PrepareEmfRequest(emf, kA4Width, kA4Height, MetafileBackground::OpaqueWhite, request, bytes)) return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kA4Width) * kA4Height);
    return metafile_render::DrawEmf(request, bytes, pixels.data()) == Ok &&
           metafile_bench::CopiedIntoABitmap(pixels, kA4Width, kA4Height);
}

bool inProcessWmf(const std::string& wmf) {
    const metafile_render::RenderRequest request = requestFor(metafile_render::Kind::Wmf, wmf.size());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kA4Width) * kA4Height);
    return metafile_render::DrawWmf(request, {reinterpret_cast<const std::uint8_t*>(wmf.data()), wmf.size()},
                                    pixels.data()) == Ok &&
           metafile_bench::CopiedIntoABitmap(pixels, kA4Width, kA4Height);
}

void BM_EmfA4(benchmark::State& state) {
    // An A4 page at 96 dpi in the metafile, a few rectangles on it.
    const std::vector<std::uint8_t> emf = emf_testing::EmfWithRectangles(
        794, 1123, {{0, 0, 397, 561, 0x000000FF}, {397, 561, 794, 1123, 0x0000FF00}, {100, 800, 300, 900, 0x00FF0000}});
    metafile_bench::SideBySide(state, [&] { return inProcessEmf(emf); }, [&] {
        std::unique_ptr<Bitmap> bitmap;
        return RenderEmf(emf, kA4Width, kA4Height, MetafileBackground::OpaqueWhite, bitmap) == Ok;
    });
}
BENCHMARK(BM_EmfA4)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_WmfA4(benchmark::State& state) {
    // An A4 page in twips over a window of 100 x 141 units, its right half red.
    const std::string wmf =
        wmf_testing::placeableWmfOverWindow(11906, 16838, 1440, 100, 141, {50, 0, 100, 141, 0x000000FF}, 8);
    metafile_bench::SideBySide(state, [&] { return inProcessWmf(wmf); }, [&] {
        std::unique_ptr<Bitmap> bitmap;
        return RenderWmf({reinterpret_cast<const std::uint8_t*>(wmf.data()), wmf.size()}, kA4Width, kA4Height,
                         MetafileBackground::OpaqueWhite, bitmap) == Ok;
    });
}
BENCHMARK(BM_WmfA4)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
