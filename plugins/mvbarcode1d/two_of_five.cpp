#include "plugins/mvbarcode1d/two_of_five.h"

#include <array>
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
// Quiet zones: light at least this many narrow elements wide, more than a
// wide space.
constexpr double kQuietZone = 5.0;

struct Widths {
    double bar = 0;
    double space = 0;
    double of(size_t run) const { return run % 2 ? bar : space; }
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

    bool quiet(size_t run, const Widths& narrow) const {
        return run < runs_.size() && runs_[run] >= kQuietZone * (narrow.bar + narrow.space) / 2;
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
        if (!measureStart(first, variant.start, narrow) || !quiet(first - 1, narrow)) return false;
        const size_t step = variant.spacesCarryDigits ? 6 : 10;
        std::string digits;
        for (size_t at = first + variant.start.size(); at < runs_.size();) {
            const size_t afterStop = at + variant.stop.size();
            if (!digits.empty() && matches(at, variant.stop, narrow) && quiet(afterStop, narrow)) {
                hit = {variant.type, std::move(digits), first, afterStop - 1};
                return true;
            }
            const int d = digit(at, narrow, variant.spacesCarryDigits);
            if (d < 0) return false;
            digits += char('0' + d);
            at += step;
        }
        return false;
    }

private:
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
