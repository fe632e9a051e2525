// Writes the seed corpus of the LZW encoder's fuzz target into the folder
// given: each file a layout byte (see tiff_lzw_fuzz.cpp) and its rows, in the
// kinds of strips the writer codes: runs of white with text, a photograph's
// gradient with noise, noise, runs long enough to fill the table, 16-bit
// samples, and pairs of bytes that never repeat (a new code every byte).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& folder, const std::string& name, std::uint8_t shape, const std::vector<std::uint8_t>& rows) {
    std::ofstream out(folder / name, std::ios::binary);
    out.put(static_cast<char>(shape));
    out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
}

std::uint8_t Shape(unsigned samples, bool sixteen, bool predictor, unsigned widthStep) {
    return static_cast<std::uint8_t>((samples - 1) | (sixteen ? 4 : 0) | (predictor ? 8 : 0) | widthStep << 4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path folder = argv[1];
    std::uint32_t noise = 12345;
    auto next = [&noise] { return noise = noise * 1103515245u + 12345u, static_cast<std::uint8_t>(noise >> 16); };

    std::vector<std::uint8_t> text(15 * 3 * 100, 250);
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((i / 3 * 7) % 11 < 3 && (i / 300) % 2 == 1) text[i] = 40;
    Write(folder, "text-rgb", Shape(3, false, true, 14), text);

    std::vector<std::uint8_t> gradient(4 * 105 * 12);
    for (std::size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<std::uint8_t>(i / 17 + next() % 4);
    Write(folder, "gradient-rgba", Shape(4, false, true, 15), gradient);

    std::vector<std::uint8_t> random(6000);
    for (std::uint8_t& b : random) b = next();
    Write(folder, "noise-grey", Shape(1, false, false, 0), random);

    Write(folder, "run-grey", Shape(1, false, false, 0), std::vector<std::uint8_t>(16000, 0));

    std::vector<std::uint8_t> deep(2 * 3 * 50 * 8);
    for (std::size_t i = 0; i < deep.size(); i += 2) deep[i] = next() & 3, deep[i + 1] = static_cast<std::uint8_t>(i / 300);
    Write(folder, "ramp-rgb16", Shape(3, true, true, 7), deep);

    std::vector<std::uint8_t> pairs;
    for (unsigned step = 1; pairs.size() < 9000; step += 2)
        for (unsigned j = 0; j < 256; ++j) pairs.push_back(static_cast<std::uint8_t>(step * j));
    Write(folder, "distinct-pairs", Shape(1, false, false, 0), pairs);
    return 0;
}
