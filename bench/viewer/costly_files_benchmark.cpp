// Small files whose shape made a loader of the viewer spend seconds and
// gigabytes, each through every route a host has for it: DisplayFromFile,
// DisplayFromStream (the file's bytes in a stream of ours, as the member
// reads one), SetMouseIcon, and for the multi-page files the file and the
// stream shown and then stepped through with DisplayNextFrame to the last
// page. Each cell runs in a fresh process of its own (this program started
// again as a driver, bench/support/whole_process.h) under a limit of
// kCpuLimitSeconds of processor time; its counters are the answer (the
// member's status, or -signal when the limit ended it), the processor time
// (user and system) and the peak resident memory of the whole process, whose
// base (a process that only started the engine and the viewer) is the row
// "base". The goal for each cell: within 1 s of processor time and 100 MB
// beyond the pixels of the one picture it shows, or 3 at once.
//
// The files, made once into the benchmark's folder:
//   gif-corners2   a 23000 x 23000 screen, two 2048 x 2048 frames in opposite corners
//   gif-corners4   the same screen, four 1448 x 1448 frames in its four corners
//   gif-offscreen  1 x 1 frames at two corners and a 4096 x 4096 frame off the screen
//   gif-full2      two frames that fill a 23000 x 23000 screen
//   gif-one23170   one 23170 x 23170 frame
//   ico-png28000   an icon whose image is a 28000 x 28000 1-bit PNG
//   tif-g4x1000    1,000 white 4000 x 4000 Group 4 pages sharing one strip
//   gif-120        120 frames of 2048 x 2048
//   zeros          256 MB of zeros, no image (a sparse file)
//   tif-1x1000     1,000 pages of 1 x 1 (stepped through to the end)
//   tif-1x10000    10,000 pages of 1 x 1 (stepped through to the end)
//   gif-near12000  a 12000 x 12000 screen (576 MB at 32 bits, near the pixel
//                  ceiling) spanned by five 1 x 1 frames in its corners that
//                  restore what was under them, clear their rectangle or
//                  leave it (stepped through to the end): one canvas is held
// The frames' colour is one index, so each file is a few kilobytes to a few
// hundred; the GIFs' LZW is laid out as giflib's encoder lays it out.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/whole_process.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/viewer/testing/costly_files.h"
#include "imaging/viewer/viewer_control.h"
#include "platform/gdiplus/codecs/testing/picture_shapes.h"
#include "platform/win/stream.h"

namespace {

using namespace scanvelt;
namespace fs = std::filesystem;
namespace shapes = gdiplus::codecs::testing_support;

constexpr const char* kCellVariable = "SCANVELT_COSTLY_CELL";
constexpr rlim_t kCpuLimitSeconds = 15;

struct CostlyFile {
    const char* name;
    std::function<std::string()> make;
    bool paged;  // stepped through to its last page on the file and stream routes
};

const std::vector<CostlyFile>& Files() {
    using testing::GifFrame;
    static const std::vector<CostlyFile> files = {
        {"gif-corners2",
         [] { return testing::OneColourGif(23000, 23000, {{0, 0, 2048, 2048}, {20952, 20952, 2048, 2048}}); }, false},
        {"gif-corners4",
         [] {
             return testing::OneColourGif(23000, 23000, {{0, 0, 1448, 1448}, {21552, 0, 1448, 1448},
                                                         {0, 21552, 1448, 1448}, {21552, 21552, 1448, 1448}});
         },
         false},
        {"gif-offscreen",
         [] { return testing::OneColourGif(23000, 23000, {{0, 0, 1, 1}, {22999, 22999, 1, 1}, {40000, 40000, 4096, 4096}}); },
         false},
        {"gif-full2", [] { return testing::OneColourGif(23000, 23000, {{0, 0, 23000, 23000}, {0, 0, 23000, 23000}}); },
         false},
        {"gif-one23170", [] { return testing::OneColourGif(23170, 23170, {{0, 0, 23170, 23170}}); }, false},
        {"ico-png28000", [] { return shapes::IconOfPng(shapes::BlackPng(28000, 28000)); }, false},
        {"tif-g4x1000", [] { return testing::BlankG4Tiff(1000, 4000, 4000); }, false},
        {"gif-120", [] { return testing::OneColourGif(2048, 2048, std::vector<GifFrame>(120, {0, 0, 2048, 2048})); },
         false},
        {"zeros", nullptr, false},
        {"tif-1x1000", [] { return testing::ManyPageTiff(1000); }, true},
        {"tif-1x10000", [] { return testing::ManyPageTiff(10000); }, true},
        {"gif-near12000",
         [] {
             return shapes::GifShape(12000, 12000,
                                     {{0, 0, 1, 1, 0, 3}, {11999, 11999, 1, 1, 0, 2}, {11999, 0, 1, 1, 0, 3},
                                      {0, 11999, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 3}});
         },
         true},
    };
    return files;
}

enum Route { kFile, kStream, kIcon, kFileSteps, kStreamSteps, kBase };
const char* const kRouteNames[] = {"DisplayFromFile", "DisplayFromStream", "SetMouseIcon",
                                   "DisplayFromFile+NextFrame", "DisplayFromStream+NextFrame", "base"};

fs::path Folder() {
    static const fs::path folder = bench_support::BenchFolder("scanvelt_costly_files");
    return folder;
}

// The file of `index`, made on first use.
std::string PathOf(size_t index) {
    const CostlyFile& file = Files()[index];
    const fs::path path = Folder() / file.name;
    if (fs::exists(path)) return path.string();
    const fs::path part = path.string() + ".part";
    if (file.make) {
        const std::string bytes = file.make();
        std::ofstream(part, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        // Zeros: a file of that size that takes no room on the disk.
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, off_t{256} << 20) != 0) return {};
        ::close(fd);
    }
    fs::rename(part, path);
    return path.string();
}

