// The first page of a file of several: told by its directory when the file is
// loaded, its pixels decoded when they are first used, never when another
// page is selected first.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/tiff_codec.h"
#include "platform/gdiplus/file_io.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

class TiffFirstPageTest : public CodecTest {
protected:
    ScratchFolder folder_;
};

constexpr std::uint32_t kSide = 64;
// The TIFF tag of an image's description, a text property item.
constexpr PROPID kDescription = 0x010E;

// Two grey pages of kSide x kSide written by libtiff, the first LZW
// compressed, the second not; the first page's compressed samples are then
// overwritten with bytes no LZW stream holds.
std::vector<std::uint8_t> TwoPagesFirstUndecodable(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    if (!tiff) return {};
    for (int page = 0; page < 2; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, page == 0 ? COMPRESSION_LZW : COMPRESSION_NONE);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        std::vector<std::uint8_t> row(kSide);
        for (std::uint32_t y = 0; y < kSide; ++y) {
            for (std::uint32_t x = 0; x < kSide; ++x) row[x] = static_cast<std::uint8_t>(x * 3 + y + page * 100);
            TIFFWriteScanline(tiff, row.data(), y, 0);
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(tiff, nullptr);
    if (!tiff) return {};
    const std::uint64_t offset = TIFFGetStrileOffset(tiff, 0), count = TIFFGetStrileByteCount(tiff, 0);
    TIFFClose(tiff);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), Ok);
    EXPECT_LE(offset + count, bytes.size());
    if (offset + count > bytes.size()) return {};
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, std::uint8_t{0xFF});
    return bytes;
}

// A file whose first page's samples cannot be decoded is loaded by its
// directories, and its second page is read as ever; the first page answers
// the failure of its decode to every member that wants its pixels, never
// pixels it does not have.
TEST_F(TiffFirstPageTest, AFirstPageThatCannotBeDecodedFailsWhereItsPixelsAreUsed) {
    const std::vector<std::uint8_t> file = TwoPagesFirstUndecodable(folder_ / "two.tif");
    ASSERT_FALSE(file.empty());

    {
        std::unique_ptr<Image> image;
        ASSERT_EQ(Decode(file, image), Ok);
        EXPECT_EQ(image->GetFrameCount(FrameDimensionPage), 2u);
        EXPECT_EQ(image->GetWidth(), kSide);
        EXPECT_EQ(image->GetPixelFormat(), PixelFormat8bppIndexed);
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, 1), Ok);
        ARGB pixel = 0;
        ASSERT_EQ(AsBitmap(*image).GetPixel(5, 2, pixel), Ok);
        EXPECT_EQ(pixel, MakeARGB(0xFF, 117, 117, 117));
        EXPECT_NE(image->SelectActiveFrame(FrameDimensionPage, 0), Ok);
    }

    struct Use {
        const char* name;
        std::function<Status(Bitmap&)> run;
    };
    std::vector<std::uint8_t> buffer(kSide * kSide * 4);
    const Rect all{0, 0, static_cast<std::int32_t>(kSide), static_cast<std::int32_t>(kSide)};
    const std::vector<Use> uses = {
        {"GetPixel", [](Bitmap& b) { ARGB c = 0; return b.GetPixel(0, 0, c); }},
        {"SetPixel", [](Bitmap& b) { return b.SetPixel(0, 0, 0xFF000000); }},
        {"CopyPixels", [&](Bitmap& b) { return b.CopyPixels(all, PixelFormat32bppARGB, kSide * 4, buffer.data()); }},
        {"WritePixels", [&](Bitmap& b) { return b.WritePixels(all, PixelFormat32bppARGB, kSide * 4, buffer.data()); }},
        {"LockBits", [&](Bitmap& b) { BitmapData d{}; return b.LockBits(all, ImageLockModeRead, PixelFormat8bppIndexed, d); }},
        {"Clone", [](Bitmap& b) { std::unique_ptr<Image> c; return b.Clone(c); }},
        {"CloneArea", [&](Bitmap& b) { std::unique_ptr<Bitmap> c; return b.CloneArea(all, PixelFormatDontCare, c); }},
        {"GetThumbnailImage", [](Bitmap& b) { std::unique_ptr<Image> t; return b.GetThumbnailImage(8, 8, t); }},
        {"RotateFlip", [](Bitmap& b) { return b.RotateFlip(Rotate90FlipNone); }},
        {"Save", [](Bitmap& b) { std::vector<std::uint8_t> out; return b.Save(out, kTiffCodec.clsid); }},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.name);
        std::unique_ptr<Image> image;
        ASSERT_EQ(Decode(file, image), Ok);
        EXPECT_NE(use.run(AsBitmap(*image)), Ok);
        EXPECT_EQ(image->GetWidth(), kSide);
    }
}

