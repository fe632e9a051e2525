// The guards of the 2-of-5 reader on lines made element by element: the
// proportion of wide to narrow elements as printers make it, and the quiet
// zone behind the stop pattern.
#include "plugins/mvbarcode1d/two_of_five.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/mvbarcode1d/linear_types.h"

namespace mvbarcode1d {
namespace {

constexpr int32_t kNarrow = 10;
constexpr int32_t kQuiet = 12 * kNarrow;

// The runs of one line, light first as BarRuns gives them: a quiet zone, the
// code's elements ('n' narrow, 'w' wide `wideTenths` / 10 of narrow, from a
// bar on), `trailing` light pixels and, when `barAfter`, one more narrow bar
// and a quiet zone.
std::vector<int32_t> Line(const std::string& elements, int32_t wideTenths, int32_t trailing, bool barAfter) {
    std::vector<int32_t> runs{kQuiet};
    for (const char element : elements) runs.push_back(element == 'w' ? kNarrow * wideTenths / 10 : kNarrow);
    runs.push_back(trailing);
    if (barAfter) {
        runs.push_back(kNarrow);
        runs.push_back(kQuiet);
    }
    return runs;
}

// The wide and narrow elements of the digits 2, 0, 2, 6.
constexpr const char* kDigits2026[] = {"nwnnw", "nnwwn", "nwnnw", "nwwnn"};

// Industrial 2 of 5, "2026": start, each digit's five bars with a narrow
// space after each, stop.
std::string IndustrialElements() {
    std::string elements = "wnwnnn";
    for (const char* digit : kDigits2026)
        for (int i = 0; i < 5; ++i) elements += std::string{digit[i], 'n'};
    return elements + "wnnnw";
}

// Matrix 2 of 5, "2026": start, each digit's bar, space, bar, space, bar and
// a narrow space, stop.
std::string MatrixElements() {
    std::string elements = "wnnnnn";
    for (const char* digit : kDigits2026) elements += std::string(digit) + 'n';
    return elements + "wnnnn";
}

TEST(TwoOfFive, WideElementsOutsideThePrintedProportionOrABarInTheQuietZoneAreNoCode) {
    struct Case {
        const char* what;
        int32_t wideTenths;
        int32_t trailing;
        bool barAfter;
        bool read;
    };
    const Case cases[] = {
        {"wide 2.5 narrow", 25, kQuiet, false, true},
        {"wide 1.7 narrow", 17, kQuiet, false, false},
        {"wide 4.5 narrow", 45, kQuiet, false, false},
        {"a bar three narrow elements after the stop", 25, 3 * kNarrow, true, false},
        {"a bar ten narrow elements after the stop", 25, 10 * kNarrow, true, true},
    };
    struct Code {
        int32_t type;
        std::string elements;
    };
    const Code codes[] = {{kTypeIndustrial2of5, IndustrialElements()}, {kTypeMatrix2of5, MatrixElements()}};
    for (const Code& code : codes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(code.type) + ": " + c.what);
            const std::vector<TwoOfFiveHit> hits =
                ReadTwoOfFive(Line(code.elements, c.wideTenths, c.trailing, c.barAfter), false);
            if (!c.read) {
                EXPECT_TRUE(hits.empty());
                continue;
            }
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].type, code.type);
            EXPECT_EQ(hits[0].digits, "2026");
            EXPECT_EQ(hits[0].firstRun, 1u);
            EXPECT_EQ(hits[0].lastRun, code.elements.size());
        }
    }
}

}  // namespace
}  // namespace mvbarcode1d
