// OCR of an A4 page at 300 dpi (2480 x 3508) holding 40 lines of 12-point
// text, on one thread, as whole processes on both sides (Ocr/processes):
// the plug-in through a driver (this program started again for one page,
// bench/support/whole_process.h: it reads the page's grey PGM file, starts
// its engine, recognises the page and writes the text to standard output)
// and the tesseract command on the same file, its text to standard output,
// one after the other in every iteration. The counters: the medians of both
// sides' wall and processor times, the ratio plug-in / command with its
// spread (25th and 75th percentile of the per-iteration ratios), and peak
// memory. PluginOcr is the plug-in in this process with its engine kept
// between pages, as a scanning session keeps it: the cost of a further page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/pgm_file.h"
#include "bench/support/whole_process.h"
#include "plugins/mvocr/mvocr.h"
#include "plugins/mvocr/testing/text_page.h"

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
constexpr int kRepetitions = 3;

const mvocr::testing::TextPage& Page() {
    static const mvocr::testing::TextPage page = [] {
        std::vector<std::string> lines;
        const char* words[] = {"invoice", "total",  "amount", "due",   "payment", "received", "order",
                               "number",  "account", "date",  "VAT",   "19%",     "EUR",      "129.50",
                               "delivery", "address", "street", "4711", "customer", "reference"};
        for (int line = 0; line < 40; ++line) {
            std::string text;
            for (int w = 0; w < 9; ++w) text += std::string(w ? " " : "") + words[(line * 7 + w * 3) % 20];
            lines.push_back(text);
        }
        return mvocr::testing::DrawTextPage(kWidth, kHeight, 300, lines, 12, 1, 0.8);
    }();
    return page;
}

// The page as the command reads it fastest: the same pixels as an 8-bit grey
// PGM (the page is grey; a colour file costs the command a fifth more).
std::string PagePgm() {
    const std::string path = (bench_support::BenchFolder("scanvelt_ocr_benchmark") / "page.pgm").string();
    const auto& page = Page();
    std::vector<uint8_t> grey(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* bgr = page.Bgr.data() + static_cast<size_t>(y) * page.Stride;
        for (int32_t x = 0; x < kWidth; ++x) grey[static_cast<size_t>(y) * kWidth + x] = bgr[3 * x + 1];
    }
    return bench_support::WritePgm(path, kWidth, kHeight, grey.data(), kWidth) ? path : std::string();
}

int32_t Recognise() {
    const auto& page = Page();
    const MvocrChar* block = nullptr;
    int32_t status = 0, count = 0;
    MVOCR_OCR("eng", "", "", &block, &status, kWidth, kHeight, page.Bgr.data(), 24, page.Stride, &count, 300, 0, 0,
              0, 0, 0, 0, 0, 0, 0, 0, 0);
    MVOCR_CLEAR();
    return count;
}

void PluginOcr(benchmark::State& state) {
    Recognise();  // the engine started once, as in a scanning session
    int32_t count = 0;
    for (auto _ : state) count = Recognise();
    state.counters["characters"] = count;
}

// The driver: the PGM file named in this variable, recognised in a fresh
// process, its text (one line a line, a space between words) to standard output.
constexpr char kDriverVariable[] = "SCANVELT_OCR_DRIVER";

const bool kDriver = bench_support::RegisterDriver(kDriverVariable, [](const std::string& path) {
    const auto grey = bench_support::ReadPgm(path);
    if (!grey) return 2;
    const int32_t stride = grey->width * 3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * static_cast<size_t>(grey->height));
    for (size_t i = 0; i < grey->pixels.size(); ++i) bgr[3 * i] = bgr[3 * i + 1] = bgr[3 * i + 2] = grey->pixels[i];
    const MvocrChar* block = nullptr;
    int32_t status = 0, count = 0;
    if (MVOCR_OCR("eng", "", "", &block, &status, grey->width, grey->height, bgr.data(), 24, stride, &count, 300, 0,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0) != 0)
        return 1;
    std::string text;
    int16_t line = count > 0 ? block[0].line : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (block[i].line != line) text += '\n', line = block[i].line;
        text.append(static_cast<size_t>(std::max<int16_t>(block[i].spaces, 0)), ' ');
        if (block[i].code > 0 && block[i].code < 128) text += static_cast<char>(block[i].code);
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    MVOCR_CLEAR();
    return count > 0 ? 0 : 1;
});

void ProcessesSideBySide(benchmark::State& state) {
    const std::string page = PagePgm();
    if (page.empty()) {
        state.SkipWithError("the page cannot be written");
        return;
    }
    const std::string folder = bench_support::BenchFolder("scanvelt_ocr_benchmark").string();
    const std::string pluginText = folder + "/plugin.txt", commandText = folder + "/tesseract.txt";
    // The command on one thread, as the plug-in runs (left to OpenMP's
    // default, its spinning threads can take minutes per page on a busy machine).
    const std::vector<std::string> oneThread{"OMP_THREAD_LIMIT=1"};
    std::vector<std::string> driverEnvironment = oneThread;
    driverEnvironment.push_back(std::string(kDriverVariable) + "=" + page);
    bench_support::RunSideBySide(
        state, {bench_support::DriverCommand(), driverEnvironment, pluginText, "the plug-in's driver failed"},
        {{"/usr/bin/tesseract", page, "-", "--dpi", "300"}, oneThread, commandText, "the tesseract command failed"},
        "plugin");
}

// Interleaved pairs enough for a stable median (a pass is about a second).
const bool kRegistered = [] {
    if (kDriver) return false;
    benchmark::RegisterBenchmark("Ocr/processes", ProcessesSideBySide)->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(15);
    benchmark::RegisterBenchmark("PluginOcr", PluginOcr)->Unit(benchmark::kMillisecond)->UseRealTime()
        ->Iterations(2)->Repetitions(kRepetitions);
    return true;
}();

}  // namespace
