// The DataMatrix reader on A4 pages at 300 dpi that once held the host for
// minutes (typed text, 50 and 150 linear codes with their digits printed,
// 150 tiled DataMatrix symbols), side
// by side with the linear reader on the same pages. The DataMatrix search is
// bounded (plugins/mvbarcodedm/datamatrix_records.h): every page must end
// within its budget plus the candidate search; "codes" is what was found.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plugins/barcode_scanner/packed_dib.h"
#include "plugins/barcode_scanner/testing/zint_symbols.h"
#include "plugins/mvbarcode1d/linear_records.h"
#include "plugins/mvbarcodedm/datamatrix_records.h"
#include "plugins/mvocr/testing/text_page.h"

namespace {

using barcode::GreyImage;

constexpr int32_t kWidth = 2480, kHeight = 3508;

GreyImage Symbol(files::testing::ScratchFolder& folder, const std::string& symbology, const std::string& data,
                 int scale, const std::string& options) {
    const std::string file = barcode::testing::ZintFile(folder, "s.bmp", symbology, data, scale, "BMP", options);
    const std::vector<uint8_t> bytes = barcode::testing::FileBytes(file);
    if (bytes.size() < 14) return {};
    return barcode::GreyFromPackedDib(std::span(bytes).subspan(14)).value_or(GreyImage{});
}

// 60 lines of 12 pt text, as a typed letter or list, 7 inches wide.
GreyImage TextPage() {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back("Line " + std::to_string(i + 1) + ": petty cash paid for stamps, taxi fares and paper, " +
                        std::to_string(100 + i));
    const auto text = mvocr::testing::DrawTextPage(kWidth, kHeight, 300, lines, 12, 0.5, 0.6, "Liberation Serif");
    GreyImage page{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth) * kHeight)};
    for (size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = text.Bgr[3 * i + 1];
    return page;
}

// `count` linear codes of every type with their digits printed under them,
// in `columns` columns; more of zint's `options`.
GreyImage LinearCodesPage(int count, int columns, int scale, const std::string& options) {
    files::testing::ScratchFolder folder("datamatrix-bench-linear");
    GreyImage page = barcode::testing::WhitePage(kWidth, kHeight);
    const auto& cases = barcode::testing::LinearCases();
    const int rows = (count + columns - 1) / columns;
    const double across = double(kWidth) / columns, down = double(kHeight) / rows;
    for (int i = 0; i < count; ++i) {
        const auto& c = cases[size_t(i) % cases.size()];
        const GreyImage code = Symbol(folder, c.symbology, c.data, scale, options);
        barcode::testing::Stamp(page, code, across * (i % columns + 0.5), down * (i / columns + 0.5), 0);
    }
    return page;
}

GreyImage TiledSymbolsPage() {
    files::testing::ScratchFolder folder("datamatrix-bench-tiles");
    GreyImage page = barcode::testing::WhitePage(kWidth, kHeight);
    for (int i = 0; i < 150; ++i) {
        const GreyImage code = Symbol(folder, "DATAMATRIX", "Tile " + std::to_string(i), 3, "--square");
        barcode::testing::Stamp(page, code, 170 + (i % 10) * 235, 160 + (i / 10) * 225, 0);
    }
    return page;
}

// The page of text with three symbols in its margins: what a bounded search
// still finds on a busy page.
GreyImage TextAndSymbolsPage() {
    files::testing::ScratchFolder folder("datamatrix-bench-text");
    GreyImage page = TextPage();
    const double places[][2] = {{2300, 150}, {2300, 1750}, {2300, 3380}};
    int i = 0;
    for (const auto& place : places) {
        const GreyImage code = Symbol(folder, "DATAMATRIX", "Margin " + std::to_string(i++), 3, "--square");
        barcode::testing::Stamp(page, code, place[0], place[1], 0);
    }
    return page;
}

const GreyImage& Page(int64_t which) {
    static const GreyImage pages[] = {TextPage(), LinearCodesPage(50, 3, 2, "--height=30"),
                                      LinearCodesPage(150, 6, 1, ""),
                                      TiledSymbolsPage(), TextAndSymbolsPage()};
    return pages[which];
}

const char* kPageNames[] = {"text", "linear50", "linear150", "datamatrix150", "text+3datamatrix"};

void BM_DataMatrixReader(benchmark::State& state) {
    const GreyImage& page = Page(state.range(0));
    state.SetLabel(kPageNames[state.range(0)]);
    size_t found = 0;
    for (auto _ : state) found = mvbarcodedm::ReadDataMatrixCodes(page, 255).size();
    state.counters["codes"] = double(found);
}
BENCHMARK(BM_DataMatrixReader)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LinearReader(benchmark::State& state) {
    const GreyImage& page = Page(state.range(0));
    state.SetLabel(kPageNames[state.range(0)]);
    size_t found = 0;
    for (auto _ : state) found = mvbarcode1d::ReadLinearCodes(page, 1, 255).size();
    state.counters["codes"] = double(found);
}
BENCHMARK(BM_LinearReader)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

