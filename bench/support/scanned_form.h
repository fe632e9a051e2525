#pragma once
// The colour page the engine benchmarks scan: a form as a scanner sees it,
// off-white paper with a little noise, a coloured letterhead, rows of dark
// "text" and a red stamp, as blue-green-red rows with no padding (a row of
// 3 * width bytes). Made for the A4 page at 300 dpi (2480 x 3508); the stamp
// stands where it does on that page.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_support {

inline std::vector<std::uint8_t> ScannedFormBgr(int width, int height) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        const bool textLine = (y / 40) % 2 == 1 && y > 300 && y < height - 300;
        std::uint8_t* row = bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = static_cast<int>((noise >> 16) % 7) - 3;
            int b = 238 + grain, g = 244 + grain, r = 248 + grain;
            if (y < 260 && x > 150 && x < width - 150) {  // letterhead
                r = 30 + x % 40, g = 70 + y % 50, b = 160 + grain;
            } else if (textLine && x > 200 && x < width - 200 && (x * 7 + y * 3) % 11 < 4) {
                r = g = b = 40 + (x + y) % 30;
            } else if ((x - 1900) * (x - 1900) + (y - 3000) * (y - 3000) < 180 * 180) {  // stamp
                r = 200 + grain, g = 40, b = 60;
            }
            row[3 * x] = static_cast<std::uint8_t>(b);
            row[3 * x + 1] = static_cast<std::uint8_t>(g);
            row[3 * x + 2] = static_cast<std::uint8_t>(r);
        }
    }
    return bgr;
}

}  // namespace bench_support
