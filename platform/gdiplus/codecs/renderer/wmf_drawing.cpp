// WMF through libwmf's gd device: it plays the metafile into an image of the
// asked size, whose pixels are copied into the engine's. The device paints
// opaque white before it draws; for a transparent background it paints
// clear instead, and gd, which blends what it draws over the image, leaves
// clear where the metafile draws nothing and keeps the coverage of what it
// draws (the edges of text) as alpha: one play finds the alpha.
#include "platform/gdiplus/codecs/renderer/wmf_drawing.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdiplus/codecs/metafile_canvas.h"

namespace gdiplus::codecs::metafile_render {
namespace {

// A flag of our own in the gd device's flags (libwmf's use bits 0-1 and
// 16-18): paint the image clear before drawing.
constexpr unsigned long kClearBackground = 1ul << 30;
constexpr int kGdClear = 0x7F000000;  // gd's alpha is 127 for clear, 0 for opaque

// Installs libwmf's gd device, with its start of drawing wrapped so that
// clear can replace the opaque white it paints first.
void gdDeviceWithOwnBackground(wmfAPI* api) {
    wmf_gd_function(api);
    auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
    static void (*const gdBegin)(wmfAPI*) = functions->device_begin;
    functions->device_begin = [](wmfAPI* session) {
        gdBegin(session);
        const wmf_gd_t* device = WMF_GD_GetData(session);
        if (!(device->flags & kClearBackground)) return;
        // The device keeps its gdImage first in its private data and publishes
        // it only when drawing ends; its pixels are contiguous 0xAARRGGBB.
        void* image = device->gd_data ? *static_cast<void**>(device->gd_data) : nullptr;
        int* pixels = image ? wmf_gd_image_pixels(image) : nullptr;
        if (!pixels) return;
        std::fill_n(pixels, static_cast<std::size_t>(device->width) * device->height, kGdClear);
    };
}

// One libwmf session over the bytes (which it reads in place, so it keeps a
// copy of its own): created, opened and scanned, or failed.
class WmfSession {
public:
    explicit WmfSession(std::span<const std::uint8_t> wmf) : bytes_(wmf.begin(), wmf.end()) {
        wmfAPI_Options options{};
        options.function = gdDeviceWithOwnBackground;
        // Broken metafiles are answered by status, not by text on stderr.
        const unsigned long flags = WMF_OPT_IGNORE_NONFATAL | WMF_OPT_FUNCTION | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (bytes_.empty() || wmf_api_create(&api_, flags, &options) != wmf_E_None) return;
        if (wmf_mem_open(api_, bytes_.data(), static_cast<long>(bytes_.size())) != wmf_E_None) return;
        opened_ = true;
        scanned_ = wmf_scan(api_, 0, &box_) == wmf_E_None;
    }
    ~WmfSession() {
        if (!api_) return;
        if (opened_) wmf_mem_close(api_);
        wmf_api_destroy(api_);
    }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    bool ready() const { return scanned_; }
    wmfAPI* api() const { return api_; }
    const wmfD_Rect& box() const { return box_; }

private:
    std::vector<unsigned char> bytes_;
    wmfAPI* api_ = nullptr;
    bool opened_ = false;
    bool scanned_ = false;
    wmfD_Rect box_{};
};

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::int16_t i16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(u16(bytes, at));
}

constexpr std::size_t kPlaceableHeaderBytes = 22;

bool isPlaceable(std::span<const std::uint8_t> wmf) {
    return wmf.size() >= kPlaceableHeaderBytes && u16(wmf, 0) == 0xCDD7 && u16(wmf, 2) == 0x9AC6;
}

// The mapping the records set up, each value as its first record gives it.
struct RecordsMapping {
    std::optional<std::uint16_t> mode;
    std::optional<std::pair<int, int>> windowOrigin, windowExtent, viewportOrigin, viewportExtent;
};

RecordsMapping recordsMapping(std::span<const std::uint8_t> wmf, std::size_t recordsStart) {
    constexpr std::uint16_t kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                            kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E, kEof = 0x0000;
    RecordsMapping mapping;
    if (recordsStart + 18 > wmf.size()) return mapping;
    std::size_t at = recordsStart + static_cast<std::size_t>(u16(wmf, recordsStart + 2)) * 2;  // after META_HEADER
    while (at + 6 <= wmf.size()) {
        const std::uint64_t words = u16(wmf, at) | static_cast<std::uint64_t>(u16(wmf, at + 2)) << 16;
        const std::uint16_t function = u16(wmf, at + 4);
        if (words < 3 || words > (wmf.size() - at) / 2 || function == kEof) break;
        if (function == kSetMapMode && words >= 4 && !mapping.mode) mapping.mode = u16(wmf, at + 6);
        // The origins and extents hold y, then x.
        auto point = [&](std::optional<std::pair<int, int>>& into) {
            if (words >= 5 && !into) into = std::pair<int, int>{i16(wmf, at + 8), i16(wmf, at + 6)};
        };
        if (function == kSetWindowOrg) point(mapping.windowOrigin);
        if (function == kSetWindowExt) point(mapping.windowExtent);
        if (function == kSetViewportOrg) point(mapping.viewportOrigin);
        if (function == kSetViewportExt) point(mapping.viewportExtent);
        at += static_cast<std::size_t>(words) * 2;
    }
    return mapping;
}

// The rectangle from `origin` across `extent`, whichever way the extent points.
wmfD_Rect spanned(double x, double y, double width, double height) {
    wmfD_Rect rect;
    rect.TL.x = static_cast<float>(std::min(x, x + width));
    rect.TL.y = static_cast<float>(std::min(y, y + height));
    rect.BR.x = static_cast<float>(std::max(x, x + width));
    rect.BR.y = static_cast<float>(std::max(y, y + height));
    return rect;
}

// The picture of a placeable metafile in libwmf's device units: the system
// stretches the window the records set over the frame, whatever units the
// frame is in; without a window of the records' own the frame is the window.
// libwmf places a window itself, by the map mode: in MM_ISOTROPIC and
// MM_ANISOTROPIC over the viewport (1024 x 1024 units unless the records set
// one); without a map mode in points, taking a logical unit as one of the
// header's units per inch, and an explicit MM_TEXT a logical unit as one
// point, from the window's origin in both; the metric modes at their real
// size, where the frame is the picture. False for a metafile without a
// placeable header (the extent of its drawing is its picture then).
bool placeablePicture(std::span<const std::uint8_t> wmf, wmfD_Rect& picture) {
    if (!isPlaceable(wmf)) return false;
    const double unitsPerInch = u16(wmf, 14);
    if (unitsPerInch < 1) return false;
    constexpr std::uint16_t kText = 1, kIsotropic = 7, kAnisotropic = 8;
    const RecordsMapping mapping = recordsMapping(wmf, kPlaceableHeaderBytes);
    const double frameLeft = i16(wmf, 6), frameTop = i16(wmf, 8);
    const double frameWidth = i16(wmf, 10) - frameLeft, frameHeight = i16(wmf, 12) - frameTop;
    const std::uint16_t mode = mapping.mode.value_or(0);
    if ((mode == kIsotropic || mode == kAnisotropic) && mapping.windowExtent) {
        const auto origin = mapping.viewportOrigin.value_or(std::pair<int, int>{0, 0});
        const auto extent = mapping.viewportExtent.value_or(std::pair<int, int>{1024, 1024});
        picture = spanned(origin.first, origin.second, extent.first, extent.second);
    } else if (mode == 0 || mode == kText) {
        const double scale = mode == kText ? 1.0 : 72.0 / unitsPerInch;
        const auto origin = mapping.windowOrigin.value_or(std::pair<int, int>{0, 0});
        picture = mapping.windowExtent
                      ? spanned(0, 0, mapping.windowExtent->first * scale, mapping.windowExtent->second * scale)
                      : spanned((frameLeft - origin.first) * scale, (frameTop - origin.second) * scale,
                                frameWidth * scale, frameHeight * scale);
    } else {
        const double scale = 72.0 / unitsPerInch;
        picture = spanned(frameLeft * scale, frameTop * scale, frameWidth * scale, frameHeight * scale);
    }
    return picture.BR.x > picture.TL.x && picture.BR.y > picture.TL.y;
}

// The copy libwmf plays. libwmf draws no pen thinner than one of its points
// (1/72 inch of its picture), and without a map mode it takes a logical unit
// as 72 / Inch points: for a frame in twips (Inch 1440) a twentieth of a
// point, which makes the default pen, one unit wide, twenty units wide. Its
// copy of such a placeable file says 72 units per inch: a logical unit is
// then one point, at least one pixel of the picture where the window is
// drawn at its size or larger, and the picture is stretched over the same
// pixels as before, only its units are larger.
std::vector<std::uint8_t> withUnitsOfAPointAtLeast(std::span<const std::uint8_t> wmf) {
    std::vector<std::uint8_t> copy(wmf.begin(), wmf.end());
    constexpr std::uint16_t kPointsPerInch = 72;
    if (!isPlaceable(wmf) || u16(wmf, 14) <= kPointsPerInch || recordsMapping(wmf, kPlaceableHeaderBytes).mode)
        return copy;
    copy[14] = kPointsPerInch & 0xFF;
    copy[15] = kPointsPerInch >> 8;
    std::uint16_t sum = 0;  // the header's checksum: the XOR of the ten words before it
    for (std::size_t at = 0; at < 20; at += 2) sum ^= u16(copy, at);
    copy[20] = static_cast<std::uint8_t>(sum & 0xFF);
    copy[21] = static_cast<std::uint8_t>(sum >> 8);
    return copy;
}

// gd's 7-bit alpha (0 opaque, 127 clear) as 8-bit opacity.
std::uint32_t argbOfGd(int pixel) {
    const auto value = static_cast<std::uint32_t>(pixel);
    const std::uint32_t clear = (value >> 24) & 0x7F;
    const std::uint32_t alpha = ((127 - clear) * 255 + 63) / 127;
    return alpha << 24 | (value & 0x00FFFFFF);
}

// The metafile played once into width x height pixels (0xAARRGGBB, row after
// row), over opaque white or over nothing.
Status playWmf(std::span<const std::uint8_t> original, std::int32_t width, std::int32_t height, bool overNothing,
               std::uint32_t* pixels) {
    const std::vector<std::uint8_t> wmf = withUnitsOfAPointAtLeast(original);
    WmfSession session(wmf);
    if (!session.ready()) return UnknownImageFormat;
    wmfD_Rect picture = session.box();
    placeablePicture(wmf, picture);
    wmf_gd_t* device = WMF_GD_GetData(session.api());
    device->type = wmf_gd_image;
    if (overNothing) device->flags |= kClearBackground;
    device->bbox = picture;
    device->width = static_cast<unsigned int>(width);
    device->height = static_cast<unsigned int>(height);
    if (wmf_play(session.api(), 0, &picture) != wmf_E_None || !device->gd_image) return UnknownImageFormat;
    const int* drawn = wmf_gd_image_pixels(device->gd_image);
    if (!drawn) return UnknownImageFormat;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = argbOfGd(drawn[i]);
    return Ok;
}

}  // namespace

Status MeasureWmf(const RenderRequest& request, std::span<const std::uint8_t> wmf, std::int32_t& width,
                  std::int32_t& height) {
    WmfSession session(wmf);
    if (!session.ready() || !(request.dpi > 0)) return UnknownImageFormat;
    unsigned int w = 0, h = 0;
    if (wmf_display_size(session.api(), &w, &h, request.dpi, request.dpi) != wmf_E_None || w < 1 || h < 1 ||
        static_cast<std::int64_t>(w) * h > kMaxMetafilePixels)
        return UnknownImageFormat;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return Ok;
}

Status DrawWmf(const RenderRequest& request, std::span<const std::uint8_t> wmf, std::uint32_t* pixels) {
    return playWmf(wmf, request.width, request.height, request.transparent != 0, pixels);
}

}  // namespace gdiplus::codecs::metafile_render
