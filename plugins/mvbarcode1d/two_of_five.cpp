#include "plugins/mvbarcode1d/two_of_five.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string_view>

#include "plugins/mvbarcode1d/linear_types.h"

namespace mvbarcode1d {
namespace {

// Elements from a bar on: 'n' narrow, 'w' wide.
struct Variant {
    int32_t type;
    std::string_view start;
    std::string_view stop;
    // Industrial's digits are five bars with narrow spaces between; Matrix's
    // are bar, space, bar, space, bar and a narrow space after.
    bool spacesCarryDigits;
};

constexpr std::array<Variant, 4> kDarkBarVariants{{
    {kTypeIndustrial2of5, "wnwnnn", "wnnnw", false},
    {kTypeIata2of5, "nnnn", "wnn", false},
    {kTypeMatrix2of5, "wnnnnn", "wnnnn", true},
    {kTypeDataLogic2of5, "nnnn", "wnn", true},
}};
constexpr Variant kLightBarVariant{kTypeInverted2of5, "wnwnnn", "wnnnw", false};

// Wide and narrow of each digit, the first element first.
constexpr std::array<std::string_view, 10> kDigits{"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                                   "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// An element is wide from this many times the narrow one on (printers make
// wide elements two to three times the narrow).
constexpr double kWideFrom = 1.6;
// Wider than this many narrow elements is no element of a code.
constexpr double kWidestElement = 6.0;

// What a code must show before it is taken, as readers of these codes
// check: printed text crosses a line in strokes and gaps that match a start
// pattern, a digit and a stop pattern often enough, but not all of these.
// Quiet zones: light at least ten narrow elements wide on both sides (less
// a pixel the edges of the picture's sampling may take).
constexpr double kQuietZone = 10.0;
// ... of which the start pattern's own widths must show at least this much.
constexpr double kRoughQuietZone = 6.0;
// The fewest digits: a code of one or two digits is what glyphs make.
constexpr size_t kLeastDigits = 3;
// Wide elements are 2 to 3 times the narrow ones when printed; ink spread
// and sampling take them to these bounds.
constexpr double kLeastWideRatio = 1.8;
constexpr double kMostWideRatio = 4.0;
// Every element lies within this share of its kind's mean width (and a
// pixel): a code is printed with two widths of bars and spaces only.
constexpr double kElementSpread = 0.45;
// Every digit is as wide as the others, within this share (and a pixel).
constexpr double kDigitSpread = 0.2;

struct Widths {
    double bar = 0;
    double space = 0;
    double of(size_t run) const { return run % 2 ? bar : space; }
};

// The mean widths of the elements of one kind (bars or spaces) and class.
struct Classes {
    double sum[2][2] = {};  // [space 0, bar 1][narrow 0, wide 1]
    int count[2][2] = {};
    void add(size_t run, char kind, int32_t width) {
        const int k = run % 2, w = kind == 'w';
        sum[k][w] += width;
        ++count[k][w];
    }
    bool has(int k, int w) const { return count[k][w] > 0; }
    double mean(int k, int w) const { return count[k][w] ? sum[k][w] / count[k][w] : 0.0; }
};

class Line {
public:
    Line(std::span<const int32_t> runs) : runs_(runs) {}

    // The narrow widths the start pattern at `first` gives, or none when it
    // does not match the pattern's narrow elements and wide ones.
    bool measureStart(size_t first, std::string_view start, Widths& narrow) const {
        if (first + start.size() > runs_.size()) return false;
        double bars = 0, spaces = 0;
        int barCount = 0, spaceCount = 0;
        for (size_t i = 0; i < start.size(); ++i) {
            if (start[i] != 'n') continue;
            (i % 2 ? spaces : bars) += runs_[first + i];
            ++(i % 2 ? spaceCount : barCount);
        }
        if (barCount == 0 || spaceCount == 0) return false;
        narrow = {bars / barCount, spaces / spaceCount};
        return matches(first, start, narrow);
    }

    bool matches(size_t first, std::string_view pattern, const Widths& narrow) const {
        if (first + pattern.size() > runs_.size()) return false;
        for (size_t i = 0; i < pattern.size(); ++i)
            if (classify(first + i, narrow) != pattern[i]) return false;
        return true;
    }

    // 'n', 'w', or 0 for an element no code has.
    char classify(size_t run, const Widths& narrow) const {
        const double width = runs_[run], unit = narrow.of(run);
        if (width <= 0 || width > kWidestElement * unit) return 0;
        return width >= kWideFrom * unit ? 'w' : 'n';
    }

    // The digit whose elements start at `first`, or -1.
    int digit(size_t first, const Widths& narrow, bool spacesCarryDigits) const {
        const size_t count = spacesCarryDigits ? 6 : 10;
        if (first + count > runs_.size()) return -1;
        char pattern[5];
        for (size_t i = 0; i < 5; ++i) {
            const size_t run = spacesCarryDigits ? first + i : first + 2 * i;
            pattern[i] = classify(run, narrow);
        }
        // The spaces that carry nothing are narrow.
        for (size_t i = spacesCarryDigits ? 5 : 1; i < count; i += spacesCarryDigits ? 1 : 2)
            if (classify(first + i, narrow) != 'n') return -1;
        for (size_t d = 0; d < kDigits.size(); ++d)
            if (kDigits[d] == std::string_view(pattern, 5)) return int(d);
        return -1;
    }

    // The code starting at the bar `first`, read as `variant`.
    bool read(size_t first, const Variant& variant, TwoOfFiveHit& hit) const {
        Widths narrow;
        // The start's narrow elements tell the quiet zone roughly: most
        // places a start pattern matches by chance fail it here.
        if (!measureStart(first, variant.start, narrow) ||
            runs_[first - 1] < kRoughQuietZone * (narrow.bar + narrow.space) / 2)
            return false;
        const size_t step = variant.spacesCarryDigits ? 6 : 10;
        std::string digits;
        std::string elements(variant.start);
        for (size_t at = first + variant.start.size(); at < runs_.size();) {
            const size_t afterStop = at + variant.stop.size();
            if (!digits.empty() && matches(at, variant.stop, narrow) &&
                sound(first, elements + std::string(variant.stop), variant.start.size(), step, digits.size())) {
                hit = {variant.type, std::move(digits), first, afterStop - 1};
                return true;
            }
            const int d = digit(at, narrow, variant.spacesCarryDigits);
            if (d < 0) return false;
            digits += char('0' + d);
            for (size_t i = 0; i < step; ++i) elements += classify(at + i, narrow);
            at += step;
        }
        return false;
    }

private:
    // The guards on a code read as `elements` from the bar `first`: enough
    // digits of one width, two widths of bars and of spaces in the printed
    // proportion, and quiet zones on both sides.
    bool sound(size_t first, std::string_view elements, size_t startSize, size_t step, size_t digits) const {
        if (digits < kLeastDigits) return false;
        Classes classes;
        for (size_t i = 0; i < elements.size(); ++i) classes.add(first + i, elements[i], runs_[first + i]);
        if (!classes.has(0, 0) || !classes.has(1, 0) || !classes.has(1, 1)) return false;
        for (int k : {0, 1}) {
            if (!classes.has(k, 1)) continue;
            const double ratio = classes.mean(k, 1) / classes.mean(k, 0);
            if (ratio < kLeastWideRatio || ratio > kMostWideRatio) return false;
        }
        for (size_t i = 0; i < elements.size(); ++i) {
            const int k = int((first + i) % 2), w = elements[i] == 'w';
            const double mean = classes.mean(k, w);
            if (std::fabs(runs_[first + i] - mean) > kElementSpread * mean + 1) return false;
        }
        // Every digit as wide as the middle one.
        std::vector<int32_t> widths;
        for (size_t d = 0; d < digits; ++d) {
            const auto at = runs_.begin() + ptrdiff_t(first + startSize + d * step);
            widths.push_back(std::accumulate(at, at + ptrdiff_t(step), 0));
        }
        std::vector<int32_t> sorted = widths;
        std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 2), sorted.end());
        const double middle = sorted[sorted.size() / 2];
        for (int32_t width : widths)
            if (std::fabs(width - middle) > kDigitSpread * middle + 1) return false;
        // Quiet zones: the light runs before the start and after the stop.
        const double quiet = kQuietZone * (classes.mean(1, 0) + classes.mean(0, 0)) / 2 - 1;
        const size_t after = first + elements.size();
        return first >= 1 && runs_[first - 1] >= quiet && after < runs_.size() && runs_[after] >= quiet;
    }

    std::span<const int32_t> runs_;
};

}  // namespace

std::vector<TwoOfFiveHit> ReadTwoOfFive(std::span<const int32_t> runs, bool lightBars) {
    std::vector<TwoOfFiveHit> hits;
    const Line line(runs);
    // Bars stand at the odd runs; the run before each is its quiet zone.
    for (size_t first = 1; first < runs.size();) {
        TwoOfFiveHit hit;
        bool found = false;
        if (lightBars) {
            found = line.read(first, kLightBarVariant, hit);
        } else {
            for (const Variant& variant : kDarkBarVariants)
                if ((found = line.read(first, variant, hit))) break;
        }
        if (found) {
            first = hit.lastRun + 2;
            hits.push_back(std::move(hit));
        } else {
            first += 2;
        }
    }
    return hits;
}

}  // namespace mvbarcode1d
