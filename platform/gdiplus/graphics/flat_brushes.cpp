// The flat interface's pens, brushes and image attributes.
#include "platform/gdiplus/graphics/flat_api.h"
#include "platform/gdiplus/graphics/flat_support.h"

namespace gdiplus {

// Checks on colour, width and unit are left to Pen::Create; a negative width comes back as
// InvalidParameter.
Status GdipCreatePen1(ARGB color, float width, Unit unit, GpPen& pen) {
    return CreateObject<GpPen, Pen, Pen>(PenHandles(), pen,
                                         [&](std::unique_ptr<Pen>& made) { return Pen::Create(color, width, unit, made); });
}

Status GdipDeletePen(GpPen pen) { return DeleteObject(PenHandles(), pen); }

Status GdipCreateSolidFill(ARGB color, GpBrush& brush) {
    // The factory itself always reports Ok; the GdiplusNotInitialized seen before startup does not
    // come from here.
    return CreateObject<GpBrush, Brush, SolidBrush>(BrushHandles(), brush, [&](std::unique_ptr<SolidBrush>& made) {
        made = std::make_unique<SolidBrush>(color);
        return Ok;
    });
}

Status GdipCreateLineBrushFromRect(const RectF* rect, ARGB startColor, ARGB endColor, LinearGradientMode mode,
                                   WrapMode wrapMode, GpBrush& brush) {
    // Checked here because the factory dereferences rect, so a null rect never reaches
    // CreateObject.
    if (rect == nullptr) return InvalidParameter;
    return CreateObject<GpBrush, Brush, LinearGradientBrush>(
        BrushHandles(), brush, [&](std::unique_ptr<LinearGradientBrush>& made) {
            return LinearGradientBrush::Create(*rect, startColor, endColor, mode, wrapMode, made);
        });
}

Status GdipCreateTexture(const Image* image, WrapMode wrapMode, GpBrush& brush) {
    // Checked before the factory dereferences image.
    if (image == nullptr) return InvalidParameter;
    return CreateObject<GpBrush, Brush, TextureBrush>(BrushHandles(), brush, [&](std::unique_ptr<TextureBrush>& made) {
        return TextureBrush::Create(*image, wrapMode, made);
    });
}

Status GdipCreateTexture2I(const Image* image, WrapMode wrapMode, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, GpBrush& brush) {
    if (image == nullptr) return InvalidParameter;
    return CreateObject<GpBrush, Brush, TextureBrush>(BrushHandles(), brush, [&](std::unique_ptr<TextureBrush>& made) {
        return TextureBrush::Create(*image, Rect{x, y, width, height}, wrapMode, made);
    });
}

Status GdipTranslateTextureTransform(GpBrush brush, float dx, float dy) {
    return WithObject(BrushHandles(), brush, [&](Brush& b) {
        // Any other brush kind, a solid fill for example, is refused with InvalidParameter; a
        // deleted handle is refused as well.
        auto* texture = dynamic_cast<TextureBrush*>(&b);
        if (texture == nullptr) return InvalidParameter;
        texture->TranslateTransform(dx, dy);
        return Ok;
    });
}

Status GdipDeleteBrush(GpBrush brush) { return DeleteObject(BrushHandles(), brush); }

Status GdipCreateImageAttributes(GpImageAttributes& attributes) {
    return CreateObject<GpImageAttributes, ImageAttributes, ImageAttributes>(
        ImageAttributesHandles(), attributes, [&](std::unique_ptr<ImageAttributes>& made) {
            made = std::make_unique<ImageAttributes>();
            return Ok;
        });
}

Status GdipDisposeImageAttributes(GpImageAttributes attributes) {
    return DeleteObject(ImageAttributesHandles(), attributes);
}

Status GdipSetImageAttributesRemapTable(GpImageAttributes attributes, ColorAdjustType type, bool enable,
                                        std::uint32_t mapSize, const ColorMap* map) {
    // Enabling needs a non-null, non-empty map. When disabling, map and mapSize are ignored and an
    // empty span is passed, so nullptr with 0 is accepted.
    if (enable && (map == nullptr || mapSize == 0)) return InvalidParameter;
    return WithObject(ImageAttributesHandles(), attributes, [&](ImageAttributes& a) {
        return a.SetRemapTable(type, enable, enable ? std::span<const ColorMap>(map, mapSize) : std::span<const ColorMap>{});
    });
}

Status GdipSetImageAttributesGamma(GpImageAttributes attributes, ColorAdjustType type, bool enable, float gamma) {
    // Checks on type and gamma are left to SetGamma, which refuses a gamma of 0 and an
    // out-of-range adjust type.
    return WithObject(ImageAttributesHandles(), attributes,
                      [&](ImageAttributes& a) { return a.SetGamma(type, enable, gamma); });
}

}  // namespace gdiplus
