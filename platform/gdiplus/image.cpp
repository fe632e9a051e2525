#include "platform/gdiplus/image.h"

#include <new>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codec_registry.h"
#include "platform/gdiplus/file_io.h"
#include "platform/gdiplus/memory.h"
#include "platform/gdiplus/startup.h"

namespace gdiplus {

Status Image::FromFile(const std::filesystem::path& path, bool useIcm, std::unique_ptr<Image>& image) {
    if (!IsStarted()) return GdiplusNotInitialized;
    return AnswerOutOfMemory([&] {
        EncodedBytes bytes;
        if (Status s = EncodedBytes::MapFile(path, bytes); s != Ok) return s;
        if (bytes->empty()) return UnknownImageFormat;
        // A decoder that keeps the bytes for later frames keeps the mapping:
        // a frame selected later reads its own bytes from the file, not a
        // copy of the whole file made up front.
        return FromBytes(bytes, useIcm, image);
    });
}

Status Image::FromBytes(const EncodedBytes& bytes, bool useIcm, std::unique_ptr<Image>& image) {
    if (!IsStarted()) return GdiplusNotInitialized;
    if (!bytes || bytes->empty()) return InvalidParameter;
    auto decoder = CodecRegistry::Global().FindDecoder(*bytes);
    if (!decoder) return UnknownImageFormat;
    std::unique_ptr<Image> decoded;
    const Status s = AnswerOutOfMemory([&] { return decoder->Decode(bytes, useIcm, decoded); });
    // A file cut short while it was decoded gave zeroes for what it lost:
    // whatever came of them is not the file's picture.
    if (bytes.CutShort()) return Win32Error;
    if (s != Ok) return s;
    if (!decoded) return GenericError;
    if (decoded->frameSource_ && bytes.Mapped()) decoded->frameBytes_ = bytes;
    image = std::move(decoded);
    return Ok;
}

std::vector<Guid> Image::GetFrameDimensionsList() const {
    if (frameSource_) return frameSource_->Dimensions();
    return {FrameDimensionPage};
}

std::uint32_t Image::GetFrameDimensionsCount() const {
    return static_cast<std::uint32_t>(GetFrameDimensionsList().size());
}

std::uint32_t Image::GetFrameCount(const Guid& dimension) const {
    if (frameSource_) return frameSource_->FrameCount(dimension);
    return dimension == FrameDimensionPage ? 1 : 0;
}

Status Image::SelectActiveFrame(const Guid& dimension, std::uint32_t index) {
    if (IsLocked()) return ObjectBusy;
    if (index >= GetFrameCount(dimension)) return InvalidParameter;
    // Selecting the frame already shown keeps the changes made to it.
    if (!frameSource_ || (dimension == activeDimension_ && index == activeFrame_ && !halfMade_)) return Ok;
    const Status made = MakeActiveFrame(dimension, index);
    if (made != Ok) return made;
    activeDimension_ = dimension;
    activeFrame_ = index;
    frameMadeAt_ = PixelChangeCount();
    halfMade_ = false;
    return Ok;
}

Status Image::MakeActiveFrame(const Guid& dimension, std::uint32_t index) {
    std::optional<std::uint32_t> shown;
    if (dimension == activeDimension_ && ShowsActiveFrameAsMade()) shown = activeFrame_;
    // The bitmap lent only borrows the pixels: they stay the image's
    // whatever the source does with it.
    std::unique_ptr<Bitmap> lent = LendPixels();
    const bool lentAny = lent != nullptr;
    std::unique_ptr<Bitmap> frame;
    Status decoded = OutOfMemory;
    bool answered = false;  // the source returned rather than threw
    try {
        decoded = frameSource_->DecodeFrameIn(dimension, index, shown, lent, frame);
        answered = true;
    } catch (const std::bad_alloc&) {
        // Memory ran out, perhaps with the pixels lent half drawn: OutOfMemory.
    } catch (...) {
        if (lentAny) ShowNoFrame();
        throw;
    }
    // A file cut short since it was loaded gave zeroes for what it lost:
    // whatever came of them (a frame, a refusal) is not the file's.
    const bool cutShort = frameBytes_.CutShort();
    if (answered && decoded == Ok && frame && !cutShort) {
        AdoptFrame(std::move(frame));
        return Ok;
    }
    // The pixels lent still hold the frame shown only when the source
    // answered and left the picture where it was, with no change counted on
    // it; else (taken, drawn on, thrown with) they are no frame of the file,
    // to be made again whichever is selected.
    const bool untouched =
        !lentAny || (answered && lent && static_cast<const Image&>(*lent).PixelChangeCount() == 0);
    if (!untouched) ShowNoFrame();
    if (cutShort) return Win32Error;
    return decoded != Ok ? decoded : GenericError;
}

void Image::ShowNoFrame() {
    LentPixelsChanged();
    frameMadeAt_.reset();
    halfMade_ = true;
}

bool Image::ShowsActiveFrameAsMade() const { return frameMadeAt_ && *frameMadeAt_ == PixelChangeCount(); }

void Image::SetFrameSource(std::shared_ptr<const FrameSource> source) {
    frameSource_ = std::move(source);
    activeDimension_ = FrameDimensionPage;
    if (frameSource_) {
        const auto dimensions = frameSource_->Dimensions();
        if (!dimensions.empty()) activeDimension_ = dimensions.front();
    }
    activeFrame_ = 0;
    // The decoder made the pixels as frame 0 of the source.
    halfMade_ = false;
    frameMadeAt_.reset();
    if (frameSource_) frameMadeAt_ = PixelChangeCount();
}

void Image::CopyImageStateTo(Image& clone) const {
    clone.rawFormat_ = rawFormat_;
    clone.properties_ = properties_;
    clone.frameSource_ = frameSource_;
    clone.frameBytes_ = frameBytes_;
    clone.activeDimension_ = activeDimension_;
    clone.activeFrame_ = activeFrame_;
    clone.halfMade_ = halfMade_;
    // The clone's pixels are a copy of these as they are now.
    clone.frameMadeAt_.reset();
    if (ShowsActiveFrameAsMade()) clone.frameMadeAt_ = clone.PixelChangeCount();
}

}  // namespace gdiplus
