// libemf2svg writes the records as an SVG document whose units are the
// reference device's pixels, its origin at the top left of the metafile's
// bounds; the frame the caller's bitmap stands for is placed over that with
// one cairo transform, and librsvg draws the document straight into the
// pixels the program hands back, premultiplied, which are then un-premultiplied
// in place.
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/renderer/svg_references.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace gdiplus::codecs::metafile_render {
namespace {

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
    // libemf2svg takes the bytes as mutable.
    std::vector<char> bytes(emf.begin(), emf.end());
    // Without a namespace prefix: libemf2svg keeps the prefix it makes of one.
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = false;
    options.svgDelimiter = true;
    char* text = nullptr;
    std::size_t length = 0;
    if (emf2svg(bytes.data(), bytes.size(), &text, &length, &options) != 1) length = 0;
    std::string svg = text && length > 0 ? std::string(text, length) : std::string();
    std::free(text);
    return WithoutDashes(std::move(svg));
}

// Draws the document over the surface's frame; false when librsvg cannot
// read or draw it.
bool DrawSvg(const std::string& svg, const RenderRequest& request, cairo_surface_t* surface) {
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    if (!handle) return false;
    gdouble documentWidth = 0, documentHeight = 0;
    bool drawn = rsvg_handle_get_intrinsic_size_in_pixels(handle, &documentWidth, &documentHeight) &&
                 documentWidth > 0 && documentHeight > 0;
    cairo_t* cr = cairo_create(surface);
    if (!request.transparent) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    if (drawn) {
        cairo_scale(cr, request.width / request.frameWidth, request.height / request.frameHeight);
        cairo_translate(cr, request.boundsLeft - request.frameLeft, request.boundsTop - request.frameTop);
        const RsvgRectangle viewport{0, 0, documentWidth, documentHeight};
        drawn = rsvg_handle_render_document(handle, cr, &viewport, nullptr) &&
                cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    cairo_surface_flush(surface);
    return drawn;
}

// cairo's premultiplied pixels made straight, in place.
void Unpremultiply(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[i];
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 0xFF) continue;
        if (alpha == 0) {
            pixels[i] = 0;
            continue;
        }
        std::uint32_t colour = alpha << 24;
        for (int shift : {0, 8, 16}) {
            const std::uint32_t channel = (pixel >> shift) & 0xFF;
            colour |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
        }
        pixels[i] = colour;
    }
}

}  // namespace

Status DrawEmf(const RenderRequest& request, std::span<const std::uint8_t> emf, std::uint32_t* pixels) {
    if (!(request.frameWidth > 0 && request.frameHeight > 0)) return UnknownImageFormat;
    const double scale = std::max(request.width / request.frameWidth, request.height / request.frameHeight);
    const std::string svg = WithoutGiantText(SvgOf(emf), scale);
    if (svg.empty() || !SvgRefersOnlyToItself(svg)) return UnknownImageFormat;
    // cairo's rows of 32-bit pixels need no padding: its stride for the width
    // is the rows the program hands back.
    const int stride = request.width * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, request.width) != stride) return OutOfMemory;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, request.width,
                                                                   request.height, stride);
    const bool made = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    const bool drawn = made && DrawSvg(svg, request, surface);
    cairo_surface_destroy(surface);
    if (!made) return OutOfMemory;
    if (!drawn) return UnknownImageFormat;
    Unpremultiply(pixels, static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height));
    return Ok;
}

}  // namespace gdiplus::codecs::metafile_render
