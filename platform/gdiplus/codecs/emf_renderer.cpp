// EMF: our own reading of the records (emf_records.h) here, in the host;
// libemf2svg and librsvg only in the renderer program (metafile_process.h),
// which draws the frame into the caller's size and hands the pixels back.
#include "platform/gdiplus/codecs/emf_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdiplus/codecs/emf_records.h"
#include "platform/gdiplus/codecs/metafile_process.h"

namespace gdiplus::codecs {
namespace {

// The frame in the reference device's pixels: hundredths of a millimetre at
// the device's resolution. A metafile without a frame is framed by its bounds.
struct DeviceFrame {
    double left = 0, top = 0, width = 0, height = 0;
};

DeviceFrame FrameInPixels(const EmfHeader& header) {
    DeviceFrame frame;
    frame.left = header.frameLeft / 2540.0 * header.dpiX;
    frame.top = header.frameTop / 2540.0 * header.dpiY;
    frame.width = (static_cast<double>(header.frameRight) - header.frameLeft) / 2540.0 * header.dpiX;
    frame.height = (static_cast<double>(header.frameBottom) - header.frameTop) / 2540.0 * header.dpiY;
    if (frame.width > 0 && frame.height > 0) return frame;
    frame.left = header.boundsLeft;
    frame.top = header.boundsTop;
    frame.width = static_cast<double>(header.boundsRight) - header.boundsLeft;
    frame.height = static_cast<double>(header.boundsBottom) - header.boundsTop;
    return frame;
}

}  // namespace

bool EmfPixelSize(std::span<const std::uint8_t> emf, std::int32_t& width, std::int32_t& height, double& dpiX,
                  double& dpiY) {
    EmfHeader header;
    if (!ReadEmf(emf, header)) return false;
    const DeviceFrame frame = FrameInPixels(header);
    const double w = std::nearbyint(frame.width), h = std::nearbyint(frame.height);
    if (!(w >= 1 && h >= 1 && w * h <= static_cast<double>(kMaxMetafilePixels))) return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    dpiX = header.dpiX;
    dpiY = header.dpiY;
    return true;
}

bool PrepareEmfRequest(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height,
                       MetafileBackground background, metafile_render::RenderRequest& request,
                       std::vector<std::uint8_t>& bytes) {
    EmfHeader header;
    if (!ReadEmf(emf, header)) return false;
    const DeviceFrame frame = FrameInPixels(header);
    if (!(frame.width > 0 && frame.height > 0)) return false;
    // libemf2svg gets a copy without the text it cannot draw safely.
    bytes.assign(emf.begin(), emf.end());
    MakeEmfSafeForLibemf2svg(bytes);
    request = {};
    request.operation = metafile_render::Operation::Draw;
    request.kind = metafile_render::Kind::Emf;
    request.width = width;
    request.height = height;
    request.transparent = background == MetafileBackground::Transparent ? 1 : 0;
    request.frameLeft = frame.left;
    request.frameTop = frame.top;
    request.frameWidth = frame.width;
    request.frameHeight = frame.height;
    request.boundsLeft = header.boundsLeft;
    request.boundsTop = header.boundsTop;
    request.byteCount = bytes.size();
    return true;
}

Status RenderEmf(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height,
                 MetafileBackground background, std::unique_ptr<Bitmap>& bitmap) {
    if (!MetafileSizeFits(width, height)) return InvalidParameter;
    metafile_render::RenderRequest request;
    std::vector<std::uint8_t> bytes;
    if (!PrepareEmfRequest(emf, width, height, background, request, bytes)) return UnknownImageFormat;
    return DrawWithRenderer(request, bytes, bitmap);
}

}  // namespace gdiplus::codecs
