#pragma once
// Whole processes on both sides of a side-by-side benchmark: the tool is a
// program started for each pass, and so is our side, through a driver, the
// benchmark program itself started again (exec'd, never only forked) with
// an environment variable naming the one pass to run. Each run's wall time,
// processor time (user and system, from wait4) and peak resident memory.
//
// Why exec and not a fork of the benchmark process: a forked child starts
// from its parent's memory, and the parent of a benchmark has made its
// input pages and run earlier passes. The imaging layer keeps the page
// blocks it freed in a pool (platform/gdiplus/memory.h, up to 512 MB) for the
// next page; the child inherits that pool and takes its pages from it,
// memory it shares with the parent copy-on-write, so every 4 KiB the
// decoder first writes is copied from the parent's page (and the TLB
// flushed), where a fresh block is the kernel's zeroed pages (marked for
// huge pages). Measured on the PDF writer, 10 A4 pages,
// pinned to 2 cores: 0.9-1.8 s in a fork of the parent that made the pages
// (user time 1.7x, system time 2.2x; the profile in libjpeg's colour
// conversion storing into the page and in the kernel's copy-on-write),
// 0.5-0.9 s in a fresh process, in a fork of a process that never made a
// page, or in a fork made after ReleasePooledBlocks. A fresh process is what
// a user's program pays; a host that forks pays the former unless the pool
// is emptied first.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/settled_disk.h"
#include "bench/support/spread.h"

namespace bench_support {

struct ProcessRun {
    double wallMs = 0, cpuMs = 0, peakMb = 0;
    bool ok = false;  // ran and exited with 0
};

// Runs a program (arguments[0], a path or a name on the PATH) with extra
// environment entries ("NAME=value"), its standard output to `output`
// (standard error to /dev/null), on a settled disk (settled_disk.h).
inline ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                             const std::string& output = "/dev/null") {
    ProcessRun run;
    if (arguments.empty()) return run;
    SettleDisk();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int quiet = open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, STDOUT_FILENO);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The driver of a benchmark program: when `variable` is set in its
// environment, the program is a driver for one pass: its main
// (benchmark_main.cpp) runs `pass` (given the variable's value) before the
// benchmark library starts, and the process ends with its outcome (0: done).
// Returns whether this process is a driver; call it from a namespace-scope
// initialiser, and register the side-by-side benchmarks only when it returns
// false.
inline std::function<int()>& DriverPass() {
    static std::function<int()> pass;
    return pass;
}

inline bool RegisterDriver(const char* variable, std::function<int(const std::string& value)> pass) {
    const char* value = std::getenv(variable);
    if (value == nullptr) return false;
    DriverPass() = [pass = std::move(pass), v = std::string(value)] { return pass(v); };
    return true;
}

// The outcome of this program's driver pass, run now; none when the program
// is no driver.
inline std::optional<int> RunDriverPass() {
    if (!DriverPass()) return std::nullopt;
    const int outcome = DriverPass()();
    std::fflush(nullptr);  // what the pass wrote to standard output, before _exit drops it
    _exit(outcome);
}

// The command line that starts this program again as a driver (with the
// driver's variable set through RunProcess's environment).
inline std::vector<std::string> DriverCommand() { return {"/proc/self/exe"}; }

// The ratios ours / theirs of paired figures (pairs with theirs 0 left out).
inline std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        if (theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
    return ratios;
}

// The figures of a side-by-side benchmark of two whole processes, one run
// of each per iteration: Add each pair, then Report the counters `ours`_ms
// and tool_ms (median wall times), ratio and cpu_ratio (ours / tool, wall
// and processor time, with their _p25 and _p75 spread), `ours`_cpu_ms,
// tool_cpu_ms, and the peak memory of each side, `ours`_peak_mb and tool_peak_mb.
class PairedRuns {
public:
    void Add(const ProcessRun& ours, const ProcessRun& tool) {
        oursMs_.push_back(ours.wallMs), toolMs_.push_back(tool.wallMs);
        oursCpu_.push_back(ours.cpuMs), toolCpu_.push_back(tool.cpuMs);
        oursPeak_ = std::max(oursPeak_, ours.peakMb), toolPeak_ = std::max(toolPeak_, tool.peakMb);
    }

    void Report(benchmark::State& state, const std::string& ours) const {
        state.counters[ours + "_ms"] = Quantile(oursMs_, 0.5);
        state.counters["tool_ms"] = Quantile(toolMs_, 0.5);
        SetMedianAndSpread(state, "ratio", Ratios(oursMs_, toolMs_));
        state.counters[ours + "_cpu_ms"] = Quantile(oursCpu_, 0.5);
        state.counters["tool_cpu_ms"] = Quantile(toolCpu_, 0.5);
        SetMedianAndSpread(state, "cpu_ratio", Ratios(oursCpu_, toolCpu_));
        state.counters[ours + "_peak_mb"] = oursPeak_;
        state.counters["tool_peak_mb"] = toolPeak_;
    }

private:
    std::vector<double> oursMs_, toolMs_, oursCpu_, toolCpu_;
    double oursPeak_ = 0, toolPeak_ = 0;
};

// One side of a side-by-side benchmark: its command line, extra environment,
// where its standard output goes, and what a failed run of it is called.
struct ProcessSide {
    std::vector<std::string> command;
    std::vector<std::string> environment;
    std::string output = "/dev/null";
    std::string failure;
};

// Runs each side once an iteration, ours first, so that the machine's load
// weighs on both alike; the iteration takes our wall time, and the figures
// are reported as PairedRuns does under `oursName`. A failed run ends the
// benchmark with that side's failure.
inline void RunSideBySide(benchmark::State& state, const ProcessSide& ours, const ProcessSide& tool,
                          const std::string& oursName) {
    PairedRuns runs;
    for (auto _ : state) {
        const ProcessRun oursRun = RunProcess(ours.command, ours.environment, ours.output);
        const ProcessRun toolRun = RunProcess(tool.command, tool.environment, tool.output);
        if (!oursRun.ok || !toolRun.ok) {
            state.SkipWithError((oursRun.ok ? tool.failure : ours.failure).c_str());
            return;
        }
        state.SetIterationTime(oursRun.wallMs / 1e3);
        runs.Add(oursRun, toolRun);
    }
    runs.Report(state, oursName);
}

}  // namespace bench_support
