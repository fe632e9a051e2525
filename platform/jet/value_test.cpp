/*
 * Tests of Value's conversions and of fieldTypeFromDeclared and convertForField, each run under a
 * default locale set by the fixture before and after it. A test that changes the locale therefore
 * leaves the next one as it found it. Failing conversions are checked by the runtime error number
 * they raise.
 */
#include "platform/jet/value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "platform/jet/error.h"
#include "platform/jet/field_type.h"
#include "platform/jet/test_support.h"
#include "platform/vb/locale.h"
#include "platform/vb/test_support.h"

namespace jet {
namespace {

using testing::errorNumber;

using vb::testing::cur;
// Dereferences fromParts' result unchecked, so only valid dates may be passed.
vb::DateTime date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return *vb::DateTime::fromParts(y, m, d, hh, mm, ss);
}

class ValueTest : public ::testing::Test {
protected:
    void SetUp() override { vb::setCurrentLocale(vb::Locale{}); }  // day/month/year, "/", "."
    void TearDown() override { vb::setCurrentLocale(vb::Locale{}); }
};

TEST_F(ValueTest, TextOfEachType) {
    // A currency shows no trailing zeros (12.5, 100), and a date at midnight shows no time;
    // 10/12/2026 is the 10th of December under the day/month order.
    const std::pair<Value, std::string> cases[] = {
        {Value(), ""},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(int64_t{2201010000}), "2201010000"},
        {Value(0.1), "0.1"},
        {Value(cur("12.5")), "12.5"},
        {Value(cur("-0.0001")), "-0.0001"},
        {Value(cur("100")), "100"},
        {Value(date(2026, 12, 10)), "10/12/2026"},
        {Value(date(2026, 12, 10, 9, 5, 0)), "10/12/2026 09:05:00"},
        {Value("it's"), "it's"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.asText(), text);
}

TEST_F(ValueTest, CurrencyTextUsesTheLocaleDecimalSeparator) {
    vb::Locale comma;
    comma.decimalSeparator = ',';
    vb::setCurrentLocale(comma);
    EXPECT_EQ(Value(cur("1234.5")).asText(), "1234,5");
    EXPECT_EQ(Value("12,5").asCurrency(), cur("12.5"));
}

TEST_F(ValueTest, SumsOfDoublesTallyAsCurrency) {
    // As doubles, 0.1 + 0.2 is slightly above 0.3, and rounding to four decimals gives exactly
    // 0.3; 1234.56789 has its fifth decimal 9 round up to give 1234.5679.
    EXPECT_EQ(Value(0.1 + 0.2).asCurrency(), cur("0.3"));
    EXPECT_EQ(Value(1234.56789).asCurrency(), cur("1234.5679"));
}

TEST_F(ValueTest, NumberTextsIgnoreTheCLibraryLocale) {
    const locale_t comma = vb::testing::commaNumericLocale();
    if (!comma) GTEST_SKIP() << "localedef could not make a German locale";
    vb::testing::ScopedThreadLocale scope(comma);
    EXPECT_EQ(Value(0.1 + 0.2).asCurrency(), cur("0.3"));  // a sum as the book hands it over
    EXPECT_EQ(Value("12.5").asDouble(), 12.5);
    // Blanks and the sign are accepted, and 2.5 rounds half to even to 2.
    EXPECT_EQ(Value(" +2.5 ").asLong(), 2);
    EXPECT_EQ(Value(0.25).asText(), "0.25");
    EXPECT_EQ(Value(1e20).asText(), "1E+20");
}

TEST_F(ValueTest, WholeNumbersRoundHalfToEvenAndTrueIsMinusOne) {
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); 2.5001 is past the half
    // and goes to 3.
    EXPECT_EQ(Value(2.5).asLong(), 2);
    EXPECT_EQ(Value(3.5).asLong(), 4);
    EXPECT_EQ(Value(cur("-2.5")).asLong(), -2);
    EXPECT_EQ(Value(cur("2.5001")).asLong(), 3);
    EXPECT_EQ(Value(true).asLong(), -1);
    // 2201010000 is above 2147483647, so the text must be read into 64 bits.
    EXPECT_EQ(Value(" 2201010000 ").asLong(), 2201010000);
}

TEST_F(ValueTest, DatesFromShortDateAndIsoTexts) {
    // Under the day/month order 05/03/2014 is the 5th of March; the ISO text gives the same date.
    EXPECT_EQ(Value("05/03/2014").asDate(), date(2014, 3, 5));
    EXPECT_EQ(Value("2014-03-05 10:00:00").asDate(), date(2014, 3, 5, 10));
    EXPECT_EQ(Value("05/03/2014 10:00:00").asDate(), date(2014, 3, 5, 10));
}

