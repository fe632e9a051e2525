// The mouse modes: drawing, moving and resizing the selection outline, the
// hand pan, and the auto zoom; the mouse events the host sees.
#include <cmath>
#include <cstdlib>

#include "imaging/viewer/hand_cursors.h"
#include "imaging/viewer/viewer_control.h"
#include "imaging/viewer/viewer_input_flags.h"
#include "platform/com/variant.h"

namespace scanvelt {
namespace {

// These numbers are the MouseMode values. The menu's mode items map 28 to 0, 29 to 2, 30 to 1 and
// 31 to 3.
constexpr int32_t kModeNothing = 0, kModeAreaSelection = 1, kModePan = 2, kModeAutoZoom = 3;
// This is how many pixels either side of an outline edge still count as on it, both for hit
// testing and for picking a handle.
constexpr int32_t kHandleTolerance = 4;

// For example, distances from -4 to 4 are near, and 5 is not.
bool near(int32_t distance) { return std::abs(distance) <= kHandleTolerance; }

// handle is what editStep will drag: 1 to 4 are corners, 5 to 8 are edges and 9 is the whole
// outline. pointer is the shape passed to SetCursor for it.
struct HandleShape {
    int32_t handle;
    int32_t pointer;
};

}  // namespace

// Button and shift go to the host as 16-bit values and the position as floats, each by reference.
// Afterwards the button and position are read back, but the shift is not.
void ViewerControl::raiseMouse(ViewerEvent id, int32_t& button, int32_t shift, int32_t& x, int32_t& y) {
    // The host may change the button and position of a press or a move.
    int16_t b = static_cast<int16_t>(button), sh = static_cast<int16_t>(shift);
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    std::vector<com::VARIANT> args(4);
    for (auto& a : args) com::VariantInit(&a);
    args[0].vt = com::VT_I2 | com::VT_BYREF;
    args[0].piVal = &b;
    args[1].vt = com::VT_I2 | com::VT_BYREF;
    args[1].piVal = &sh;
    args[2].vt = com::VT_R4 | com::VT_BYREF;
    args[2].pfltVal = &fx;
    args[3].vt = com::VT_R4 | com::VT_BYREF;
    args[3].pfltVal = &fy;
    raise_(id, args);
    button = b;
    // A position the host set beyond what a pixel can hold is no position.
    if (std::isfinite(fx) && std::fabs(fx) < 1e9f) x = static_cast<int32_t>(std::nearbyint(fx));
    if (std::isfinite(fy) && std::fabs(fy) < 1e9f) y = static_cast<int32_t>(std::nearbyint(fy));
}

void ViewerControl::MapMouseToImage(int32_t x, int32_t y) {
    // With zoom 0, a nonzero LastStatus_, no image or an empty client area, both image coordinates
    // are 0.
    if (s_.Zoom == 0 || LastStatus_ != 0 || !imageShown()) {
        MouseImageX_ = MouseImageY_ = 0;
        return;
    }
    if (clientWidth() <= 0 || clientHeight() <= 0) {
        MouseImageX_ = MouseImageY_ = 0;
        return;
    }
    int32_t ix = 0, iy = 0;
    CoordObjectToImage(x, y, ix, iy);
    // The point is clamped into the image: on a page 1240 wide, ix 1500 gives 1239 and -3 gives 0.
    // The max with 0 keeps the range valid when the width is 0.
    MouseImageX_ = std::clamp(ix, 0, std::max(s_.ImageWidth - 1, 0));
    MouseImageY_ = std::clamp(iy, 0, std::max(s_.ImageHeight - 1, 0));
}

bool ViewerControl::HitTestSelection(int32_t x, int32_t y) const {
    const SelectionOutline& o = Outline_;
    // The outline grown by kHandleTolerance on each side counts as hit, so a press just outside an
    // edge still grabs it. With no rectangle drawn, nothing is hit.
    return isRectDrawed() && o.left - kHandleTolerance <= x && x <= o.left + o.width + kHandleTolerance &&
           o.top - kHandleTolerance <= y && y <= o.top + o.height + kHandleTolerance;
}

void ViewerControl::showHandleUnderPointer(int32_t x, int32_t y) {
    const int32_t l = static_cast<int32_t>(Outline_.left), t = static_cast<int32_t>(Outline_.top);
    const int32_t r = l + static_cast<int32_t>(Outline_.width), b = t + static_cast<int32_t>(Outline_.height);
    HandleShape shape{9, 15};
    // Corners are tested before edges, so a point near both takes the corner: with the outline at
    // left 100, top 50, the point (102, 48) gives handle 1 and pointer 8. A point far from every
    // edge gives handle 9, a move.
    if (near(l - x) && near(t - y)) shape = {1, 8};
    else if (near(r - x) && near(t - y)) shape = {2, 6};
    else if (near(l - x) && near(b - y)) shape = {3, 6};
    else if (near(r - x) && near(b - y)) shape = {4, 8};
    else if (near(l - x)) shape = {5, 9};
    else if (near(r - x)) shape = {6, 9};
    else if (near(b - y)) shape = {7, 7};
    else if (near(t - y)) shape = {8, 7};
    // ActiveHandle_ is what the following editStep calls drag.
    ActiveHandle_ = shape.handle;
    if (site_) site_->SetCursor(shape.pointer, nullptr);
}

void ViewerControl::editStep(int32_t x, int32_t y) {
    const int32_t l = static_cast<int32_t>(Outline_.left), t = static_cast<int32_t>(Outline_.top);
    const int32_t w = static_cast<int32_t>(Outline_.width), h = static_cast<int32_t>(Outline_.height);
    int32_t nl = l, nt = t, nw = w, nh = h;
    // Corner and edge handles keep the opposite sides fixed: dragging handle 4 of a 80 x 40
    // outline at (100, 50) to (200, 100) makes it 100 x 50. Handle 9 shifts the outline by the
    // pointer's travel since the last step and moves the anchor on.
    switch (ActiveHandle_) {
    case 1: nl = x, nt = y, nw = l + w - x, nh = t + h - y; break;
    case 2: nt = y, nw = x - l, nh = t + h - y; break;
    case 3: nl = x, nw = l + w - x, nh = y - t; break;
    case 4: nw = x - l, nh = y - t; break;
    case 5: nl = x, nw = l + w - x; break;
    case 6: nw = x - l; break;
    case 7: nh = y - t; break;
    case 8: nt = y, nh = t + h - y; break;
    case 9:
        nl = l + x - MouseDownX_;
        nt = t + y - MouseDownY_;
        MouseDownX_ = x;
        MouseDownY_ = y;
        break;
    default: return;
    }
    // A step that would turn the outline inside out or push it off the image
    // is dropped whole: the outline keeps its last good shape.
    if (nw <= 0 || nh <= 0 || nl < ImageLeft_ || nt < ImageTop_ || nl + nw > ImageLeft_ + DisplayWidth_ ||
        nt + nh > ImageTop_ + DisplayHeight_)
        return;
    Outline_ = SelectionOutline{nl, nt, nw, nh};
    SaveSelectionRect();
    showSelectionChange();
}

void ViewerControl::drawStep(int32_t x, int32_t y) {
    // A press that began off the image on either axis draws nothing until the next press.
    if (StartOutsideX_ || StartOutsideY_) return;
    // On each axis the outline runs from the anchor to the pointer, cut to the image. With the
    // anchor at 100 and the image from 50 to 450, pointer 500 gives start 100 and extent 350,
    // pointer 70 gives 70 and 30, and pointer 30 gives 50 and 50.
    auto axis = [](int32_t pos, int32_t anchor, int32_t imageStart, int32_t imageExtent, int32_t& outStart,
                   int32_t& outExtent) {
        int32_t start = 0, extent = 0;
        if (pos >= anchor) {
            start = anchor;
            extent = pos > imageStart + imageExtent ? imageStart + imageExtent - start : std::abs(pos - start);
        } else if (pos >= imageStart) {
            extent = std::abs(anchor - pos);
            start = pos;
        } else {
            extent = std::abs(anchor - imageStart);
            start = imageStart;
        }
        outStart = start;
        outExtent = extent;
    };
    axis(x, MouseDownX_, ImageLeft_, DisplayWidth_, Outline_.left, Outline_.width);
    axis(y, MouseDownY_, ImageTop_, DisplayHeight_, Outline_.top, Outline_.height);
    SaveSelectionRect();
    showSelectionChange();
}

bool ViewerControl::panStep(int32_t x, int32_t y) {
    // The deltas are measured from the last point, not from the press, because the anchor moves on
    // at each step.
    const int32_t dx = MouseDownX_ - x, dy = MouseDownY_ - y;
    if (std::abs(dx) < 1 && std::abs(dy) < 1) return false;
    bool moved = false;
    auto axis = [&](ScrollBar& bar, int32_t& origin, int32_t delta) {
        const int32_t next = origin - delta;
        // An axis moves only when it can scroll and the new origin stays within -max to 0. For
        // example, with ImageTop_ -100 and max 500, dragging up 30 gives -130.
        if ((bar.max > 0 || s_.ForceScrollBars) && -bar.max <= next && next <= 0 && next != origin) {
            origin = next;
            // The bar follows the image; its own change handling must not move it again.
            const bool was = ScrollEventsEnabled_;
            ScrollEventsEnabled_ = false;
            bar.value = -next;
            ScrollEventsEnabled_ = was;
            moved = true;
        }
    };
    axis(vScroll_, ImageTop_, dy);
    axis(hScroll_, ImageLeft_, dx);
    // The anchor follows the pointer even when nothing moved, so travel against a stop is not
    // stored up.
    MouseDownX_ = x;
    MouseDownY_ = y;
    RealignH_ = RealignV_ = false;
    if (moved) {
        pictureKept_ = true;  // a pan moves the same picture
        RenderImage(0, false);
    }
    // false tells MouseMove that the drag hit a stop, which is when it tries a page turn.
    return moved;
}

void ViewerControl::panPageTurn(int32_t dy, int32_t x, int32_t y) {
    // A page turns only in continuous view, at most once per press (MouseUp clears PageTurnDone_),
    // and not while Animating_ is set.
    if (!s_.ContinuousViewMode || PageTurnDone_ || dy == 0 || Animating_) return;
    const bool back = dy < 0;  // the pointer went down: the page before
    // There is no turn back from page 1 or forward from the last page.
    if (back ? s_.CurrentPage <= 1 : s_.CurrentPage >= s_.PageCount) return;
    PageTurnDone_ = true;
    // Panning_ is off while the page turns. Afterwards the anchor is set to the pointer and
    // panning resumes from there.
    Panning_ = false;
    turnPageContinuously(back);
    MouseDownX_ = x;
    MouseDownY_ = y;
    Panning_ = true;
}

int32_t ViewerControl::ZoomRect() {
    // With no rectangle drawn, the last status comes back unchanged.
    if (!isRectDrawed()) return LastStatus_;
    // The zoom is laid out without drawing; the view is drawn once, centred
    // on the rectangle, whose outline first follows the new zoom.
    const bool locked = s_.LockControl;
    // The lock is restored to what it was rather than cleared, so a lock the host set stays.
    s_.LockControl = true;
    ZoomArea(SavedSelectionRect_[0], SavedSelectionRect_[1], SavedSelectionRect_[2], SavedSelectionRect_[3]);
    s_.LockControl = locked;
    if (SelectionDrawn_)
        PlaceSelectionRect(SavedSelectionRect_[0], SavedSelectionRect_[1], SavedSelectionRect_[2],
                           SavedSelectionRect_[3]);
    CenterOnRect();
    return LastStatus_;
}

void ViewerControl::ApplyModePointer() {
    if (!site_) return;
    if (CustomPointer_) {
        // The host's own shape (SetMouseIcon) or its MousePointers number.
        if (s_.MousePointer == com::kControlCursorCustom && !CursorPixels_.empty()) return;
        site_->SetCursor(s_.MousePointer, nullptr);
        return;
    }
    switch (s_.MouseMode) {
    case kModeAreaSelection:
    // Area selection and auto zoom show pointer 2. The pan shows the open hand only over a shown
    // image.
    case kModeAutoZoom: site_->SetCursor(2, nullptr); break;
    case kModePan:
        if (imageShown()) site_->SetCursor(com::kControlCursorCustom, &OpenHandCursor());
        else site_->SetCursor(0, nullptr);
        break;
    default: site_->SetCursor(0, nullptr); break;
    }
}

void ViewerControl::setMouseMode(int32_t mode) {
    // A mode outside 0 to 3 is ignored, yet the MouseMode change is still reported.
    if (mode >= kModeNothing && mode <= kModeAutoZoom) {
        // The two modes that draw no outline drop any outline shown.
        if (mode == kModeNothing || mode == kModePan) ClearRectShown();
        s_.MouseMode = mode;
        UpdateMouseModeMenuChecks();
        ApplyModePointer();
    }
    changed_("MouseMode");
}

void ViewerControl::MouseDown(int32_t button, int32_t x, int32_t y, int32_t shift) {
    if (!s_.Enabled) return;
    // Scroll-bar presses are taken first and never reach the image. The position of any other
    // press is made relative to the inside of the border.
    if (scrollBarPress(button, x, y)) return;
    x -= border();
    y -= border();
    viewerInputFlags().mouseButtonDown = true;
    HoldsMouseButton_ = true;
    MapMouseToImage(x, y);
    // The event is raised before the press is recorded, so a button or position the host changes
    // is the one the mode uses.
    raiseMouse(kEventMouseDownControl, button, shift, x, y);
    MouseDownX_ = x;
    MouseDownY_ = y;
    const int32_t modeButton = mouseButtonForMouseMode();
    // The right button opens the menu unless the mouse mode itself runs on it, and the menu needs
    // EnableMenu and a shown image.
    if (button == com::kControlButtonRight && modeButton != com::kControlButtonRight) {
        if (s_.EnableMenu && imageShown()) popUpMenu(x, y);
        return;
    }
    if (!imageShown()) {
        ClearRectShown();
        return;
    }
    if (button != modeButton) return;
    if (s_.MouseMode == kModeAreaSelection || s_.MouseMode == kModeAutoZoom) {
        // A press on an editable outline starts editing that outline instead of drawing a new one.
        if (HitTestSelection(x, y) && s_.RectIsEditable) {
            EditingRect_ = true;
            return;
        }
        // On an axis where the press lies off the image, the outline keeps its old edge and
        // drawStep will not draw. Otherwise the outline starts 1 x 1 at the press.
        StartOutsideX_ = MouseDownX_ < ImageLeft_ || MouseDownX_ > ImageLeft_ + DisplayWidth_;
        if (!StartOutsideX_) Outline_.left = MouseDownX_;
        StartOutsideY_ = MouseDownY_ < ImageTop_ || MouseDownY_ > ImageTop_ + DisplayHeight_;
        if (!StartOutsideY_) Outline_.top = MouseDownY_;
        Outline_.width = Outline_.height = 1;
        SaveSelectionRect();
        DrawingRect_ = true;
        showSelectionChange();
    } else if (s_.MouseMode == kModePan) {
        if (!CustomPointer_ && site_) site_->SetCursor(com::kControlCursorCustom, &ClosedHandCursor());
        Panning_ = true;
    }
}

void ViewerControl::MouseMove(int32_t button, int32_t x, int32_t y, int32_t shift) {
    if (!s_.Enabled) return;
    if (scrollBarMove(button, x, y)) return;
    x -= border();
    y -= border();
    ViewerInputFlags& flags = viewerInputFlags();
    flags.inMouseMove = true;
    raiseMouse(kEventMouseMoveControl, button, shift, x, y);
    // Unlike in MouseDown, the event goes first and the mapping after, so the image coordinates
    // follow any position the host set.
    MapMouseToImage(x, y);
    // Hovering an editable selection sets the handle and its pointer. An edit in progress
    // continues even off the outline, and elsewhere the mode's pointer comes back.
    if (imageShown() && s_.RectIsEditable && s_.MouseMode == kModeAreaSelection) {
        if (!HitTestSelection(x, y) || DrawingRect_ || Panning_) {
            if (EditingRect_) editStep(x, y);
            else ApplyModePointer();
        } else if (EditingRect_) {
            editStep(x, y);
        } else {
            showHandleUnderPointer(x, y);
        }
    }
    const int32_t modeButton = mouseButtonForMouseMode();
    if (button == modeButton && imageShown()) {
        if ((s_.MouseMode == kModeAreaSelection || s_.MouseMode == kModeAutoZoom) && DrawingRect_) drawStep(x, y);
        else if (s_.MouseMode == kModePan && Panning_) {
            // dy is taken before panStep, which moves the anchor to the pointer.
            const int32_t dy = MouseDownY_ - y;
            if (!panStep(x, y)) panPageTurn(dy, x, y);
        }
    }
    flags.inMouseMove = false;
}

void ViewerControl::MouseUp(int32_t button, int32_t x, int32_t y, int32_t shift) {
    if (!s_.Enabled) return;
    if (scrollBarRelease(button, x, y)) return;
    x -= border();
    y -= border();
    if (s_.MouseMode == kModePan && !CustomPointer_ && site_)
        site_->SetCursor(com::kControlCursorCustom, &OpenHandCursor());
    MapMouseToImage(x, y);
    // Auto zoom zooms to the drawn rectangle on release and then clears it.
    if (s_.MouseMode == kModeAutoZoom) {
        ZoomRect();
        ClearRectShown();
    }
    // All drag states end here, so the next press starts fresh and may turn a page again.
    Panning_ = EditingRect_ = DrawingRect_ = PageTurnDone_ = false;
    // Whether the release is inside is judged on the position before the host sees it, so a
    // position the host changes does not decide the click.
    const bool inside = x >= 0 && y >= 0 && x < clientWidth() && y < clientHeight();
    raiseMouse(kEventMouseUpControl, button, shift, x, y);
    viewerInputFlags().mouseButtonDown = false;
    HoldsMouseButton_ = false;
    // A left release over the control completes a click.
    if (button == com::kControlButtonLeft && inside) raise(kEventClickControl);
}

}  // namespace scanvelt
