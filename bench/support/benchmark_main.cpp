// The main of every benchmark program. A program started again as a driver
// (whole_process.h) runs its one pass before the benchmark library starts:
// a host of ours pays neither for the library's reading of the machine
// (processor, caches, load) nor for its report, so neither is timed as ours.
#include <benchmark/benchmark.h>

#include "bench/support/whole_process.h"

int main(int argc, char** argv) {
    if (const std::optional<int> outcome = bench_support::RunDriverPass()) return *outcome;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
