/*
 * Turns brushes into cairo patterns whose space is world coordinates. A solid brush is one RGBA
 * source. A texture brush checks its wrap mode and area, copies that area of the image with
 * ImageAreaSurface and, for the flipping modes, bakes the mirror copies into one tile, so that
 * Pattern only has to repeat or clip it and shift it by the brush's origin. A linear gradient
 * brush picks its two end points from the rectangle and mode, then picks cairo's extend mode from
 * the wrap mode.
 */
#include "platform/gdiplus/graphics/brush.h"

#include "platform/gdiplus/graphics/image_surface.h"

namespace gdiplus {
namespace {

// Cairo takes channels from 0 to 1, so for example 128 becomes about 0.502.
double Channel(std::uint8_t value) { return value / 255.0; }

// The tile for a flipping wrap mode: the image and its mirror images.
SurfacePtr MirroredTile(cairo_surface_t* image, bool flipX, bool flipY) {
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    // The tile is twice as wide for a flip in x, twice as high for one in y, and four copies for
    // FlipXY.
    SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, flipX ? 2 * width : width,
                                               flipY ? 2 * height : height));
    if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    CairoPtr cr(cairo_create(tile.get()));
    // SOURCE copies the image's pixels, alpha included, into the new surface instead of blending
    // them over it.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    for (int mirrorY = 0; mirrorY <= (flipY ? 1 : 0); ++mirrorY) {
        for (int mirrorX = 0; mirrorX <= (flipX ? 1 : 0); ++mirrorX) {
            cairo_save(cr.get());
            cairo_translate(cr.get(), mirrorX ? 2.0 * width : 0.0, mirrorY ? 2.0 * height : 0.0);
            // For a mirrored copy, the translation by 2w followed by the scale of -1 sends the
            // image's x in [0, w] to [2w, w]. With w = 10, x = 0 lands at 20 and x = 10 at 10,
            // which fills the right half flipped.
            cairo_scale(cr.get(), mirrorX ? -1.0 : 1.0, mirrorY ? -1.0 : 1.0);
            cairo_set_source_surface(cr.get(), image, 0, 0);
            cairo_rectangle(cr.get(), 0, 0, width, height);
            cairo_fill(cr.get());
            cairo_restore(cr.get());
        }
    }
    // A failed drawing gives null, which Create reports as OutOfMemory.
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS ? std::move(tile) : nullptr;
}

}  // namespace

void SetSourceArgb(cairo_t* cr, ARGB color) {
    cairo_set_source_rgba(cr, Channel(RedOf(color)), Channel(GreenOf(color)), Channel(BlueOf(color)),
                          Channel(AlphaOf(color)));
}

PatternPtr SolidBrush::Pattern() const {
    return PatternPtr(cairo_pattern_create_rgba(Channel(RedOf(color_)), Channel(GreenOf(color_)),
                                                Channel(BlueOf(color_)), Channel(AlphaOf(color_))));
}

Status TextureBrush::Create(const Image& image, WrapMode wrapMode, std::unique_ptr<TextureBrush>& brush) {
    const Rect whole{0, 0, static_cast<std::int32_t>(image.GetWidth()), static_cast<std::int32_t>(image.GetHeight())};
    return Create(image, whole, wrapMode, brush);
}

Status TextureBrush::Create(const Image& image, const Rect& area, WrapMode wrapMode,
                            std::unique_ptr<TextureBrush>& brush) {
    // The wrap modes run from Tile to Clamp without gaps, so one range check rejects any value
    // outside the enumeration.
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return InvalidParameter;
    // The sums are taken in 64 bits so that a large X plus Width cannot overflow and pass the
    // check.
    if (area.Width <= 0 || area.Height <= 0 || area.X < 0 || area.Y < 0 ||
        std::int64_t{area.X} + area.Width > std::int64_t{image.GetWidth()} ||
        std::int64_t{area.Y} + area.Height > std::int64_t{image.GetHeight()})
        return InvalidParameter;
    SurfacePtr pixels;
    if (Status s = ImageAreaSurface(image, area, nullptr, pixels); s != Ok) return s;
    const bool flipX = wrapMode == WrapModeTileFlipX || wrapMode == WrapModeTileFlipXY;
    const bool flipY = wrapMode == WrapModeTileFlipY || wrapMode == WrapModeTileFlipXY;
    if (flipX || flipY) {
        // The area's own copy is replaced by the mirrored tile, so tile_ holds up to four times
        // its pixels.
        pixels = MirroredTile(pixels.get(), flipX, flipY);
        if (!pixels) return OutOfMemory;
    }
    brush.reset(new TextureBrush(std::move(pixels), wrapMode));
    return Ok;
}

