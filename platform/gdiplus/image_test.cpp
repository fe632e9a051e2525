#include "platform/gdiplus/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>

#include "platform/gdiplus/fake_codec_test_support.h"
#include "platform/gdiplus/test_support.h"

namespace gdiplus {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

class ImageTest : public StartedTest {
protected:
    void SetUp() override {
        ASSERT_EQ(registration_.AddDecoder(FakeCodecInfo(), std::make_shared<FakeDecoder>()), Ok);
    }

    // A three-frame fake file in memory, frame i all of colour i.
    static EncodedBytes ThreeFrames() {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'F', 'A', 'K', 'E'});
        PutU32(*bytes, 3);
        const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (std::uint32_t i = 0; i < 3; ++i) {
            PutU32(*bytes, i + 1);
            PutU32(*bytes, 1);
            for (std::uint32_t x = 0; x <= i; ++x) PutU32(*bytes, colours[i]);
        }
        return bytes;
    }

    ScopedCodecRegistration registration_;
};

TEST_F(ImageTest, ABitmapMadeInMemoryHasOnePage) {
    auto bitmap = MakeBitmap(2, 2, PixelFormat24bppRGB);
    EXPECT_EQ(bitmap->GetFrameDimensionsList(), std::vector<Guid>{FrameDimensionPage});
    EXPECT_EQ(bitmap->GetFrameDimensionsCount(), 1u);
    EXPECT_EQ(bitmap->GetFrameCount(FrameDimensionPage), 1u);
    EXPECT_EQ(bitmap->GetFrameCount(FrameDimensionTime), 0u);
    EXPECT_EQ(bitmap->SelectActiveFrame(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(bitmap->SelectActiveFrame(FrameDimensionPage, 1), InvalidParameter);
    EXPECT_EQ(bitmap->SelectActiveFrame(FrameDimensionTime, 0), InvalidParameter);
    EXPECT_EQ(bitmap->ForceValidation(), Ok);
}

TEST_F(ImageTest, SelectingAFrameShowsItsPixels) {
    std::unique_ptr<Image> image;
    ASSERT_EQ(Image::FromBytes(ThreeFrames(), false, image), Ok);
    EXPECT_EQ(image->GetRawFormat(), kFakeFormat);
    EXPECT_EQ(image->GetFrameDimensionsList(), std::vector<Guid>{FrameDimensionPage});
    EXPECT_EQ(image->GetFrameCount(FrameDimensionPage), 3u);
    EXPECT_EQ(image->GetWidth(), 1u);

    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, 2), Ok);
    auto& bitmap = dynamic_cast<Bitmap&>(*image);
    EXPECT_EQ(bitmap.GetWidth(), 3u);
    EXPECT_EQ(PixelsOf(bitmap), std::vector<ARGB>(3, 0xFF0000FF));
    EXPECT_EQ(image->GetRawFormat(), kFakeFormat);

    EXPECT_EQ(image->SelectActiveFrame(FrameDimensionPage, 3), InvalidParameter);
    EXPECT_EQ(image->SelectActiveFrame(FrameDimensionTime, 0), InvalidParameter);
    EXPECT_EQ(bitmap.GetWidth(), 3u);
}

TEST_F(ImageTest, ReselectingTheShownFrameKeepsItsChanges) {
    std::unique_ptr<Image> image;
    ASSERT_EQ(Image::FromBytes(ThreeFrames(), false, image), Ok);
    auto& bitmap = dynamic_cast<Bitmap&>(*image);
    ASSERT_EQ(bitmap.SetPixel(0, 0, 0xFFFFFFFF), Ok);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(PixelsOf(bitmap), std::vector<ARGB>{0xFFFFFFFF});
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, 1), Ok);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(PixelsOf(bitmap), std::vector<ARGB>{0xFFFF0000});
}

TEST_F(ImageTest, ACloneKeepsTheFrames) {
    std::unique_ptr<Image> image;
    ASSERT_EQ(Image::FromBytes(ThreeFrames(), false, image), Ok);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, 1), Ok);
    std::unique_ptr<Image> clone;
    ASSERT_EQ(image->Clone(clone), Ok);
    EXPECT_EQ(clone->GetWidth(), 2u);
    EXPECT_EQ(clone->GetFrameCount(FrameDimensionPage), 3u);
    ASSERT_EQ(clone->SelectActiveFrame(FrameDimensionPage, 2), Ok);
    EXPECT_EQ(clone->GetWidth(), 3u);
    EXPECT_EQ(image->GetWidth(), 2u);
}

TEST_F(ImageTest, LoadingFailuresSayWhatWentWrong) {
    ScratchFolder folder;
    std::ofstream(folder / "text.fake") << "not an image";
    std::ofstream(folder / "empty.fake");
    std::ofstream(folder / "broken.fake") << "FAKE\x05";
    std::unique_ptr<Image> image;
    EXPECT_EQ(Image::FromFile(folder / "missing.fake", false, image), FileNotFound);
    EXPECT_EQ(Image::FromFile(folder / "text.fake", false, image), UnknownImageFormat);
    EXPECT_EQ(Image::FromFile(folder / "empty.fake", false, image), UnknownImageFormat);
    EXPECT_EQ(Image::FromFile(folder / "broken.fake", false, image), GenericError);  // the decoder's status
    EXPECT_EQ(Image::FromBytes(nullptr, false, image), InvalidParameter);
    EXPECT_EQ(Image::FromBytes(std::make_shared<std::vector<std::uint8_t>>(), false, image), InvalidParameter);
    EXPECT_FALSE(image);
}

