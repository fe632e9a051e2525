// A PDF of A4 pages scanned at 300 dpi (2480 x 3508 JPEG files), one image
// drawn over each page, written by cPDF, which decodes each file and encodes
// it again as JPEG at kJpegQuality; beside it, in the same run, its peer for
// re-encoded pages, ImageMagick writing the same JPEG files into a PDF at the
// same JPEG quality, and img2pdf, which copies the JPEG bytes and so bounds
// what any re-encoding writer can do. Every document is written by a process
// of its own, timed whole (start-up included on every side; cPDF's is this
// program started afresh as a driver, bench/support/whole_process.h, not a
// fork of this process: see there why), and its peak
// resident memory is reported (*_peak_MiB): cPDF's should stay flat from
// 10 pages to 100. The three run interleaved in every iteration (see
// SideBySide).
//
// ImageMagick: this system's policy (/etc/ImageMagick-6/policy.xml) refuses
// the coder named PDF and allows 1 GiB of disk for pixels; the peer writes
// through the same writer under its name PDFA, and the benchmark's own policy
// file (MAGICK_CONFIGURE_PATH) raises the disk allowance so that 100 pages,
// which ImageMagick holds all at once, fit. Its memory allowance stays as the
// system sets it; the pages beyond it go to ImageMagick's disk cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/spread.h"
#include "bench/support/whole_process.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/output/pdf_document.h"
#include "platform/gdiplus/bitmap.h"

namespace {

using namespace scanvelt;
using bench_support::Quantile;

constexpr int32_t kPageWidth = 2480;
constexpr int32_t kPageHeight = 3508;
constexpr int kDistinctPages = 10;
// cPDF's own default; ImageMagick is given the same.
constexpr int32_t kJpegQuality = 75;

std::filesystem::path Folder() {
    static const std::filesystem::path folder = bench_support::BenchFolder("scanvelt_pdf_benchmark");
    return folder;
}

std::string PagePath(int page) { return (Folder() / ("page" + std::to_string(page) + ".jpg")).string(); }

// Colour pages that look like scanned bills: a tinted paper with lines of
// dark "text"; each page a little different. Their files (PagePath), made
// on first use.
std::vector<std::string> InputPages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> paths;
        StartImaging();
        for (int page = 0; page < kDistinctPages; ++page) {
            const std::string path = PagePath(page);
            paths.push_back(path);
            if (std::filesystem::exists(path)) continue;
            int32_t id = 0;
            if (ImageFromBuffer(kPageWidth, kPageHeight, 0, gdiplus::PixelFormat24bppRGB,
                                static_cast<uint8_t*>(nullptr), id) != OK) {
                return std::vector<std::string>{};
            }
            std::vector<uint8_t> row(static_cast<size_t>(kPageWidth) * 3);
            gdiplus::Bitmap* bitmap = NativeBitmapOf(id);
            for (int32_t y = 0; y < kPageHeight; ++y) {
                const bool textLine = ((y + page * 7) / 40) % 2 == 1 && y > 300 && y < kPageHeight - 300;
                for (int32_t x = 0; x < kPageWidth; ++x) {
                    const bool ink = textLine && x > 200 && x < kPageWidth - 200 && (x * 7 + y * 3 + page) % 11 < 4;
                    row[3 * x] = ink ? 40 : 235;
                    row[3 * x + 1] = ink ? 40 : 245;
                    row[3 * x + 2] = ink ? static_cast<uint8_t>(60 + page) : 250;
                }
                bitmap->WritePixels(gdiplus::Rect{0, y, kPageWidth, 1}, gdiplus::PixelFormat24bppRGB,
                                    static_cast<int32_t>(row.size()), row.data());
            }
            bitmap->SetResolution(300, 300);
            const MorvalenStatus status = SaveImageAsJpeg(id, path, 85, true);
            ReleaseImage(id);
            if (status != OK) return std::vector<std::string>{};
        }
        StopImaging();
        return paths;
    }();
    return pages;
}

int WriteWithCpdf(const std::vector<std::string>& pages, int pageCount, const std::string& output) {
    if (!StartImaging()) return 1;
    cPDF pdf;
    if (!pdf.NewPdf(output, "Bills", "", "benchmark", "", "", 0, -1, "", "")) return 1;
    pdf.SetJpegQuality(kJpegQuality);
    for (int page = 0; page < pageCount; ++page) {
        const int32_t image = pdf.PdfAddImage(pages[static_cast<size_t>(page % kDistinctPages)], kPdfImageFromFile);
        if (image == 0) return 1;
        pdf.BeginPage();
        pdf.DrawImg(image, 0, 0, pdf.PaperWidth(), pdf.PaperHeight());
    }
    const int result = pdf.ClosePdfFile() == OK ? 0 : 1;
    StopImaging();
    return result;
}

std::vector<std::string> Img2pdfCommand(const std::vector<std::string>& pages, int pageCount,
                                        const std::string& output) {
    std::vector<std::string> arguments{"/usr/bin/img2pdf", "--pagesize", "A4", "-o", output};
    for (int page = 0; page < pageCount; ++page) arguments.push_back(pages[static_cast<size_t>(page % kDistinctPages)]);
    return arguments;
}

// The folder of the policy that lets ImageMagick keep 100 pages (see the top).
std::string ImageMagickPolicyFolder() {
    const std::filesystem::path folder = Folder() / "imagemagick";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "policy.xml") << "<policymap>\n"
                                            "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                                            "</policymap>\n";
    return folder.string();
}

// ImageMagick's own program, not a wrapper an earlier folder of the PATH may hold.
constexpr char kConvert[] = "/usr/bin/convert";

