#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/gif_codec.h"
#include "platform/gdiplus/codecs/gif_layout.h"

namespace gdiplus::codecs {
namespace {

constexpr std::uint8_t kCommentHeader[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};

// The file's layout and its bytes, kept for the frames decoded later.
struct GifFile {
    EncodedBytes bytes;
    GifLayout layout;
    std::vector<PropertyItem> items;
};

struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int ReadInput(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), in->bytes.size() - in->at);
    std::memcpy(out, in->bytes.data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

ColorPalette PaletteOf(const ColorMapObject* map) {
    ColorPalette palette;
    if (!map || !map->Colors) return palette;
    palette.Count = static_cast<std::uint32_t>(std::clamp(map->ColorCount, 0, 256));
    for (std::uint32_t i = 0; i < palette.Count; ++i) {
        const GifColorType& c = map->Colors[i];
        palette.Entries[i] = MakeARGB(0xFF, c.Red, c.Green, c.Blue);
    }
    return palette;
}

// The rows of a frame in the order the file holds them.
template <class Take>
void ForEachRowInFileOrder(std::uint32_t height, bool interlaced, Take take) {
    if (!interlaced) {
        for (std::uint32_t y = 0; y < height; ++y) take(y);
        return;
    }
    constexpr std::uint32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (std::uint32_t y = kStart[pass]; y < height; y += kStep[pass]) take(y);
}

// Decodes the data of one frame, found at its descriptor in the file, one
// row at a time: `take(y, indices)` gets row y of the frame (width indices)
// as it comes, so that no more than a row of indices is held whatever the
// frame's size. `palette` gets the frame's colours (opaque; the transparent
// index is apart); with `rows` false that is all that is read.
template <class Take>
Status ReadFrameRows(const GifFile& file, const GifFrameLayout& frame, ColorPalette& palette, Take take,
                     bool rows = true) {
    MemoryInput input{*file.bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadInput, &error));
    if (!gif) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? OutOfMemory : InvalidParameter;
    input.at = frame.descriptor;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return InvalidParameter;
    const GifImageDesc& d = gif->Image;
    palette = PaletteOf(d.ColorMap ? d.ColorMap : gif->SColorMap);
    if (!rows) return Ok;
    std::vector<std::uint8_t> row(frame.width);
    bool failed = false;
    ForEachRowInFileOrder(frame.height, d.Interlace, [&](std::uint32_t y) {
        if (failed) return;
        if (DGifGetLine(gif.get(), row.data(), frame.width) == GIF_ERROR) {
            failed = true;
            return;
        }
        take(y, row.data());
    });
    return failed ? InvalidParameter : Ok;
}

// Where a frame lies on the canvas, clipped to it.
struct CanvasArea {
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;  // on the canvas
    std::uint32_t skipX = 0, skipY = 0;                       // frame pixels left and above the canvas
};

CanvasArea AreaOf(const GifLayout& layout, const GifFrameLayout& f) {
    auto axis = [](std::uint32_t start, std::uint32_t length, std::uint32_t canvasStart, std::uint32_t canvasLength,
                   std::uint32_t& from, std::uint32_t& to, std::uint32_t& skip) {
        const std::uint64_t lo = std::max(start, canvasStart);
        const std::uint64_t hi = std::min<std::uint64_t>(std::uint64_t{start} + length,
                                                         std::uint64_t{canvasStart} + canvasLength);
        if (hi <= lo) return false;
        from = static_cast<std::uint32_t>(lo - canvasStart);
        to = static_cast<std::uint32_t>(hi - canvasStart);
        skip = static_cast<std::uint32_t>(lo - start);
        return true;
    };
    CanvasArea a;
    if (!axis(f.left, f.width, layout.canvasLeft, layout.canvasWidth, a.left, a.right, a.skipX) ||
        !axis(f.top, f.height, layout.canvasTop, layout.canvasHeight, a.top, a.bottom, a.skipY))
        return CanvasArea{};
    return a;
}

void BuildItems(GifFile& file) {
    const GifLayout& layout = file.layout;
    PropertyItem delays{PropertyTagFrameDelay, 0, PropertyTagTypeLong, {}};
    delays.value.reserve(layout.frames.size() * 4);
    for (const auto& f : layout.frames) PutU32(delays.value, f.delay);
    delays.length = static_cast<std::uint32_t>(delays.value.size());
    file.items.push_back(std::move(delays));
    if (layout.loopCount) {
        PropertyItem loop{PropertyTagLoopCount, 2, PropertyTagTypeShort, {}};
        PutU16(loop.value, *layout.loopCount);
        file.items.push_back(std::move(loop));
    }
    if (layout.comment) {
        PropertyItem comment{PropertyTagExifUserComment, 0, PropertyTagTypeUndefined, {}};
        comment.value.resize(sizeof kCommentHeader + layout.comment->size());
        std::memcpy(comment.value.data(), kCommentHeader, sizeof kCommentHeader);
        std::memcpy(comment.value.data() + sizeof kCommentHeader, layout.comment->data(), layout.comment->size());
        comment.length = static_cast<std::uint32_t>(comment.value.size());
        file.items.push_back(std::move(comment));
    }
}

void AddItems(const GifFile& file, Bitmap& bitmap) {
    for (const auto& item : file.items) bitmap.SetPropertyItem(item);
    bitmap.SetRawFormat(ImageFormatGIF);
}

// A file of one frame stays indexed: the frame on the canvas, the rest of the
// canvas in the transparent index, or the background colour.
Status SingleFrameBitmap(const GifFile& file, std::unique_ptr<Bitmap>& bitmap) {
    const GifLayout& layout = file.layout;
    const GifFrameLayout& f = layout.frames[0];
    if (Status s = NewDecodedBitmap(layout.canvasWidth, layout.canvasHeight, PixelFormat8bppIndexed, bitmap); s != Ok)
        return s;
    const auto fill = static_cast<std::uint8_t>(f.transparent >= 0 ? f.transparent : layout.background);
    const CanvasArea area = AreaOf(layout, f);
    ColorPalette palette;
    {
        PixelRows rows(*bitmap);
        if (!rows.ok()) return GenericError;
        for (std::uint32_t y = 0; y < layout.canvasHeight; ++y) std::memset(rows.Row(y), fill, layout.canvasWidth);
        // A frame off the canvas gives its colours only: its rows are not decoded.
        const Status s = ReadFrameRows(
            file, f, palette,
            [&](std::uint32_t y, const std::uint8_t* indices) {
                if (y < area.skipY || y - area.skipY >= area.bottom - area.top) return;
                std::memcpy(rows.Row(y - area.skipY + area.top) + area.left, indices + area.skipX,
                            area.right - area.left);
            },
            area.right > area.left);
        if (s != Ok) return s;
    }
    if (palette.Count == 0) palette = DefaultPalette(PixelFormat1bppIndexed);
    if (f.transparent >= 0 && static_cast<std::uint32_t>(f.transparent) < palette.Count) {
        palette.Entries[f.transparent] &= 0x00FFFFFF;
        palette.Flags |= PaletteFlagsHasAlpha;
    }
    return bitmap->SetPalette(palette);
}

// The most pixels of the canvas kept from under a frame that asks for them
// back (restore to previous) once it is shown, so that the next frame takes
// a step from it; under a larger frame the next one is composed from the
// first again, rather than hold a second picture near the canvas' size.
constexpr std::uint64_t kMaxKeptUnderPixels = std::uint64_t{4} << 20;  // 16 MB at 32 bits

// The frames of an animated file, composed one after the other on the one
// canvas: the picture the image shows, lent for the next frame. A frame is
// composed in the frame shown when that is earlier and unchanged, which
// costs the rectangles of the frames in between, not the canvas; otherwise
// from the first frame on a clear canvas. A frame's data is decoded only
// when it is composed, and none of the canvas is copied.
class GifFrames final : public FrameSource {
public:
    explicit GifFrames(std::shared_ptr<const GifFile> file)
        : file_(std::move(file)), whole_(file_->layout.frames.size(), false) {}

