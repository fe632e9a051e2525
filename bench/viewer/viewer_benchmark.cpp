// The viewer drawing an A4 page at 300 dpi (2480 x 3508) into a 1200 x 900
// face: fitted to the face at each quality, and scrolled by 50 pixels at
// zoom 1 (one step of a scroll bar's page change). Beside each case, cairo
// painting the same page scaled into a surface of the same size with the
// filter of that quality: what the drawing under the viewer can do at best.
// Each viewer case runs twice: drawing the page itself, and drawing from its
// premultiplied drawing copy (OptimizeDrawingSpeed), which the drawing takes
// without converting it; a scroll step of the drawing copy moves what is
// drawn and draws only the exposed band. Each fit really scales the page (a
// change of quality rebuilds the scaled copy the viewer keeps). At a zoom
// other than 1 a scroll step lays the part in view of the drawing copy
// scaled to the zoom, built once; the rows without it scale anew at each
// step, beside cairo doing so. Goals: a scroll step at most 4 ms (median), a
// fit at most twice cairo's scale-and-paint at each quality. Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving to get
// medians and spread.
//
// A mouse icon from a file made to be slow: an animated GIF of 69 KB, 3000
// frames of one pixel on a 4000 x 4000 screen, beside the same file shown by
// DisplayFromFile, and the same bytes given to DisplayFromStream, whose
// frames would be written out as page files; then the same frames after a
// first frame that fills the screen (the screen is then the canvas, and the
// icon and DisplayFromFile decode that frame whole, the icon scaling it to
// 256 x 256), three frames of one pixel on a 23000 x 23000 screen, and
// 100,000 frames of one pixel (whose icon decodes one frame of them). Goal:
// each within a second (frames are composed on no more than the area they
// cover, the icon takes only the first frame, a stream of more frames than a
// split takes is refused at once; composing and writing out every frame of
// the first file took about half an hour, its icon alone 2 to 3 s, and each
// loader of the last file half a minute to a minute).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/viewer/testing/many_frame_gif.h"
#include "imaging/viewer/viewer_control.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/image_format.h"
#include "platform/win/stream.h"

namespace {

using namespace scanvelt;

constexpr int32_t kPageWidth = 2480;
constexpr int32_t kPageHeight = 3508;
constexpr int32_t kFaceWidth = 1200;
constexpr int32_t kFaceHeight = 900;
constexpr int32_t kScrollStep = 50;

// A page of text lines on cream paper, as a scanned bill looks.
uint32_t PagePixel(int32_t x, int32_t y) {
    bool ink = (y / 40) % 2 == 1 && (x / 9) % 7 != 0 && x > 150 && x < 2330 && y > 200 && y < 3300;
    return ink ? 0xFF3A2A1Au : 0xFFFAF6EBu;
}

struct Page {
    Page() {
        StartImaging();
        std::unique_ptr<gdiplus::Bitmap> bitmap;
        gdiplus::Bitmap::Create(kPageWidth, kPageHeight, gdiplus::PixelFormat32bppARGB, bitmap);
        gdiplus::BitmapData data;
        bitmap->LockBits(gdiplus::Rect{0, 0, kPageWidth, kPageHeight}, gdiplus::ImageLockModeWrite,
                         gdiplus::PixelFormat32bppARGB, data);
        pixels.resize(static_cast<size_t>(kPageWidth) * kPageHeight);
        for (int32_t y = 0; y < kPageHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
            for (int32_t x = 0; x < kPageWidth; ++x) row[x] = pixels[static_cast<size_t>(y) * kPageWidth + x] = PagePixel(x, y);
        }
        bitmap->UnlockBits(data);
        bitmap->SetResolution(300, 300);
        RegisterImage(id, std::move(bitmap), "", "", 0);
    }
    int32_t id = 0;
    std::vector<uint32_t> pixels;  // the same page for cairo
};

Page& ThePage() {
    static Page page;
    return page;
}

// A viewer without a host: events and notices go nowhere.
struct Viewer {
    Viewer(int32_t zoomMode, int32_t quality, bool drawingCopy)
        : control([](com::DISPID, std::vector<com::VARIANT>&) {}, [](const std::string&) {}) {
        control.settings().BorderStyle = 0;
        control.settings().OptimizeDrawingSpeed = drawingCopy;
        control.settings().ZoomMode = zoomMode;
        control.settings().ViewerQuality = quality;
        control.Resize(kFaceWidth, kFaceHeight);
        control.SetNativeImage(ThePage().id);
    }
    ViewerControl control;
};

const char* const kQualityNames[] = {"nearest", "bilinear", "bicubic", "bilinearHQ", "bicubicHQ"};
// The cairo filter of each quality, as the drawing layer maps them.
const cairo_filter_t kCairoFilters[] = {CAIRO_FILTER_NEAREST, CAIRO_FILTER_BILINEAR, CAIRO_FILTER_BEST,
                                        CAIRO_FILTER_GOOD, CAIRO_FILTER_BEST};

// One step of the vertical bar, turning back at either end.
void StepDown(ViewerControl& control, int32_t& direction) {
    const int32_t now = control.vScroll().value;
    if (now + direction > control.vScroll().max || now + direction < 0) direction = -direction;
    control.SetVScrollBarPosition(now + direction);
    benchmark::DoNotOptimize(control.backBuffer().pixel(600, 450));
}

// cairo painting the page scaled by `zoom` with its top left corner at
// (left, top) of the target, on black first when asked.
void CairoPaintPage(cairo_surface_t* target, cairo_surface_t* page, double zoom, double left, double top,
                    cairo_filter_t filter, bool onBlack) {
    cairo_t* cr = cairo_create(target);
    if (onBlack) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_translate(cr, left, top);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
}

void ViewerFit(benchmark::State& state) {
    const int32_t quality = static_cast<int32_t>(state.range(0));
    Viewer viewer(2, quality, state.range(1) != 0);
    for (auto _ : state) {
        viewer.control.setViewerQuality(quality);  // lays out and draws again
        benchmark::DoNotOptimize(viewer.control.backBuffer().pixel(600, 450));
    }
    state.SetLabel(std::string(kQualityNames[quality]) + (state.range(1) ? ", drawing copy" : ""));
    if (viewer.control.GetStat() != 0) state.SkipWithError("the viewer did not draw");
}

void CairoFit(benchmark::State& state) {
    const int32_t quality = static_cast<int32_t>(state.range(0));
    Page& page = ThePage();
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page.pixels.data()), CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight, kPageWidth * 4);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFaceWidth, kFaceHeight);
    const double zoom = static_cast<double>(kFaceHeight) / kPageHeight;
    for (auto _ : state)
        CairoPaintPage(target, source, zoom, (kFaceWidth - kPageWidth * zoom) / 2, 0, kCairoFilters[quality], true);
    state.SetLabel(kQualityNames[quality]);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}

