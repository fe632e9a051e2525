#pragma once
// The benchmarks of work moved into a program of its own (a renderer started
// for each request): the same work done in this process and by the program,
// in turns in each iteration, so that a load on the shared machine falls on
// both alike. Counters: each side's median in milliseconds and the
// per-iteration extra cost with its spread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "bench/support/spread.h"

namespace bench_support {

inline void InProcessAgainstProgram(benchmark::State& state, const std::function<bool()>& inProcess,
                                    const std::function<bool()>& byTheProgram) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> here, there;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!inProcess()) return state.SkipWithError("done in process: failed");
        here.push_back(since(start));
        start = Clock::now();
        if (!byTheProgram()) return state.SkipWithError("done by the program: failed");
        there.push_back(since(start));
    }
    std::vector<double> extra;
    for (std::size_t i = 0; i < here.size(); ++i) extra.push_back(there[i] - here[i]);
    state.counters["in_process_ms"] = Quantile(here, 0.5);
    state.counters["renderer_process_ms"] = Quantile(there, 0.5);
    SetMedianAndSpread(state, "extra_ms", extra);
}

}  // namespace bench_support
