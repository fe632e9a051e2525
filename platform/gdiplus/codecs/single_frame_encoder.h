#pragma once
// An encoder for formats that hold one image (BMP, PNG, JPEG): the session
// encodes the frame it is given at once and answers NotImplemented for a
// second one, since such a file cannot take more pages.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/codec.h"

namespace gdiplus::codecs {

using EncodeImageFn = Status (*)(const Image& image, const EncoderParameters& parameters,
                                 std::vector<std::uint8_t>& bytes);
// Writes the same file in parts as it is made, reading the image as it goes.
using WriteImageFn = Status (*)(const Image& image, const EncoderParameters& parameters,
                                const EncoderSession::PartWriter& write);

class SingleFrameEncoder final : public ImageEncoder {
public:
    // With `write`, a frame saved straight to a file (WriteOnlyFrame) goes
    // through it instead of being encoded whole first.
    explicit SingleFrameEncoder(EncodeImageFn encode, WriteImageFn write = nullptr) : encode_(encode), write_(write) {}
    std::unique_ptr<EncoderSession> StartSession() const override;

private:
    EncodeImageFn encode_;
    WriteImageFn write_;
};

}  // namespace gdiplus::codecs
