#pragma once
// Enhanced metafiles (EMF) drawn into a 32-bit ARGB bitmap of a size the
// caller chooses: libemf2svg turns the records into SVG and librsvg draws
// that with cairo. Only metafiles our own reading finds sound
// (emf_records.h) reach libemf2svg; EMF+ records are left aside, and the
// plain records that dual metafiles carry beside them are drawn.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"

namespace gdiplus::codecs {

// The metafile's own size in pixels: its frame at the resolution of the
// device it was made for (rounded to the nearest pixel), and that
// resolution. False for bytes that are no sound EMF, and for a size below
// one pixel or beyond kMaxMetafilePixels.
bool EmfPixelSize(std::span<const std::uint8_t> emf, std::int32_t& width, std::int32_t& height, double& dpiX,
                  double& dpiY);

// The metafile's frame scaled into a new 32bppARGB bitmap of width x height,
// over the background. InvalidParameter for a size below 1 or beyond
// kMaxMetafilePixels, UnknownImageFormat for bytes that are no sound EMF or
// that the libraries cannot draw (in the renderer program, metafile_process.h:
// also when it crashed or ran out of a limit), OutOfMemory when the bitmap
// cannot be had, GenericError when the program cannot be started.
Status RenderEmf(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height,
                 MetafileBackground background, std::unique_ptr<Bitmap>& bitmap);

// What RenderEmf hands the renderer program: the request for a drawing of
// width x height over the background, and the bytes our own reading found
// sound, trimmed of what libemf2svg cannot read safely (emf_records.h).
// False for bytes that are no sound EMF. Also for the fuzz target and the
// benchmark, which draw in their own process.
bool PrepareEmfRequest(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height,
                       MetafileBackground background, metafile_render::RenderRequest& request,
                       std::vector<std::uint8_t>& bytes);

}  // namespace gdiplus::codecs
