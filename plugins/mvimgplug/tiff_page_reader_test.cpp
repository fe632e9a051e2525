// TIFF pages of every common kind, written here with libtiff, as the plug-in
// decodes them: with an ICC profile (this binary runs under ASan, where a read
// of freed memory fails the test), associated alpha, CMYK with black, CIELab,
// BigTIFF, 12 and 16 bits, floating point with a predictor, and a page whose
// header claims more than the file can hold.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/cie_reference_test_support.h"
#include "plugins/mvimgplug/mvimgplug.h"
#include "plugins/mvimgplug/testing/plugin_test_support.h"

namespace mvimgplug::testing {
namespace {

// Image types of the plug-in's bitmaps.
constexpr int32_t kStandard = 1;
constexpr int32_t kUint16 = 2;
constexpr int32_t kFloat = 6;
constexpr int32_t kRgb16 = 9;
constexpr int32_t kRgba16 = 10;
constexpr int32_t kRgbFloat = 11;

// 6 x 4 pixels keep every value of Red, Green and Blue below 256: Red reaches 170 at x = 5, Green
// 160 at y = 3, Blue 150 at (5, 3).
constexpr uint32_t kWidth = 6;
constexpr uint32_t kHeight = 4;

// A profile header of the right shape (size, signature "acsp") and no tags:
// the reader copies it whatever it says.
std::vector<uint8_t> IccProfile() {
    // The 132 bytes are the header alone, zeroed. The size field is big-endian, so setting only
    // its lowest byte, at index 3, makes it read 132. The four-character codes go at their header
    // offsets, with "acsp" as the signature.
    std::vector<uint8_t> profile(132, 0);
    profile[3] = 132;
    std::memcpy(&profile[12], "mntr", 4);
    std::memcpy(&profile[16], "RGB ", 4);
    std::memcpy(&profile[20], "XYZ ", 4);
    std::memcpy(&profile[36], "acsp", 4);
    return profile;
}

// One page to write. The defaults make an 8-bit RGB page, deflate-compressed and contiguous, with
// no predictor, InkSet, ExtraSamples or ICC profile. Each case changes only what it tests, and
// `sample` must be set before Write.
struct Page {
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t samples = 3;
    uint16_t bits = 8;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t compression = COMPRESSION_ADOBE_DEFLATE;
    uint16_t predictor = PREDICTOR_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t extra = 0xFFFF;  // the ExtraSamples value; none when 0xFFFF
    bool icc = false;
    bool bigTiff = false;
    // 0 writes no InkSet tag, as Write skips it.
    uint16_t inkSet = 0;
    // Sample s of pixel (x, y) as raw bytes of the sample's width.
    std::function<std::vector<uint8_t>(uint32_t x, uint32_t y, uint32_t s)> sample;
};

// Writes `page` at `path` as one kWidth x kHeight directory in strips of two rows, so the 4 rows
// make two strips that a reader must join. Every page also gets an ImageDescription, which the
// load test counts as metadata. Being void, Write may use ASSERT_*, which returns from it on
// failure.
void Write(const std::string& path, const Page& page) {
    // libtiff's mode "w8" writes BigTIFF and "w" writes classic TIFF.
    TIFF* tiff = TIFFOpen(path.c_str(), page.bigTiff ? "w8" : "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, page.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    // The Predictor tag is written only when asked for, so default pages carry none.
    if (page.predictor != PREDICTOR_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, page.predictor);
    if (page.inkSet != 0) TIFFSetField(tiff, TIFFTAG_INKSET, page.inkSet);
    if (page.extra != 0xFFFF) {
        uint16_t extra = page.extra;
        // ExtraSamples takes a count and a pointer to that many values. These pages have at most
        // one extra sample, the last one.
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (page.icc) {
        std::vector<uint8_t> profile = IccProfile();
        // The length goes in as uint32_t, the type libtiff reads for this tag's count.
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()), profile.data());
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, "receipt");
    const bool separate = page.planar == PLANARCONFIG_SEPARATE;
    // A contiguous page takes one pass, with all samples of a pixel side by side. A separate page
    // takes one pass per sample, and each plane's rows are written with that plane's index as
    // TIFFWriteScanline's last argument.
    for (uint16_t plane = 0; plane < (separate ? page.samples : 1); ++plane) {
        for (uint32_t y = 0; y < kHeight; ++y) {
            std::vector<uint8_t> row;
            // Samples narrower than a byte are packed, most significant bit first.
            uint32_t bitsInRow = 0;
            for (uint32_t x = 0; x < kWidth; ++x) {
                // The samples taken are [plane, plane + 1) for a separate plane and [0, samples)
                // otherwise.
                for (uint16_t s = separate ? plane : 0; s < (separate ? plane + 1 : page.samples); ++s) {
                    const std::vector<uint8_t> bytes = page.sample(x, y, s);
                    // Whole-byte widths copy the bytes exactly as `sample` returns them.
                    if (page.bits % 8 == 0) {
                        row.insert(row.end(), bytes.begin(), bytes.end());
                        continue;
                    }
                    // Narrow widths read the value from the first two bytes, high byte first as
                    // Twelve gives them, and emit its `bits` low bits from the top down. bitsInRow
                    // restarts for each row, so every row begins on a byte boundary. At 12 bits a
                    // pixel takes 1.5 bytes, and a row of 6 fills exactly 9.
                    const uint32_t value = bytes[0] << 8 | bytes[1];
                    for (int b = page.bits - 1; b >= 0; --b, ++bitsInRow) {
                        // A fresh zero byte starts each time the count reaches a byte boundary.
                        // The bit then lands at position 7 - bitsInRow % 8 of that last byte.
                        if (bitsInRow % 8 == 0) row.push_back(0);
                        row.back() |= static_cast<uint8_t>(((value >> b) & 1) << (7 - bitsInRow % 8));
                    }
                }
            }
            // TIFFWriteScanline returns 1 on success. Rows go in order y = 0, 1, ..., which
            // compressed pages need.
            ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, plane), 1);
        }
    }
    TIFFClose(tiff);
}

