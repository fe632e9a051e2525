// An A4 colour page at 300 dpi (2480 x 3507 pixels, 26 MB) from SANE's "test"
// backend, through a private SANE configuration: acquired by the TWAIN
// engine (libmvtwain.so, bound by name as the control binds it) into a
// packed DIB, and in the same run by `scanimage` on the same device and
// settings, writing PNM to /dev/null. Both sessions are whole: start SANE,
// open the device, scan one page, close and end. Acquisition/processes runs
// both as whole processes, interleaved: the engine through a driver (this
// program started again for one session, bench/support/whole_process.h,
// its start-up and the library's loading in its figure as in scanimage's);
// the goal is the engine within 1.2 times scanimage's time (its ratio, with
// the spread). scanimage runs with the stand-in for asynchronous
// cancellation that the engine's programs link (plugins/mvtwain/
// deferred_cancellation.c, preloaded): without it scanimage now and then
// hangs for good at the end of a page. BM_EngineAcquiresA4Colour is a session within this process.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/whole_process.h"

namespace {

constexpr int kDpi = 300;
constexpr double kA4WidthMm = 210, kA4HeightMm = 297;

// The private configuration, set before libsane first starts in this process
// (and so in the processes it starts).
const std::filesystem::path& SaneFolder() {
    static const std::filesystem::path folder = [] {
        auto path = bench_support::BenchFolder("scanvelt_twain_benchmark") / "sane";
        std::filesystem::create_directories(path);
        std::ofstream(path / "dll.conf") << "test\n";
        std::ofstream(path / "test.conf") << "number_of_devices 1\nmode Color\ndepth 8\nresolution " << kDpi
                                          << "\ntest-picture \"Color pattern\"\ngeometry_max 300.0\n"
                                          << "tl_x 0.0\ntl_y 0.0\nbr_x " << kA4WidthMm << "\nbr_y " << kA4HeightMm
                                          << "\n";
        setenv("SANE_CONFIG_DIR", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", path.parent_path().c_str(), 1);
        return path;
    }();
    return folder;
}

struct Engine {
    void* library = nullptr;
    template <class Result, class... Arguments>
    Result call(const char* name, Arguments... arguments) {
        auto function = reinterpret_cast<Result (*)(Arguments...)>(dlsym(library, name));
        if (!function) std::abort();
        return function(arguments...);
    }
};

Engine& TheEngine() {
    static Engine engine = [] {
        Engine e;
        e.library = dlopen(MVTWAIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!e.library) std::abort();
        e.call<int32_t>("MVTWAIN_SetHideUI", int32_t{1});
        e.call<int32_t>("MVTWAIN_SetIndicators", int32_t{0});
        return e;
    }();
    return engine;
}

constexpr int64_t kPageBytes = 3LL * 2480 * 3507;

// One whole engine session; false when no page came back.
bool EngineSession() {
    Engine& engine = TheEngine();
    if (engine.call<int32_t>("MVTWAIN_OpenDefaultSource") != 1) return false;
    engine.call<int32_t>("MVTWAIN_SetCurrentPixelType", int32_t{2});
    engine.call<int32_t>("MVTWAIN_SetCurrentResolution", static_cast<double>(kDpi));
    const int32_t handle = engine.call<int32_t>("MVTWAIN_AcquireNative", int32_t{0});
    if (handle != 0) engine.call<int32_t>("MVTWAIN_FreeNative", handle);
    engine.call<int32_t>("MVTWAIN_CloseSource");
    engine.call<int32_t>("MVTWAIN_UnloadSourceManager");
    return handle != 0;
}

// scanimage's command line on the same device and settings.
std::vector<std::string> ScanimageCommand() {
    return {"/usr/bin/scanimage", "-d", "test:0", "--mode", "Color", "--resolution", std::to_string(kDpi), "-l", "0", "-t",
            "0", "-x", std::to_string(kA4WidthMm), "-y", std::to_string(kA4HeightMm), "--format=pnm"};
}

void BM_EngineAcquiresA4Colour(benchmark::State& state) {
    SaneFolder();
    int64_t bytes = 0;
    for (auto _ : state) {
        if (!EngineSession()) {
            state.SkipWithError("no page came back");
            return;
        }
        bytes += kPageBytes;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EngineAcquiresA4Colour)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The driver: one whole engine session in a fresh process (the private
// configuration comes in the environment of the benchmark that starts it).
constexpr char kDriverVariable[] = "SCANVELT_ACQUISITION_DRIVER";

[[maybe_unused]] const bool kDriver =
    bench_support::RegisterDriver(kDriverVariable, [](const std::string&) { return EngineSession() ? 0 : 1; });

// One session of each in turn, so that the machine's load weighs on both
// alike: the medians of their wall and processor times and the ratio
// engine / scanimage with its spread.
void BM_AcquisitionProcesses(benchmark::State& state) {
    SaneFolder();
    const std::vector<std::string> driverEnvironment{std::string(kDriverVariable) + "=1"};
    // scanimage with the stand-in our programs link (see CMakeLists.txt).
    const std::vector<std::string> scanimageEnvironment{std::string("LD_PRELOAD=") + SANE_PRELOAD_PATH};
    bench_support::RunSideBySide(
        state, {bench_support::DriverCommand(), driverEnvironment, "/dev/null", "the engine's session failed"},
        {ScanimageCommand(), scanimageEnvironment, "/dev/null", "scanimage failed"}, "engine");
}
BENCHMARK(BM_AcquisitionProcesses)->Name("Acquisition/processes")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(41);

}  // namespace