void ViewerScrollStep(benchmark::State& state) {
    const int32_t quality = static_cast<int32_t>(state.range(0));
    Viewer viewer(1, quality, state.range(1) != 0);
    int32_t direction = kScrollStep;
    for (auto _ : state) StepDown(viewer.control, direction);
    state.SetLabel(std::string(kQualityNames[quality]) + (state.range(1) ? ", drawing copy" : ""));
    if (viewer.control.GetStat() != 0) state.SkipWithError("the viewer did not draw");
}

// A scroll step at zoom 0.6 (the page 1488 x 2105 in the face), with the
// drawing copy: drawn from the copy scaled to the zoom once, or (without
// it) scaling the part in view anew at every step.
constexpr double kFractionalZoom = 0.6;

void ViewerZoomedScrollStep(benchmark::State& state) {
    const int32_t quality = static_cast<int32_t>(state.range(0));
    const bool scaledCopy = state.range(1) != 0;
    Viewer viewer(1, quality, true);
    viewer.control.setKeepsScaledCopy(scaledCopy);
    viewer.control.setZoom(kFractionalZoom);
    int32_t direction = kScrollStep;
    for (auto _ : state) StepDown(viewer.control, direction);
    state.SetLabel(std::string(kQualityNames[quality]) + (scaledCopy ? ", scaled copy" : ", no scaled copy"));
    if (viewer.control.GetStat() != 0) state.SkipWithError("the viewer did not draw");
}

// What the scaled copy costs: a change of zoom around 0.6 (0.6 and 0.61 in
// turn), which builds the copy of the whole page anew, against scaling only
// the part in view without it.
void ViewerZoomChange(benchmark::State& state) {
    const int32_t quality = static_cast<int32_t>(state.range(0));
    const bool scaledCopy = state.range(1) != 0;
    Viewer viewer(1, quality, true);
    viewer.control.setKeepsScaledCopy(scaledCopy);
    bool other = false;
    for (auto _ : state) {
        other = !other;
        viewer.control.setZoom(other ? kFractionalZoom + 0.01 : kFractionalZoom);
        benchmark::DoNotOptimize(viewer.control.backBuffer().pixel(600, 450));
    }
    state.SetLabel(std::string(kQualityNames[quality]) + (scaledCopy ? ", scaled copy" : ", no scaled copy"));
    if (viewer.control.GetStat() != 0) state.SkipWithError("the viewer did not draw");
}

// cairo scaling the part of the page in view at the same zoom: what each
// step costs without a scaled copy at best.
void CairoZoomedScrollStep(benchmark::State& state) {
    const int32_t quality = static_cast<int32_t>(state.range(0));
    Page& page = ThePage();
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page.pixels.data()), CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight, kPageWidth * 4);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFaceWidth, kFaceHeight);
    const double shownHeight = kPageHeight * kFractionalZoom;
    double top = shownHeight / 2;
    int32_t direction = kScrollStep;
    for (auto _ : state) {
        if (top + direction + kFaceHeight > shownHeight || top + direction < 0) direction = -direction;
        top += direction;
        CairoPaintPage(target, source, kFractionalZoom, -(kPageWidth * kFractionalZoom - kFaceWidth) / 2, -top,
                       kCairoFilters[quality], false);
    }
    state.SetLabel(kQualityNames[quality]);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}