// Another program cuts the file while it is being decoded (here between its
// mapping and its decoding): the decoder reads zeroes where the file is gone,
// and the load fails instead of the process ending on the bus error.
TEST_F(ImageTest, AFileCutShortWhileItIsDecodedFailsTheLoadAndEndsNoProcess) {
    ScratchFolder folder;
    std::vector<std::uint8_t> file{'F', 'A', 'K', 'E'};
    const std::uint32_t width = 400000;  // 1.6 MB of pixels: large enough to be mapped
    PutU32(file, 1);
    PutU32(file, width);
    PutU32(file, 1);
    for (std::uint32_t x = 0; x < width; ++x) PutU32(file, 0xFF336699);
    std::ofstream(folder / "page.fake", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    EncodedBytes whole;
    ASSERT_EQ(EncodedBytes::MapFile(folder / "page.fake", whole), Ok);
    ASSERT_TRUE(whole.Mapped());
    std::unique_ptr<Image> image;
    EXPECT_EQ(Image::FromBytes(whole, false, image), Ok);  // the file as it is decodes

    EncodedBytes cut;
    ASSERT_EQ(EncodedBytes::MapFile(folder / "page.fake", cut), Ok);
    fs::resize_file(folder / "page.fake", 65536);
    image.reset();
    EXPECT_EQ(Image::FromBytes(cut, false, image), Win32Error);
    EXPECT_FALSE(image);
    EXPECT_TRUE(cut.CutShort());
    EXPECT_EQ(cut.KeepInMemory(), Win32Error);
}

// A source of frames two pixels wide, frame i all of kLentColours[i], that
// makes each in the pixels lent to it, or fails before or after it began.
constexpr ARGB kLentColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
// What a source that fails once it was lent the pixels leaves in the first.
constexpr ARGB kHalfDrawn = 0x80FFFFFF;

class LendingFrames : public FrameSource {
public:
    enum Mode { kMake, kRefuse, kFailHalfway, kTakeAndDrop, kTakeAndThrow, kDrawAndThrow, kDrawAndRefuse };
    mutable Mode mode = kMake;
    mutable int calls = 0;
    mutable std::optional<std::uint32_t> shownSeen;
    mutable bool lentSeen = false;

    std::vector<Guid> Dimensions() const override { return {FrameDimensionTime}; }
    std::uint32_t FrameCount(const Guid& dimension) const override { return dimension == FrameDimensionTime ? 3 : 0; }
    Status DecodeFrame(const Guid&, std::uint32_t, std::unique_ptr<Bitmap>&) const override { return NotImplemented; }
    Status DecodeFrameIn(const Guid&, std::uint32_t index, std::optional<std::uint32_t> shown,
                         std::unique_ptr<Bitmap>& picture, std::unique_ptr<Bitmap>& frame) const override {
        ++calls;
        shownSeen = shown;
        lentSeen = picture != nullptr;
        if (!picture || mode == kRefuse) return InvalidParameter;
        if (mode == kTakeAndDrop || mode == kTakeAndThrow) {
            // Takes the picture into a bitmap of its own, then fails: the
            // bitmap goes, and with it whatever it held.
            std::unique_ptr<Bitmap> taken = std::move(picture);
            EXPECT_EQ(taken->SetPixel(0, 0, kHalfDrawn), Ok);
            if (mode == kTakeAndThrow) throw std::bad_alloc();
            return OutOfMemory;
        }
        if (mode == kDrawAndThrow || mode == kDrawAndRefuse) {
            // Fails with the picture left where it was, drawn on.
            EXPECT_EQ(picture->SetPixel(0, 0, kHalfDrawn), Ok);
            if (mode == kDrawAndThrow) throw std::bad_alloc();
            return InvalidParameter;
        }
        EXPECT_EQ(picture->SetPixel(0, 0, kLentColours[index]), Ok);
        if (mode == kFailHalfway) {
            frame = std::move(picture);
            return OutOfMemory;
        }
        EXPECT_EQ(picture->SetPixel(1, 0, kLentColours[index]), Ok);
        frame = std::move(picture);
        return Ok;
    }
};

struct LentPixels {
    std::unique_ptr<Bitmap> image = MakeBitmap(2, 1, PixelFormat32bppARGB);
    std::shared_ptr<LendingFrames> source = std::make_shared<LendingFrames>();
    LentPixels() {
        SetPixels(*image, std::vector<ARGB>(2, kLentColours[0]));
        image->SetFrameSource(source);
    }
    const void* Scan0() {
        BitmapData data;
        EXPECT_EQ(image->LockBits(Rect{0, 0, 2, 1}, ImageLockModeRead, PixelFormat32bppARGB, data), Ok);
        EXPECT_EQ(image->UnlockBits(data), Ok);
        return data.Scan0;
    }
};

// A frame is made in the pixels the image shows, told which frame they hold
// while they are that frame unchanged.
TEST_F(ImageTest, AFrameIsMadeInThePixelsShown) {
    LentPixels t;
    const void* pixels = t.Scan0();
    ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 2), Ok);
    EXPECT_TRUE(t.source->lentSeen);
    EXPECT_EQ(t.source->shownSeen, std::optional<std::uint32_t>(0));
    EXPECT_EQ(PixelsOf(*t.image), std::vector<ARGB>(2, kLentColours[2]));
    EXPECT_EQ(t.Scan0(), pixels);
    ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
    EXPECT_EQ(t.source->shownSeen, std::optional<std::uint32_t>(2));

    ASSERT_EQ(t.image->SetPixel(1, 0, 0xFFFFFFFF), Ok);
    ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 2), Ok);
    EXPECT_EQ(t.source->shownSeen, std::nullopt);  // changed: no longer frame 1 as made
    std::unique_ptr<Image> clone;
    ASSERT_EQ(t.image->Clone(clone), Ok);
    ASSERT_EQ(clone->SelectActiveFrame(FrameDimensionTime, 0), Ok);
    EXPECT_EQ(t.source->shownSeen, std::optional<std::uint32_t>(2));  // the clone's copy is frame 2 as made
}

