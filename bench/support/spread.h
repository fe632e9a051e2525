#pragma once
// Medians and spreads of the side-by-side benchmarks: the q-th quantile of a
// set of figures, linearly interpolated between the two nearest (0 when
// empty), and a ratio's median with its 25th and 75th percentile as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace bench_support {

inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// Counters `name`, `name`_p25 and `name`_p75.
inline void SetMedianAndSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
    state.counters[name] = Quantile(values, 0.5);
    state.counters[name + "_p25"] = Quantile(values, 0.25);
    state.counters[name + "_p75"] = Quantile(values, 0.75);
}

}  // namespace bench_support