void CairoScrollStep(benchmark::State& state) {
    Page& page = ThePage();
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page.pixels.data()), CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight, kPageWidth * 4);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFaceWidth, kFaceHeight);
    int32_t top = kPageHeight / 2, direction = kScrollStep;
    for (auto _ : state) {
        if (top + direction + kFaceHeight > kPageHeight || top + direction < 0) direction = -direction;
        top += direction;
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, source, -(kPageWidth - kFaceWidth) / 2.0, -top);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}

// The slow GIFs: 0 the many-frame file; 1 its frames after one red frame
// that fills its screen; 2 three frames of one pixel on a 23000 x 23000
// screen (89 bytes); 3 100,000 frames of one pixel on a 1200 x 1200 screen
// (2.3 MB).
std::string SlowGif(int64_t which) {
    if (which == 0) return testing::ManyFrameGif(4000, 4000, 3000);
    if (which == 2) return testing::ManyFrameGif(23000, 23000, 3);
    if (which == 3) return testing::ManyFrameGif(1200, 1200, 100000);
    std::unique_ptr<gdiplus::Bitmap> first;
    gdiplus::Bitmap::Create(4000, 4000, gdiplus::PixelFormat32bppARGB, first);
    gdiplus::BitmapData data;
    first->LockBits(gdiplus::Rect{0, 0, 4000, 4000}, gdiplus::ImageLockModeWrite, gdiplus::PixelFormat32bppARGB, data);
    for (int32_t y = 0; y < 4000; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        std::fill(row, row + 4000, 0xFFFF0000u);
    }
    first->UnlockBits(data);
    std::vector<uint8_t> encoded;
    first->Save(encoded, gdiplus::kGifCodec.clsid);
    // The one-frame file without its trailer, then the small frames (past
    // the many-frame file's 13-byte screen and 6-byte colour table).
    return std::string(encoded.begin(), encoded.end() - 1) + SlowGif(0).substr(19);
}

// Each slow GIF in a file of its own for the whole run.
const std::string& SlowGifFile(int64_t which) {
    static files::testing::ScratchFolder folder("viewer-bench");
    static std::string paths[4];
    std::string& path = paths[which];
    if (path.empty()) path = folder.write("slow" + std::to_string(which) + ".gif", SlowGif(which));
    return path;
}

// A slow GIF as a stream of its own bytes, read from the start.
std::shared_ptr<win::Stream> SlowGifStream(int64_t which) {
    static std::string bytes[4];
    if (bytes[which].empty()) bytes[which] = SlowGif(which);
    std::shared_ptr<win::Stream> stream;
    win::CreateStreamOnHGlobal(win::HGLOBAL{}, true, stream);
    uint32_t written = 0;
    stream->Write(bytes[which].data(), static_cast<uint32_t>(bytes[which].size()), &written);
    stream->Seek(0, win::SeekOrigin::Begin, nullptr);
    return stream;
}

// Arg 0: the slow GIF (SlowGif). Arg 1: 0 SetMouseIcon, 1 DisplayFromFile,
// 2 DisplayFromStream, whose answer for thousands of frames is the refusal
// of more frames than a split takes.
void ViewerSlowGif(benchmark::State& state) {
    StartImaging();
    const int64_t which = state.range(0), route = state.range(1);
    ViewerControl control([](com::DISPID, std::vector<com::VARIANT>&) {}, [](const std::string&) {});
    control.Resize(kFaceWidth, kFaceHeight);
    const int32_t expected = route == 2 && which != 2 ? OutOfMemory : OK;
    const std::string& file = SlowGifFile(which);
    int32_t status = expected;
    for (auto _ : state) {
        if (route == 2) {
            state.PauseTiming();
            std::shared_ptr<win::Stream> stream = SlowGifStream(which);
            state.ResumeTiming();
            status = control.DisplayFromSource([&](int32_t& id) { return LoadImageFromStream(id, stream, false); });
        } else {
            status = route == 0 ? control.SetMouseIcon(file) : control.DisplayFromFile(file);
        }
        if (status != expected) break;
    }
    const char* const files[] = {"3000 frames", "3000 frames after one filling the screen", "23000 x 23000 screen",
                                 "100,000 frames"};
    const char* const routes[] = {"SetMouseIcon", "DisplayFromFile", "DisplayFromStream"};
    state.SetLabel(std::string(files[which]) + ", " + routes[route]);
    if (status != expected) state.SkipWithError(("unexpected answer " + std::to_string(status)).c_str());
}

BENCHMARK(ViewerFit)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(CairoFit)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerScrollStep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(CairoScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerZoomedScrollStep)->ArgsProduct({{0, 1, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerZoomChange)->ArgsProduct({{0, 1, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(CairoZoomedScrollStep)->Args({0})->Args({1})->Args({3})->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerSlowGif)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
