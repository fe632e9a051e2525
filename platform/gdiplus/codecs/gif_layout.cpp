#include "platform/gdiplus/codecs/gif_layout.h"

#include <gif_lib.h>

#include <algorithm>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/pixel_ceiling.h"

namespace gdiplus::codecs {
namespace {

constexpr std::size_t kScreenDescriptorEnd = 13;  // "GIF89a", width, height, flags, background, aspect

// Whether any of a frame lies on the logical screen (a screen of no size
// takes its size from the frames, so every frame lies on it).
bool OnScreen(const GifLayout& layout, const GifFrameLayout& f) {
    if (layout.screenWidth == 0 || layout.screenHeight == 0) return true;
    return f.left < layout.screenWidth && f.top < layout.screenHeight;
}

// The blocks of a GIF after its screen descriptor, read in order.
class BlockReader {
public:
    BlockReader(std::span<const std::uint8_t> bytes, GifLayout& layout) : bytes_(bytes), layout_(layout) {}

    Status Read() {
        if (bytes_.size() < kScreenDescriptorEnd || bytes_[0] != 'G' || bytes_[1] != 'I' || bytes_[2] != 'F')
            return InvalidParameter;
        layout_.screenWidth = bytes_[6] | bytes_[7] << 8;
        layout_.screenHeight = bytes_[8] | bytes_[9] << 8;
        layout_.background = bytes_[11];
        at_ = kScreenDescriptorEnd;
        if (bytes_[10] & 0x80) {
            if (!Skip(ColourTableBytes(bytes_[10]))) return InvalidParameter;
        }
        while (at_ < bytes_.size()) {
            const std::uint8_t introducer = bytes_[at_++];
            if (introducer == ';') break;
            // Writers leave stray bytes (padding after an extension) between
            // blocks: each is skipped, as readers of such files do.
            if (introducer != ',' && introducer != '!') continue;
            if (Status s = introducer == ',' ? ReadImage() : ReadExtension(); s != Ok) return s;
        }
        return layout_.frames.empty() ? InvalidParameter : Ok;
    }

private:
    static std::size_t ColourTableBytes(std::uint8_t flags) { return std::size_t{3} << ((flags & 7) + 1); }

    bool Skip(std::uint64_t n) {
        if (n > bytes_.size() - at_) return false;
        at_ += n;
        return true;
    }

    // Calls `take` with each data sub-block up to the terminating empty one;
    // false when the file ends first.
    template <class Take>
    bool ReadSubBlocks(Take take) {
        while (true) {
            if (at_ >= bytes_.size()) return false;
            const std::uint8_t length = bytes_[at_++];
            if (length == 0) return true;
            if (length > bytes_.size() - at_) return false;
            take(bytes_.subspan(at_, length));
            at_ += length;
        }
    }

    Status ReadImage() {
        GifFrameLayout frame;
        frame.descriptor = at_;
        if (bytes_.size() - at_ < 10) return InvalidParameter;  // the descriptor and the LZW code size
        const std::uint8_t* d = bytes_.data() + at_;
        frame.left = static_cast<std::uint16_t>(d[0] | d[1] << 8);
        frame.top = static_cast<std::uint16_t>(d[2] | d[3] << 8);
        frame.width = static_cast<std::uint16_t>(d[4] | d[5] << 8);
        frame.height = static_cast<std::uint16_t>(d[6] | d[7] << 8);
        const std::uint8_t flags = d[8];
        at_ += 9;
        if (frame.width == 0 || frame.height == 0) return InvalidParameter;
        // A frame on the screen is decoded whole when it is shown, every row of
        // it, even those the canvas leaves out; one off the screen never is.
        if (OnScreen(layout_, frame)) {
            if (Status s = CheckDecodedSize(frame.width, frame.height, 8, bytes_.size()); s != Ok) return s;
        }
        if ((flags & 0x80) && !Skip(ColourTableBytes(flags))) return InvalidParameter;
        if (!Skip(1) || !ReadSubBlocks([](std::span<const std::uint8_t>) {})) return InvalidParameter;
        frame.transparent = static_cast<std::int16_t>(pending_.TransparentColor);
        frame.disposal = static_cast<std::uint8_t>(pending_.DisposalMode);
        frame.delay = static_cast<std::uint16_t>(pending_.DelayTime);
        pending_ = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        layout_.frames.push_back(frame);
        return Ok;
    }

