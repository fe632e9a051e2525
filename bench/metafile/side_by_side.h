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

#include "bench/support/out_of_process.h"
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

// Each iteration draws the file both ways (bench_support::InProcessAgainstProgram).
inline void SideBySide(benchmark::State& state, const std::function<bool()>& inProcess,
                       const std::function<bool()>& byTheRenderer) {
    static std::uintptr_t token = 0;
    if (token == 0) gdiplus::Startup(token);
    bench_support::InProcessAgainstProgram(state, inProcess, byTheRenderer);
}

}  // namespace metafile_bench