    std::vector<Guid> Dimensions() const override { return {FrameDimensionTime}; }
    std::uint32_t FrameCount(const Guid& dimension) const override {
        return dimension == FrameDimensionTime ? static_cast<std::uint32_t>(file_->layout.frames.size()) : 0;
    }

    Status DecodeFrame(const Guid& dimension, std::uint32_t index, std::unique_ptr<Bitmap>& frame) const override {
        std::unique_ptr<Bitmap> none;
        return DecodeFrameIn(dimension, index, std::nullopt, none, frame);
    }

    Status DecodeFrameIn(const Guid&, std::uint32_t index, std::optional<std::uint32_t> shown,
                         std::unique_ptr<Bitmap>& picture, std::unique_ptr<Bitmap>& frame) const override {
        std::lock_guard lock(mutex_);
        const GifLayout& layout = file_->layout;
        if (index >= layout.frames.size()) return InvalidParameter;
        const bool inPlace = picture && picture->GetPixelFormat() == PixelFormat32bppARGB &&
                             picture->GetWidth() == layout.canvasWidth && picture->GetHeight() == layout.canvasHeight;
        std::unique_ptr<Bitmap> canvas;
        if (!inPlace) {
            // A new canvas is clear (zero).
            if (Status s = NewDecodedBitmap(layout.canvasWidth, layout.canvasHeight, PixelFormat32bppARGB, canvas);
                s != Ok)
                return s;
        }
        // A step from the frame shown, when what it leaves is known: a frame
        // that restores what was under it needs that kept.
        const bool step = inPlace && shown && *shown < index &&
                          (layout.frames[*shown].disposal != DISPOSE_PREVIOUS || underFrame_ == *shown);
        const std::uint32_t first = step ? *shown + 1 : 0;
        // All that may fail comes before the picture lent is touched: the
        // data of every frame to be drawn is known to decode whole, and what
        // the frame shown restores is had.
        if (inPlace)
            for (std::uint32_t i = first; i <= index; ++i)
                if (i == index || DrawnWhenPassed(layout.frames[i]))
                    if (Status s = CheckWhole(i); s != Ok) return s;
        const GifFrameLayout& f = layout.frames[index];
        const CanvasArea area = AreaOf(layout, f);
        const std::uint64_t areaPixels = std::uint64_t{area.right - area.left} * (area.bottom - area.top);
        const bool keepUnder = f.disposal == DISPOSE_PREVIOUS && areaPixels <= kMaxKeptUnderPixels;
        std::vector<ARGB> under(keepUnder ? areaPixels : 0);

        Bitmap& target = inPlace ? *picture : *canvas;
        // The items go first: a lent picture comes with none of the image's.
        AddItems(*file_, target);
        bool drawn = false;
        const Status composed = Compose(target, step ? shown : std::nullopt, inPlace && !step, first, index,
                                        keepUnder ? under.data() : nullptr, drawn);
        // A failure once the lent picture is drawn on (memory run out, a
        // file cut short) gives it back half made.
        if (composed != Ok && inPlace && drawn) frame = std::move(picture);
        if (composed != Ok) return composed;
        under_ = std::move(under);
        underFrame_ = keepUnder ? std::optional<std::uint32_t>(index) : std::nullopt;
        frame = inPlace ? std::move(picture) : std::move(canvas);
        return Ok;
    }

private:
    // Composes frame `index` on the canvas of `target`: a step from frame
    // `from` when given, else from a clear canvas (cleared first when
    // `clear`); what is under the frame is kept in `under` when given.
    // `drawn` tells whether the canvas was touched.
    Status Compose(Bitmap& target, std::optional<std::uint32_t> from, bool clear, std::uint32_t first,
                   std::uint32_t index, ARGB* under, bool& drawn) const {
        const GifLayout& layout = file_->layout;
        PixelRows rows(target);
        if (!rows.ok()) return GenericError;
        drawn = true;
        auto row = [&](std::uint32_t y) { return reinterpret_cast<ARGB*>(rows.Row(y)); };
        if (from) Dispose(layout.frames[*from], row);
        if (clear)
            for (std::uint32_t y = 0; y < layout.canvasHeight; ++y) std::fill_n(row(y), layout.canvasWidth, 0);
        for (std::uint32_t i = first; i < index; ++i)
            if (Status s = Pass(i, row); s != Ok) return s;
        if (under) CopyArea(AreaOf(layout, layout.frames[index]), row, under, true);
        return Draw(index, row);
    }