// Keeps only the low 8 bits of v.
std::vector<uint8_t> Byte(uint32_t v) { return {static_cast<uint8_t>(v)}; }
// Low byte first. The expected 16-bit pixels are built in this order, and the Lab test reads words
// back in it.
std::vector<uint8_t> Word(uint32_t v) {
    const auto w = static_cast<uint16_t>(v);
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)};
}
// A 12-bit value for the packing above (high byte first).
std::vector<uint8_t> Twelve(uint32_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
// The double's own bytes in memory order, for 64-bit float samples.
std::vector<uint8_t> Double(double v) {
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

// The picture of every case: x and y give the colour.
uint32_t Red(uint32_t x, uint32_t) { return 30 * x + 20; }
uint32_t Green(uint32_t, uint32_t y) { return 50 * y + 10; }
uint32_t Blue(uint32_t x, uint32_t y) { return 10 * x + 20 * y + 40; }

// What a page must become: the plug-in's image type, bits per pixel and each pixel's bytes. The
// tolerance defaults to 0, an exact match.
struct Expected {
    int32_t type;
    uint32_t bpp;
    // Bytes of pixel (x, y) in the bitmap as the plug-in hands it out.
    std::function<std::vector<uint8_t>(uint32_t x, uint32_t y)> pixel;
    // Largest difference of any byte (un-premultiplying rounds).
    int tolerance = 0;
};

struct Case {
    const char* name;
    Page page;
    Expected expected;
};

// A 24-bit bitmap pixel holds blue, green, red in that order, so the page's RGB samples are
// reversed here.
std::vector<uint8_t> Bgr(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(Blue(x, y)), static_cast<uint8_t>(Green(x, y)), static_cast<uint8_t>(Red(x, y))};
}

// Multiplying by 257 spreads an 8-bit value over 16 bits exactly (255 * 257 = 65535, 20 * 257 =
// 5140), so the 16-bit cases expect the same picture at full scale. Unlike Bgr, the words go red
// first.
std::vector<uint8_t> Rgb16(uint32_t x, uint32_t y) {
    std::vector<uint8_t> out;
    for (uint32_t v : {Red(x, y) * 257, Green(x, y) * 257, Blue(x, y) * 257}) {
        const std::vector<uint8_t> w = Word(v);
        out.insert(out.end(), w.begin(), w.end());
    }
    return out;
}

// Each block builds one Page and may push several cases, changing it between pushes, so a later
// case inherits the earlier settings. The BigTIFF and planar cases keep the first case's ICC
// profile, and the unspecified-extra case keeps the varying fourth sample.
std::vector<Case> Cases() {
    // Sample 0 is red and 1 is green; any other index gives blue.
    auto rgb8 = [](uint32_t x, uint32_t y, uint32_t s) { return Byte(s == 0 ? Red(x, y) : s == 1 ? Green(x, y) : Blue(x, y)); };
    std::vector<Case> cases;
    {
        Page p;
        p.icc = true;
        p.sample = rgb8;
        cases.push_back({"rgb8-deflate-icc", p, {kStandard, 24, Bgr}});
        p.bigTiff = true;
        cases.push_back({"rgb8-bigtiff", p, {kStandard, 24, Bgr}});
        // BigTIFF is switched off again, so only the second case is BigTIFF.
        p.bigTiff = false;
        p.planar = PLANARCONFIG_SEPARATE;
        p.compression = COMPRESSION_LZW;
        p.predictor = PREDICTOR_HORIZONTAL;
        cases.push_back({"rgb8-planar-lzw-predictor", p, {kStandard, 24, Bgr}});
    }
    {
        // 16-bit RGBA with an ICC profile: what made the library read freed memory.
        Page p;
        p.icc = true;
        p.samples = 4;
        p.bits = 16;
        p.extra = EXTRASAMPLE_UNASSALPHA;
        // Alpha is full (0xFFFF), so no colour changes. The expected 64-bit pixel is Rgb16's three
        // words followed by alpha's two bytes.
        p.sample = [](uint32_t x, uint32_t y, uint32_t s) {
            return Word(s == 3 ? 0xFFFF : (s == 0 ? Red(x, y) : s == 1 ? Green(x, y) : Blue(x, y)) * 257);
        };
        cases.push_back({"rgba16-icc", p, {kRgba16, 64, [](uint32_t x, uint32_t y) {
                             std::vector<uint8_t> out = Rgb16(x, y);
                             out.push_back(0xFF);
                             out.push_back(0xFF);
                             return out;
                         }}});
    }
    {
        // Associated alpha of one half: the colour stored is half the colour meant.
        Page p;
        p.samples = 4;
        p.extra = EXTRASAMPLE_ASSOCALPHA;
        p.sample = [](uint32_t x, uint32_t y, uint32_t s) {
            // Worked example: red 170 at alpha 128 is stored as (170 * 128 + 127) / 255 = 85.
            // Taken back, 85 * 255 / 128 is about 169.3, which is why this case allows a tolerance
            // of 1.
            return Byte(s == 3 ? 128 : ((s == 0 ? Red(x, y) : s == 1 ? Green(x, y) : Blue(x, y)) * 128 + 127) / 255);
        };
        cases.push_back({"rgba8-associated", p, {kStandard, 32, [](uint32_t x, uint32_t y) {
                             std::vector<uint8_t> out = Bgr(x, y);
                             out.push_back(128);
                             return out;
                         }, 1}});
    }
    {
        // Alpha not premultiplied, kept as stored; a fourth sample that is no
        // alpha is left out of the picture.
        Page p;
        p.samples = 4;
        p.extra = EXTRASAMPLE_UNASSALPHA;
        // Alpha varies across the picture, from 0 at (0, 0) to 70 at (5, 3), so a reader that
        // dropped or rescaled it would not match.
        auto alpha = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * 11 + y * 5); };
        p.sample = [rgb8, alpha](uint32_t x, uint32_t y, uint32_t s) {
            return s == 3 ? Byte(alpha(x, y)) : rgb8(x, y, s);
        };
        cases.push_back({"rgba8-unassociated", p, {kStandard, 32, [alpha](uint32_t x, uint32_t y) {
                             std::vector<uint8_t> out = Bgr(x, y);
                             out.push_back(alpha(x, y));
                             return out;
                         }}});
        // The same four samples, now marked Unspecified. The expected bitmap is 24-bit with the
        // colour unchanged.
        p.extra = EXTRASAMPLE_UNSPECIFIED;
        cases.push_back({"rgb8-unspecified-extra", p, {kStandard, 24, Bgr}});
    }
    {
        // CMYK: only K set, so every channel comes out as 255 - K; no alpha.
        Page p;
        p.photometric = PHOTOMETRIC_SEPARATED;
        p.inkSet = INKSET_CMYK;
        p.samples = 4;
        // C, M and Y are 0 and K is 255 - red, so each channel, rendered as 255 - K, gives back
        // red. For example, x = 2 has K = 175 and grey 80.
        p.sample = [](uint32_t x, uint32_t y, uint32_t s) { return Byte(s == 3 ? 255 - Red(x, y) : 0); };
        auto grey = [](uint32_t x, uint32_t y) {
            const auto v = static_cast<uint8_t>(Red(x, y));
            return std::vector<uint8_t>{v, v, v};
        };
        cases.push_back({"cmyk8", p, {kStandard, 24, grey}});
        // The same page at 16 bits: K is (255 - red) * 257, so each channel of the 16-bit RGB
        // bitmap comes out as red * 257. Red does not depend on y, so row 0's value serves every
        // row.
        p.bits = 16;
        p.sample = [](uint32_t x, uint32_t y, uint32_t s) { return Word(s == 3 ? (255 - Red(x, y)) * 257 : 0); };
        cases.push_back({"cmyk16", p, {kRgb16, 48, [](uint32_t x, uint32_t) {
                             std::vector<uint8_t> out;
                             for (int c = 0; c < 3; ++c) {
                                 const std::vector<uint8_t> w = Word(Red(x, 0) * 257);
                                 out.insert(out.end(), w.begin(), w.end());
                             }
                             return out;
                         }}});
    }
    {
        Page p;
        p.photometric = PHOTOMETRIC_MINISBLACK;
        p.samples = 1;
        p.bits = 12;
        p.compression = COMPRESSION_NONE;
        // The samples are red * 16, from 320 to 2720, inside 12 bits' range of 0 to 4095. With no
        // compression, the packed rows are stored exactly as Write made them.
        p.sample = [](uint32_t x, uint32_t y, uint32_t) { return Twelve(Red(x, y) * 16); };
        cases.push_back({"grey12", p, {kUint16, 16, [](uint32_t x, uint32_t y) {
                             // The 12-bit value is rescaled to 16 bits with rounding. At x = 0:
                             // (320 * 65535 + 2047) / 4095 = 5121.
                             return Word((Red(x, y) * 16 * 65535 + 2047) / 4095);
                         }}});
    }
    {
        Page p;
        p.photometric = PHOTOMETRIC_MINISBLACK;
        p.samples = 1;
        p.bits = 64;
        p.sampleFormat = SAMPLEFORMAT_IEEEFP;
        p.predictor = PREDICTOR_FLOATINGPOINT;
        // The values step by 0.25 and 0.5, from 0 to 2.75, all exact in float. So the 64-bit
        // samples, narrowed to the 32-bit float bitmap, can be compared byte for byte.
        p.sample = [](uint32_t x, uint32_t y, uint32_t) { return Double(x * 0.25 + y * 0.5); };
        cases.push_back({"float64-predictor", p, {kFloat, 32, [](uint32_t x, uint32_t y) {
                             const float v = static_cast<float>(x * 0.25 + y * 0.5);
                             std::vector<uint8_t> out(4);
                             std::memcpy(out.data(), &v, 4);
                             return out;
                         }}});
    }
    return cases;
}

