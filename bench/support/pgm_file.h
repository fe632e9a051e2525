#pragma once
// The grey pages the side-by-side benchmarks hand to both sides: 8-bit
// binary PGM files (P5, maximum 255), written by the benchmark and read back
// by our side's driver, as the tool reads them.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

struct GreyPage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // rows of `width` bytes, top first
};

// Writes rows of `width` bytes, `stride` apart; false when the file could not be written.
inline bool WritePgm(const std::string& path, int width, int height, const std::uint8_t* rows, std::size_t stride) {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        out.write(reinterpret_cast<const char*>(rows + static_cast<std::size_t>(y) * stride), width);
    out.close();
    return static_cast<bool>(out);
}

// Reads what WritePgm wrote (no comments); nothing when the file is not such
// a page or is shorter than its header says.
inline std::optional<GreyPage> ReadPgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    GreyPage page;
    int maximum = 0;
    if (!(in >> magic >> page.width >> page.height >> maximum) || magic != "P5" || maximum != 255) return {};
    constexpr int kMaxSide = 1 << 15;
    if (page.width <= 0 || page.height <= 0 || page.width > kMaxSide || page.height > kMaxSide) return {};
    in.get();  // the one white-space byte before the pixels
    page.pixels.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    if (!in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size())))
        return {};
    return page;
}

}  // namespace bench_support
