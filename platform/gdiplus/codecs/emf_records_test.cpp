// What MakeEmfSafeForLibemf2svg changes in the copy of a metafile handed to
// libemf2svg, record by record: each row plants one fault in a metafile that
// libEMF wrote and reads back the bytes that must change, and the bytes that
// must stay, where the check alone decides.
#include "platform/gdiplus/codecs/emf_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/testing/fault_inputs.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"

namespace gdiplus::codecs {
namespace {

using emf_testing::EmfWithText;
using emf_testing::RecordAt;
using emf_testing::WithRecordBeforeEof;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kExtTextOutA = 83, kExtTextOutW = 84, kPolyTextOutA = 96, kSmallTextOut = 108,
                        kRealizePalette = 52, kExtCreateFont = 82, kCreateBrush = 39;

std::uint32_t U32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
void SetU32(Bytes& bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A record of `type` of `size` bytes, its fields from byte 8 on zero but
// those given (offset, value).
Bytes Record(std::uint32_t type, std::uint32_t size, std::vector<std::pair<std::size_t, std::uint32_t>> fields = {}) {
    Bytes record(size, 0);
    SetU32(record, 0, type);
    SetU32(record, 4, size);
    for (auto [at, value] : fields) SetU32(record, at, value);
    return record;
}

// The characters of the first text record's run: 1 byte each for
// EXTTEXTOUTA, 2 for EXTTEXTOUTW.
std::string RunOf(const Bytes& emf, std::uint32_t type) {
    const std::size_t at = RecordAt(emf, type);
    const std::uint32_t characters = U32(emf, at + 44), offset = U32(emf, at + 48);
    const std::size_t width = type == kExtTextOutW ? 2 : 1;
    std::string run;
    for (std::size_t i = 0; i < characters; ++i) {
        const std::uint8_t* c = emf.data() + at + offset + i * width;
        run += width == 2 && c[1] != 0 ? '?' : static_cast<char>(c[0]);
    }
    return run;
}

// The font record's face name as 1-byte characters, up to its NUL.
std::string FaceOf(const Bytes& emf) {
    const std::size_t at = RecordAt(emf, kExtCreateFont) + 40;
    std::string face;
    for (std::size_t i = 0; i < 32 && (emf[at + i * 2] || emf[at + i * 2 + 1]); ++i)
        face += static_cast<char>(emf[at + i * 2]);
    return face;
}

struct SafeRow {
    const char* what;
    std::function<Bytes()> make;        // the metafile with its fault
    std::function<void(const Bytes&)> expect;  // checks the copy after MakeEmfSafeForLibemf2svg
};

const Bytes kText = EmfWithText(20);

constexpr const char* kEmfTarget = "platform_gdiplus_emf_fuzz";


const SafeRow kRows[] = {
    {"a description that does not end in its NULs",
     [] {
         Bytes emf = kText;
         SetU32(emf, 60, 4);    // four characters
         SetU32(emf, 64, 100);  // at the header's last 8 bytes
         for (int i = 0; i < 4; ++i) emf[100 + i * 2] = 'a', emf[101 + i * 2] = 0;
         return emf;
     },
     [](const Bytes& emf) {
         EXPECT_EQ(U32(emf, 60), 0u);
         EXPECT_EQ(U32(emf, 64), 0u);
     }},
    {"a description that ends in its two NULs stays",
     [] {
         Bytes emf = kText;
         SetU32(emf, 60, 4);
         SetU32(emf, 64, 100);
         emf[100] = 'a', emf[101] = 0, emf[102] = emf[103] = 0, emf[104] = 'b', emf[105] = 0, emf[106] = emf[107] = 0;
         return emf;
     },
     [](const Bytes& emf) {
         EXPECT_EQ(U32(emf, 60), 4u);
         EXPECT_EQ(U32(emf, 64), 100u);
     }},
    {"a text record shorter than its run",
     [] { return WithRecordBeforeEof(kText, Record(kExtTextOutA, 72)); },
     [](const Bytes& emf) { EXPECT_EQ(U32(emf, U32(emf, 48) - 20 - 72), kRealizePalette); }},
    {"a poly-text record shorter than its count of runs",
     [] { return WithRecordBeforeEof(kText, Record(kPolyTextOutA, 36)); },
     [](const Bytes& emf) { EXPECT_EQ(U32(emf, U32(emf, 48) - 20 - 36), kRealizePalette); }},
    {"a small-text record",
     [] { return WithRecordBeforeEof(kText, Record(kSmallTextOut, 48, {{24, 4}})); },
     [](const Bytes& emf) { EXPECT_EQ(U32(emf, U32(emf, 48) - 20 - 48), kRealizePalette); }},
    {"a run whose characters lie past its record",
     [] { return WithRecordBeforeEof(kText, Record(kExtTextOutA, 84, {{44, 10}, {48, 76}})); },
     [](const Bytes& emf) {
         const std::size_t at = U32(emf, 48) - 20 - 84;
         EXPECT_EQ(U32(emf, at), kExtTextOutA);
         EXPECT_EQ(U32(emf, at + 44), 0u) << "no characters";
     }},
    {"a run whose spacing lies past its record",
     [] { return WithRecordBeforeEof(kText, Record(kExtTextOutA, 84, {{44, 4}, {48, 76}, {72, 80}})); },
     [](const Bytes& emf) { EXPECT_EQ(U32(emf, U32(emf, 48) - 20 - 84 + 44), 0u); }},
    {"a run inside its record stays",
     [] { return WithRecordBeforeEof(kText, Record(kExtTextOutA, 96, {{44, 4}, {48, 76}, {72, 80}})); },
     [](const Bytes& emf) { EXPECT_EQ(U32(emf, U32(emf, 48) - 20 - 96 + 44), 4u); }},
    {"a run of glyph indices",
     [] {
         Bytes emf = kText;
         const std::size_t at = RecordAt(emf, kExtTextOutA);
         SetU32(emf, at + 52, U32(emf, at + 52) | 0x10);
         return emf;
     },
     [](const Bytes& emf) {
         const std::size_t at = RecordAt(emf, kExtTextOutA);
         EXPECT_EQ(U32(emf, at + 44), 0u);
         EXPECT_EQ(U32(emf, at + 52) & 0x10, 0u);
     }},
    {"markup in a run of 1-byte characters",
     [] { return EmfWithText(20, "Liberation Sans", "a]]><style>&\"'\x01z"); },
     [](const Bytes& emf) { EXPECT_EQ(RunOf(emf, kExtTextOutA), "a    style     z"); }},
    {"markup in a run of UTF-16 characters",
     [] { return EmfWithText(20, "Liberation Sans", "a]]><image href=\"x\"/>\x1Fz", true); },
     [](const Bytes& emf) { EXPECT_EQ(RunOf(emf, kExtTextOutW), "a    image href= x /  z"); }},
    {"half a surrogate pair, and a whole one",
     [] {
         Bytes emf = EmfWithText(20, "Liberation Sans", "abcd", true);
         const std::size_t at = RecordAt(emf, kExtTextOutW);
         std::uint8_t* run = emf.data() + at + U32(emf, at + 48);
         const std::uint8_t units[] = {0x3D, 0xD8, 'b', 0, 0x3D, 0xD8, 0x00, 0xDE};  // a lone high half, b, a pair
         std::memcpy(run, units, sizeof units);
         return emf;
     },
     [](const Bytes& emf) {
         const std::size_t at = RecordAt(emf, kExtTextOutW);
         const std::uint8_t* run = emf.data() + at + U32(emf, at + 48);
         const std::uint8_t units[] = {' ', 0, 'b', 0, 0x3D, 0xD8, 0x00, 0xDE};
         EXPECT_EQ(std::memcmp(run, units, sizeof units), 0);
     }},
    {"markup in a face name",
     [] { return EmfWithText(20, "Sans\" style=\"font:9e9px\"><x"); },
     [](const Bytes& emf) { EXPECT_EQ(FaceOf(emf), "Sans  style= font:9e9px   x"); }},
    {"a face name without its NUL",
     [] {
         Bytes emf = kText;
         const std::size_t at = RecordAt(emf, kExtCreateFont) + 40;
         for (int i = 0; i < 32; ++i) emf[at + i * 2] = 'F', emf[at + i * 2 + 1] = 0;
         return emf;
     },
     [](const Bytes& emf) { EXPECT_EQ(FaceOf(emf), std::string(31, 'F')); }},
    {"an object index beyond the header's handle count",
     [] {
         Bytes emf = WithRecordBeforeEof(kText, Record(kCreateBrush, 24, {{8, 11}}));
         emf[56] = 4, emf[57] = 0;
         return emf;
     },
     [](const Bytes& emf) { EXPECT_EQ(emf[56] | emf[57] << 8, 12); }},
    {"a stock object is no index",
     [] {
         Bytes emf = WithRecordBeforeEof(kText, Record(kCreateBrush, 24, {{8, 11}}));
         emf = WithRecordBeforeEof(emf, Record(37, 12, {{8, 0x80000005}}));
         emf[56] = 4, emf[57] = 0;
         return emf;
     },
     [](const Bytes& emf) { EXPECT_EQ(emf[56] | emf[57] << 8, 12); }},
};

TEST(EmfRecords, TheCopyHandedToLibemf2svgLeavesOutWhatItCannotReadSafely) {
    ASSERT_FALSE(kText.empty());
    for (const SafeRow& row : kRows) {
        SCOPED_TRACE(row.what);
        Bytes emf = row.make();
        EmfHeader header;
        ASSERT_TRUE(ReadEmf(emf, header)) << "the fault lies in a metafile whose records hold together";
        MakeEmfSafeForLibemf2svg(emf);
        row.expect(emf);
    }
}

// The bytes of the fields each kind of record has before its counted parts,
// as the format defines them; libemf2svg reads them all whatever the
// record's size says (a font record of 16 bytes had it read the LOGFONTW
// past the end of the file). The kinds without fields are their 8 bytes of
// type and size: SAVEDC, which nearly every metafile holds, among them.
struct FixedFields {
    std::uint32_t type, bytes;
};
const FixedFields kFixedFields[] = {
    {28, 8},  {33, 8},  {52, 8},   {59, 8},   {60, 8},   {61, 8},   {65, 8},   {66, 8},   {68, 8},
    {2, 28},  {3, 28},  {4, 28},   {5, 28},   {6, 28},   {7, 32},   {8, 32},   {9, 16},   {10, 16},  {11, 16},
    {12, 16}, {13, 16}, {15, 20},  {16, 12},  {17, 12},  {18, 12},  {19, 12},  {20, 12},  {21, 12},  {22, 12},
    {23, 32}, {24, 12}, {25, 12},  {26, 16},  {27, 16},  {29, 24},  {30, 24},  {31, 24},  {32, 24},  {34, 12},
    {35, 32}, {36, 36}, {37, 12},  {38, 28},  {39, 24},  {40, 12},  {41, 28},  {42, 24},  {43, 24},  {44, 32},
    {45, 40}, {46, 40}, {47, 40},  {48, 12},  {49, 16},  {50, 20},  {51, 16},  {53, 24},  {54, 16},  {55, 40},
    {56, 28}, {57, 12}, {58, 12},  {62, 24},  {63, 24},  {64, 24},  {67, 12},  {70, 12},  {71, 32},  {72, 40},
    {73, 28}, {74, 28}, {75, 16},  {76, 100}, {77, 108}, {78, 128}, {79, 140}, {80, 76},  {81, 80},  {82, 104},
    {83, 76}, {84, 76}, {85, 28},  {86, 28},  {87, 28},  {88, 28},  {89, 28},  {90, 32},  {91, 32},  {92, 28},
    {93, 32}, {94, 32}, {95, 52},  {96, 40},  {97, 40},  {98, 12},  {99, 340}, {100, 12}, {101, 12}, {102, 12},
    {103, 28}, {104, 48}, {105, 16}, {106, 16}, {109, 16}, {110, 20}, {111, 24}, {112, 20}, {113, 20}, {114, 108},
    {115, 12}, {116, 108}, {118, 36}, {120, 16}, {121, 24}, {122, 608},
};

// Where the record of `size` bytes put before EMR_EOF starts in the copy.
std::size_t RecordBeforeEof(const Bytes& emf, std::uint32_t size) { return U32(emf, 48) - 20 - size; }

TEST(EmfRecords, ARecordShorterThanTheFixedFieldsOfItsKindIsRefusedOrDrawsNothing) {
    ASSERT_FALSE(kText.empty());
    for (const auto [type, bytes] : kFixedFields) {
        SCOPED_TRACE("record type " + std::to_string(type) + " of " + std::to_string(bytes) + " bytes");
        // Whole: read, and handed on as it is.
        Bytes whole = WithRecordBeforeEof(kText, Record(type, bytes));
        EmfHeader header;
        ASSERT_TRUE(ReadEmf(whole, header));
        MakeEmfSafeForLibemf2svg(whole);
        EXPECT_EQ(U32(whole, RecordBeforeEof(whole, bytes)), type);
        // No record is shorter than its type and size.
        if (bytes == 8) continue;
        // One word short: refused, or made a record that draws nothing.
        Bytes cut = WithRecordBeforeEof(kText, Record(type, bytes - 4));
        if (!ReadEmf(cut, header)) continue;
        MakeEmfSafeForLibemf2svg(cut);
        EXPECT_EQ(U32(cut, RecordBeforeEof(cut, bytes - 4)), kRealizePalette) << "read, and handed on";
    }
}

// The inputs of the reads past the file the EMF fuzz target found in
// libemf2svg, as committed with the fuzz corpus: refused before libemf2svg
// sees them. Here is where such a read shows every time; the library is not
// built with the sanitizer, which sees its reads only when they fault.
TEST(EmfRecords, TheFuzzTargetsReproducersAreRefused) {
    for (const char* name : {"font-record-of-16-bytes.emf", "brush-record-of-12-bytes.emf"}) {
        SCOPED_TRACE(name);
        const Bytes emf = files::testing::FaultInputBytes(kEmfTarget, name);
        ASSERT_TRUE(LooksLikeEmf(emf));
        EmfHeader header;
        EXPECT_FALSE(ReadEmf(emf, header));
    }
}

// The committed inputs whose text or face name wrote markup into the SVG
// librsvg draws (styles of a giant font, a line dashed across a billion
// pixels, an image read from a file): read, and in the copy handed to
// libemf2svg each markup character is a space. The renderer's later checks
// refuse such a document too, so the fuzz gate alone passes these files with
// the blanking taken out; this is where its loss shows.
TEST(EmfRecords, TheFuzzTargetsMarkupInTextAndFaceNamesIsBlanked) {
    const struct {
        const char* name;
        std::uint32_t textRecord;  // 0: the face name is read
        const char* safe;
    } rows[] = {
        {"text-that-closes-its-cdata-and-opens-a-style-element.emf", kExtTextOutA,
         "    /text  style text{font-size:99999999px} /style  text  ![CDATA[Bill"},
        {"utf16-text-with-a-style-attribute-of-a-giant-font.emf", kExtTextOutW,
         "    /text  text style= font-size:99999999px   ![CDATA[Bill"},
        {"text-that-draws-a-dashed-line-across-a-billion-pixels.emf", kExtTextOutA,
         "    /text  path d= M0 9H1e9  stroke= red  stroke-dasharray= 1 /  text  ![CDATA["},
        {"text-with-an-image-from-a-file.emf", kExtTextOutA,
         "    /text  image href= file:///etc/hostname  width= 9  height= 9 /  text  ![CDATA["},
        {"face-name-with-a-style-attribute.emf", 0, "x  style= font-size:99999999px"},
        {"face-name-with-a-style-attribute.emf", kExtTextOutA, "Bill"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes emf = files::testing::FaultInputBytes(kEmfTarget, row.name);
        EmfHeader header;
        ASSERT_TRUE(ReadEmf(emf, header));
        MakeEmfSafeForLibemf2svg(emf);
        EXPECT_EQ(row.textRecord ? RunOf(emf, row.textRecord) : FaceOf(emf), row.safe);
    }
}

}  // namespace
}  // namespace gdiplus::codecs
