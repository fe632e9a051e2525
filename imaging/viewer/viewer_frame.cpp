// The viewer's frame: creation, the simple property lets, show, resize and
// teardown.
#include <atomic>
#include <cmath>
#include <utility>

#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/temp_files.h"
#include "imaging/output/inet/cinet.h"
#include "imaging/output/print/cprinter.h"
#include "imaging/viewer/viewer_control.h"
#include "imaging/viewer/viewer_input_flags.h"
#include "platform/com/variant.h"
#include "platform/win/message_box.h"

namespace scanvelt {
namespace {

// The control has no window of its own; each instance gets a number of its own
// where the window handle would stand.
std::atomic<int32_t> nextWindowNumber{0x10000};

}  // namespace

// Each instance takes its number from the shared counter in steps of four, the first one getting
// 0x10004, so no two viewers in the process share one. The scroll bars get their orientation,
// thickness and steps before the menu and the engine start. A failed engine start is recorded, not
// thrown: the status becomes 1 and the message shows unless SilentMode is set.
ViewerControl::ViewerControl(RaiseEvent raise, PropertyChanged changed)
    : raise_(std::move(raise)), changed_(std::move(changed)), windowNumber_(nextWindowNumber += 4),
      m_oPrinter(std::make_unique<cPrinter>()) {
    // The printer is owned by this control through a unique_ptr, so the captured this lives at
    // least as long as the callback that uses it.
    m_oPrinter->PrintPage = [this](int32_t& page, int32_t& pagesLeft) { relayPrintPage(page, pagesLeft); };
    hScroll_.horizontal = true;
    hScroll_.height = kScrollBarThickness;
    vScroll_.width = kScrollBarThickness;
    hScroll_.smallChange = vScroll_.smallChange = s_.ScrollSmallChange;
    hScroll_.largeChange = vScroll_.largeChange = s_.ScrollLargeChange;
    initMenu();
    // Kept so that Terminate stops the engine only when this start succeeded.
    imagingStarted_ = StartImaging();
    if (!imagingStarted_) {
        LastStatus_ = 1;
        plainMessage("Init Error: the image engine did not start");
    }
}

// Terminate sets Terminated_, so an explicit Terminate before destruction leaves nothing for this
// call to do.
ViewerControl::~ViewerControl() { Terminate(); }

void ViewerControl::setSite(com::IControlSite* site) {
    // The timers are stopped while site_ still holds the old site, because setQualityTimer only
    // kills its timer through site_; assigning first would leave the old site's timer running.
    if (site_ && !site) {
        setQualityTimer(false);
        KillAnimationTimer();
    }
    site_ = site;
    if (site_) site_->AcceptFiles(s_.ViewerDrop ? 1 : 0);
}

// An event without arguments goes to the host's raise callback with an empty argument list.
void ViewerControl::raise(ViewerEvent id) {
    std::vector<com::VARIANT> none;
    raise_(id, none);
}

namespace {

void showBox(const std::string& text, uint32_t style) {
    win::MessageBoxRequest request;
    request.text = text;
    request.style = style;
    win::ShowMessageBox(request);
}

}  // namespace

void ViewerControl::message(const std::string& text) {
    // Errors carry the error icon; plainMessage shows the same box without it, and SilentMode
    // suppresses both.
    if (!s_.SilentMode) showBox(text, win::MB_OK | win::MB_ICONERROR);
}

void ViewerControl::plainMessage(const std::string& text) {
    if (!s_.SilentMode) showBox(text, win::MB_OK);
}

void ViewerControl::invalidate(const com::ControlRect* rect) {
    if (site_) site_->InvalidateRect(rect);
}

void ViewerControl::setQualityTimer(bool on) {
    // A repeated request does nothing. The flag flips even with no site, and then no timer is set
    // or killed; when set, the timer fires every 1000 ms.
    if (on == qualityTimerOn_) return;
    qualityTimerOn_ = on;
    if (!site_) return;
    if (on)
        site_->SetTimer(kQualityTimerId, 1000);
    else
        site_->KillTimer(kQualityTimerId);
}

int32_t ViewerControl::border() const {
    // Only BorderStyle 1 draws a border: 2 pixels per side when Appearance is 1, otherwise 1.
    if (s_.BorderStyle != 1) return 0;
    return s_.Appearance == 1 ? 2 : 1;
}
// A 100-pixel face with a 2-pixel border leaves 96; a face narrower than both borders gives 0,
// never a negative size.
int32_t ViewerControl::innerWidth() const { return std::max(faceWidth_ - 2 * border(), 0); }
int32_t ViewerControl::innerHeight() const { return std::max(faceHeight_ - 2 * border(), 0); }

void ViewerControl::InitProperties() {
    // The member-kept settings take their defaults; the bars, the selection
    // outline and the surface keep what they were made with.
    ViewerSettings fresh;
    fresh.RectBorderSize = s_.RectBorderSize;
    fresh.ClipControls = s_.ClipControls;
    fresh.RectBorderColor = s_.RectBorderColor;
    fresh.BorderStyle = s_.BorderStyle;
    fresh.Appearance = s_.Appearance;
    fresh.BackStyle = s_.BackStyle;
    fresh.BackColor = s_.BackColor;
    s_ = fresh;
}

void ViewerControl::ApplyReadProperties() {
    // Runs after the properties are read, so the menu ticks, the scroll steps and drop acceptance
    // follow the values just loaded.
    UpdateMouseModeMenuChecks();
    UpdateZoomMenuChecks();
    hScroll_.smallChange = vScroll_.smallChange = s_.ScrollSmallChange;
    hScroll_.largeChange = vScroll_.largeChange = s_.ScrollLargeChange;
    if (site_) site_->AcceptFiles(s_.ViewerDrop ? 1 : 0);
}

void ViewerControl::Show() {
    ClearRect();
    // The property bag may have set the modes the menu ticks.
    UpdateMouseModeMenuChecks();
    UpdateZoomMenuChecks();
    UpdateScrollRanges();
    UpdateScrollBarVisibility();
    // Pointer 0 keeps the default cursor and leaves CustomPointer_ as it was.
    if (s_.MousePointer != 0) {
        CustomPointer_ = true;
        if (site_) site_->SetCursor(s_.MousePointer, nullptr);
    }
    paintChrome();
}

bool ViewerControl::Resize(int32_t width, int32_t height) {
    // Negative sizes count as 0. The back buffer is rebuilt first at the full face size; with no
    // inner area left, say a 3-pixel face with 2-pixel borders, the bars and layout are left alone
    // and only the buffer's result is returned.
    faceWidth_ = std::max(width, 0);
    faceHeight_ = std::max(height, 0);
    const bool made = makeBackBuffer();
    if (innerHeight() <= 0 || innerWidth() <= 0) return made;
    placeScrollBars();
    UpdateLayout(0);
    // The document drawn again at the new size: a drawing that had no
    // memory leaves the face without it.
    const bool drawn = !(LastDrawFailed_ && LastStatus_ == OutOfMemory);
    ComputeClientArea();
    paintChrome();
    invalidate();
    // The host hears of the resize only after the layout, chrome and invalidation are done.
    raise(kEventResizeControl);
    return made && drawn;
}

bool ViewerControl::makeBackBuffer() {
    // The low and third bytes of BackColor trade places and alpha becomes 0xFF, so 0x00123456
    // becomes 0xFF563412. A face with no width or height counts as made even when the resize
    // reports failure.
    const uint32_t back =
        0xFF000000u | ((s_.BackColor & 0xFF) << 16) | (s_.BackColor & 0xFF00) | ((s_.BackColor >> 16) & 0xFF);
    return buffer_.resize(faceWidth_, faceHeight_, back) || faceWidth_ < 1 || faceHeight_ < 1;
}

void ViewerControl::placeScrollBars() {
    int32_t w = innerWidth(), h = innerHeight();
    // The vertical bar sits on the right edge and stops above the horizontal bar along the bottom.
    // A face too low for the horizontal bar leaves both bars where they were, and one too narrow
    // for the vertical bar keeps the horizontal bar's old width.
    if (h - hScroll_.height > 0) {
        vScroll_.left = w - vScroll_.width;
        vScroll_.top = 0;
        vScroll_.height = h - hScroll_.height;
        hScroll_.left = 0;
        hScroll_.top = h - hScroll_.height;
    }
    if (w - vScroll_.width > 0) hScroll_.width = w - vScroll_.width;
}

void ViewerControl::deleteTempFile() {
    // Only a file this viewer owns is deleted; clearing the name and the flag makes a second call
    // a no-op.
    if (!TempImageOwned_) return;
    DeleteFileQuietly(TempImageFile_);
    TempImageOwned_ = false;
    TempImageFile_.clear();
}

void ViewerControl::Terminate() {
    // Makes a second Terminate, such as the destructor's after an explicit call, do nothing.
    if (Terminated_) return;
    // A download running under a host handler ends with its current chunk.
    DisplayFromURLStop();
    dragBar_ = nullptr;
    // The thread-wide flags are cleared only if this viewer set them, so another viewer's drag or
    // key on the same thread stays marked.
    if (std::exchange(HoldsMouseButton_, false)) viewerInputFlags().mouseButtonDown = false;
    if (std::exchange(HoldsKeyDown_, false)) viewerInputFlags().keyIsDown = false;
    setQualityTimer(false);
    if (Animating_) StopGif();
    KillAnimationTimer();
    ClosePdfDocument();
    // What the viewer made or loaded for itself goes with it; an image the
    // host lent it, or took from it, stays the host's.
    if (imageOwned_ && NativeImageID_ != 0) ReleaseImage(NativeImageID_);
    imageOwned_ = false;
    ReleaseFastCopy();
    deleteTempFile();
    if (imagingStarted_) StopImaging();
    imagingStarted_ = false;
    // The image ID is dropped whether or not this viewer released the image.
    NativeImageID_ = 0;
    // Once this is set, a DisplayFromURL whose read is still running treats that read as failed
    // and displays nothing.
    Terminated_ = true;
}

void ViewerControl::setMousePointer(int32_t value) {
    s_.MousePointer = value;
    // Any nonzero pointer marks the cursor as custom; 0 returns to the default.
    CustomPointer_ = value != 0;
    if (site_) site_->SetCursor(value, nullptr);
    changed_("MousePointer");
}

void ViewerControl::setBorderStyle(int16_t value) {
    s_.BorderStyle = value;
    // A new border changes the inner area, so the face is laid out again at its current size; a
    // face never sized, with width 0, waits for its first Resize.
    if (faceWidth_ > 0) Resize(faceWidth_, faceHeight_);
    changed_("BorderStyle");
}

void ViewerControl::setBackColor(int32_t value) {
    // The back buffer keeps its old colour until the next makeBackBuffer, which Resize calls.
    s_.BackColor = value;
    changed_("BackColor");
}

void ViewerControl::setPdfDpiRendering(int32_t value) {
    // Values outside 1 to 1200 leave the setting as it was, yet the change is still reported.
    if (value >= 1 && value <= 1200) s_.PdfDpiRendering = value;
    changed_("PdfDpiRendering");
}

void ViewerControl::setViewerDrop(bool value) {
    s_.ViewerDrop = value;
    if (site_) site_->AcceptFiles(value ? 1 : 0);
    changed_("ViewerDrop");
}

void ViewerControl::setEnabled(bool value) {
    s_.Enabled = value;
    changed_("Enabled");
}

}  // namespace scanvelt
