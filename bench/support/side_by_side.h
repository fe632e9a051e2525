#pragma once
// The side-by-side benchmarks' measure of one side's call (the processor
// time of the thread and the wall time, in milliseconds) and their counters:
// each side's median and the per-iteration ratio's median and spread.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/spread.h"

namespace bench_support {

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Spent {
    double cpu = 0;
    double wall = 0;
};

template <typename Call>
Spent Measure(Call&& call) {
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    call();
    return {ThreadCpuMs() - cpu,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
}

// Counters `<side>_cpu_ms`, `<side>_wall_ms`, `raw_cpu_ms`, `raw_wall_ms`
// and the ratios side / raw `cpu_ratio` and `wall_ratio` with their spread.
inline void SetSideBySideCounters(benchmark::State& state, const std::string& side, const std::vector<Spent>& sides,
                                  const std::vector<Spent>& raws) {
    for (const auto& [name, part] : {std::pair{"cpu", &Spent::cpu}, std::pair{"wall", &Spent::wall}}) {
        std::vector<double> mine, raw, ratio;
        for (std::size_t i = 0; i < sides.size() && i < raws.size(); ++i) {
            mine.push_back(sides[i].*part);
            raw.push_back(raws[i].*part);
            ratio.push_back(sides[i].*part / raws[i].*part);
        }
        state.counters[side + "_" + name + "_ms"] = Quantile(mine, 0.5);
        state.counters[std::string("raw_") + name + "_ms"] = Quantile(raw, 0.5);
        SetMedianAndSpread(state, std::string(name) + "_ratio", ratio);
    }
}

}  // namespace bench_support