std::vector<std::string> ImageMagickCommand(const std::vector<std::string>& pages, int pageCount,
                                            const std::string& output) {
    std::vector<std::string> arguments{kConvert};
    for (int page = 0; page < pageCount; ++page) arguments.push_back(pages[static_cast<size_t>(page % kDistinctPages)]);
    for (const char* option : {"-compress", "jpeg", "-quality"}) arguments.emplace_back(option);
    arguments.push_back(std::to_string(kJpegQuality));
    arguments.push_back("PDFA:" + output);
    return arguments;
}

// The driver (bench/support/whole_process.h): "<pages> <output>" in this
// variable, cPDF writes that document in a process of its own.
constexpr char kDriverVariable[] = "SCANVELT_PDF_DRIVER";

const bool kDriver = bench_support::RegisterDriver(kDriverVariable, [](const std::string& value) {
    const std::string::size_type space = value.find(' ');
    if (space == std::string::npos) return 2;
    const int pageCount = std::atoi(value.substr(0, space).c_str());
    std::vector<std::string> pages;  // made by the benchmark that started this driver
    for (int page = 0; page < kDistinctPages; ++page) pages.push_back(PagePath(page));
    if (pageCount <= 0) return 2;
    return WriteWithCpdf(pages, pageCount, value.substr(space + 1));
});

// One document of `pageCount` pages by each writer in every iteration, one
// after the other (interleaved, so a load on the shared machine falls on all
// alike): the medians of their wall times, the ratios cPDF / ImageMagick and
// cPDF / img2pdf with their spread (25th and 75th percentile of the
// per-iteration ratios), and each writer's peak memory and file size.
void SideBySide(benchmark::State& state) {
    const std::vector<std::string> pages = InputPages();
    if (pages.empty()) {
        state.SkipWithError("cannot write the input pages");
        return;
    }
    for (const char* tool : {kConvert, "/usr/bin/img2pdf"}) {
        if (!std::filesystem::exists(tool)) {
            state.SkipWithError((std::string(tool) + " is not installed (scripts/setup)").c_str());
            return;
        }
    }
    const int pageCount = static_cast<int>(state.range(0));
    const std::string cpdfOut = (Folder() / "cpdf.pdf").string();
    const std::string magickOut = (Folder() / "imagemagick.pdf").string();
    const std::string img2pdfOut = (Folder() / "img2pdf.pdf").string();
    const std::string policyFolder = ImageMagickPolicyFolder();
    // Each writer starts from no file, as a new document would.
    auto write = [](const std::string& output, const std::vector<std::string>& command,
                    const std::vector<std::string>& environment) {
        std::filesystem::remove(output);
        bench_support::ProcessRun run = bench_support::RunProcess(command, environment);
        run.ok = run.ok && std::filesystem::exists(output);
        return run;
    };
    const std::vector<std::string> driverEnvironment{std::string(kDriverVariable) + "=" + std::to_string(pageCount) +
                                                     " " + cpdfOut};
    const std::vector<std::string> magickEnvironment{"MAGICK_CONFIGURE_PATH=" + policyFolder};
    std::vector<double> cpdfMs, magickMs, img2pdfMs;
    double cpdfPeak = 0, magickPeak = 0, img2pdfPeak = 0;
    for (auto _ : state) {
        const auto c = write(cpdfOut, bench_support::DriverCommand(), driverEnvironment);
        const auto m = write(magickOut, ImageMagickCommand(pages, pageCount, magickOut), magickEnvironment);
        const auto i = write(img2pdfOut, Img2pdfCommand(pages, pageCount, img2pdfOut), {});
        if (!c.ok || !m.ok || !i.ok) {
            state.SkipWithError(!c.ok ? "cPDF wrote no document" : !m.ok ? "ImageMagick failed" : "img2pdf failed");
            return;
        }
        state.SetIterationTime(c.wallMs / 1e3);
        cpdfMs.push_back(c.wallMs), magickMs.push_back(m.wallMs), img2pdfMs.push_back(i.wallMs);
        cpdfPeak = std::max(cpdfPeak, c.peakMb), magickPeak = std::max(magickPeak, m.peakMb);
        img2pdfPeak = std::max(img2pdfPeak, i.peakMb);
    }
    state.counters["cpdf_ms"] = Quantile(cpdfMs, 0.5);
    state.counters["magick_ms"] = Quantile(magickMs, 0.5);
    state.counters["img2pdf_ms"] = Quantile(img2pdfMs, 0.5);
    bench_support::SetMedianAndSpread(state, "magick_ratio", bench_support::Ratios(cpdfMs, magickMs));
    bench_support::SetMedianAndSpread(state, "img2pdf_ratio", bench_support::Ratios(cpdfMs, img2pdfMs));
    state.counters["cpdf_peak_MiB"] = cpdfPeak;
    state.counters["magick_peak_MiB"] = magickPeak;
    state.counters["img2pdf_peak_MiB"] = img2pdfPeak;
    state.counters["cpdf_pdf_MiB"] = static_cast<double>(std::filesystem::file_size(cpdfOut)) / 1048576.0;
    state.counters["magick_pdf_MiB"] = static_cast<double>(std::filesystem::file_size(magickOut)) / 1048576.0;
}

// A run of 100 pages takes ImageMagick about a minute: fewer iterations there.
const bool kRegistered = [] {
    if (kDriver) return false;
    benchmark::RegisterBenchmark("Document/side_by_side", SideBySide)->Arg(10)->ArgName("pages")->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(9);
    benchmark::RegisterBenchmark("Document/side_by_side", SideBySide)->Arg(100)->ArgName("pages")->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    return true;
}();

}  // namespace
