#include "plugins/mvbarcode1d/two_of_five_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "plugins/mvbarcode1d/bar_runs.h"
#include "plugins/mvbarcode1d/two_of_five.h"

namespace mvbarcode1d {
namespace {

// Lines that must agree on a code before it is taken: one line may be
// crossed by chance where print and paper meet.
constexpr int kLinesToAgree = 3;
// Lines between two that read a code that may fail to read it (a speck).
constexpr int32_t kLineGap = 3;

// A code as one line reads it: the pixels [from, to] along the line.
struct LineHit {
    int32_t type;
    std::string digits;
    bool column;
    bool backwards;
    int32_t line;
    int32_t from;
    int32_t to;

    auto key() const { return std::tie(type, digits, column, backwards); }
};

void readLine(const barcode::GreyImage& picture, PictureLine line, std::vector<LineHit>& hits) {
    const int32_t length = line.column ? picture.height : picture.width;
    for (bool lightBars : {false, true}) {
        std::vector<int32_t> runs = BarRuns(picture, line, lightBars);
        if (runs.size() < 4) continue;
        for (bool backwards : {false, true}) {
            if (backwards) {
                std::reverse(runs.begin(), runs.end());
                // Light first again: a line ending on a bar now starts on it.
                if (runs.size() % 2 == 0) runs.insert(runs.begin(), 0);
            }
            std::vector<int32_t> offsets(runs.size() + 1, 0);
            for (size_t i = 0; i < runs.size(); ++i) offsets[i + 1] = offsets[i] + runs[i];
            for (TwoOfFiveHit& hit : ReadTwoOfFive(runs, lightBars)) {
                int32_t from = offsets[hit.firstRun], to = offsets[hit.lastRun + 1] - 1;
                if (backwards) std::tie(from, to) = std::pair(length - 1 - to, length - 1 - from);
                hits.push_back({hit.type, std::move(hit.digits), line.column, backwards, line.index, from, to});
            }
        }
    }
}

bool overlaps(const LineHit& a, const LineHit& b) { return a.from <= b.to && b.from <= a.to; }

// The corners of the code as it reads upright, from the first and last
// lines that read it.
std::array<barcode::CornerPoint, 4> cornersOf(const LineHit& first, const LineHit& last) {
    using P = barcode::CornerPoint;
    const int32_t l0 = first.line, l1 = last.line;
    if (!first.column) {
        if (!first.backwards) return {P{first.from, l0}, P{first.to, l0}, P{last.to, l1}, P{last.from, l1}};
        return {P{last.to, l1}, P{last.from, l1}, P{first.from, l0}, P{first.to, l0}};
    }
    // Down a column the code reads turned a quarter clockwise, up a column a
    // quarter counter-clockwise.
    if (!first.backwards) return {P{l1, last.from}, P{l1, last.to}, P{l0, first.to}, P{l0, first.from}};
    return {P{l0, first.to}, P{l0, first.from}, P{l1, last.from}, P{l1, last.to}};
}

double readingDegrees(const std::array<barcode::CornerPoint, 4>& corners) {
    const double dx = corners[1].x - corners[0].x + corners[2].x - corners[3].x;
    const double dy = corners[1].y - corners[0].y + corners[2].y - corners[3].y;
    double degrees = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
    if (degrees < 0) degrees += 360.0;
    return degrees >= 360.0 ? 0.0 : degrees;
}

}  // namespace

std::vector<barcode::BarcodeRecord> ReadTwoOfFiveCodes(const barcode::GreyImage& picture, bool careful,
                                                       size_t maxCodes) {
    std::vector<barcode::BarcodeRecord> records;
    if (maxCodes == 0 || picture.width < 1 || picture.height < 1) return records;
    std::vector<LineHit> hits;
    for (int32_t y = 0; y < picture.height; ++y) readLine(picture, {false, y}, hits);
    if (careful)
        for (int32_t x = 0; x < picture.width; ++x) readLine(picture, {true, x}, hits);

    // Lines in order within each reading of each code, so that the lines of
    // one symbol follow one another.
    std::stable_sort(hits.begin(), hits.end(), [](const LineHit& a, const LineHit& b) {
        return std::tie(a.type, a.digits, a.column, a.backwards, a.line) <
               std::tie(b.type, b.digits, b.column, b.backwards, b.line);
    });
    struct Group {
        size_t first, last;
        int lines;
    };
    std::vector<Group> groups;
    std::vector<bool> taken(hits.size(), false);
    for (size_t i = 0; i < hits.size(); ++i) {
        if (taken[i]) continue;
        Group group{i, i, 1};
        taken[i] = true;
        for (size_t j = i + 1; j < hits.size() && hits[j].key() == hits[i].key(); ++j) {
            if (taken[j]) continue;
            const LineHit& previous = hits[group.last];
            if (hits[j].line - previous.line > kLineGap) break;
            if (hits[j].line == previous.line || !overlaps(hits[j], previous)) continue;
            group.last = j;
            ++group.lines;
            taken[j] = true;
        }
        if (group.lines >= kLinesToAgree) groups.push_back(group);
    }
    std::sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        const auto top = [&](const Group& g) {
            const auto c = cornersOf(hits[g.first], hits[g.last]);
            return std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        };
        return top(a) < top(b);
    });
    for (const Group& group : groups) {
        if (records.size() >= maxCodes) break;
        barcode::BarcodeRecord record;
        record.type = hits[group.first].type;
        record.value = hits[group.first].digits;
        record.corners = cornersOf(hits[group.first], hits[group.last]);
        record.skewDegrees = readingDegrees(record.corners);
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace mvbarcode1d
