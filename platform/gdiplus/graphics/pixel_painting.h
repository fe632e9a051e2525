#pragma once
// Drawing with cairo into a bitmap of any pixel format: the pixels a drawing
// touches are locked as premultiplied ARGB (cairo's own layout), drawn on,
// and written back in the bitmap's format when the lock ends. Only the
// touched rectangle is locked, so the rest of the bitmap keeps its exact
// values and a large image costs only what is drawn. A 32-bit RGB bitmap
// with top-down rows (a device context's) is drawn on in place instead, with
// the same result: no buffer and no conversion of every pixel per drawing.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/gdiplus/bitmap.h"

namespace gdiplus {

// Draws on a context whose device space is the bitmap's pixel grid.
using CairoDrawing = std::function<void(cairo_t*)>;

// The whole device pixels the drawing would touch, found by running it on a
// recording surface; nothing when it draws nothing. OutOfMemory when cairo
// runs out of memory on the way.
Status InkArea(const CairoDrawing& draw, std::optional<Rect>& area);

// Sets a drawing's source. While InkArea runs the drawing, an image source
// stands in as an opaque colour that reaches as far: a recording keeps a
// snapshot of an image it was given, which cairo copies when the image ends,
// and a copy that fails for lack of memory crashes the process then. For an
// image not repeated the area found is the drawing's whole shape, more than
// the image covers.
void SetDrawingSource(cairo_t* cr, cairo_pattern_t* source);

// The whole device pixels a shape with these corners (in the user space of
// `matrix`) can touch, as cairo rounds them: its corners in device space at
// cairo's 1/256 pixel precision, rounded outwards. Nothing when they span no
// pixel or are not finite numbers.
std::optional<Rect> DevicePixelsCovering(const cairo_matrix_t& matrix,
                                         std::initializer_list<std::pair<double, double>> corners);

// Whether a drawing is composed through a mask as large as the area it
// covers: the glyphs of a text are, and pixman leaves them out without a word
// when it cannot have the memory for it.
enum class Mask { None, Needed };

// Runs the drawing over the pixels of `area` (clipped to the bitmap) and
// writes them back. Ok without drawing when the area misses the bitmap; the
// lock's status when the pixels cannot be had; OutOfMemory when cairo cannot
// make its surface or runs out of memory while drawing, and for a drawing
// that needs a mask, when a block of its size (32 bits a pixel, the largest
// mask) cannot be had just before it runs.
Status PaintArea(Bitmap& bitmap, const Rect& area, const CairoDrawing& draw, Mask mask = Mask::None);

}  // namespace gdiplus