// What a first page answers before its pixels are decoded is what it
// answers after, changes made to it in between stay, and its pixels are the
// page's, for each kind of page.
TEST_F(TiffFirstPageTest, AFirstPageAnswersAsItDidWhenItWasDecodedAtOnce) {
    const PixelFormat formats[] = {PixelFormat1bppIndexed, PixelFormat8bppIndexed, PixelFormat24bppRGB,
                                   PixelFormat32bppARGB};
    for (const PixelFormat format : formats) {
        SCOPED_TRACE(format);
        auto first = Pattern(23, 17, format, true);
        ASSERT_EQ(first->SetResolution(150, 300), Ok);
        auto second = Pattern(5, 9, PixelFormat24bppRGB);
        const auto path = folder_ / "pages.tif";
        const EncoderParameters start = {EncoderParameter::Long(EncoderSaveFlag, EncoderValueMultiFrame),
                                         EncoderParameter::Long(EncoderCompression, EncoderValueCompressionLZW)};
        ASSERT_EQ(first->Save(path, kTiffCodec.clsid, &start), Ok);
        ASSERT_EQ(first->SaveAdd(*second, {EncoderParameter::Long(EncoderSaveFlag, EncoderValueLastFrame)}), Ok);

        std::unique_ptr<Image> image;
        ASSERT_EQ(Image::FromFile(path, false, image), Ok);
        ASSERT_EQ(image->GetFrameCount(FrameDimensionPage), 2u);
        const std::uint32_t width = image->GetWidth(), height = image->GetHeight();
        const PixelFormat pixelFormat = image->GetPixelFormat();
        ColorPalette palette;
        ASSERT_EQ(image->GetPalette(palette), Ok);
        const float dpi = image->GetHorizontalResolution();
        const std::vector<PROPID> ids = image->GetPropertyIdList();
        EXPECT_EQ(pixelFormat, format);
        EXPECT_EQ(dpi, 150.0f);
        const PropertyItem note = Item(kDescription, PropertyTagTypeASCII, Ascii("kept"));
        ASSERT_EQ(image->SetPropertyItem(note), Ok);

        EXPECT_EQ(PixelsOf(AsBitmap(*image)), PixelsOf(*first));
        EXPECT_EQ(image->GetWidth(), width);
        EXPECT_EQ(image->GetHeight(), height);
        EXPECT_EQ(image->GetPixelFormat(), pixelFormat);
        ColorPalette after;
        ASSERT_EQ(image->GetPalette(after), Ok);
        EXPECT_EQ(after, palette);
        EXPECT_EQ(image->GetHorizontalResolution(), dpi);
        PropertyItem kept;
        ASSERT_EQ(image->GetPropertyItem(kDescription, kept), Ok);
        EXPECT_EQ(kept, note);
        std::vector<PROPID> withNote = ids;
        if (std::find(withNote.begin(), withNote.end(), kDescription) == withNote.end())
            withNote.push_back(kDescription);
        std::vector<PROPID> now = image->GetPropertyIdList();
        std::sort(withNote.begin(), withNote.end());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, withNote);
    }
}

}  // namespace
}  // namespace gdiplus::codecs