    // Only the first two sub-blocks of an extension mean anything here (and
    // all of the first comment's): the others are passed over, with no
    // allocation per block, so that a file of a million frames reads fast.
    Status ReadExtension() {
        if (at_ >= bytes_.size()) return InvalidParameter;
        const std::uint8_t code = bytes_[at_++];
        const bool comment = code == COMMENT_EXT_FUNC_CODE && !layout_.comment;
        std::span<const std::uint8_t> first, second;
        std::size_t blocks = 0;
        std::string text;
        if (!ReadSubBlocks([&](std::span<const std::uint8_t> block) {
                if (blocks == 0) first = block;
                else if (blocks == 1) second = block;
                ++blocks;
                if (comment) text.append(block.begin(), block.end());
            }))
            return InvalidParameter;
        if (blocks == 0) return Ok;
        if (code == GRAPHICS_EXT_FUNC_CODE && first.size() >= 4) {
            DGifExtensionToGCB(first.size(), first.data(), &pending_);
        } else if (comment) {
            layout_.comment = std::move(text);
        } else if (code == APPLICATION_EXT_FUNC_CODE && blocks >= 2 && first.size() == 11) {
            const std::string id(first.begin(), first.end());
            if ((id == "NETSCAPE2.0" || id == "ANIMEXTS1.0") && second.size() >= 3 && second[0] == 1)
                layout_.loopCount = static_cast<std::uint16_t>(second[1] | second[2] << 8);
        }
        return Ok;
    }

    std::span<const std::uint8_t> bytes_;
    GifLayout& layout_;
    std::size_t at_ = 0;
    GraphicsControlBlock pending_{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
};

// The canvas as the header of gif_layout.h says.
Status ChooseCanvas(GifLayout& layout) {
    if (layout.screenWidth == 0 || layout.screenHeight == 0) {
        for (const auto& f : layout.frames) {
            layout.screenWidth = std::max<std::uint32_t>(layout.screenWidth, std::uint32_t{f.left} + f.width);
            layout.screenHeight = std::max<std::uint32_t>(layout.screenHeight, std::uint32_t{f.top} + f.height);
        }
    }
    std::uint32_t left = layout.screenWidth, top = layout.screenHeight, right = 0, bottom = 0;
    for (const auto& f : layout.frames) {
        if (!OnScreen(layout, f)) continue;
        left = std::min<std::uint32_t>(left, f.left);
        top = std::min<std::uint32_t>(top, f.top);
        right = std::max(right, std::min(std::uint32_t{f.left} + f.width, layout.screenWidth));
        bottom = std::max(bottom, std::min(std::uint32_t{f.top} + f.height, layout.screenHeight));
    }
    if (right <= left || bottom <= top) left = top = 0, right = bottom = 1;  // no frame on the screen
    const std::uint64_t screen = std::uint64_t{layout.screenWidth} * layout.screenHeight;
    const std::uint64_t covered = std::uint64_t{right - left} * (bottom - top);
    const bool vast = screen > kGifLargeScreenPixels && screen > kGifScreenSlack * covered;
    if (vast || !WithinPixelCeiling(layout.screenWidth, layout.screenHeight)) {
        layout.canvasLeft = left, layout.canvasTop = top;
        layout.canvasWidth = right - left, layout.canvasHeight = bottom - top;
    } else {
        layout.canvasLeft = layout.canvasTop = 0;
        layout.canvasWidth = layout.screenWidth, layout.canvasHeight = layout.screenHeight;
    }
    if (!WithinPixelCeiling(layout.canvasWidth, layout.canvasHeight)) return OutOfMemory;
    return CheckDecodedSize(layout.canvasWidth, layout.canvasHeight, 32);
}

}  // namespace

Status ReadGifLayout(std::span<const std::uint8_t> bytes, GifLayout& layout) {
    layout = GifLayout{};
    if (Status s = BlockReader(bytes, layout).Read(); s != Ok) return s;
    return ChooseCanvas(layout);
}

}  // namespace gdiplus::codecs
