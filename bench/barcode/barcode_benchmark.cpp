// 20 linear codes (every type the reader knows, twice, upright and upside
// down) on an A4 page at 300 dpi. Codes/processes: whole processes on both
// sides, interleaved: the linear reader through a driver (this program
// started again, bench/support/whole_process.h: it reads the page's PGM
// file and writes the codes' text to standard output) in its quick (0) and
// its careful mode (1; zbarimg too looks across and along the rows), and
// zbarimg (zbar-tools) on the same file; the ratio reader / zbarimg with its
// spread. BM_LinearReader is the reader alone on the page in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/support/bench_folder.h"
#include "bench/support/pgm_file.h"
#include "bench/support/whole_process.h"
#include "plugins/barcode_scanner/packed_dib.h"
#include "plugins/barcode_scanner/testing/zint_symbols.h"
#include "plugins/mvbarcode1d/linear_records.h"

namespace {

using barcode::GreyImage;

// A second code of each type, with other data: zbarimg reports codes of
// the same text once.
const std::vector<std::pair<std::string, std::string>> kSecondRound = {
    {"C25INTER", "9876543210"}, {"CODE39", "SECOND-39"},       {"CODABAR", "A98765B"},
    {"CODE128", "Second 128"},  {"GS1_128", "[01]00012345600012"}, {"CODE93", "SECOND 93"},
    {"EANX", "590123412345"},   {"UPCA", "01234567890"},       {"EANX", "5512345"},
    {"UPCE", "0654321"},
};

const GreyImage& Page() {
    static const GreyImage page = [] {
        files::testing::ScratchFolder folder("barcode-bench");
        GreyImage p = barcode::testing::WhitePage(2480, 3508);
        int i = 0;
        std::vector<std::pair<std::string, std::string>> codes;
        for (const auto& c : barcode::testing::LinearCases()) codes.emplace_back(c.symbology, c.data);
        codes.insert(codes.end(), kSecondRound.begin(), kSecondRound.end());
        for (const auto& [symbology, data] : codes) {
            const std::string file = barcode::testing::ZintFile(folder, "s.bmp", symbology, data, 2, "BMP", "--notext");
            const std::vector<uint8_t> bytes = barcode::testing::FileBytes(file);
            if (bytes.size() < 14) continue;
            const auto symbol = barcode::GreyFromPackedDib(std::span(bytes).subspan(14));
            if (!symbol) continue;
            barcode::testing::Stamp(p, *symbol, 420 + (i % 3) * 820, 220 + (i / 3) * 480, i >= 10 ? 180.0 : 0.0);
            ++i;
        }
        return p;
    }();
    return page;
}

std::string PagePgm() {
    const std::string path = (bench_support::BenchFolder("barcode_benchmark") / "page.pgm").string();
    const GreyImage& page = Page();
    return bench_support::WritePgm(path, page.width, page.height, page.pixels.data(), size_t(page.width)) ? path
                                                                                                        : std::string();
}

void BM_LinearReader(benchmark::State& state) {
    const GreyImage& page = Page();
    size_t found = 0;
    for (auto _ : state) found = mvbarcode1d::ReadLinearCodes(page, uint8_t(state.range(0)), 255).size();
    state.counters["codes"] = double(found);
}
BENCHMARK(BM_LinearReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The driver: "<mode> <page.pgm>" in this variable; one code's text a line.
constexpr char kDriverVariable[] = "SCANVELT_BARCODE_DRIVER";

[[maybe_unused]] const bool kDriver = bench_support::RegisterDriver(kDriverVariable, [](const std::string& value) {
    const std::string::size_type space = value.find(' ');
    if (space == std::string::npos) return 2;
    const auto grey = bench_support::ReadPgm(value.substr(space + 1));
    if (!grey) return 2;
    const GreyImage page{grey->width, grey->height, grey->pixels};
    const auto codes = mvbarcode1d::ReadLinearCodes(page, uint8_t(std::stoi(value.substr(0, space))), 255);
    for (const auto& code : codes) std::printf("%s\n", code.value.c_str());
    return codes.empty() ? 1 : 0;
});

// The number of lines of a file: the codes a side wrote.
size_t LinesOf(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return 0;
    size_t lines = 0;
    for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
    std::fclose(file);
    return lines;
}

void BM_CodesProcesses(benchmark::State& state) {
    const std::string path = PagePgm();
    if (path.empty()) {
        state.SkipWithError("the page cannot be written");
        return;
    }
    const std::string folder = bench_support::BenchFolder("barcode_benchmark").string();
    const std::string readerCodes = folder + "/reader.txt", zbarCodes = folder + "/zbarimg.txt";
    const std::vector<std::string> driverEnvironment{std::string(kDriverVariable) + "=" +
                                                     std::to_string(state.range(0)) + " " + path};
    bench_support::RunSideBySide(
        state, {bench_support::DriverCommand(), driverEnvironment, readerCodes, "the reader's driver failed"},
        {{"/usr/bin/zbarimg", "--quiet", "--raw", path}, {}, zbarCodes, "zbarimg failed"}, "reader");
    if (state.error_occurred()) return;
    state.counters["codes"] = double(LinesOf(readerCodes));
    state.counters["tool_codes"] = double(LinesOf(zbarCodes));
}
BENCHMARK(BM_CodesProcesses)->Name("Codes/processes")->Arg(0)->Arg(1)->ArgName("mode")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

