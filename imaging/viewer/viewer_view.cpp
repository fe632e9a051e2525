// Turning and flipping the shown image, copying it to the clipboard,
// clearing the view, its size in millimetres, and the stored options whose
// accessors do more than store.
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_rotation.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/interchange/interchange.h"
#include "imaging/engine/multi_page_queries.h"
#include "imaging/viewer/pointer_image.h"
#include "imaging/viewer/viewer_control.h"
#include "platform/com/variant.h"
#include "platform/gdiplus/bitmap.h"

namespace scanvelt {
namespace {

constexpr double kMillimetresPerInch = 25.4;

}  // namespace

int32_t ViewerControl::ApplyRotateFlip(int32_t type) {
    // Only this call's failures stop the turn: an earlier failed member
    // (a clipboard copy, say) must not block every rotation after it.
    LastStatus_ = 0;
    int32_t target = NativeImageID_;
    bool hadCopy = false;
    bool framesInOneImage = CurrentDocumentType_ == 1 && GetTotalFrame() > 1 && !GifFramesSplit(NativeImageID_) &&
                            !TiffPagesSplit(NativeImageID_);
    if (framesInOneImage) {
        // Only the shown frame's display copy turns; the image keeps its frames.
        if (FastCopyID_ == 0 || FastCopyPage_ != s_.CurrentPage) LastStatus_ = BuildFastDisplayCopy();
        target = FastCopyID_;
    } else {
        hadCopy = FastCopyID_ != 0;
        ReleaseFastCopy();
    }
    if (LastStatus_ == 0) {
        LastStatus_ = RotateFlipImage(target, type, false);
        if (hadCopy) BuildFastDisplayCopy();
    }
    // The turn's failure is the result even when reading the size and
    // drawing afterwards succeed.
    int32_t status = LastStatus_;
    AnalyzeLoadedImage(target);
    UpdateLayout(target);
    if (status != 0) LastStatus_ = status;
    std::vector<com::VARIANT> args{com::MakeI4(type)};
    raise_(kEventRotation, args);
    return LastStatus_;
}

void ViewerControl::Copy2Clipboard() {
    int32_t drawn = FastCopyID_ != 0 ? FastCopyID_ : NativeImageID_;
    if (drawn != 0) CopyImageToClipboard(drawn);
}

void ViewerControl::CopyRegion2Clipboard(int32_t left, int32_t top, int32_t width, int32_t height) {
    int32_t drawn = FastCopyID_ != 0 ? FastCopyID_ : NativeImageID_;
    if (drawn == 0) {
        LastStatus_ = 1;
        return;
    }
    int32_t format = 0;
    LastStatus_ = GetImagePixelFormat(drawn, format);
    if (LastStatus_ != 0) return;
    int32_t region = 0;
    LastStatus_ = CloneImageArea(left, top, width, height, format, drawn, region);
    if (LastStatus_ != 0) return;
    LastStatus_ = CopyImageToClipboard(region);
    ReleaseImage(region);
}

void ViewerControl::Clear() {
    if (s_.LockControl) return;
    ClearRect();
    // The image stays loaded; the next draw shows it again.
    clearSurface();
}

float ViewerControl::GetHeightMM() const {
    if (!(s_.VerticalResolution > 0)) return 0;
    return static_cast<float>(s_.ImageHeight / s_.VerticalResolution * kMillimetresPerInch);
}

float ViewerControl::GetWidthMM() const {
    if (!(s_.HorizontalResolution > 0)) return 0;
    return static_cast<float>(s_.ImageWidth / s_.HorizontalResolution * kMillimetresPerInch);
}

int32_t ViewerControl::SetMouseIcon(const std::string& path) {
    int32_t icon = 0;
    // A pointer shows one picture: the frames of an animated GIF and the pages
    // of a TIFF stay inside the file, so only the first is decoded. Split into
    // page files, a small GIF of thousands of frames on a large screen would
    // write each one to the temporary folder before the first is shown.
    int32_t status = LoadImageFromFile(icon, path, false, true, true, 0, false, true);
    if (status != 0) return status;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    status = PointerPixels(icon, pixels, width, height);
    ReleaseImage(icon);
    if (status != 0) return status;
    CursorPixels_ = std::move(pixels);
    s_.MousePointer = com::kControlCursorCustom;
    CustomPointer_ = true;
    com::ControlCursorImage image{CursorPixels_.data(), width, height, 0, 0};
    if (site_) site_->SetCursor(com::kControlCursorCustom, &image);
    return 0;
}

int32_t ViewerControl::mouseButtonForMouseMode() {
    if (s_.MouseButtonForMouseMode == 0) s_.MouseButtonForMouseMode = 1;
    return s_.MouseButtonForMouseMode;
}

void ViewerControl::setMouseButtonForMouseMode(int32_t button) {
    s_.MouseButtonForMouseMode = button == 0 ? 1 : button;
    changed_("MouseButtonForMouseMode");
}

}  // namespace scanvelt
