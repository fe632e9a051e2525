#pragma once
// What the metafile benchmarks share: a drawing made in the host's own
// process, copied into a bitmap as the renderer program's pixels are, timed
// against the same drawing by the renderer program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/spread.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/startup.h"

namespace metafile_bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Pixels drawn in this process copied into a bitmap, as the program's are.
inline bool CopiedIntoABitmap(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height) {
    using namespace gdiplus;
    std::unique_ptr<Bitmap> bitmap;
    if (codecs::NewFilledBitmap(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                                PixelFormat32bppARGB, bitmap) != Ok)
        return false;
    codecs::PixelRows rows(*bitmap);
    if (!rows.ok()) return false;
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(rows.Row(static_cast<std::uint32_t>(y)), pixels.data() + static_cast<std::ptrdiff_t>(y) * width,
                    static_cast<std::size_t>(width) * 4);
    return true;
}

// Each iteration draws the file both ways (interleaved, so that a load on
// the shared machine falls on both alike). Counters: each side's median in
// milliseconds and the per-iteration extra cost with its spread.
inline void SideBySide(benchmark::State& state, const std::function<bool()>& inProcess,
                       const std::function<bool()>& byTheRenderer) {
    static std::uintptr_t token = 0;
    if (token == 0) gdiplus::Startup(token);
    std::vector<double> here, there;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!inProcess()) return state.SkipWithError("drawn in process: failed");
        here.push_back(MillisecondsSince(start));
        start = Clock::now();
        if (!byTheRenderer()) return state.SkipWithError("drawn by the renderer program: failed");
        there.push_back(MillisecondsSince(start));
    }
    std::vector<double> extra;
    for (std::size_t i = 0; i < here.size(); ++i) extra.push_back(there[i] - here[i]);
    state.counters["in_process_ms"] = bench_support::Quantile(here, 0.5);
    state.counters["renderer_process_ms"] = bench_support::Quantile(there, 0.5);
    bench_support::SetMedianAndSpread(state, "extra_ms", extra);
}

}  // namespace metafile_bench
