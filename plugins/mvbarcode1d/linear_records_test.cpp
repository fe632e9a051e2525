/*
 * Tests how linear code records are built and read. BuildLinearRecord is checked directly for
 * type, check-sum flag, text conversion, corners and skew. ReadLinearCodes is checked on white
 * pages stamped with generator symbols at several turns and scales. The fixture draws each symbol
 * with the external generator into a scratch folder as a BMP and converts its packed bitmap to
 * grey. Further tests stamp add-ons, misprinted spaces, other symbologies and printed text. They
 * expect add-ons as second records and no record at all from the rest.
 */
#include "plugins/mvbarcode1d/linear_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "plugins/barcode_scanner/packed_dib.h"
#include "plugins/barcode_scanner/testing/zint_symbols.h"
#include "plugins/mvbarcode1d/linear_types.h"
#include "plugins/mvbarcode1d/two_of_five_reader.h"
#include "plugins/mvocr/testing/text_page.h"

namespace mvbarcode1d {
namespace {

using barcode::GreyImage;
using barcode::testing::LinearCase;
using barcode::testing::LinearCases;
using barcode::testing::TwoOfFiveCases;

// Corners stay in the order given: first, second, third, fourth. The skew tests depend on that
// order, because the decoder takes the direction from the first and fourth corners towards the
// second and third.
ZXing::Position box(ZXing::PointI a, ZXing::PointI b, ZXing::PointI c, ZXing::PointI d) { return {a, b, c, d}; }

// One Code 128 format gives two types, chosen by identifier ]C0 or ]C1. A matrix format gives 0
// with no check sum. The EAN and UPC rows use literal numbers, so they also pin the values the
// named constants hold.
TEST(LinearRecords, TypesFollowTheFormatAndTheGs1Flag) {
    using F = ZXing::BarcodeFormat;
    struct Case {
        F format;
        const char* identifier;
        int32_t type;
        bool checkSum;
    };
    const Case cases[] = {
        {F::ITF, "]I0", kTypeInterleaved2of5, false}, {F::Code39, "]A0", kTypeCode39, false},
        {F::Codabar, "]F0", kTypeCodabar, false},     {F::Code128, "]C0", kTypeCode128, true},
        {F::Code128, "]C1", kTypeEan128, true},       {F::Code93, "]G0", kTypeCode93, true},
        {F::EAN13, "]E0", -32768, true},              {F::UPCA, "]E0", 65536, true},
        {F::EAN8, "]E4", 131072, true},               {F::UPCE, "]E0", 262144, true},
        {F::QRCode, "]Q1", 0, false},
    };
    // Text and box do not matter here. A flat box only keeps the record's skew at 0.
    const ZXing::Position flat = box({0, 0}, {100, 0}, {100, 10}, {0, 10});
    for (const Case& c : cases) {
        barcode::BarcodeRecord r = BuildLinearRecord(c.format, c.identifier, "1", flat);
        EXPECT_EQ(r.type, c.type) << c.identifier;
        EXPECT_EQ(r.hasCheckSum, c.checkSum) << c.identifier;
    }
}

// UTF-8 é and € have Windows-1252 bytes E9 and 80. Ω has no Windows-1252 byte, so it becomes a
// question mark.
TEST(LinearRecords, TextBecomesWindows1252AndCornersStayAsFound) {
    // The box is slightly slanted; the corners must come back exactly as given, not squared up.
    const ZXing::Position flat = box({3, 4}, {100, 5}, {101, 20}, {2, 19});
    barcode::BarcodeRecord r = BuildLinearRecord(ZXing::BarcodeFormat::Code128, "]C0", "Caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9", flat);
    EXPECT_EQ(r.value, "Caf\xE9 \x80 ?");
    EXPECT_EQ(r.corners[0].x, 3);
    EXPECT_EQ(r.corners[0].y, 4);
    EXPECT_EQ(r.corners[2].x, 101);
    EXPECT_EQ(r.corners[3].y, 19);
}

TEST(LinearRecords, SkewIsCountedCounterClockwise) {
    struct Case {
        ZXing::Position position;
        double degrees;
    };
    // Worked case for the second box: second plus third corner minus first plus fourth is (10,200)
    // - (10,0) = (0,200), which points down at 90 degrees clockwise. Negated and wrapped, that
    // gives 270. The all-zero box has no direction and gives 0.
    const Case cases[] = {
        {box({0, 0}, {100, 0}, {100, 10}, {0, 10}), 0.0},
        // Reading downwards on the page: turned a quarter clockwise.
        {box({10, 0}, {10, 100}, {0, 100}, {0, 0}), 270.0},
        {box({100, 10}, {0, 10}, {0, 0}, {100, 0}), 180.0},
        {box({0, 100}, {0, 0}, {10, 0}, {10, 100}), 90.0},
        {box({0, 0}, {0, 0}, {0, 0}, {0, 0}), 0.0},
    };
    for (const Case& c : cases) {
        const double skew = BuildLinearRecord(ZXing::BarcodeFormat::Code39, "]A0", "A", c.position).skewDegrees;
        EXPECT_NEAR(skew, c.degrees, 1e-9);
        // Every result must lie in the range from 0 up to but not including 360, so a turn of 0
        // never comes back as 360.
        EXPECT_GE(skew, 0.0);
        EXPECT_LT(skew, 360.0);
    }
}

// Draws generator symbols into a scratch folder and reads them back as grey pictures. Any failure
// gives an empty picture, so every caller checks the width before stamping.
class GeneratedSymbols : public ::testing::Test {
protected:
    // The generator's symbol, `scale` pixels a module.
    GreyImage symbol(const LinearCase& c, int scale) {
        // --notext leaves out the human-readable line, so only the bars are stamped.
        return drawn(c.symbology, c.data, scale, "--notext " + c.options);
    }
    GreyImage drawn(const std::string& symbology, const std::string& data, int scale, const std::string& options) {
        const std::string file = barcode::testing::ZintFile(folder_, "s.bmp", symbology, data, scale, "BMP", options);
        EXPECT_FALSE(file.empty()) << "zint failed on " << symbology;
        const std::vector<uint8_t> bytes = barcode::testing::FileBytes(file);
        // A BMP file begins with a 14-byte file header. The converter takes only the packed bitmap
        // that follows it.
        if (bytes.size() < 14) return {};
        return barcode::GreyFromPackedDib(std::span(bytes).subspan(14)).value_or(GreyImage{});
    }
    files::testing::ScratchFolder folder_{"linear-symbols"};
};

// Each generator case is read in careful mode on a 1000-pixel page, at the four quarter turns and
// at a slight 6-degree tilt. Only the one code on the page may be read.
TEST_F(GeneratedSymbols, EveryTypeReadsWithItsTextAndTypeAtEveryQuarterTurn) {
    for (const LinearCase& c : LinearCases()) {
        const GreyImage code = symbol(c, 2);
        ASSERT_GT(code.width, 0) << c.symbology;
        for (double angle : {0.0, 90.0, 180.0, 270.0, 6.0}) {
            GreyImage page = barcode::testing::WhitePage(1000, 1000);
            barcode::testing::Stamp(page, code, 480, 520, angle);
            const std::vector<barcode::BarcodeRecord> found = ReadLinearCodes(page, 1, 255);
            ASSERT_EQ(found.size(), 1u) << c.symbology << " at " << angle;
            EXPECT_EQ(found[0].value, c.text) << c.symbology << " at " << angle;
            EXPECT_EQ(found[0].type, c.type) << c.symbology << " at " << angle;
            // Every corner on the symbol as stamped.
            const double reach = std::hypot(code.width, code.height) / 2 + 4;
            for (const barcode::CornerPoint& p : found[0].corners)
                EXPECT_LE(std::hypot(p.x - 480.0, p.y - 520.0), reach) << c.symbology << " at " << angle;
        }
    }
}

// The 2-of-5 cases are read at one and at two pixels per module. They must never carry the
// check-sum flag, and their skew must match the stamped turn within 2 degrees.
TEST_F(GeneratedSymbols, TwoOfFiveCodesReadWithTheirTypeAtEveryQuarterTurnAndScale) {
    for (const LinearCase& c : TwoOfFiveCases()) {
        for (int scale : {1, 2}) {
            const GreyImage code = symbol(c, scale);
            ASSERT_GT(code.width, 0) << c.symbology;
            for (double angle : {0.0, 90.0, 180.0, 270.0, 4.0}) {
                GreyImage page = barcode::testing::WhitePage(900, 900);
                barcode::testing::Stamp(page, code, 430, 470, angle);
                const std::vector<barcode::BarcodeRecord> found = ReadLinearCodes(page, 1, 255);
                ASSERT_EQ(found.size(), 1u) << c.symbology << c.options << " at " << angle << " scale " << scale;
                EXPECT_EQ(found[0].value, c.text) << c.symbology << c.options << " at " << angle << " type " << found[0].type;
                EXPECT_EQ(found[0].type, c.type) << c.symbology << c.options << " at " << angle;
                EXPECT_FALSE(found[0].hasCheckSum);
                const double reach = std::hypot(code.width, code.height) / 2 + 4;
                for (const barcode::CornerPoint& p : found[0].corners)
                    EXPECT_LE(std::hypot(p.x - 430.0, p.y - 470.0), reach) << c.symbology << " at " << angle;
                // Stamping turns clockwise, while the record counts counter-clockwise. A 90-degree
                // stamp expects 270, a 4-degree stamp expects 356, and 0 expects 0 rather than
                // 360.
                const double expected = std::fmod(360.0 - angle, 360.0);
                double difference = std::fabs(found[0].skewDegrees - expected);
                // The difference is measured the short way around the circle, so 359 against 1
                // counts as 2.
                difference = std::min(difference, 360.0 - difference);
                EXPECT_LT(difference, 2.0) << c.symbology << " at " << angle << " read as " << found[0].skewDegrees;
            }
        }
    }
}

// Each main code with a two- or five-digit add-on must read as two records, main first. The main
// value carries the check digit the generator appended, so 400638133393 reads as 4006381333931.
TEST_F(GeneratedSymbols, AddOnsReadAsCodesOfTheirOwnBesideTheirMainCode) {
    struct Case {
        std::string symbology, data, main;
        int32_t mainType;
        std::string addOn;
        int32_t addOnType;
    };
    const Case cases[] = {
        {"EANX", "400638133393+12", "4006381333931", kTypeEan13, "12", kTypeAddOn2},
        {"EANX", "400638133393+12345", "4006381333931", kTypeEan13, "12345", kTypeAddOn5},
        {"UPCA", "03600029145+52495", "036000291452", kTypeUpcA, "52495", kTypeAddOn5},
        {"UPCE", "0123456+07", "01234565", kTypeUpcE, "07", kTypeAddOn2},
        {"EANX", "9638507+88", "96385074", kTypeEan8, "88", kTypeAddOn2},
    };
    for (const Case& c : cases) {
        const GreyImage code = symbol({c.symbology, c.data, "", 0}, 2);
        ASSERT_GT(code.width, 0) << c.data;
        for (double angle : {0.0, 180.0, 90.0}) {
            GreyImage page = barcode::testing::WhitePage(1000, 1000);
            barcode::testing::Stamp(page, code, 500, 500, angle);
            const std::vector<barcode::BarcodeRecord> found = ReadLinearCodes(page, 1, 255);
            ASSERT_EQ(found.size(), 2u) << c.data << " at " << angle;
            EXPECT_EQ(found[0].value, c.main) << c.data;
            EXPECT_EQ(found[0].type, c.mainType) << c.data;
            EXPECT_EQ(found[1].value, c.addOn) << c.data;
            EXPECT_EQ(found[1].type, c.addOnType) << c.data;
            EXPECT_FALSE(found[1].hasCheckSum);
            // The add-on stands after the main code along the reading line.
            const auto centre = [](const barcode::BarcodeRecord& r) {
                return std::pair((r.corners[0].x + r.corners[2].x) / 2.0, (r.corners[0].y + r.corners[2].y) / 2.0);
            };
            const double radians = found[0].skewDegrees * std::numbers::pi / 180.0;
            const auto [mx, my] = centre(found[0]);
            const auto [ax, ay] = centre(found[1]);
            // This projects the step from the main centre to the add-on's centre onto the reading
            // direction. The sin term is subtracted because skew counts counter-clockwise while y
            // points down. At skew 180, cos is -1, so an add-on lying left of an upside-down main
            // code still gives a positive value.
            EXPECT_GT((ax - mx) * std::cos(radians) - (ay - my) * std::sin(radians), 0) << c.data << " at " << angle;
            // One code at most: the main one.
            EXPECT_EQ(ReadLinearCodes(page, 1, 1).size(), 1u);
        }
    }
}

// The add-on's box has the main code's lean and spans the add-on's bars,
// from its first to its last, whatever gap the printer left before it.
TEST_F(GeneratedSymbols, TheAddOnsBoxSpansItsBars) {
    for (const char* data : {"400638133393+12", "400638133393+12345", "0123456+07"}) {
        // EAN data here is longer than ten characters. The UPC-E data "0123456+07" is exactly ten
        // characters.
        const std::string symbology = std::string(data).size() > 10 ? "EANX" : "UPCE";
        const GreyImage code = symbol({symbology, data, "", 0}, 2);
        ASSERT_GT(code.width, 0) << data;
        // The add-on's bars along a row that crosses both codes: after the widest gap.
        const int32_t row = code.height * 2 / 3;
        std::vector<int32_t> dark;
        for (int32_t x = 0; x < code.width; ++x)
            if (code.pixels[size_t(row) * code.width + x] < 128) dark.push_back(x);
        ASSERT_GT(dark.size(), 2u) << data;
        // The widest step between successive dark columns is the gap between the main code and the
        // add-on. The index after that step is the add-on's first dark column.
        size_t gap = 1;
        for (size_t i = 1; i < dark.size(); ++i)
            if (dark[i] - dark[i - 1] > dark[gap] - dark[gap - 1]) gap = i;
        // lastBar is one past the last dark column, so it marks where the last bar ends rather
        // than where it starts.
        const double firstBar = dark[gap], lastBar = dark.back() + 1.0;
        for (double angle : {0.0, 180.0, 90.0, 5.0}) {
            GreyImage page = barcode::testing::WhitePage(900, 900);
            barcode::testing::Stamp(page, code, 450, 450, angle);
            const auto found = ReadLinearCodes(page, 1, 255);
            ASSERT_EQ(found.size(), 2u) << data << " at " << angle;
            const auto& c = found[1].corners;
            SCOPED_TRACE(std::string(data) + " at " + std::to_string(angle));
            // A parallelogram: opposite sides alike.
            EXPECT_LE(std::abs((c[1].x - c[0].x) - (c[2].x - c[3].x)), 1);
            EXPECT_LE(std::abs((c[1].y - c[0].y) - (c[2].y - c[3].y)), 1);
            // Corners 1 and 4 at the add-on's first bar, 2 and 3 at the end of its
            // last, measured along the reading line (within a module of 4 pixels).
            const std::pair<double, double> origin = barcode::testing::StampedPoint(code, 450, 450, angle, 0, row);
            // These are the stamped places of symbol columns 0 and 1 on the chosen row. along
            // projects a corner onto that one-column step, so its result compares with firstBar
            // and lastBar in symbol columns.
            const std::pair<double, double> next = barcode::testing::StampedPoint(code, 450, 450, angle, 1, row);
            const auto along = [&](const barcode::CornerPoint& p) {
                return (p.x - origin.first) * (next.first - origin.first) +
                       (p.y - origin.second) * (next.second - origin.second);
            };
            EXPECT_NEAR(along(c[0]), firstBar, 4.0);
            EXPECT_NEAR(along(c[3]), firstBar, 4.0);
            EXPECT_NEAR(along(c[1]), lastBar, 4.0);
            EXPECT_NEAR(along(c[2]), lastBar, 4.0);
        }
    }
}

TEST_F(GeneratedSymbols, TheReadingDirectionGivesTheSkew) {
    // The fourth generator case is drawn at three pixels per module, on a page large enough to
    // hold it at any turn.
    const GreyImage code = symbol(LinearCases()[3], 3);
    // The angles sit on and just off each quarter turn. 97 clockwise expects 263, 355 expects 5,
    // and 174 expects 186.
    for (double clockwise : {0.0, 8.0, 90.0, 97.0, 180.0, 174.0, 270.0, 355.0, 12.0}) {
        GreyImage page = barcode::testing::WhitePage(1400, 1400);
        barcode::testing::Stamp(page, code, 700, 700, clockwise);
        const auto found = ReadLinearCodes(page, 1, 255);
        ASSERT_EQ(found.size(), 1u) << clockwise;
        const double expected = std::fmod(360.0 - clockwise, 360.0);
        double difference = std::fabs(found[0].skewDegrees - expected);
        difference = std::min(difference, 360.0 - difference);
        EXPECT_LT(difference, 1.5) << clockwise << " read as " << found[0].skewDegrees;
    }
}

// Every generator case goes on one page, with the scale alternating between 2 and 3 and every
// third code turned upside down. Both modes must give exactly the set of text and type pairs that
// was stamped.
TEST_F(GeneratedSymbols, SpeedModeReadsUprightCodesAndAPageHoldsThemAll) {
    // An A4 page at 300 dpi, two columns of codes.
    GreyImage page = barcode::testing::WhitePage(2480, 3508);
    std::set<std::pair<std::string, int32_t>> expected;
    int i = 0;
    for (const LinearCase& c : LinearCases()) {
        const GreyImage code = symbol(c, 2 + i % 2);
        // Case i sits at x 650 or 1850 by i%2, in row i/2, with rows 650 pixels apart from y 350.
        barcode::testing::Stamp(page, code, 650 + (i % 2) * 1200, 350 + (i / 2) * 650, (i % 3 == 0) ? 180.0 : 0.0);
        expected.insert({c.text, c.type});
        ++i;
    }
    // Mode 0 does not try rotation, which is why this page holds only upright and upside-down
    // codes.
    for (uint8_t mode : {0, 1}) {
        std::set<std::pair<std::string, int32_t>> read;
        for (const auto& r : ReadLinearCodes(page, mode, 255)) read.insert({r.value, r.type});
        EXPECT_EQ(read, expected) << "mode " << int(mode);
    }
    // A limit of four gives exactly four records even though the page holds more codes.
    EXPECT_EQ(ReadLinearCodes(page, 1, 4).size(), 4u);
}

TEST_F(GeneratedSymbols, APageWithoutCodesGivesNone) {
    // The strokes are one pixel wide and 14 tall, in rows 40 pixels apart. Their spacing runs from
    // 7 to 17 pixels, following (x*y)%11.
    GreyImage page = barcode::testing::WhitePage(1200, 900);
    // Text-like strokes that are no code.
    for (int y = 100; y < 800; y += 40)
        for (int x = 100; x < 1100; x += 7 + (x * y) % 11)
            for (int d = 0; d < 14; ++d) page.pixels[size_t(y + d) * 1200 + x] = 0;
    EXPECT_TRUE(ReadLinearCodes(page, 1, 255).empty());
    // A 10-by-10 white page is too small to hold any code.
    EXPECT_TRUE(ReadLinearCodes(barcode::testing::WhitePage(10, 10), 1, 255).empty());
    // An empty picture has zero width, so the reader returns before any decoding.
    EXPECT_TRUE(ReadLinearCodes(GreyImage{}, 1, 255).empty());
}


// The symbol with `extra` columns of white put in at column `x`.
GreyImage widenedAt(const GreyImage& symbol, int32_t x, int32_t extra) {
    // Each row is rebuilt from its first x pixels, then extra white pixels, then the rest. Every
    // bar from column x on moves right by extra.
    GreyImage wide{symbol.width + extra, symbol.height, {}};
    for (int32_t y = 0; y < symbol.height; ++y) {
        const auto row = symbol.pixels.begin() + ptrdiff_t(y) * symbol.width;
        wide.pixels.insert(wide.pixels.end(), row, row + x);
        wide.pixels.insert(wide.pixels.end(), size_t(extra), uint8_t(255));
        wide.pixels.insert(wide.pixels.end(), row + x, row + symbol.width);
    }
    return wide;
}

// Where each bar and space of the symbol's middle row starts, from its first bar on.
std::vector<int32_t> elementStarts(const GreyImage& symbol) {
    // The first entry is the first dark column. After it, an entry is added at each change,
    // expecting light at odd counts and dark at even ones, so entry k starts element k with the
    // first bar as element 0.
    std::vector<int32_t> starts;
    const uint8_t* row = symbol.pixels.data() + size_t(symbol.height / 2) * symbol.width;
    for (int32_t x = 0; x < symbol.width; ++x) {
        const bool dark = row[x] < 128;
        if (starts.empty() ? dark : dark != (starts.size() % 2 == 1)) starts.push_back(x);
    }
    return starts;
}

// A space between the bars of a digit (Industrial, IATA) or between two
// digits (Matrix, DataLogic) carries nothing and is always narrow: one made
// wide is a misprint, not a code.
TEST_F(GeneratedSymbols, AWidenedSpaceThatCarriesNoDigitIsNoCode) {
    struct Case {
        LinearCase code;
        // Odd indices are spaces, because element 0 is the first bar.
        size_t space;  // the element widened, counted from the first bar
    };
    const auto& codes = TwoOfFiveCases();
    // Each index is the start pattern's elements plus whole digits plus the element within the
    // digit. An Industrial or IATA digit takes 10 elements; a Matrix or DataLogic digit takes 6,
    // counting the space after it.
    const Case cases[] = {
        {codes[0], 6 + 2 * 10 + 1},  // Industrial: start of 6, the first space of the third digit
        {codes[2], 4 + 3 * 10 + 3},  // IATA: start of 4, the second space of the fourth digit
        {codes[3], 6 + 2 * 6 + 5},   // Matrix: start of 6, the space after the third digit
        {codes[4], 4 + 1 * 6 + 5},   // DataLogic: start of 4, the space after the second digit
    };
    for (const Case& c : cases) {
        const GreyImage code = symbol(c.code, 2);
        const std::vector<int32_t> starts = elementStarts(code);
        ASSERT_GT(starts.size(), c.space + 1) << c.code.symbology;
        // A space that carries nothing is narrow, so its width here is one module.
        const int32_t module = starts[c.space + 1] - starts[c.space];
        // As wide as a wide space: two modules more.
        const GreyImage misprint = widenedAt(code, starts[c.space] + 1, 2 * module);
        // No record of any type may come from the misprint, upright or turned a quarter.
        for (double angle : {0.0, 90.0}) {
            GreyImage page = barcode::testing::WhitePage(900, 900);
            barcode::testing::Stamp(page, misprint, 450, 450, angle);
            for (const barcode::BarcodeRecord& r : ReadLinearCodes(page, 1, 255))
                ADD_FAILURE() << c.code.symbology << " at " << angle << " reads type " << r.type << " '" << r.value
                              << "'";
        }
        // The symbol as printed reads.
        GreyImage page = barcode::testing::WhitePage(900, 900);
        // The unaltered symbol must read, so a failure above comes from the widened space alone.
        barcode::testing::Stamp(page, code, 450, 450, 0);
        const auto found = ReadLinearCodes(page, 1, 255);
        ASSERT_EQ(found.size(), 1u) << c.code.symbology;
        EXPECT_EQ(found[0].value, c.code.text);
    }
}

// The generator's other symbols, linear, stacked, postal and matrix, hold
// bars and spaces of one to a few widths: none reads as a 2-of-5 code.
TEST_F(GeneratedSymbols, NoOtherSymbolReadsAsATwoOfFiveCode) {
    const std::pair<const char*, const char*> symbols[] = {
        {"CODE11", "12345670"},       {"C25INTER", "12345670"},     {"CODE39", "CODE 39"},
        {"EXCODE39", "Ext 39"},       {"EANX", "400638133393"},     {"UPCA", "03600029145"},
        {"UPCE", "0123456"},          {"CODE128", "Bill 12/2026"},  {"CODE93", "CODE 93"},
        {"CODABAR", "A40156B"},       {"GS1_128", "[01]09501101530003"}, {"DPLEIT", "1234567890123"},
        {"DPIDENT", "12345678901"},   {"ITF14", "1234567890123"},   {"CODE16K", "12345670"},
        {"CODE49", "12345670"},       {"FLAT", "12345670"},         {"DBAR_OMN", "12345670"},
        {"DBAR_LTD", "1234567"},      {"DBAR_EXP", "[01]09501101530003"}, {"TELEPEN", "Telepen"},
        {"TELEPEN_NUM", "12345670"},  {"POSTNET", "12345670"},      {"PLANET", "12345678901"},
        {"MSI_PLESSEY", "12345670"},  {"PLESSEY", "12345670"},      {"LOGMARS", "LOGMARS"},
        {"PHARMA", "1234"},           {"PHARMA_TWO", "12345670"},   {"PZN", "123456"},
        {"CEPNET", "12345670"},       {"AUSPOST", "12345678"},      {"RM4SCC", "W1J0TR01"},
        {"KIX", "1234AB"},            {"EAN14", "1234567890123"},   {"BC412", "1234567"},
        {"CHANNEL", "1234"},          {"CODE32", "12345678"},       {"NVE18", "12345678901234567"},
        {"KOREAPOST", "123456"},      {"JAPANPOST", "15400233-16-4-205"}, {"USPS_IMAIL", "01234567094987654321"},
        {"PDF417", "12345670"},       {"MICROPDF417", "12345670"},  {"CODABLOCKF", "12345670"},
        {"QRCODE", "12345670"},       {"MICROQR", "12345670"},      {"DATAMATRIX", "12345670"},
        {"AZTEC", "12345670"},        {"MAXICODE", "12345670"},     {"DOTCODE", "12345670"},
        {"HANXIN", "12345670"},       {"GRIDMATRIX", "12345670"},   {"CODEONE", "12345670"},
        {"RMQR", "12345670"},
    };
    // Rows and columns are read both ways: upright and a little turned is every way.
    for (const auto& [symbology, data] : symbols) {
        // Each symbol is drawn twice: once with its text and upright, and once without text turned
        // 3 degrees.
        for (const auto& [options, angle] : {std::pair("", 0.0), std::pair("--notext", 3.0)}) {
            const GreyImage code = drawn(symbology, data, 2, options);
            ASSERT_GT(code.width, 0) << symbology;
            // The square page's side is the symbol's diagonal plus 60, so the symbol fits at any
            // turn.
            const int32_t side = int32_t(std::hypot(code.width, code.height)) + 60;
            GreyImage page = barcode::testing::WhitePage(side, side);
            barcode::testing::Stamp(page, code, side / 2.0, side / 2.0, angle);
            // Only the 2-of-5 reader runs, in careful mode, so the decoder's own readers cannot
            // claim these symbols first and hide a false 2-of-5 read.
            for (const barcode::BarcodeRecord& r : ReadTwoOfFiveCodes(page, true, 255))
                ADD_FAILURE() << symbology << " " << options << " at " << angle << " reads type " << r.type << " '"
                              << r.value << "'";
        }
    }
}

// A page of printed text, grey on white as a scanner gives it: `lines` in
// the face `family` at `points` and `dpi`, turned by `degrees` clockwise.
GreyImage printedText(const std::vector<std::string>& lines, const char* family, double points, double dpi,
                      double degrees) {
    // The width is 8.27 inches at the given dpi. The height allows 1.5 times the point size for
    // each line, plus one spare line.
    const int32_t width = int32_t(dpi * 8.27), height = int32_t(points / 72 * dpi * 1.5 * (lines.size() + 1));
    const auto text = mvocr::testing::DrawTextPage(width, height, dpi, lines, points, 0.5, 0.0, family);
    GreyImage grey{width, height, std::vector<uint8_t>(size_t(width) * height)};
    // Only the green channel of the drawn page is kept, scaled into 40 to 220. Ink is never pure
    // black and paper never pure white, so contrast is 180 grey levels at most.
    for (size_t i = 0; i < grey.pixels.size(); ++i) grey.pixels[i] = uint8_t(40 + text.Bgr[3 * i + 1] * 180 / 255);
    if (degrees == 0) return grey;
    const int32_t side = int32_t(std::hypot(width, height)) + 2;
    GreyImage page = barcode::testing::WhitePage(side, side);
    // The paper outside the turned text takes the same 220 grey as the text's own paper.
    std::fill(page.pixels.begin(), page.pixels.end(), uint8_t(220));
    barcode::testing::Stamp(page, grey, side / 2.0, side / 2.0, degrees);
    return page;
}

// Strokes of glyphs and the gaps between them cross a line in narrow and
// wide runs that may match a start pattern, digits and a stop pattern.
TEST_F(GeneratedSymbols, PrintedTextGivesNoCode) {
    const std::vector<std::string> lines = {"Petty cash voucher 2026/12 for office supplies: 48.90 paid",
                                            "Received from Mrs. Hallworth, 3 Quarry Lane, Bexford 1187",
                                            "Taxi fares 12 and 14 March, receipts 8813 to 8820 attached",
                                            "Approved by the treasurer; balance carried 1,204.65 forward"};
    struct Case {
        const char* family;
        double points;
        double degrees;
    };
    // Serif, sans and mono faces from 10 to 30 points, all at 300 dpi. They are set upright, at
    // quarter turns, and a few degrees off those.
    const Case cases[] = {
        {"Liberation Serif", 24, 3},   {"Liberation Serif", 24, 183},  {"DejaVu Serif", 24, 0},
        {"DejaVu Serif", 24, 90},      {"DejaVu Sans Mono", 24, 0},    {"DejaVu Sans Mono", 24, 90},
        {"Liberation Sans", 16, 0},    {"Liberation Sans", 16, 270},   {"Liberation Mono", 12, 0},
        {"DejaVu Sans", 10, 90},       {"Liberation Serif", 12, 0},    {"Liberation Serif", 12, 2},
        {"DejaVu Sans", 30, 0},
    };
    for (const Case& c : cases) {
        const GreyImage page = printedText(lines, c.family, c.points, 300, c.degrees);
        // The full reader runs in careful mode, so both the decoder and the 2-of-5 reader must
        // find nothing.
        for (const barcode::BarcodeRecord& r : ReadLinearCodes(page, 1, 255))
            ADD_FAILURE() << c.family << " " << c.points << " pt at " << c.degrees << " degrees reads type " << r.type
                          << " '" << r.value << "'";
    }
}

}  // namespace
}  // namespace mvbarcode1d
