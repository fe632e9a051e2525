/*
 * Turns the engine's calls on graphics, pens, brushes and image attributes into calls of the GDI+
 * flat interface. Each wrapper casts its integer mode arguments to the matching GDI+ enumeration
 * and resolves any image ID through NativeImageOf at call time. It then converts the GDI+ status
 * with StatusOf. New handles go straight into the caller's reference parameters; no image table
 * entry records them. The only wrapper that makes more than one GDI+ call is the area texture
 * brush.
 */
#include "imaging/engine/graphics_wrappers.h"

#include "imaging/engine/image_table.h"
#include "platform/gdiplus/graphics/flat_api.h"

namespace scanvelt {

using namespace gdiplus;

MorvalenStatus GpGraphicsFromHdc(win::HDC dc, GpGraphics& graphics) {
    // The handle is written straight into the caller's variable, so only a later DeleteGpGraphics
    // call frees it.
    return StatusOf(GdipCreateFromHDC(dc, graphics));
}

MorvalenStatus DeleteGpGraphics(GpGraphics graphics) {
    if (graphics == GpGraphics{}) return InvalidParameter;
    return StatusOf(GdipDeleteGraphics(graphics));
}

MorvalenStatus SetGpSmoothingMode(GpGraphics graphics, int32_t mode) {
    // The mode is cast without a range check: any integer reaches GDI+ as given, and GDI+'s status
    // for it is what the caller gets. The other mode and order setters below follow the same rule.
    return StatusOf(GdipSetSmoothingMode(graphics, static_cast<SmoothingMode>(mode)));
}

MorvalenStatus SetGpInterpolationMode(GpGraphics graphics, int32_t mode) {
    return StatusOf(GdipSetInterpolationMode(graphics, static_cast<InterpolationMode>(mode)));
}

MorvalenStatus SetGpCompositingQuality(GpGraphics graphics, int32_t quality) {
    return StatusOf(GdipSetCompositingQuality(graphics, static_cast<CompositingQuality>(quality)));
}

MorvalenStatus SetGpPixelOffsetMode(GpGraphics graphics, int32_t mode) {
    return StatusOf(GdipSetPixelOffsetMode(graphics, static_cast<PixelOffsetMode>(mode)));
}

MorvalenStatus RotateGpWorldTransform(GpGraphics graphics, float angle, int32_t order) {
    return StatusOf(GdipRotateWorldTransform(graphics, angle, static_cast<MatrixOrder>(order)));
}

MorvalenStatus TransformGpPoints(GpGraphics graphics, int32_t destinationSpace, int32_t sourceSpace, PointF* points,
                                 int32_t count) {
    // GDI+ rewrites the `count` points in place, turning them from the source space into the
    // destination space.
    return StatusOf(GdipTransformPoints(graphics, static_cast<CoordinateSpace>(destinationSpace),
                                        static_cast<CoordinateSpace>(sourceSpace), points, count));
}

MorvalenStatus ClearGpGraphics(GpGraphics graphics, uint32_t color) {
    return StatusOf(GdipGraphicsClear(graphics, color));
}

MorvalenStatus FillGpRectangles(GpGraphics graphics, GpBrush brush, const RectF* rects, int32_t count) {
    return StatusOf(GdipFillRectangles(graphics, brush, rects, count));
}

MorvalenStatus DrawGpRectangle(GpGraphics graphics, GpPen pen, float x, float y, float width, float height) {
    return StatusOf(GdipDrawRectangle(graphics, pen, x, y, width, height));
}

MorvalenStatus CreateGpLineBrushFromRect(const RectF& rect, uint32_t startColor, uint32_t endColor, int32_t mode,
                                         int32_t wrapMode, GpBrush& brush) {
    // The rectangle is passed by address because GDI+ takes a pointer to it.
    return StatusOf(GdipCreateLineBrushFromRect(&rect, startColor, endColor, static_cast<LinearGradientMode>(mode),
                                                static_cast<WrapMode>(wrapMode), brush));
}

MorvalenStatus DrawGpImageRect(GpGraphics graphics, int32_t imageId, int32_t x, int32_t y, int32_t width,
                               int32_t height) {
    // The ID is resolved on every call, so after a page change the same ID draws the new current
    // page.
    return StatusOf(GdipDrawImageRectI(graphics, NativeImageOf(imageId), x, y, width, height));
}

MorvalenStatus DrawGpImageRectRect(GpGraphics graphics, int32_t imageId, int32_t dstX, int32_t dstY,
                                   int32_t dstWidth, int32_t dstHeight, int32_t srcX, int32_t srcY, int32_t srcWidth,
                                   int32_t srcHeight, int32_t srcUnit, GpImageAttributes attributes) {
    // The source rectangle is read in srcUnit; the attributes handle goes through unchanged.
    return StatusOf(GdipDrawImageRectRectI(graphics, NativeImageOf(imageId), dstX, dstY, dstWidth, dstHeight, srcX,
                                           srcY, srcWidth, srcHeight, static_cast<Unit>(srcUnit), attributes));
}

MorvalenStatus CreateGpPen(uint32_t color, float width, int32_t unit, GpPen& pen) {
    // The unit is cast the same way as the modes and tells GDI+ how to read the width.
    return StatusOf(GdipCreatePen1(color, width, static_cast<Unit>(unit), pen));
}

MorvalenStatus DeleteGpPen(GpPen pen) { return StatusOf(GdipDeletePen(pen)); }

MorvalenStatus CreateGpSolidBrush(uint32_t color, GpBrush& brush) { return StatusOf(GdipCreateSolidFill(color, brush)); }

MorvalenStatus CreateGpTextureBrush(int32_t imageId, int32_t wrapMode, GpBrush& brush) {
    // The texture is made from the image as NativeImageOf resolves it now, so a later page change
    // does not alter the brush.
    return StatusOf(GdipCreateTexture(NativeImageOf(imageId), static_cast<WrapMode>(wrapMode), brush));
}

MorvalenStatus CreateGpTextureBrushOfArea(int32_t imageId, int32_t wrapMode, const Rect& area, GpBrush& brush) {
    // The brush is built in a local, so the caller's handle is left as it was when GDI+ fails.
    GpBrush made{};
    if (const Status s = GdipCreateTexture2I(NativeImageOf(imageId), static_cast<WrapMode>(wrapMode), area.X, area.Y,
                                             area.Width, area.Height, made);
        s != Ok)
        return StatusOf(s);
    // GDI+ lays the area's tile from the origin; moving it by the area's corner puts each pixel
    // back where it came from. For example, with the area at (40, 30), painting the point (60, 40)
    // shows the image's pixel (60, 40).
    GdipTranslateTextureTransform(made, static_cast<float>(area.X), static_cast<float>(area.Y));
    // The handle is handed over only after the texture exists, and the caller owns it from here
    // on.
    brush = made;
    return OK;
}

MorvalenStatus DeleteGpBrush(GpBrush brush) { return StatusOf(GdipDeleteBrush(brush)); }

MorvalenStatus CreateGpImageAttributes(GpImageAttributes& attributes) {
    return StatusOf(GdipCreateImageAttributes(attributes));
}

MorvalenStatus DisposeGpImageAttributes(GpImageAttributes attributes) {
    return StatusOf(GdipDisposeImageAttributes(attributes));
}

MorvalenStatus SetGpAttributesRemapTable(GpImageAttributes attributes, int32_t adjustType, bool enable,
                                         uint32_t mapSize, const ColorMap* map) {
    // `enable` and `adjustType` go to GDI+ as given, which sets or clears the remap table of that
    // adjustment category.
    return StatusOf(
        GdipSetImageAttributesRemapTable(attributes, static_cast<ColorAdjustType>(adjustType), enable, mapSize, map));
}

MorvalenStatus SetGpAttributesGamma(GpImageAttributes attributes, int32_t adjustType, bool enable, float gamma) {
    // The gamma value is handed over in single precision and is passed as given.
    return StatusOf(GdipSetImageAttributesGamma(attributes, static_cast<ColorAdjustType>(adjustType), enable, gamma));
}

}  // namespace scanvelt