// A frame refused before the pixels were drawn on leaves the frame shown,
// which is selected again without being made again; one refused halfway
// leaves no frame, and the one that was shown is made again when selected.
TEST_F(ImageTest, AFrameRefusedLeavesTheFrameShownOrNoneWhenItWasHalfMade) {
    LentPixels t;
    ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
    t.source->mode = LendingFrames::kRefuse;
    EXPECT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 2), InvalidParameter);
    EXPECT_EQ(PixelsOf(*t.image), std::vector<ARGB>(2, kLentColours[1]));
    const int calls = t.source->calls;
    EXPECT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
    EXPECT_EQ(t.source->calls, calls);

    t.source->mode = LendingFrames::kFailHalfway;
    EXPECT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 2), OutOfMemory);
    EXPECT_EQ(t.image->GetWidth(), 2u);
    t.source->mode = LendingFrames::kMake;
    ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
    EXPECT_EQ(t.source->calls, calls + 2);
    EXPECT_EQ(t.source->shownSeen, std::nullopt);
    EXPECT_EQ(PixelsOf(*t.image), std::vector<ARGB>(2, kLentColours[1]));
}

// However a source fails once it was lent the pixels (it took the picture
// and dropped it, threw with it taken, threw or refused after drawing on it
// where it lay), the pixels stay the image's, readable and writable, and show no
// frame: the one shown before is made again when selected.
TEST_F(ImageTest, AFrameSourceFailingWithThePixelsLentLeavesThemTheImagesAndHalfMade) {
    const struct {
        const char* name;
        LendingFrames::Mode mode;
        Status answer;
    } cases[] = {
        {"takes the picture and drops it", LendingFrames::kTakeAndDrop, OutOfMemory},
        {"takes the picture and throws", LendingFrames::kTakeAndThrow, OutOfMemory},
        {"draws on the picture and throws", LendingFrames::kDrawAndThrow, OutOfMemory},
        {"draws on the picture and refuses", LendingFrames::kDrawAndRefuse, InvalidParameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LentPixels t;
        ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
        EXPECT_TRUE(t.image->Every32BitPixelOpaqueOrClear());  // kept until the pixels change
        t.source->mode = c.mode;
        EXPECT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 2), c.answer);
        EXPECT_TRUE(t.source->lentSeen);
        EXPECT_FALSE(t.image->Every32BitPixelOpaqueOrClear());  // drawn on: no longer known opaque

        // The pixels are still there to be read and written.
        EXPECT_EQ(t.image->GetWidth(), 2u);
        BitmapData data;
        ASSERT_EQ(t.image->LockBits(Rect{0, 0, 2, 1}, ImageLockModeRead | ImageLockModeWrite,
                                    PixelFormat32bppARGB, data), Ok);
        auto* row = static_cast<std::uint32_t*>(data.Scan0);
        row[1] = row[0];
        ASSERT_EQ(t.image->UnlockBits(data), Ok);
        EXPECT_EQ(PixelsOf(*t.image), std::vector<ARGB>(2, kHalfDrawn));  // what the source drew

        // Frame 1 is no longer shown: selecting it makes it again.
        t.source->mode = LendingFrames::kMake;
        const int calls = t.source->calls;
        ASSERT_EQ(t.image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
        EXPECT_EQ(t.source->calls, calls + 1);
        EXPECT_EQ(t.source->shownSeen, std::nullopt);
        EXPECT_EQ(PixelsOf(*t.image), std::vector<ARGB>(2, kLentColours[1]));
    }
}

}  // namespace
}  // namespace gdiplus
