/*
 * Builds encoder sessions for one-image formats: AddFrame encodes the first frame into a buffer
 * through encode_, and Finish hands that buffer over. WriteOnlyFrame instead streams the frame
 * through write_ when one was given. The encoded_ flag, shared by all three, means a frame has
 * been taken; it makes a session accept one frame only.
 */
#include "platform/gdiplus/codecs/single_frame_encoder.h"

namespace gdiplus::codecs {
namespace {

class SingleFrameSession final : public EncoderSession {
public:
    SingleFrameSession(EncodeImageFn encode, WriteImageFn write) : encode_(encode), write_(write) {}

    Status AddFrame(const Image& frame, const EncoderParameters& parameters) override {
        if (encoded_) return NotImplemented;
        if (Status s = encode_(frame, parameters, bytes_); s != Ok) return s;
        encoded_ = true;
        return Ok;
    }

    Status Finish(std::vector<std::uint8_t>& bytes) override {
        if (!encoded_) return WrongState;
        bytes = std::move(bytes_);
        return Ok;
    }

    Status WriteOnlyFrame(const Image& frame, const EncoderParameters& parameters, const PartWriter& write) override {
        // Without a writer, or once a frame was already taken, the base class's WriteOnlyFrame
        // decides what happens.
        if (!write_ || encoded_) return EncoderSession::WriteOnlyFrame(frame, parameters, write);
        // Set before writing, so even a failed write counts as the session's one frame.
        encoded_ = true;
        return write_(frame, parameters, write);
    }

private:
    EncodeImageFn encode_;
    WriteImageFn write_;
    bool encoded_ = false;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<EncoderSession> SingleFrameEncoder::StartSession() const {
    return std::make_unique<SingleFrameSession>(encode_, write_);
}

}  // namespace gdiplus::codecs