// Runs the test below once for each case of Cases().
class TiffPages : public ::testing::TestWithParam<Case> {};

// Checks type, depth and size, then every byte of every pixel within the case's tolerance. A null
// handle, a wrong depth or a wrong size stops the check at once, because the byte walk depends on
// all of them.
void ExpectPixels(MvimgplugHandle bitmap, const Expected& expected) {
    ASSERT_NE(bitmap, 0u);
    EXPECT_EQ(MVIMGPLUG_GetImageType(bitmap), expected.type);
    ASSERT_EQ(MVIMGPLUG_GetBPP(bitmap), expected.bpp);
    ASSERT_EQ(MVIMGPLUG_GetWidth(bitmap), kWidth);
    ASSERT_EQ(MVIMGPLUG_GetHeight(bitmap), kHeight);
    // Bytes per pixel, e.g. 3 for 24 bits and 8 for 64. Each expected pixel must be exactly that
    // long.
    const uint32_t step = expected.bpp / 8;
    for (uint32_t y = 0; y < kHeight; ++y) {
        const std::vector<uint8_t> row = RowOf(bitmap, y);
        for (uint32_t x = 0; x < kWidth; ++x) {
            const std::vector<uint8_t> want = expected.pixel(x, y);
            ASSERT_EQ(want.size(), step);
            for (uint32_t b = 0; b < step; ++b) {
                EXPECT_NEAR(row[x * step + b], want[b], expected.tolerance) << "x " << x << " y " << y << " byte " << b;
            }
        }
    }
}

