#pragma once
// Enhanced metafiles drawn by libemf2svg and librsvg, inside the renderer
// program only. The engine has read and trimmed the file first
// (emf_records.h) and hands over its geometry with the request.
#include <cstdint>
#include <span>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/status.h"

namespace gdiplus::codecs::metafile_render {

// Draws the metafile's frame over request.width x request.height pixels at
// `pixels` (32-bit ARGB, not premultiplied, rows without padding), over the
// request's background. UnknownImageFormat when the libraries cannot draw it.
Status DrawEmf(const RenderRequest& request, std::span<const std::uint8_t> emf, std::uint32_t* pixels);

}  // namespace gdiplus::codecs::metafile_render