void TextureBrush::TranslateTransform(float dx, float dy) {
    originX_ += dx;
    originY_ += dy;
}

PatternPtr TextureBrush::Pattern() const {
    PatternPtr pattern(cairo_pattern_create_for_surface(tile_.get()));
    // The flips are already in the tile, so every tiling mode simply repeats it. Clamp uses NONE,
    // which leaves everything outside the single tile transparent.
    cairo_pattern_set_extend(pattern.get(), wrapMode_ == WrapModeClamp ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
    // The pattern's matrix maps world coordinates to the tile's.
    cairo_matrix_t toTile;
    // Translating by minus the origin puts the tile's corner at the origin: with an origin of (5,
    // 3), world (5, 3) reads tile pixel (0, 0).
    cairo_matrix_init_translate(&toTile, -originX_, -originY_);
    cairo_pattern_set_matrix(pattern.get(), &toTile);
    return pattern;
}

Status LinearGradientBrush::Create(const RectF& rect, ARGB startColor, ARGB endColor, LinearGradientMode mode,
                                   WrapMode wrapMode, std::unique_ptr<LinearGradientBrush>& brush) {
    // Written as !(x > 0), the check also turns away NaN sizes.
    if (!(rect.Width > 0.0f) || !(rect.Height > 0.0f)) return InvalidParameter;
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return InvalidParameter;
    const float right = rect.X + rect.Width, bottom = rect.Y + rect.Height;
    PointF from{rect.X, rect.Y}, to;
    switch (mode) {
        case LinearGradientModeHorizontal: to = {right, rect.Y}; break;
        case LinearGradientModeVertical: to = {rect.X, bottom}; break;
        case LinearGradientModeForwardDiagonal: to = {right, bottom}; break;
        // The backward diagonal runs from the top right to the bottom left.
        case LinearGradientModeBackwardDiagonal:
            from = {right, rect.Y};
            to = {rect.X, bottom};
            break;
        // An unknown mode returns before the brush is set, so the caller's pointer is left as it
        // was.
        default: return InvalidParameter;
    }
    brush.reset(new LinearGradientBrush(from, to, startColor, endColor, wrapMode));
    return Ok;
}

PatternPtr LinearGradientBrush::Pattern() const {
    PatternPtr pattern(cairo_pattern_create_linear(from_.X, from_.Y, to_.X, to_.Y));
    cairo_pattern_add_color_stop_rgba(pattern.get(), 0.0, Channel(RedOf(startColor_)), Channel(GreenOf(startColor_)),
                                      Channel(BlueOf(startColor_)), Channel(AlphaOf(startColor_)));
    cairo_pattern_add_color_stop_rgba(pattern.get(), 1.0, Channel(RedOf(endColor_)), Channel(GreenOf(endColor_)),
                                      Channel(BlueOf(endColor_)), Channel(AlphaOf(endColor_)));
    cairo_extend_t extend = CAIRO_EXTEND_REPEAT;
    // Clamp pads with the end colours and Tile repeats; every flipping mode reflects, which
    // mirrors the gradient along its own axis.
    if (wrapMode_ == WrapModeClamp) extend = CAIRO_EXTEND_PAD;
    else if (wrapMode_ != WrapModeTile) extend = CAIRO_EXTEND_REFLECT;
    cairo_pattern_set_extend(pattern.get(), extend);
    return pattern;
}

}  // namespace gdiplus