// Reads each case twice, by whole-file load and as a locked page of the multi-page interface, and
// expects the same pixels both ways.
TEST_P(TiffPages, LoadAndLockGiveTheFilesPixels) {
    ScratchFolder scratch;
    const std::string path = scratch.file(std::string(GetParam().name) + ".tif");
    Write(path, GetParam().page);
    Bitmap loaded(MVIMGPLUG_LoadU(kTiff, U16(path).c_str(), 0));
    ExpectPixels(loaded.get(), GetParam().expected);
    // The file's description comes along as EXIF-main metadata (model 1).
    EXPECT_EQ(MVIMGPLUG_GetMetadataCount(1, loaded.get()), 1u);

    // The multi-page path opens the file itself and passes the handle in. The handles are closed
    // in reverse order at the end.
    const MvimgplugHandle file = MVIMGPLUG_OpenFileU(U16(path).c_str());
    const MvimgplugHandle multi = MVIMGPLUG_OpenMultiBitmapU(kTiff, 0, file);
    ASSERT_NE(multi, 0u);
    const MvimgplugHandle page = MVIMGPLUG_LockPage(multi, 0);
    ExpectPixels(page, GetParam().expected);
    MVIMGPLUG_UnlockPage(multi, page, 1);
    // Once unlocked, the page handle no longer gives a bitmap: its width reads 0.
    EXPECT_EQ(MVIMGPLUG_GetWidth(page), 0u);
    MVIMGPLUG_CloseMultiBitmap(multi, 0);
    MVIMGPLUG_CloseFileHandle(file);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TiffPages, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             // gtest names may hold only letters, digits and underscores, so the
                             // hyphens in case names become underscores.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

TEST(TiffPageKinds, CieLabGreyOfMiddleLightnessIsNeutralSrgbGrey) {
    ScratchFolder scratch;
    const std::string path = scratch.file("lab.tif");
    Page p;
    p.photometric = PHOTOMETRIC_CIELAB;
    // L* 50 (128 of 255), a* = b* = 0: the grey of middle lightness, sRGB about 119.
    p.sample = [](uint32_t, uint32_t, uint32_t s) { return Byte(s == 0 ? 128 : 0); };
    Write(path, p);
    Bitmap loaded(MVIMGPLUG_LoadU(kTiff, U16(path).c_str(), 0));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(MVIMGPLUG_GetBPP(loaded.get()), 24u);
    const std::vector<uint8_t> row = RowOf(loaded.get(), 0);
    // A neutral grey has three equal channels, so their order in the row does not matter here.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(row[c], 119, 1) << c;
}

// L*a*b* of every encoding the reader takes, in the colour the definitions give
// (the same the built-in decoder shows: both go through one conversion).
TEST(TiffPageKinds, LabPagesGiveTheSrgbOfTheirValues) {
    using gdiplus::codecs::testing_support::ReferenceSrgbOfLab;
    struct LabValue {
        double l, a, b;
    };
    // Eight values, cycled over the 24 pixels by (x + y * 6) % 8. They include black, white,
    // middle grey and large positive and negative a* and b*.
    static constexpr LabValue kValues[] = {{0, 0, 0},       {100, 0, 0},         {50, 0, 0},   {53.24, 80.09, 67.2},
                                           {87.73, -86.18, 83.18}, {32.3, 79.19, -107.86}, {75, -20, 30}, {5, -3, 2}};
    struct Encoding {
        const char* name;
        uint16_t photometric, bits;
    };
    for (const Encoding e : {Encoding{"cielab8", PHOTOMETRIC_CIELAB, 8}, Encoding{"cielab16", PHOTOMETRIC_CIELAB, 16},
                             Encoding{"icclab8", PHOTOMETRIC_ICCLAB, 8}}) {
        SCOPED_TRACE(e.name);
        const uint32_t max = e.bits == 8 ? 255 : 65535;
        const bool icc = e.photometric == PHOTOMETRIC_ICCLAB;
        // Stored samples: L* over the range; a*, b* two's complement (16 bits: in 1/256) or offset by half.
        auto stored = [&](uint32_t x, uint32_t y) {
            // The lambda captures `e` by reference, so it stores each value in the current
            // encoding.
            const LabValue& v = kValues[(x + y * kWidth) % std::size(kValues)];
            auto opponent = [&](double o) {
                const double units = e.bits == 8 ? o : o * 256;
                // Example, a* = -86.18 in 8-bit CIELab: lround gives -86, and & 255 makes 170, its
                // two's complement byte. At 16 bits, -22062.08 rounds to -22062 and becomes 43474.
                // ICCLab adds 128 instead: 41.82, which rounds to 42.
                return static_cast<uint32_t>(std::lround(icc ? units + (max + 1) / 2 : units)) & max;
            };
            // L* fills the whole range: 53.24 at 8 bits is stored as lround(135.76) = 136.
            return std::vector<uint32_t>{static_cast<uint32_t>(std::lround(v.l * max / 100)), opponent(v.a),
                                         opponent(v.b)};
        };
        ScratchFolder scratch;
        const std::string path = scratch.file(std::string(e.name) + ".tif");
        Page p;
        p.photometric = e.photometric;
        p.bits = e.bits;
        p.sample = [&](uint32_t x, uint32_t y, uint32_t s) {
            return e.bits == 8 ? Byte(stored(x, y)[s]) : Word(stored(x, y)[s]);
        };
        Write(path, p);
        Bitmap loaded(MVIMGPLUG_LoadU(kTiff, U16(path).c_str(), 0));
        ASSERT_TRUE(loaded);
        ASSERT_EQ(MVIMGPLUG_GetBPP(loaded.get()), e.bits == 8 ? 24u : 48u);
        for (uint32_t y = 0; y < kHeight; ++y) {
            const std::vector<uint8_t> row = RowOf(loaded.get(), y);
            for (uint32_t x = 0; x < kWidth; ++x) {
                const std::vector<uint32_t> v = stored(x, y);
                auto opponent = [&](uint32_t o) {
                    // Decoding undoes the storing. Two's complement values above half the range
                    // are negative (170 - 256 = -86), and ICCLab subtracts the half. The reference
                    // is computed from the stored, rounded values, so quantization adds no error
                    // to the comparison.
                    if (icc) return (static_cast<double>(o) - (max + 1) / 2.0) / (e.bits == 8 ? 1 : 256);
                    const double s = o > max / 2 ? static_cast<double>(o) - (max + 1.0) : static_cast<double>(o);
                    return e.bits == 8 ? s : s / 256;
                };
                const auto want = ReferenceSrgbOfLab(v[0] * 100.0 / max, opponent(v[1]), opponent(v[2]));
                for (uint32_t c = 0; c < 3; ++c) {
                    // 8 bits: blue first; 16 bits: red first, each channel a word.
                    const double got = e.bits == 8 ? row[x * 3 + 2 - c] : (row[x * 6 + 2 * c] | row[x * 6 + 2 * c + 1] << 8) / 257.0;
                    EXPECT_NEAR(got, want[c], 1.0) << "x " << x << " y " << y << " channel " << c;
                }
            }
        }
    }
}

// Premultiplied inks are taken back before they are rendered.
TEST(TiffPageKinds, CmykWithAssociatedAlphaGivesTheColourOfItsInks) {
    using gdiplus::codecs::testing_support::ReferenceRgbOfInks;
    ScratchFolder scratch;
    const std::string path = scratch.file("cmyka.tif");
    Page p;
    p.photometric = PHOTOMETRIC_SEPARATED;
    p.inkSet = INKSET_CMYK;
    // Five samples: C, M, Y, K, then the associated alpha as the extra sample.
    p.samples = 5;
    p.extra = EXTRASAMPLE_ASSOCALPHA;
    // Inks of x / 5 and y / 3 of full coverage at an alpha of 153 (0.6), stored premultiplied.
    auto ink = [](uint32_t x, uint32_t y, uint32_t s) { return s == 0 ? x / 5.0 : s == 1 ? y / 3.0 : s == 2 ? 0.5 : 0.2; };
    p.sample = [&](uint32_t x, uint32_t y, uint32_t s) {
        // Example: yellow's 0.5 * 153 = 76.5 rounds to 77, and 77 / 153 is about 0.503. The
        // tolerance in the check below has to absorb such rounding.
        return Byte(s == 4 ? 153 : static_cast<uint32_t>(std::lround(ink(x, y, s) * 153)));
    };
    Write(path, p);
    Bitmap loaded(MVIMGPLUG_LoadU(kTiff, U16(path).c_str(), 0));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(MVIMGPLUG_GetBPP(loaded.get()), 32u);
    for (uint32_t y = 0; y < kHeight; ++y) {
        const std::vector<uint8_t> row = RowOf(loaded.get(), y);
        for (uint32_t x = 0; x < kWidth; ++x) {
            // The reference gets the unpremultiplied inks, so the bitmap matches it when the
            // reader takes alpha out before rendering. Alpha itself must stay 153.
            const auto want = ReferenceRgbOfInks(ink(x, y, 0), ink(x, y, 1), ink(x, y, 2), ink(x, y, 3));
            EXPECT_EQ(row[x * 4 + 3], 153);
            // Index 2 - c picks red for c = 0, since a 32-bit pixel is blue, green, red, alpha.
            for (uint32_t c = 0; c < 3; ++c) EXPECT_NEAR(row[x * 4 + 2 - c], want[c], 1) << x << " " << y << " " << c;
        }
    }
}

TEST(TiffPageKinds, APageClaimingMoreThanItsFileCanHoldIsRefusedAtOnce) {
    ScratchFolder scratch;
    const std::string path = scratch.file("claims.tif");
    // 60000 x 60000 RGB (10 GB) in a few hundred bytes; and 4000 x 4000 (48 MB), under
    // every ceiling but far beyond what a file this small can hold.
    for (uint32_t side : {60000u, 4000u}) {
        // Both sizes use the same path, and "w" replaces the file each time.
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        // One strip covers the whole page, but only row 0 is written to it, so the file holds far
        // fewer rows than its tags claim.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
        std::vector<uint8_t> row(side * 3, 0);
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), 0, 0), 1);
        TIFFClose(tiff);
        const auto start = std::chrono::steady_clock::now();
        // A null handle alone would also pass after a long decode. The time limit checks that the
        // refusal comes before any such work.
        EXPECT_EQ(MVIMGPLUG_LoadU(kTiff, U16(path).c_str(), 0), 0u) << side;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << side;
    }
}

