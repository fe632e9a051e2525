// EMF through libemf2svg and librsvg. libemf2svg writes the records as an
// SVG document whose units are the reference device's pixels, its origin at
// the top left of the metafile's bounds; the frame the caller's bitmap
// stands for is placed over that with one cairo transform, and librsvg draws
// the document into the bitmap's pixels, premultiplied, which are then
// un-premultiplied into the layer's 32bppARGB.
#include "platform/gdiplus/codecs/emf_renderer.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/emf_records.h"
#include "platform/gdiplus/codecs/svg_references.h"

namespace gdiplus::codecs {
namespace {

// libemf2svg's state lives in each call, but its font handling is not known
// to be safe from two threads at once: one metafile at a time.
std::mutex& emfMutex() {
    static std::mutex mutex;
    return mutex;
}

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

bool SizeFits(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width * height <= kMaxMetafilePixels;
}

// The document with its lines drawn solid: cairo lays out every dash of a
// stroke before it clips, so a dashed line of a metafile whose mapping
// stretches it over billions of pixels keeps it busy for minutes.
std::string WithoutDashes(std::string svg) {
    static constexpr std::string_view kDashes = " stroke-dasharray=\"";
    for (std::size_t at = svg.find(kDashes); at != std::string::npos; at = svg.find(kDashes, at)) {
        const std::size_t end = svg.find('"', at + kDashes.size());
        if (end == std::string::npos) break;
        svg.erase(at, end + 1 - at);
    }
    return svg;
}

// The document without text of a size no page holds: librsvg aborts the
// process laying out a font of some hundred thousand pixels. libemf2svg
// writes each run as one <text ...><![CDATA[...]]></text> element, its
// font-size the last attribute; the font's name comes from the file and may
// hold anything, so a run whose size cannot be told for certain is left out.
// `scale`: output pixels a unit of the document.
constexpr double kMaxFontPixels = 100'000;

std::string WithoutGiantText(std::string svg, double scale) {
    static constexpr std::string_view kOpen = "<text ", kBody = "><![CDATA[", kClose = "</text>",
                                      kSize = " font-size=\"";
    // In the document's units and in the output's pixels alike: the
    // document's own size need not be the frame it is drawn into.
    const double largest = std::min(kMaxFontPixels, kMaxFontPixels / std::max(scale, 1e-9));
    for (std::size_t at = svg.find(kOpen); at != std::string::npos; at = svg.find(kOpen, at)) {
        const std::size_t end = svg.find(kClose, at);
        if (end == std::string::npos) return {};  // not libemf2svg's layout: refused
        const std::size_t body = svg.find(kBody, at);
        const std::size_t size = body < end ? svg.rfind(kSize, body) : std::string::npos;
        const double pixels =
            size != std::string::npos && size > at ? std::strtod(svg.c_str() + size + kSize.size(), nullptr) : NAN;
        if (std::isfinite(pixels) && std::fabs(pixels) <= largest) {
            at = end + kClose.size();
            continue;
        }
        svg.erase(at, end + kClose.size() - at);
    }
    return svg;
}

// The SVG text libemf2svg writes for the metafile, or empty when it cannot.
std::string SvgOf(std::span<const std::uint8_t> emf) {
    // libemf2svg takes the bytes as mutable; it gets a copy of its own,
    // without the text it cannot draw safely.
    std::vector<char> bytes(emf.begin(), emf.end());
    MakeEmfSafeForLibemf2svg(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    // Without a namespace prefix: libemf2svg keeps the prefix it makes of one.
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = false;
    options.svgDelimiter = true;
    char* text = nullptr;
    std::size_t length = 0;
    {
        std::lock_guard lock(emfMutex());
        if (emf2svg(bytes.data(), bytes.size(), &text, &length, &options) != 1) length = 0;
    }
    std::string svg = text && length > 0 ? std::string(text, length) : std::string();
    std::free(text);
    return WithoutDashes(std::move(svg));
}

struct Surface {
    cairo_surface_t* surface;
    explicit Surface(std::int32_t width, std::int32_t height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    ~Surface() { cairo_surface_destroy(surface); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
};

// Draws the document over the surface's frame; false when librsvg cannot
// read or draw it.
bool DrawSvg(const std::string& svg, const EmfHeader& header, std::int32_t width, std::int32_t height,
             MetafileBackground background, cairo_surface_t* surface) {
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    if (!handle) return false;
    gdouble documentWidth = 0, documentHeight = 0;
    bool drawn = rsvg_handle_get_intrinsic_size_in_pixels(handle, &documentWidth, &documentHeight) &&
                 documentWidth > 0 && documentHeight > 0;
    const DeviceFrame frame = FrameInPixels(header);
    cairo_t* cr = cairo_create(surface);
    if (background == MetafileBackground::OpaqueWhite) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    if (drawn) {
        cairo_scale(cr, width / frame.width, height / frame.height);
        cairo_translate(cr, header.boundsLeft - frame.left, header.boundsTop - frame.top);
        const RsvgRectangle viewport{0, 0, documentWidth, documentHeight};
        drawn = rsvg_handle_render_document(handle, cr, &viewport, nullptr) &&
                cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    cairo_surface_flush(surface);
    return drawn;
}

// cairo's premultiplied pixels into a bitmap of the layer's 32bppARGB.
Status BitmapOfSurface(cairo_surface_t* surface, std::int32_t width, std::int32_t height,
                       std::unique_ptr<Bitmap>& bitmap) {
    std::unique_ptr<Bitmap> made;
    if (const Status status = NewFilledBitmap(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                                              PixelFormat32bppARGB, made);
        status != Ok)
        return status == InvalidParameter ? OutOfMemory : status;
    PixelRows rows(*made);
    if (!rows.ok()) return OutOfMemory;
    const auto* from = cairo_image_surface_get_data(surface);
    const int fromStride = cairo_image_surface_get_stride(surface);
    for (std::int32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
        auto* out = reinterpret_cast<std::uint32_t*>(rows.Row(static_cast<std::uint32_t>(y)));
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = in[x];
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 0xFF || alpha == 0) {
                out[x] = alpha == 0 ? 0 : pixel;
                continue;
            }
            std::uint32_t colour = alpha << 24;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t channel = (pixel >> shift) & 0xFF;
                colour |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
            }
            out[x] = colour;
        }
    }
    bitmap = std::move(made);
    return Ok;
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

Status RenderEmf(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height,
                 MetafileBackground background, std::unique_ptr<Bitmap>& bitmap) {
    if (!SizeFits(width, height)) return InvalidParameter;
    EmfHeader header;
    if (!ReadEmf(emf, header)) return UnknownImageFormat;
    const DeviceFrame frame = FrameInPixels(header);
    if (!(frame.width > 0 && frame.height > 0)) return UnknownImageFormat;
    const double scale = std::max(width / frame.width, height / frame.height);
    const std::string svg = WithoutGiantText(SvgOf(emf), scale);
    if (svg.empty() || !SvgRefersOnlyToItself(svg)) return UnknownImageFormat;
    Surface surface(width, height);
    if (!surface.ok()) return OutOfMemory;
    if (!DrawSvg(svg, header, width, height, background, surface.surface)) return UnknownImageFormat;
    return BitmapOfSurface(surface.surface, width, height, bitmap);
}

}  // namespace gdiplus::codecs
