// Writes the seed corpus of the EMF reader's fuzz target into the folder
// given: metafiles recorded by libEMF, of rectangles and of every kind of
// record a drawing program commonly writes.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/testing/emf_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace gdiplus::codecs::emf_testing;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path folder = argv[1];
    const std::vector<std::uint8_t> seeds[] = {
        EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}}),
        EmfWithRectangles(16, 16, {}),
        EmfWithRectangles(160, 80, {{0, 0, 80, 40, 0x000000FF}, {80, 40, 160, 80, 0x0000FFFF}}),
        EmfOfManyRecords(),
        EmfWithGlyphIndexText(),
        EmfWithDashedLine(),
        EmfWithText(40),
    };
    int written = 0;
    for (const std::vector<std::uint8_t>& seed : seeds) {
        if (seed.empty()) return 1;
        Write(folder / ("seed" + std::to_string(written++) + ".emf"), seed);
    }
    return 0;
}