TEST(TiffPageKinds, APalettePageOfAMultiPageFileIsOpaque) {
    ScratchFolder scratch;
    const std::string path = scratch.file("palette.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    std::vector<uint16_t> red(16), green(16), blue(16);
    // Only red is set, rising by 4369 per entry so that entry 15 reaches 65535. Green and blue
    // stay 0.
    for (int i = 0; i < 16; ++i) red[i] = static_cast<uint16_t>(i * 4369);
    for (int page = 0; page < 2; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 4);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        // Each pass marks its page as one of a multi-page file, and TIFFWriteDirectory closes it,
        // so the second pass writes a second directory.
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // Four 4-bit pixels, two per byte: indices 0, 15, 5 and 10.
        const uint8_t row[2] = {0x0F, 0x5A};
        // libtiff takes a non-const buffer, hence the cast.
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(row), 0, 0);
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    const MvimgplugHandle file = MVIMGPLUG_OpenFileU(U16(path).c_str());
    const MvimgplugHandle multi = MVIMGPLUG_OpenMultiBitmapU(kTiff, 0, file);
    ASSERT_EQ(MVIMGPLUG_GetPageCount(multi), 2);
    // The second page (index 1) is locked, so the reader must find a page other than the first.
    const MvimgplugHandle page = MVIMGPLUG_LockPage(multi, 1);
    ASSERT_NE(page, 0u);
    // A 4-bit palette page stays 4 bits with its palette, and its row's bytes come back as
    // written.
    EXPECT_EQ(MVIMGPLUG_GetBPP(page), 4u);
    EXPECT_EQ(MVIMGPLUG_IsTransparent(page), 0);
    EXPECT_EQ(RowOf(page, 0), (std::vector<uint8_t>{0x0F, 0x5A}));
    const uint8_t* palette = MVIMGPLUG_GetPalette(page);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette[4 * 15 + 2], 255);  // red of entry 15
    MVIMGPLUG_UnlockPage(multi, page, 0);
    MVIMGPLUG_CloseMultiBitmap(multi, 0);
    MVIMGPLUG_CloseFileHandle(file);
}

}  // namespace
}  // namespace mvimgplug::testing
