/*
 * Draws text onto the control's current image, measures text, lists installed fonts, copies the
 * image or a region of it to the clipboard, and paints the image on a device context or window.
 * Each text member starts with OpenFamilyAndGraphics, sets its rendering hint and brushes, adds
 * the font with MakeFont, then measures or draws. A StatusChain stores every step's status as the
 * control's last status, and the members return at the first failure, so the chain's result is the
 * failing step's status. A DrawingObjects releases each object made, newest first, on every
 * return. The text members and CopyRegionToClipboard answer GenericError when there is no current
 * image.
 */
#include "imaging/twain/text_members.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "imaging/engine/drawing_on_devices.h"
#include "imaging/engine/fonts_and_text.h"
#include "imaging/engine/graphics_on_image.h"
#include "imaging/engine/graphics_wrappers.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/interchange/interchange.h"
#include "imaging/twain/color_to_argb.h"
#include "imaging/twain/twain_control.h"
#include "platform/win/clipboard.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {
namespace {

using namespace gdiplus;

// GDI+ text rendering hints: anti-aliased glyphs, or one bit per pixel when AntiAlias is off.
constexpr int32_t kHintAntiAlias = TextRenderingHintAntiAlias;
constexpr int32_t kHintSingleBit = TextRenderingHintSingleBitPerPixel;
// GDI+'s SmoothingModeAntiAlias and SmoothingModeNone, used only for the background of rotated
// text.
constexpr int32_t kSmoothingAntiAlias = 4;
constexpr int32_t kSmoothingNone = 3;
// GDI+'s StringFormatFlagsMeasureTrailingSpaces, so a text that ends in spaces is measured, and
// backed, to its full width.
constexpr int32_t kMeasureTrailingSpaces = 2048;
// Appended, the rotation applies after any transform the graphics already has.
constexpr int32_t kMatrixOrderAppend = 1;
constexpr int32_t kWrapTile = 0;
constexpr int32_t kGradientHorizontal = 0;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr int32_t kDisplaySmoothing = 3;
constexpr int32_t kUnitPixel = 2;

// The colour as an unsigned ARGB value, the form the brush calls take.
uint32_t Argb(int32_t color) { return static_cast<uint32_t>(ColorToArgb(color)); }

// The rectangle of a texture under a text's box, widened by a quarter of a
// line on every side for what glyphs reach beyond the box; empty where that runs
// past the first tile (the texture from the world origin on), beyond which
// the tiles repeat. A brush of that rectangle alone paints the text as a
// brush of the whole texture does, without a copy of a texture as large as
// a page for a line of text.
std::optional<Rect> TextureAreaUnder(int32_t texture, const RectF& box) {
    // A texture whose size cannot be read gets no area, and the caller falls back to a brush of
    // the whole texture.
    int32_t width = 0, height = 0;
    if (GetImageWidth(texture, width) != OK || GetImageHeight(texture, height) != OK) return std::nullopt;
    // Example: a box at 10, 10 of 100 x 20 gets a margin of 5, so the area is 5, 5 to 115, 35, a
    // Rect of 110 x 30 if the texture is at least 115 x 35. A box 4 high still gets the minimum
    // margin of 2.
    const double margin = std::max(box.Height / 4, 2.0f);
    const double left = std::floor(box.X - margin), top = std::floor(box.Y - margin);
    const double right = std::ceil(double{box.X} + box.Width + margin);
    const double bottom = std::ceil(double{box.Y} + box.Height + margin);
    // Because the test is written as a negated conjunction, NaN coordinates fail it too and give
    // nullopt.
    if (!(left >= 0 && top >= 0 && right <= width && bottom <= height && right > left && bottom > top))
        return std::nullopt;
    // After the bounds check every edge lies within the texture, so the casts to int32 cannot
    // overflow.
    return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

MorvalenStatus TextureBrushUnder(int32_t texture, const RectF& box, GpBrush& brush) {
    // The area brush is used when the area fits in the first tile; otherwise the brush covers the
    // whole texture.
    if (const std::optional<Rect> area = TextureAreaUnder(texture, box))
        return CreateGpTextureBrushOfArea(texture, kWrapTile, *area, brush);
    return CreateGpTextureBrush(texture, kWrapTile, brush);
}

// One drawing's objects: each is given back when the drawing ends, however
// it ends, the last made first.
class DrawingObjects {
public:
    // Objects are released in reverse order, so a font goes before the family it was made from.
    ~DrawingObjects() {
        for (auto it = releases_.rbegin(); it != releases_.rend(); ++it) (*it)();
    }
    // Each release captures its handle by value. Callers add a release only after a creation
    // succeeds, so a failed creation is never released.
    void add(std::function<void()> release) { releases_.push_back(std::move(release)); }

private:
    std::vector<std::function<void()>> releases_;
};

// Stores each status as the last status and remembers the first failure.
class StatusChain {
public:
    explicit StatusChain(TwainControl& control) : control_(control) {}
    // Every step overwrites the control's last status. After a run of successes it reads OK, and
    // after a failure it holds that failure.
    bool ok(MorvalenStatus status) {
        control_.setLastStatus(status);
        status_ = status;
        return status == OK;
    }
    // The status of the last step checked; the callers stop at the first failure, so this is
    // either that failure or the final step's status.
    MorvalenStatus result() const { return status_; }

private:
    TwainControl& control_;
    MorvalenStatus status_ = OK;
};

// The steps every text member begins with: the family, a graphics on the
// current image, and (after the caller's own steps) the font.
struct TextContext {
    // Zero until filled, in this order: family, then graphics, then font.
    GpFontFamily family{};
    GpGraphics graphics{};
    GpFont font{};
};

bool OpenFamilyAndGraphics(StatusChain& chain, DrawingObjects& objects, TwainControl& control,
                           const std::string& fontName, TextContext& context) {
    // The family is made from the UTF-16 form of the name; an unknown name fails here, before any
    // graphics exists.
    if (!chain.ok(CreateGpFontFamily(win::Utf8ToUtf16(fontName), 0, context.family))) return false;
    objects.add([family = context.family] { DeleteGpFontFamily(family); });
    if (!chain.ok(GetImageGraphics(control.currentImage(), context.graphics, 0))) return false;
    objects.add([graphics = context.graphics] { DeleteGpGraphics(graphics); });
    return true;
}

bool MakeFont(StatusChain& chain, DrawingObjects& objects, const TwainControl& control, int32_t size, int32_t style,
              TextContext& context) {
    // The size is taken in the unit set on the control, for example pixels after setFontUnit(2).
    if (!chain.ok(CreateGpFont(context.family, static_cast<float>(size), style, control.fontUnit(), context.font)))
        return false;
    objects.add([font = context.font] { DeleteGpFont(font); });
    return true;
}

bool MakeSolidBrush(StatusChain& chain, DrawingObjects& objects, uint32_t color, GpBrush& brush) {
    if (!chain.ok(CreateGpSolidBrush(color, brush))) return false;
    objects.add([brush] { DeleteGpBrush(brush); });
    return true;
}

// The text's rectangle at the layout point, with a format that counts trailing spaces.
bool Measure(StatusChain& chain, DrawingObjects& objects, const TextContext& context, const std::u16string& text,
             const RectF& layout, GpStringFormat& format, RectF& box) {
    // The format has to outlive the measurement, because DrawTextWith draws with the same format.
    if (!chain.ok(CreateGpStringFormat(kMeasureTrailingSpaces, 0, format))) return false;
    objects.add([format] { DeleteGpStringFormat(format); });
    int32_t fitted = 0, lines = 0;
    // The counts of characters fitted and lines are discarded; only the box is used. The length is
    // counted in UTF-16 code units.
    return chain.ok(MeasureGpString(context.graphics, text, static_cast<int32_t>(text.size()), context.font, layout,
                                    format, box, fitted, lines));
}

// The last status is set here, so a caller that gets no value can still read why.
MorvalenStatus NoImage(TwainControl& control) {
    control.setLastStatus(GenericError);
    return GenericError;
}

// The measured rectangle of a text on the current image; nullopt on failure.
std::optional<RectF> MeasuredBox(TwainControl& control, const std::string& text, const std::string& fontName,
                                 int32_t fontSize, int32_t fontStyle) {
    if (control.currentImage() == 0) {
        NoImage(control);
        return std::nullopt;
    }
    StatusChain chain(control);
    DrawingObjects objects;
    TextContext context;
    if (!OpenFamilyAndGraphics(chain, objects, control, fontName, context)) return std::nullopt;
    if (!MakeFont(chain, objects, control, fontSize, fontStyle, context)) return std::nullopt;
    GpStringFormat format{};
    RectF box;
    // The layout is zero-sized at the origin, so there is no wrapping; only the width and height
    // of the box matter.
    if (!Measure(chain, objects, context, win::Utf8ToUtf16(text), RectF{0, 0, 0, 0}, format, box)) return std::nullopt;
    return box;
}

}  // namespace

MorvalenStatus DrawTextWith(TwainControl& control, const TextDrawing& d) {
    if (control.currentImage() == 0) return NoImage(control);
    const uint32_t textColor = Argb(d.TextColor);
    // The background brush is made only when a background colour is given.
    const std::optional<uint32_t> backColor = d.BackColor ? std::optional<uint32_t>(Argb(*d.BackColor)) : std::nullopt;
    // A gradient takes precedence over a texture file, and a texture file over a texture image,
    // because the brush branches below form an else-if chain.
    const bool solidText = !d.Gradient && !d.TextureFile && !d.TextureImage;

    StatusChain chain(control);
    DrawingObjects objects;
    TextContext context;
    if (!OpenFamilyAndGraphics(chain, objects, control, d.FontName, context)) return chain.result();
    if (!chain.ok(SetGpTextRenderingHint(context.graphics, d.AntiAlias ? kHintAntiAlias : kHintSingleBit)))
        return chain.result();
    // Smoothing is set only when the text is rotated and has a background, which affects the edges
    // of the slanted rectangle.
    if (d.Angle && backColor &&
        !chain.ok(SetGpSmoothingMode(context.graphics, d.AntiAlias ? kSmoothingAntiAlias : kSmoothingNone)))
        return chain.result();

    GpBrush brush{}, backBrush{};
    // A solid brush is made only when no gradient or texture will replace it after measuring.
    if (solidText && !MakeSolidBrush(chain, objects, textColor, brush)) return chain.result();
    if (backColor && !MakeSolidBrush(chain, objects, *backColor, backBrush)) return chain.result();
    if (!MakeFont(chain, objects, control, d.FontSize, d.FontStyle, context)) return chain.result();

    PointF origin{static_cast<float>(d.Left), static_cast<float>(d.Top)};
    if (d.Angle) {
        if (!chain.ok(RotateGpWorldTransform(context.graphics, *d.Angle, kMatrixOrderAppend))) return chain.result();
        // Left and top are passed through the world-to-device transform, which now includes the
        // rotation. The resulting point becomes the layout point at which the text is measured and
        // drawn.
        if (!chain.ok(TransformGpPoints(context.graphics, CoordinateSpaceWorld, CoordinateSpaceDevice, &origin, 1)))
            return chain.result();
    }
    const RectF layout{origin.X, origin.Y, 0, 0};
    const std::u16string text = win::Utf8ToUtf16(d.Text);
    GpStringFormat format{};
    RectF box;
    // The measured box serves three purposes: it is the background, the gradient's rectangle, and
    // the area taken from a texture.
    if (!Measure(chain, objects, context, text, layout, format, box)) return chain.result();

    // The background is filled before the text, so the glyphs land on top of it.
    if (backColor && !chain.ok(FillGpRectangles(context.graphics, backBrush, &box, 1))) return chain.result();
    if (d.Gradient) {
        // The gradient runs horizontally across the measured box. Its two colours are used as ARGB
        // values as given, not passed through Argb.
        if (!chain.ok(CreateGpLineBrushFromRect(box, static_cast<uint32_t>(d.Gradient->first),
                                                static_cast<uint32_t>(d.Gradient->second), kGradientHorizontal,
                                                kWrapTile, brush)))
            return chain.result();
        objects.add([brush] { DeleteGpBrush(brush); });
    } else if (d.TextureFile) {
        int32_t texture = 0;
        // The loaded texture is released when the drawing ends, after the brush made from it.
        if (!chain.ok(LoadImageFromFile(texture, *d.TextureFile, false, false, true, 0, true, true)))
            return chain.result();
        objects.add([texture] { ReleaseImage(texture); });
        if (!chain.ok(TextureBrushUnder(texture, box, brush))) return chain.result();
        objects.add([brush] { DeleteGpBrush(brush); });
    } else if (d.TextureImage) {
        // The caller's own image is used as the texture and is not released here.
        if (!chain.ok(TextureBrushUnder(*d.TextureImage, box, brush))) return chain.result();
        objects.add([brush] { DeleteGpBrush(brush); });
    }
    // The drawing's status becomes the member's answer and the control's last status.
    chain.ok(DrawGpString(context.graphics, text, -1, context.font, layout, format, brush));
    return chain.result();
}

MorvalenStatus DrawText(TwainControl& control, const std::string& text, int32_t left, int32_t top, int32_t fontSize,
                        int32_t fontStyle, int32_t textColor, const std::string& fontName, bool antiAlias) {
    // A plain call, with no angle, background, gradient or texture.
    TextDrawing d;
    d.Text = text;
    d.Left = left;
    d.Top = top;
    d.FontSize = fontSize;
    d.FontStyle = fontStyle;
    d.TextColor = textColor;
    d.FontName = fontName;
    d.AntiAlias = antiAlias;
    return DrawTextWith(control, d);
}

MorvalenStatus DrawTextBox(TwainControl& control, const std::string& text, int32_t left, int32_t top, int32_t width,
                           int32_t height, int32_t fontSize, int32_t alignment, int32_t fontStyle, int32_t textColor,
                           const std::string& fontName, bool drawBox, bool antiAlias) {
    // Text is laid out inside width x height, so it wraps and is clipped to that rectangle, unlike
    // DrawTextWith's point layout.
    if (control.currentImage() == 0) return NoImage(control);
    const uint32_t color = Argb(textColor);
    StatusChain chain(control);
    DrawingObjects objects;
    TextContext context;
    if (!OpenFamilyAndGraphics(chain, objects, control, fontName, context)) return chain.result();
    if (!chain.ok(SetGpTextRenderingHint(context.graphics, antiAlias ? kHintAntiAlias : kHintSingleBit)))
        return chain.result();
    GpBrush brush{};
    if (!MakeSolidBrush(chain, objects, color, brush)) return chain.result();
    if (!MakeFont(chain, objects, control, fontSize, fontStyle, context)) return chain.result();
    GpStringFormat format{};
    if (!chain.ok(CreateGpStringFormat(0, 0, format))) return chain.result();
    objects.add([format] { DeleteGpStringFormat(format); });
    // The same alignment value sets both the horizontal and the vertical placement; for example 1
    // (GDI+'s StringAlignmentCenter) centres both ways.
    if (!chain.ok(SetGpStringFormatAlign(format, alignment))) return chain.result();
    if (!chain.ok(SetGpStringFormatLineAlign(format, alignment))) return chain.result();
    const RectF layout{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                       static_cast<float>(height)};
    if (!chain.ok(DrawGpString(context.graphics, win::Utf8ToUtf16(text), -1, context.font, layout, format, brush)))
        return chain.result();
    // The box is drawn after the text, so its outline lies over any glyphs that reach it.
    if (drawBox) {
        GpPen pen{};
        if (!chain.ok(CreateGpPen(kOpaqueBlack, 1.0f, kUnitPixel, pen))) return chain.result();
        objects.add([pen] { DeleteGpPen(pen); });
        // The box's status becomes the result, replacing the text's OK.
        chain.ok(DrawGpRectangle(context.graphics, pen, layout.X, layout.Y, layout.Width, layout.Height));
    }
    return chain.result();
}

float GetTextWidth(TwainControl& control, const std::string& text, const std::string& fontName, int32_t fontSize,
                   int32_t fontStyle) {
    // Answers 0 on any failure; the control's last status tells which step failed.
    auto box = MeasuredBox(control, text, fontName, fontSize, fontStyle);
    return box ? box->Width : 0.0f;
}

float GetTextHeight(TwainControl& control, const std::string& text, const std::string& fontName, int32_t fontSize,
                    int32_t fontStyle) {
    auto box = MeasuredBox(control, text, fontName, fontSize, fontStyle);
    return box ? box->Height : 0.0f;
}

// Queries the installed font names again on each call.
int16_t FontGetCount() { return static_cast<int16_t>(InstalledFontNames().size()); }

std::string FontGetName(int32_t fontNo) {
    const std::vector<std::string> names = InstalledFontNames();
    // The numbering is one-based. With three names, 3 gives names[2], while 0 or 4 give an empty
    // string.
    if (fontNo < 1 || static_cast<size_t>(fontNo) > names.size()) return "";
    return names[static_cast<size_t>(fontNo) - 1];
}

bool FontIsStyleAvailable(TwainControl& control, const std::string& fontName, int32_t fontStyle) {
    bool available = false;
    // available stays false when the query fails; the status goes to the control's last status.
    control.setLastStatus(IsFontStyleAvailable(win::Utf8ToUtf16(fontName), fontStyle, available));
    return available;
}

MorvalenStatus CopyToClipboard(TwainControl& control) {
    // There is no current-image check here; whatever CopyImageToClipboard answers for the image
    // becomes the last status.
    MorvalenStatus status = CopyImageToClipboard(control.currentImage());
    control.setLastStatus(status);
    return status;
}

MorvalenStatus CopyRegionToClipboard(TwainControl& control, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (control.currentImage() == 0) return NoImage(control);
    StatusChain chain(control);
    int32_t format = 0;
    if (!chain.ok(GetImagePixelFormat(control.currentImage(), format))) return chain.result();
    int32_t region = 0;
    // The region is cloned in the image's own pixel format.
    if (!chain.ok(CloneImageArea(left, top, width, height, format, control.currentImage(), region)))
        return chain.result();
    chain.ok(CopyImageToClipboard(region));
    // The clone is released whether or not the copy succeeded; a failed clone returns earlier and
    // has nothing to release.
    ReleaseImage(region);
    return chain.result();
}

// Leaves the control's last status as it was.
void DeleteClipboardData() { win::EmptyClipboard(); }

MorvalenStatus DisplayImageOnHDC(TwainControl& control, uint32_t dc, int32_t left, int32_t top, int32_t width,
                                 int32_t height, int32_t interpolation) {
    // Every display member draws with the same smoothing and in pixels, and records the drawing's
    // status as the last status.
    MorvalenStatus status = DrawImageOnHdc(control.currentImage(), win::HDC{dc}, left, top, width, height,
                                           kDisplaySmoothing, interpolation, kUnitPixel);
    control.setLastStatus(status);
    return status;
}

MorvalenStatus DisplayImageOnHwnd(TwainControl& control, uint32_t window, int32_t left, int32_t top, int32_t width,
                                  int32_t height, int32_t interpolation) {
    MorvalenStatus status = DrawImageOnHwnd(control.currentImage(), window, left, top, width, height,
                                            kDisplaySmoothing, interpolation, kUnitPixel);
    control.setLastStatus(status);
    return status;
}

MorvalenStatus DisplayImageRectOnHDC(TwainControl& control, uint32_t dc, int32_t left, int32_t top, int32_t width,
                                     int32_t height, int32_t srcLeft, int32_t srcTop, int32_t srcWidth,
                                     int32_t srcHeight, int32_t interpolation) {
    MorvalenStatus status = DrawImageRectOnHdc(control.currentImage(), win::HDC{dc}, left, top, width, height, srcLeft,
                                               srcTop, srcWidth, srcHeight, kDisplaySmoothing, interpolation,
                                               kUnitPixel);
    control.setLastStatus(status);
    return status;
}

MorvalenStatus DisplayImageRectOnHwnd(TwainControl& control, uint32_t window, int32_t left, int32_t top, int32_t width,
                                      int32_t height, int32_t srcLeft, int32_t srcTop, int32_t srcWidth,
                                      int32_t srcHeight, int32_t interpolation) {
    MorvalenStatus status = DrawImageRectOnHwnd(control.currentImage(), window, left, top, width, height, srcLeft,
                                                srcTop, srcWidth, srcHeight, kDisplaySmoothing, interpolation,
                                                kUnitPixel);
    control.setLastStatus(status);
    return status;
}

}  // namespace scanvelt
