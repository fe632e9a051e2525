// From the start's first opening of the book to the register shown after the
// log-in (the start's opening, the log-in's opening and checks, the main
// window and the register), for a book of 100,000 open vouchers as a closing
// leaves it and as a crash leaves it (a few saves in its log, which the
// opening tries before it lets the engine apply it), each log-in in a fresh
// process started as the program starts (bench/support/whole_process.h,
// petty/app/heap_pages.h), from the same files on a settled disk. Each
// iteration logs in twice: with the page cache the program's connections
// keep (jet::pageCacheKib for its walks, the log-in's own while it logs in:
// page_cache.h), and with the one it is compared with throughout (the
// argument, in KiB: 2000 is the engine's default, which the program kept
// before its larger cache), in turn, so that a load on the shared machine
// falls on both alike. The counters: each side's median
// log-in time, the ratio ours / compared with its spread, and each side's
// resident memory just after the log-in and the page faults of the process
// up to then (medians). Run pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/register/open_period_book.h"
#include "bench/support/settled_disk.h"
#include "bench/support/spread.h"
#include "bench/support/whole_process.h"
#include "petty/app/heap_pages.h"
#include "petty/register/register_window.h"
#include "petty/shell/app_state.h"
#include "petty/shell/form_instances.h"
#include "petty/shell/startup_pettycash.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/test_support.h"
#include "platform/jet/page_cache.h"

namespace {

constexpr int kVouchers = 100000;

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The book of 100,000 open vouchers with its options stored, made once; as a
// crash leaves it, with `saves` saves in its log.
struct BookFiles {
    std::string book;
    std::string log;  // empty: closed normally
};

const bench_register::OpenPeriodBook& sharedBook() {
    static const std::unique_ptr<bench_register::OpenPeriodBook> book = [] {
        auto made = std::make_unique<bench_register::OpenPeriodBook>(kVouchers);
        jet::Database db = made->open();
        petty::markOptionsStored(db);
        return made;
    }();
    return *book;
}

BookFiles filesOf(bool leftByACrash) {
    const std::filesystem::path file = petty::bookPath(sharedBook().folder.path());
    if (!leftByACrash) return {bytesOf(file), {}};
    const std::string closed = bytesOf(file);
    const pid_t child = ::fork();
    if (child == 0) {
        jet::Database db = petty::openBook(file);
        for (int i = 0; i < 5; ++i) db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'a save')");
        ::_exit(0);  // no close: the log stays
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    BookFiles crashed{bytesOf(file), bytesOf(file.string() + "-wal")};
    writeBytes(file, closed);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    return crashed;
}

// The process's resident memory in MB, and its page faults so far.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double pageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// The driver's pass: "<page cache KiB> <book folder>". It logs in to the
// register of the book in the folder and writes the log-in's time in
// seconds, the resident memory after it and the page faults so far.
constexpr const char* kLogInVariable = "LOG_IN_BENCHMARK_PASS";

int logInPass(const std::string& pass) {
    char folderText[4096] = {};
    long long kib = 0;
    if (std::sscanf(pass.c_str(), "%lld %4095[^\n]", &kib, folderText) != 2) return 2;
    petty::keepHeapPages();
    jet::setPageCacheKib(kib);
    const std::filesystem::path folder = folderText;
    forms::AgreeingUi ui;
    forms::ScopedUi useUi(ui);
    petty::registerRegisterWindow();
    const auto began = std::chrono::steady_clock::now();
    petty::AppState& app = petty::appState();
    app.firstRun = petty::firstRunOf(petty::bookPath(folder));
    app.programFolder = folder.string();
    petty::STARTUPpettycash& login = petty::formInstances().get<petty::STARTUPpettycash>();
    login.show();
    forms::user::typeText(login.Text1, "bench");
    forms::user::pressKey(login.Text1, forms::vbKeyReturn);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%f %f %f\n", seconds, residentMb(), pageFaults());
    return ui.messages.empty() ? 0 : 3;
}

const bool kIsDriver = bench_support::RegisterDriver(kLogInVariable, logInPass);

struct LogIn {
    double seconds = 0, residentMb = 0, faults = 0;
    bool ok = false;
};

// One log-in in a fresh process from the files as given, with this page cache.
LogIn logInOnce(const BookFiles& files, bool leftByACrash, int64_t cacheKib) {
    const std::filesystem::path folder = sharedBook().folder.path();
    const std::filesystem::path file = petty::bookPath(folder);
    writeBytes(file, files.book);
    std::filesystem::remove(file.string() + "-shm");
    if (leftByACrash) writeBytes(file.string() + "-wal", files.log);
    else std::filesystem::remove(file.string() + "-wal");
    const std::filesystem::path output = folder.parent_path() / (folder.filename().string() + "-log-in.txt");
    const std::string pass = std::string(kLogInVariable) + "=" + std::to_string(cacheKib) + " " + folder.string();
    LogIn run;
    run.ok = bench_support::RunProcess(bench_support::DriverCommand(), {pass}, output.string()).ok;
    std::ifstream in(output);
    in >> run.seconds >> run.residentMb >> run.faults;
    run.ok = run.ok && static_cast<bool>(in);
    std::filesystem::remove(output);
    return run;
}

void logInToTheRegister(benchmark::State& state, bool leftByACrash) {
    const BookFiles files = filesOf(leftByACrash);
    const int64_t ours = jet::pageCacheKib();
    const int64_t compared = state.range(0);
    std::vector<LogIn> oursRuns, comparedRuns;
    for (auto _ : state) {
        comparedRuns.push_back(logInOnce(files, leftByACrash, compared));
        oursRuns.push_back(logInOnce(files, leftByACrash, ours));
        if (!comparedRuns.back().ok || !oursRuns.back().ok) return state.SkipWithError("a log-in failed or told something");
        state.SetIterationTime(oursRuns.back().seconds);
    }
    const auto median = [](const std::vector<LogIn>& runs, double LogIn::*part) {
        std::vector<double> values;
        for (const LogIn& run : runs) values.push_back(run.*part);
        return bench_support::Quantile(values, 0.5);
    };
    state.counters["ours_ms"] = median(oursRuns, &LogIn::seconds) * 1e3;
    state.counters["compared_ms"] = median(comparedRuns, &LogIn::seconds) * 1e3;
    std::vector<double> ratios;
    for (size_t i = 0; i < oursRuns.size(); ++i) ratios.push_back(oursRuns[i].seconds / comparedRuns[i].seconds);
    bench_support::SetMedianAndSpread(state, "ratio", ratios);
    state.counters["ours_rss_mb"] = median(oursRuns, &LogIn::residentMb);
    state.counters["compared_rss_mb"] = median(comparedRuns, &LogIn::residentMb);
    state.counters["ours_faults"] = median(oursRuns, &LogIn::faults);
    state.counters["compared_faults"] = median(comparedRuns, &LogIn::faults);
}

void comparedCaches(benchmark::internal::Benchmark* b) { b->Arg(2000)->ArgName("compared_cache_kib"); }

void BM_LogInToTheRegisterOfAClosedBook(benchmark::State& state) { logInToTheRegister(state, false); }
BENCHMARK(BM_LogInToTheRegisterOfAClosedBook)
    ->Apply(comparedCaches)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_LogInToTheRegisterOfABookLeftByACrash(benchmark::State& state) { logInToTheRegister(state, true); }
BENCHMARK(BM_LogInToTheRegisterOfABookLeftByACrash)
    ->Apply(comparedCaches)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
