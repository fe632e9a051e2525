#pragma once
// The 2-of-5 codes whose digits stand one after another: Industrial, IATA,
// Matrix and DataLogic, and Industrial printed light on dark (Inverted).
// Each digit is five elements of which two are wide; the codes differ in
// whether the spaces carry the digit too, and in their start and stop
// patterns.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mvbarcode1d {

// One code found along a line: its type value, its digits, and the runs it
// spans (from its start pattern's first bar to its stop pattern's last).
struct TwoOfFiveHit {
    int32_t type = 0;
    std::string digits;
    size_t firstRun = 0;
    size_t lastRun = 0;
};

// The codes a line's runs hold, read in the runs' order (light first, as
// BarRuns gives them). `lightBars`: the runs were taken with light bars, and
// only the inverted code is looked for. A code is taken only with what
// printed codes show and printed text seldom does: a start and a stop
// pattern, at least three digits of one width, bars and spaces of two widths
// each in the printed proportion, and quiet zones of ten narrow elements on
// both sides.
std::vector<TwoOfFiveHit> ReadTwoOfFive(std::span<const int32_t> runs, bool lightBars);

}  // namespace mvbarcode1d
