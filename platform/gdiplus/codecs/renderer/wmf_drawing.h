#pragma once
// Windows metafiles (placeable or not) measured and drawn by libwmf, inside
// the renderer program only.
#include <cstdint>
#include <span>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/status.h"

namespace gdiplus::codecs::metafile_render {

// The metafile's own size in pixels at request.dpi (its frame, rounded up).
// UnknownImageFormat for bytes libwmf cannot read as a WMF, or a size below
// one pixel or beyond kMaxMetafilePixels.
Status MeasureWmf(const RenderRequest& request, std::span<const std::uint8_t> wmf, std::int32_t& width,
                  std::int32_t& height);

// Draws the metafile's picture over request.width x request.height pixels at
// `pixels` (32-bit ARGB, not premultiplied, rows without padding), over the
// request's background. A placeable metafile's picture is the window its
// records set (SETWINDOWORG, SETWINDOWEXT), stretched over the frame as the
// system draws it, or the frame itself when they set none; another
// metafile's is the extent of what it draws.
Status DrawWmf(const RenderRequest& request, std::span<const std::uint8_t> wmf, std::uint32_t* pixels);

}  // namespace gdiplus::codecs::metafile_render
