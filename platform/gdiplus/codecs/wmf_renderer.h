#pragma once
// Windows metafiles (WMF, placeable or not) drawn by libwmf, in the renderer
// program (metafile_process.h), into a 32-bit ARGB bitmap of a size the
// caller chooses. Enhanced metafiles (EMF) are read by emf_renderer.h.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"

namespace gdiplus::codecs {

// True when the bytes start as a Windows metafile does: a placeable header's
// key, or a metafile header (in memory or on disk, 9 words, version 1 or 3).
bool LooksLikeWmf(std::span<const std::uint8_t> bytes);

// The metafile's own size in pixels at `dpi` (its frame, rounded up); false
// for bytes libwmf cannot read as a WMF, or when the renderer program fails.
bool WmfPixelSize(std::span<const std::uint8_t> wmf, double dpi, std::int32_t& width, std::int32_t& height);

// The metafile's picture scaled into a new 32bppARGB bitmap of width x
// height, over the background: a placeable one's window (as its records set
// it, else its frame) over the whole bitmap, another's the extent of what it
// draws. InvalidParameter for a size below 1 or beyond kMaxMetafilePixels,
// UnknownImageFormat for bytes that are no WMF or that the renderer program
// could not draw (crashed, ran out of a limit), OutOfMemory when the bitmap
// cannot be had, GenericError when the program cannot be started.
Status RenderWmf(std::span<const std::uint8_t> wmf, std::int32_t width, std::int32_t height,
                 MetafileBackground background, std::unique_ptr<Bitmap>& bitmap);

// The metafile drawn as RenderWmf draws it, at its own size at `dpi` (as
// WmfPixelSize gives it) times `scale`, rounded to whole pixels: measured
// and drawn in one start of the renderer program. The statuses of RenderWmf;
// InvalidParameter when the scaled size is below a pixel or beyond
// kMaxMetafilePixels, UnknownImageFormat when the metafile cannot be measured.
Status RenderWmfAtOwnSize(std::span<const std::uint8_t> wmf, double dpi, double scale, MetafileBackground background,
                          std::unique_ptr<Bitmap>& bitmap);

// The 22 bytes of a placeable header that give records without one a frame
// of (left, top) to (right, bottom) units at `unitsPerInch`.
std::vector<std::uint8_t> WmfPlaceableHeader(std::int16_t left, std::int16_t top, std::int16_t right,
                                             std::int16_t bottom, std::uint16_t unitsPerInch);

}  // namespace gdiplus::codecs
