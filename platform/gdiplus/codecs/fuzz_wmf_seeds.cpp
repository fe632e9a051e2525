// Writes the seed corpus of the WMF reader's fuzz target into the folder
// given: metafiles written record by record, placeable and not, in the map
// modes, fonts, text, lines, polygons and bitmaps drawing programs write.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace gdiplus::codecs::wmf_testing;

// Prefixes the records with a placeable header whose box runs from (0, 0) to (right, bottom),
// together with the units per inch given.
std::string Placeable(std::int16_t right, std::int16_t bottom, std::uint16_t unitsPerInch,
                      const std::vector<WmfRecord>& records) {
    const std::vector<std::uint8_t> header = gdiplus::codecs::WmfPlaceableHeader(0, 0, right, bottom, unitsPerInch);
    return std::string(header.begin(), header.end()) + wmfOfRecords(records);
}

// The first list is taken by value, so the caller's list is left untouched and `more` goes after
// it.
std::vector<WmfRecord> With(std::vector<WmfRecord> records, const std::vector<WmfRecord>& more) {
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

}  // namespace

// Exits with 2 unless exactly one folder argument is given.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path folder = argv[1];
    // The base of most seeds: a 100 x 60 picture holding one rectangle.
    const std::vector<WmfRecord> rectangle = wmfRectangleRecords(100, 60, {0, 0, 50, 60, 0x000000FF});
    // Records with no helper are written as raw function numbers and their parameter words, placed
    // after the font and text so they draw on the same device context.
    const std::vector<WmfRecord> drawing = {
        wmfCreateFont(-12, 0, "Liberation Sans"),
        {0x012D, {2}},
        wmfTextOut(5, 30, "Bill 42"),
        {0x0A32, {40, 5, 4, 0, 0x6942, 0x6C6C, 8, 8, 8, 8}},          // EXTTEXTOUT with spacing
        {0x0214, {0, 0}},                                              // MOVETO
        {0x0213, {60, 100}},                                           // LINETO
        {0x0324, {3, 0, 0, 50, 0, 50, 60}},                            // POLYGON
        {0x0538, {2, 3, 3, 0, 0, 9, 0, 9, 9, 20, 20, 29, 20, 29, 29}},  // POLYPOLYGON
        {0x0418, {60, 100, 30, 50}},                                   // ELLIPSE
        {0x0817, {0, 0, 60, 50, 60, 50, 0, 0}},                        // ARC
        wmfStretchDib(40, 4, 2, 24, 20, 10),
    };
    // The seeds mix placeable and plain files, inch scales of 100 and 1440, and map modes set
    // before the drawing or not at all.
    const std::string seeds[] = {
        Placeable(100, 60, 100, rectangle),
        wmfOfRecords(rectangle),
        Placeable(100, 60, 100, With(rectangle, drawing)),
        Placeable(1440, 864, 1440, With({{0x0103, {8}}}, With(wmfRectangleRecords(1000, 600, {0, 0, 500, 600, 0xFF}),
                                                               drawing))),
        Placeable(1440, 864, 1440, With({{0x0103, {6}}}, drawing)),  // MM_TWIPS
        wmfOfRecords(With({{0x0103, {8}}, {0x020E, {57, 96}}}, With(rectangle, drawing))),
    };
    // operator<< writes the whole std::string, including its zero bytes, and the files are named
    // seed0.wmf, seed1.wmf and so on in the order of the array.
    int written = 0;
    for (const std::string& seed : seeds)
        std::ofstream(folder / ("seed" + std::to_string(written++) + ".wmf"), std::ios::binary) << seed;
    return 0;
}
