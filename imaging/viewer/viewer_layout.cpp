// How large the image is shown and where: the zoom of each zoom mode, the
// highest zoom the bars can serve, the placement of a small image and the
// scroll position of a large one.
#include <cmath>

#include "imaging/viewer/viewer_control.h"
#include "imaging/viewer/viewer_input_flags.h"

namespace scanvelt {
namespace {

// Works out how large the image is drawn and where it sits. ComputeClientArea caps the zoom at
// MaxZoom_. UpdateLayout picks a zoom for each zoom mode, clamps it to that cap, sizes the
// drawing, resets the scroll ranges, places the image and renders it. The zoom and alignment
// setters change s_ and then call UpdateLayout, mostly after setting ZoomMode to 4. The two
// coordinate converters read the ImageLeft_, ImageTop_ and Zoom values that the layout leaves
// behind. roundEven relies on std::nearbyint, which under the default rounding mode rounds halves
// to even.
int32_t roundEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// The relative position an alignment gives on each axis; negative keeps it.
double columnOf(int32_t alignment) {
    // Columns map as follows: 0, 4 and 7 go left; 2, 6 and 9 go to the centre; 1, 5 and 8 go
    // right. Any other value, such as 3, gives -1, and callers then leave the position as it was.
    switch (alignment) {
    case 0: case 4: case 7: return 0.0;
    case 2: case 6: case 9: return 0.5;
    case 1: case 5: case 8: return 1.0;
    default: return -1;
    }
}
double rowOf(int32_t alignment) {
    // Rows map as follows: 0 to 2 go to the middle, 4 to 6 to the top, 7 to 9 to the bottom; any
    // other value gives -1.
    switch (alignment) {
    case 0: case 1: case 2: return 0.5;
    case 4: case 5: case 6: return 0.0;
    case 7: case 8: case 9: return 1.0;
    default: return -1;
    }
}

}  // namespace

// Each reserve is the inner size plus 32765, less the bar. MaxZoom_ is that reserve divided by the
// image's longer side, with the height corrected by PixelAspect_. Example: inner width 400, bar
// 17, image 1000x800 at aspect 1 gives 33148/1000 = 33.148. An empty image gives 1.0.
void ViewerControl::ComputeClientArea() {
    int32_t widthReserve = roundEven(innerWidth() + 32765.0 - vScroll_.width);
    int32_t heightReserve = roundEven(innerHeight() + 32765.0 - hScroll_.height);
    double w = s_.ImageWidth, h = s_.ImageHeight;
    if (s_.ImageWidth < 1 || s_.ImageHeight < 1)
        MaxZoom_ = 1.0;
    else if (h / PixelAspect_ >= w)
        MaxZoom_ = heightReserve / (h / PixelAspect_);
    else
        MaxZoom_ = widthReserve / w;
    if (s_.Zoom > MaxZoom_) s_.Zoom = MaxZoom_;
}

void ViewerControl::UpdateLayout(int32_t imageId) {
    // The wheel is not turned into zoom or scroll steps while the view is laid out.
    const ScopedRedrawInProgress redrawing;
    // A new layout may follow a change of the drawn pixels (a turn of the drawing copy).
    imageLayerValid_ = false;
    bool zoomChanged = false;
    QualityPassDone_ = false;
    // Id 0 draws the fast copy when there is one, and the native image otherwise.
    if (imageId == 0) imageId = FastCopyID_ != 0 ? FastCopyID_ : NativeImageID_;
    const int32_t innerW = innerWidth(), innerH = innerHeight();
    // Room for the bars is kept only while bars are forced; modes 3 and 5 make room later if
    // needed.
    double availW = innerW - (s_.ForceScrollBars ? vScroll_.width : 0);
    double availH = innerH - (s_.ForceScrollBars ? hScroll_.height : 0);
    // After a failed draw the status is cleared so that the layout runs again.
    if (LastDrawFailed_) LastStatus_ = 0;
    // With no area, status or image, only the menu checks below are refreshed.
    if (availH > 0 && availW > 0 && LastStatus_ == 0 && imageId != 0 && s_.ImageWidth > 0 && s_.ImageHeight > 0) {
        const double W = s_.ImageWidth, H = s_.ImageHeight;
        const double R = W / H * PixelAspect_;
        bool areaPlacement = false;
        double z;
        switch (s_.ZoomMode) {
        case 1: z = 1.0; break;
        // Fits the whole image. Example: a 1000x800 image (R 1.25) in a 400x300 area (ratio 1.33)
        // is height-bound, so z = 300/800 = 0.375.
        case 2: z = R >= availW / availH ? availW / W : availH / H * PixelAspect_; break;
        case 3:
            z = availW / W;
            // Fit to width. If the height then overflows and bars are allowed, the width is fitted
            // again beside the vertical bar. If the height now fits, the height is fitted instead.
            if (W * z / R > availH && s_.ScrollBars) {
                availW = innerW - vScroll_.width;
                z = availW / W;
                if (W * z / R < availH) z = availH / H * PixelAspect_;
            }
            break;
        case 5:
            z = availH / H * PixelAspect_;
            // Mirror of mode 3: fit to height, then refit beside the horizontal bar when the width
            // overflows.
            if (W * z > availW && s_.ScrollBars) {
                availH = innerH - hScroll_.height;
                z = availH / H * PixelAspect_;
                if (W * z < availW) z = availW / W;
            }
            break;
        case 6:
            DisplayWidth_ = roundEven(innerW - (s_.ForceScrollBars ? vScroll_.width : 0));
            DisplayHeight_ = roundEven(innerH - (s_.ForceScrollBars ? hScroll_.height : 0));
            z = innerH / H * PixelAspect_;
            break;
        case 7:
            z = s_.Zoom;
            // The area is fitted by its width, or by its height when that gives less. Mode 4 is
            // stored so that the next layout keeps this zoom.
            if (ZoomTarget_[2] > 0) z = availW / ZoomTarget_[2];
            if (ZoomTarget_[3] > 0 && availH / ZoomTarget_[3] < z) z = availH / ZoomTarget_[3];
            areaPlacement = true;
            s_.ZoomMode = 4;
            break;
        default: z = s_.Zoom; break;
        }
        if (z > MaxZoom_) z = MaxZoom_;
        s_.Zoom = z;
        // BeforeZoomChange is raised before any size or position changes. ZoomChange follows only
        // after the render.
        if (LastZoom_ != z) {
            raise(kEventBeforeZoomChange);
            zoomChanged = true;
        }
        LastZoom_ = z;
        if (s_.ZoomMode != 6) {
            // The height comes from the rounded width over R, so the pixel aspect is applied once.
            // Example: 1000 at 0.375 gives 375, and 375/1.25 gives 300.
            DisplayWidth_ = roundEven(W * s_.Zoom);
            DisplayHeight_ = roundEven(DisplayWidth_ / R);
        }
        // The relative positions are taken before the ranges change. Example: 50 of max 100 gives
        // 0.5, which becomes 150 once the max is 300.
        double relV = vScroll_.max >= 1 ? static_cast<double>(vScroll_.value) / vScroll_.max : 0;
        double relH = hScroll_.max >= 1 ? static_cast<double>(hScroll_.value) / hScroll_.max : 0;
        UpdateScrollRanges();
        // Keeps the scroll assignments below from raising scroll events until the end of the
        // layout.
        ScrollEventsEnabled_ = false;
        if (areaPlacement) {
            // Scrolls so that the area's corner sits at the top left, clamped into the new ranges.
            ImageLeft_ = std::clamp(roundEven(-ZoomTarget_[0] * s_.Zoom), -hScroll_.max, 0);
            ImageTop_ = std::clamp(roundEven(-ZoomTarget_[1] * s_.Zoom), -vScroll_.max, 0);
            hScroll_.value = -ImageLeft_;
            vScroll_.value = -ImageTop_;
            RealignH_ = RealignV_ = false;
        }
        if (s_.ScrollBars) {
            // Recomputes the room from the bars that are actually shown now.
            availH = (hScroll_.max > 0 || s_.ForceScrollBars) ? innerH - hScroll_.height : innerH;
            availW = (vScroll_.max > 0 || s_.ForceScrollBars) ? innerW - vScroll_.width : innerW;
        }
        const bool keepPosition = s_.KeepImagePosition && !LayoutSettled_;
        // Horizontal placement.
        if (DisplayWidth_ > availW) {
            if (!areaPlacement) {
                // A pending realign moves the bar to the alignment's column, except before the
                // first settled layout with KeepImagePosition or during a continuous page turn.
                // ForceAlign_ applies the column regardless.
                if ((RealignH_ && (!s_.KeepImagePosition || LayoutSettled_) && !ContinuousPageTurn_) || ForceAlign_) {
                    double column = columnOf(s_.ImageAlignment);
                    if (column >= 0) relH = column;
                }
                hScroll_.value = roundEven(hScroll_.max * relH);
                ImageLeft_ = -hScroll_.value;
            }
            // The first layout that keeps the position drops the pending realign, so later layouts
            // keep the scroll proportion.
            if (keepPosition) RealignH_ = false;
        } else {
            // A narrower image is placed by ImagePosition; an unknown position leaves ImageLeft_
            // unchanged.
            double column = columnOf(s_.ImagePosition);
            if (column == 0) ImageLeft_ = 0;
            else if (column == 0.5) ImageLeft_ = roundEven((availW - DisplayWidth_) / 2);
            else if (column == 1.0) ImageLeft_ = roundEven(availW - DisplayWidth_);
        }
        // Vertical placement.
        if (DisplayHeight_ > availH) {
            if (!areaPlacement) {
                // The same rule as the horizontal one, without the continuous page turn exception.
                if ((RealignV_ && (!s_.KeepImagePosition || LayoutSettled_)) || ForceAlign_) {
                    double row = rowOf(s_.ImageAlignment);
                    if (row >= 0) relV = row;
                }
                vScroll_.value = roundEven(vScroll_.max * relV);
                ImageTop_ = -vScroll_.value;
            }
            if (keepPosition) RealignV_ = false;
        } else {
            double row = rowOf(s_.ImagePosition);
            if (row == 0) ImageTop_ = 0;
            else if (row == 0.5) ImageTop_ = roundEven((availH - DisplayHeight_) / 2);
            else if (row == 1.0) ImageTop_ = roundEven(availH - DisplayHeight_);
        }
        RenderImage(imageId, false);
        if (zoomChanged) raise(kEventZoomChange);
        ApplyModePointer();  // the pan hand appears once an image is shown
        ForceAlign_ = false;
    }
    // The menu checks are refreshed even when nothing was laid out.
    UpdateZoomMenuChecks();
    UpdateQualityMenuChecks();
    LayoutSettled_ = true;
    ScrollEventsEnabled_ = true;
}

void ViewerControl::setZoom(double value) {
    // Values of zero or less are ignored but still reported as changed. The value is clamped only
    // once an image is loaded.
    if (value > 0) {
        if (NativeImageID_ != 0 && value > MaxZoom_) value = MaxZoom_;
        if (value != s_.Zoom) {
            s_.Zoom = value;
            s_.ZoomMode = 4;
            if (NativeImageID_ != 0) UpdateLayout(0);
        }
    }
    changed_("Zoom");
}

int32_t ViewerControl::ZoomIN() {
    // ZoomStep is a percentage: zoom 1.0 with step 25 gives 1.25. A step past MaxZoom_ does
    // nothing, rather than stopping at the cap.
    double next = s_.Zoom + s_.ZoomStep / 100.0;
    if (next <= MaxZoom_ && NativeImageID_ != 0) {
        s_.ZoomMode = 4;
        s_.Zoom = next;
        UpdateLayout(0);
    }
    return LastStatus_;
}

int32_t ViewerControl::ZoomOUT() {
    double next = s_.Zoom - s_.ZoomStep / 100.0;
    // Stops above 0.001, so the zoom never reaches zero.
    if (next > 0.001 && NativeImageID_ != 0) {
        s_.ZoomMode = 4;
        s_.Zoom = next;
        UpdateLayout(0);
    }
    return LastStatus_;
}

int32_t ViewerControl::SetZoom(float percent) {
    // The cap is compared in float; the zoom itself is stored from a double division.
    if (percent > 0 && static_cast<float>(MaxZoom_) >= percent / 100.0f) {
        s_.ZoomMode = 4;
        s_.Zoom = percent / 100.0;
        UpdateLayout(0);
    }
    return LastStatus_;
}

int32_t ViewerControl::SetZoomMode(int32_t mode) {
    if (s_.ZoomMode != mode) {
        s_.ZoomMode = mode;
        UpdateLayout(0);
    }
    return LastStatus_;
}

void ViewerControl::setZoomMode(int32_t mode) {
    if (mode != s_.ZoomMode) {
        switch (mode) {
        // Modes 7 and unknown values are ignored. Mode 4 is stored without a new layout.
        case 1: case 2: case 3: case 5: case 6: SetZoomMode(mode); break;
        case 4: s_.ZoomMode = 4; break;
        default: break;
        }
    }
    changed_("ZoomMode");
}

void ViewerControl::setZoomStep(int32_t value) {
    if (value > 0) s_.ZoomStep = value;
    changed_("ZoomStep");
}

int32_t ViewerControl::ZoomArea(int32_t left, int32_t top, int32_t width, int32_t height) {
    // An empty area is refused with status 2.
    if (width < 1 || height < 1) return LastStatus_ = 2;
    ZoomTarget_[0] = left;
    ZoomTarget_[1] = top;
    ZoomTarget_[2] = width;
    ZoomTarget_[3] = height;
    s_.ZoomMode = 7;
    UpdateLayout(0);
    return LastStatus_;
}

void ViewerControl::setImageAlignment(int32_t value) {
    if (value == s_.ImageAlignment) return;
    s_.ImageAlignment = value;
    changed_("ImageAlignment");
    if (NativeImageID_ != 0) {
        // Only an alignment change asks both axes to realign; a position change does not.
        RealignH_ = RealignV_ = true;
        AnalyzeLoadedImage();
        UpdateLayout(0);
    }
}

void ViewerControl::setImagePosition(int32_t value) {
    if (value == s_.ImagePosition) return;
    s_.ImagePosition = value;
    changed_("ImagePosition");
    if (NativeImageID_ != 0) {
        AnalyzeLoadedImage();
        UpdateLayout(0);
    }
}

void ViewerControl::CoordObjectToImage(int32_t objectX, int32_t objectY, int32_t& imageX, int32_t& imageY) const {
    // A zero zoom leaves the outputs untouched. Example: x 150 with ImageLeft_ -100 at zoom 0.5
    // gives 500.
    if (s_.Zoom == 0) return;
    imageY = roundEven((objectY - ImageTop_) / s_.Zoom * PixelAspect_);
    imageX = roundEven((objectX - ImageLeft_) / s_.Zoom);
}

void ViewerControl::CoordImageToObject(int32_t imageX, int32_t imageY, int32_t& objectX, int32_t& objectY) const {
    // A zero PixelAspect_ leaves objectY untouched.
    if (PixelAspect_ != 0) objectY = ImageTop_ + roundEven(imageY * s_.Zoom / PixelAspect_);
    objectX = ImageLeft_ + roundEven(imageX * s_.Zoom);
}

}  // namespace scanvelt