TEST_F(ValueTest, ConversionErrorsCarryTheRuntimeNumbers) {
    // 94 is raised for Null, 13 for a text with no reading (12a, an April 31st, maybe), and 6 for
    // a double beyond the currency's range.
    EXPECT_EQ(errorNumber([] { Value().asCurrency(); }), 94);
    EXPECT_EQ(errorNumber([] { Value().asLong(); }), 94);
    EXPECT_EQ(errorNumber([] { Value("abc").asCurrency(); }), 13);
    EXPECT_EQ(errorNumber([] { Value("12a").asLong(); }), 13);
    EXPECT_EQ(errorNumber([] { Value("31/04/2026").asDate(); }), 13);
    EXPECT_EQ(errorNumber([] { Value(1e300).asCurrency(); }), 6);
    EXPECT_EQ(errorNumber([] { Value("maybe").asBool(); }), 13);
}

TEST_F(ValueTest, DeclaredTypeNames) {
    // Names match without regard to case and with a length in brackets ignored; counter reads as
    // Long, and an empty or unknown name gives no type.
    const std::pair<const char*, std::optional<FieldType>> cases[] = {
        {"TEXT(50)", FieldType::Text},   {"text", FieldType::Text},          {"LONG", FieldType::Long},
        {"INTEGER", FieldType::Long},    {"counter", FieldType::Long},       {"CURRENCY", FieldType::Currency},
        {"DATETIME", FieldType::DateTime}, {"YESNO", FieldType::Boolean},   {"DOUBLE", FieldType::Double},
        {"", std::nullopt},              {"BLOB", std::nullopt},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(fieldTypeFromDeclared(name), type) << name;
}

TEST_F(ValueTest, ValuesAssignedToFieldsTakeTheFieldsType) {
    // Empty or blank text given to a non-text field becomes Null, while for a Text field it stays
    // empty; True given to a Text field becomes the text "True".
    const std::tuple<Value, FieldType, Value> cases[] = {
        {Value(""), FieldType::Currency, Value()},
        {Value("  "), FieldType::Long, Value()},
        {Value(""), FieldType::Text, Value("")},
        {Value("12.50"), FieldType::Currency, Value(cur("12.5"))},
        {Value(0.1), FieldType::Currency, Value(cur("0.1"))},
        {Value("0"), FieldType::Long, Value(int64_t{0})},
        {Value("10/12/2026"), FieldType::DateTime, Value(date(2026, 12, 10))},
        {Value("10/12/2026 17:30:05"), FieldType::DateTime, Value(date(2026, 12, 10, 17, 30, 5))},
        {Value(true), FieldType::Text, Value("True")},
        {Value(int64_t{1}), FieldType::Boolean, Value(true)},
        {Value(cur("150")), FieldType::Text, Value("150")},
        {Value(), FieldType::Long, Value()},
    };
    for (const auto& [in, type, out] : cases) EXPECT_EQ(convertForField(in, type), out) << in.asText();
}

// One buffer takes value after value, as a row's buffer does walk after
// walk: each holds exactly what was last put in, whatever it held before.
TEST_F(ValueTest, AValueHeldInPlaceOfAnotherIsExactlyTheNewOne) {
    const std::string longText(100, 'x');
    // The 100-character text comes first, so the shorter texts after it go into its storage; the
    // steps then cross every type, Null included.
    const std::pair<std::function<void(Value&)>, Value> steps[] = {
        {[&](Value& v) { v.holdText(longText); }, Value(longText)},
        {[](Value& v) { v.holdText("short"); }, Value("short")},
        {[](Value& v) { v.hold(int64_t{7}); }, Value(int64_t{7})},
        {[](Value& v) { v.hold(int64_t{-8}); }, Value(int64_t{-8})},
        {[](Value& v) { v.hold(cur("1.5")); }, Value(cur("1.5"))},
        {[](Value& v) { v.holdText(""); }, Value("")},
        {[](Value& v) { v.hold(std::monostate()); }, Value()},
        {[](Value& v) { v.hold(date(2026, 12, 10)); }, Value(date(2026, 12, 10))},
        {[](Value& v) { v.hold(true); }, Value(true)},
        {[](Value& v) { v.hold(0.25); }, Value(0.25)},
        {[](Value& v) { v.holdText("after a number"); }, Value("after a number")},
    };
    Value held;
    for (const auto& [put, expected] : steps) {
        put(held);
        EXPECT_EQ(held, expected) << expected.asText();
    }
}

TEST_F(ValueTest, ValuesWithoutAReadingInTheFieldsTypeAreRefused) {
    // 3421 is raised for a value with no reading in the field's type: 12/13/2026 has a 13th month
    // under day/month order, and a date is refused for Currency.
    EXPECT_EQ(errorNumber([] { convertForField(Value("abc"), FieldType::Long); }), 3421);
    EXPECT_EQ(errorNumber([] { convertForField(Value("12/13/2026"), FieldType::DateTime); }), 3421);
    EXPECT_EQ(errorNumber([] { convertForField(Value(date(2026, 1, 1)), FieldType::Currency); }), 3421);
}

}  // namespace
}  // namespace jet