    // Whether a frame composed on the way to a later one is drawn: one that
    // restores what was under it, or clears its rectangle, leaves the same
    // without being drawn.
    static bool DrawnWhenPassed(const GifFrameLayout& f) {
        return f.disposal != DISPOSE_PREVIOUS && f.disposal != DISPOSE_BACKGROUND;
    }

    // Decodes a frame once, drawing nothing, unless it is known to decode whole.
    Status CheckWhole(std::uint32_t index) const {
        const GifFrameLayout& f = file_->layout.frames[index];
        if (whole_[index] || AreaOf(file_->layout, f).right == 0) return Ok;
        ColorPalette palette;
        if (Status s = ReadFrameRows(*file_, f, palette, [](std::uint32_t, const std::uint8_t*) {}); s != Ok) return s;
        whole_[index] = true;
        return Ok;
    }

    // Decodes frame `index` and draws it on the canvas, whose rows `row`
    // gives; a frame off the canvas is neither decoded nor drawn.
    template <class Row>
    Status Draw(std::uint32_t index, Row row) const {
        const GifFrameLayout& f = file_->layout.frames[index];
        const CanvasArea a = AreaOf(file_->layout, f);
        if (a.right <= a.left) return Ok;
        ColorPalette palette;
        const Status s = ReadFrameRows(*file_, f, palette, [&](std::uint32_t y, const std::uint8_t* indices) {
            if (y < a.skipY || y - a.skipY >= a.bottom - a.top) return;
            const std::uint8_t* from = indices + a.skipX;
            ARGB* to = row(y - a.skipY + a.top);
            for (std::uint32_t x = a.left; x < a.right; ++x, ++from) {
                const int index = *from;
                if (index == f.transparent) continue;
                to[x] = static_cast<std::uint32_t>(index) < palette.Count ? palette.Entries[index] : ARGB{0xFF000000};
            }
        });
        if (s == Ok) whole_[index] = true;
        return s;
    }

