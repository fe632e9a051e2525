// What a PDF page costs a host now that poppler runs in the plug-in's
// renderer program, a process for each request.
//
// BM_LetterPage/<dpi>: a letter page (a box, a title) opened, its page
// selected and rendered at 72 or 200 dpi (the viewer's default) through the
// plug-in's exports, as the viewer shows it (three requests: open, page,
// render), side by side with the same work done by poppler in this process
// (pdf_pages.cpp, as the plug-in did before), the pixels copied out as the
// plug-in hands them over. Each iteration does both, in turns. Counters: each
// side's median in milliseconds (the plug-in's: renderer_process_ms) and the
// per-page extra cost with its spread.
//
// Run from an optimised build, pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/out_of_process.h"
#include "platform/win/text_encoding.h"
#include "plugins/mvpdfplug/mvpdfplug.h"
#include "plugins/mvpdfplug/pdf_pages.h"
#include "plugins/mvpdfplug/testing/sample_pdfs.h"

namespace {

int32_t pixelsAt(double points, int dpi) { return static_cast<int32_t>(std::ceil(points / 72.0 * dpi)); }

bool throughThePlugin(const std::string& path, int dpi) {
    const int32_t document = MVPDFPLUG_LoadFromFileW(win::Utf8ToUtf16(path).c_str());
    bool done = document != 0 && MVPDFPLUG_SelectPage(document, 1) == 1;
    MvpdfplugImage* image = nullptr;
    done = done && MVPDFPLUG_Rasterize(document, dpi, &image, pixelsAt(MVPDFPLUG_PageWidth(document), dpi),
                                       pixelsAt(MVPDFPLUG_PageHeight(document), dpi), 0, 1) == 1;
    MVPDFPLUG_FreeImage(image);
    MVPDFPLUG_Close(document);
    return done;
}

bool inThisProcess(const mvpdfplug::NamedDocument& named, int dpi);

bool inThisProcess(const std::string& path, int dpi) {
    using namespace mvpdfplug;
    // The file opened once for the document, as the plug-in opens it.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const NamedDocument named{file, nullptr};
    const bool done = inThisProcess(named, dpi);
    if (file >= 0) ::close(file);
    return done;
}

bool inThisProcess(const mvpdfplug::NamedDocument& named, int dpi) {
    using namespace mvpdfplug;
    render::Reply opened, page;
    if (OpenDocument(named, opened) != render::Status::Ok || MeasurePage(named, 1, page) != render::Status::Ok)
        return false;
    render::Request request;
    request.page = 1;
    request.width = pixelsAt(page.width, dpi);
    request.height = pixelsAt(page.height, dpi);
    request.dpi = dpi;
    request.formFields = 1;
    Surface surface;
    if (RenderPage(named, request, surface) != render::Status::Ok) return false;
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(request.width) * request.height * 4);
    std::memcpy(copy.data(), cairo_image_surface_get_data(surface.get()), copy.size());
    return true;
}

void BM_LetterPage(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    const std::string path = (bench_support::BenchFolder("pdf_plugin_benchmark") / "letter.pdf").string();
    mvpdfplug::testing::writeBoxPages(path, {{612, 792}});
    bench_support::InProcessAgainstProgram(state, [&] { return inThisProcess(path, dpi); },
                                           [&] { return throughThePlugin(path, dpi); });
}
BENCHMARK(BM_LetterPage)->Arg(72)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