std::shared_ptr<win::Stream> StreamOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<win::Stream> stream;
    win::CreateStreamOnHGlobal(win::HGLOBAL{}, true, stream);
    uint32_t written = 0;
    for (size_t at = 0; at < bytes.size(); at += written) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(bytes.size() - at, 1u << 30));
        if (stream->Write(bytes.data() + at, n, &written) != 0 || written == 0) break;
    }
    stream->Seek(0, win::SeekOrigin::Begin, nullptr);
    return stream;
}

// One cell in this process: writes the route's answer to standard output.
int RunCell(size_t file, Route route) {
    const rlimit cpu{kCpuLimitSeconds, kCpuLimitSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const std::string path = PathOf(file);
    // Read before the engine starts: the stream's bytes are the host's.
    std::shared_ptr<win::Stream> stream;
    if (route == kStream || route == kStreamSteps) stream = StreamOf(path);
    StartImaging();
    ViewerControl control([](com::DISPID, std::vector<com::VARIANT>&) {}, [](const std::string&) {});
    control.Resize(1200, 900);
    int32_t status = 0;
    switch (route) {
    case kBase: break;
    case kFile:
    case kFileSteps: status = control.DisplayFromFile(path); break;
    case kStream:
    case kStreamSteps:
        status = control.DisplayFromSource([&](int32_t& id) { return LoadImageFromStream(id, stream, false); });
        break;
    case kIcon: status = control.SetMouseIcon(path); break;
    }
    if ((route == kFileSteps || route == kStreamSteps) && status == 0) {
        while (status == 0 && control.settings().CurrentPage < control.GetTotalFrame())
            status = control.DisplayNextFrame();
        if (status == 0 && control.settings().CurrentPage != control.GetTotalFrame()) status = -1;
    }
    std::printf("%d\n", status);
    return 0;
}

const bool kDriver = bench_support::RegisterDriver(kCellVariable, [](const std::string& cell) {
    const size_t comma = cell.find(',');
    return RunCell(std::stoul(cell.substr(0, comma)), static_cast<Route>(std::stoi(cell.substr(comma + 1))));
});

void Cell(benchmark::State& state) {
    const auto file = static_cast<size_t>(state.range(0));
    const auto route = static_cast<Route>(state.range(1));
    PathOf(file);  // made before the run, not in it
    const fs::path answerFile = Folder() / "answer";
    bench_support::ProcessRun run;
    for (auto _ : state) {
        const std::vector<std::string> environment = {std::string(kCellVariable) + "=" + std::to_string(file) + "," +
                                                          std::to_string(route),
                                                      std::string("LD_LIBRARY_PATH=") + MVIMGPLUG_BUILD_DIR};
        run = bench_support::RunProcess(bench_support::DriverCommand(), environment, answerFile.string());
    }
    // A driver ended by the processor-time limit wrote no answer.
    std::string answer;
    if (run.ok) std::getline(std::ifstream(answerFile), answer);
    fs::remove(answerFile);
    state.counters["cpu_ms"] = run.cpuMs;
    state.counters["peak_mb"] = run.peakMb;
    state.SetLabel(std::string(route == kBase ? "-" : Files()[file].name) + ", " + kRouteNames[route] + ": " +
                   (answer.empty() ? "no answer within " + std::to_string(kCpuLimitSeconds) + " s" : "answer " + answer));
}

void Register() {
    if (kDriver) return;
    benchmark::RegisterBenchmark("Base", Cell)->Args({0, kBase})->Iterations(1)->Unit(benchmark::kMillisecond);
    for (size_t f = 0; f < Files().size(); ++f) {
        std::vector<Route> routes = {kFile, kStream, kIcon};
        if (Files()[f].paged) routes = {kFileSteps, kStreamSteps};
        for (Route r : routes)
            benchmark::RegisterBenchmark("Costly", Cell)
                ->Args({static_cast<int64_t>(f), r})
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
}

const int kRegistered = (Register(), 0);

}  // namespace