    // What a frame that is not shown leaves on the canvas for the next one:
    // the same as drawing it and then disposing of it, in its rectangle only.
    template <class Row>
    Status Pass(std::uint32_t index, Row row) const {
        const GifFrameLayout& f = file_->layout.frames[index];
        if (f.disposal == DISPOSE_BACKGROUND) ClearArea(AreaOf(file_->layout, f), row);
        if (!DrawnWhenPassed(f)) return Ok;
        return Draw(index, row);
    }

    // What the frame shown leaves for the next one: its rectangle cleared,
    // or given back what was under it (kept when it was drawn), or the
    // frame as drawn.
    template <class Row>
    void Dispose(const GifFrameLayout& f, Row row) const {
        const CanvasArea a = AreaOf(file_->layout, f);
        if (f.disposal == DISPOSE_BACKGROUND) ClearArea(a, row);
        if (f.disposal == DISPOSE_PREVIOUS) CopyArea(a, row, under_.data(), false);
    }

    template <class Row>
    static void ClearArea(const CanvasArea& a, Row row) {
        for (std::uint32_t y = a.top; y < a.bottom; ++y) std::fill(row(y) + a.left, row(y) + a.right, 0);
    }

    // Copies the rectangle of the canvas out to `kept` (rows packed), or back.
    template <class Row>
    static void CopyArea(const CanvasArea& a, Row row, ARGB* kept, bool out) {
        const std::size_t width = a.right - a.left;
        for (std::uint32_t y = a.top; y < a.bottom; ++y, kept += width) {
            if (out) std::copy_n(row(y) + a.left, width, kept);
            else std::copy_n(kept, width, row(y) + a.left);
        }
    }

    std::shared_ptr<const GifFile> file_;
    mutable std::mutex mutex_;
    // Frames whose data decoded whole once: the bytes do not change.
    mutable std::vector<bool> whole_;
    // What was under the rectangle of frame underFrame_ before it was drawn.
    mutable std::vector<ARGB> under_;
    mutable std::optional<std::uint32_t> underFrame_;
};

}  // namespace

Status GifDecoder::Decode(const EncodedBytes& bytes, bool, std::unique_ptr<Image>& image) const {
    auto file = std::make_shared<GifFile>();
    if (Status s = ReadGifLayout(*bytes, file->layout); s != Ok) return s;
    file->bytes = bytes;
    BuildItems(*file);

    std::unique_ptr<Bitmap> first;
    if (file->layout.frames.size() == 1) {
        if (Status s = SingleFrameBitmap(*file, first); s != Ok) return s;
        AddItems(*file, *first);
    } else {
        auto frames = std::make_shared<GifFrames>(file);
        if (Status s = frames->DecodeFrame(FrameDimensionTime, 0, first); s != Ok) return s;
        first->SetFrameSource(std::move(frames));
    }
    image = std::move(first);
    return Ok;
}

std::string CommentTextOf(const PropertyItem& item) {
    std::size_t start = 0, end = std::min<std::size_t>(item.length, item.value.size());
    if (end >= 8 && std::memcmp(item.value.data(), "ASCII", 5) == 0) start = 8;
    while (end > start && item.value[end - 1] == 0) --end;
    return std::string(item.value.begin() + static_cast<std::ptrdiff_t>(start),
                       item.value.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace gdiplus::codecs
