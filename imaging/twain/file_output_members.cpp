/*
 * Saves the control's current image to files, keeps the multi-page TIFF the control has open, and
 * rotates, resizes and releases images; most members store their answer as the control's last
 * status through Store. One-page saves go through SaveCurrent: a path an open document holds is
 * refused, a temporary file is opened beside the resolved target, SaveCurrentOrItsCopy runs the
 * encoder on the current image or a clone of it, and a rename puts the file into place. The open
 * multi-page TIFF is state shared with TwainControl. TiffSaveAsNativeMultiPage records its first
 * image and target hold, TiffAddToNativeMultiPage appends to it, and TiffCloseNativeMultiPage
 * finishes and clears it. Until that close, CloseImage and CloseNativeImage refuse that image.
 */
#include "imaging/twain/file_output_members.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_rotation.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/save_tiff_multipage.h"
#include "imaging/engine/writers/gif89a_writer.h"
#include "imaging/twain/resize_core.h"
#include "imaging/twain/twain_control.h"
#include "platform/files/atomic_file_writer.h"
#include "platform/win/windows_path.h"

namespace scanvelt {
namespace {

// Stores the status as the last status and hands it back, so each exit of a member can be a single
// return.
MorvalenStatus Store(TwainControl& control, MorvalenStatus status) {
    control.setLastStatus(status);
    return status;
}

// The encoder writes under a temporary name beside the target; only a file
// it reported written and that holds bytes is renamed into place.
MorvalenStatus SaveCurrent(TwainControl& control, const std::string& path,
                           const std::function<MorvalenStatus(int32_t, const std::string&)>& save) {
    if (control.currentImage() == 0) return Store(control, GenericError);
    // The raw path is checked before it is resolved, so a document's file is refused here whatever
    // form of its name the host passes.
    if (DocumentTargetHeld(path)) return Store(control, WrongState);
    const std::filesystem::path target = win::ResolveWindowsPath(path);
    files::AtomicFileWriter file;
    // A nonzero answer from open means the temporary file could not be made, and nothing has been
    // written yet.
    if (file.open(target, files::kCallersFile)) return Store(control, Win32Error);
    MorvalenStatus status = SaveCurrentOrItsCopy(
        control, [&](int32_t id) { return save(id, file.temporaryPath().string()); });
    // A failed encoder leaves the target untouched; the temporary file is never committed.
    if (status != OK) return Store(control, status);
    // A nonzero answer from the commit means the rename did not happen.
    if (file.commitWrittenByName()) return Store(control, Win32Error);
    std::error_code error;
    // A commit that reported success still counts as a failure unless the target is then a regular
    // file. The error_code overload keeps this check from throwing.
    if (!std::filesystem::is_regular_file(target, error)) return Store(control, Win32Error);
    return Store(control, OK);
}

}  // namespace

MorvalenStatus SaveCurrentOrItsCopy(TwainControl& control, const std::function<MorvalenStatus(int32_t)>& save) {
    const int32_t current = control.currentImage();
    // Only the image that began the open multi-page TIFF is cloned; any other image, or 0, goes
    // straight to `save`.
    if (current == 0 || current != control.openMultiPageTiff()) return save(current);
    int32_t copy = 0;
    // When the clone fails, its status is the answer and `save` never runs.
    if (const MorvalenStatus cloned = CloneImage(copy, current); cloned != OK) return cloned;
    const MorvalenStatus status = save(copy);
    // The clone is released whatever `save` answered, and the status of that release is not
    // reported.
    ReleaseImage(copy);
    return status;
}

MorvalenStatus SaveAsJPEG(TwainControl& control, const std::string& path, int32_t quality) {
    return SaveCurrent(control, path, [quality](int32_t id, const std::string& file) {
        return SaveImageAsJpeg(id, file, quality, false);
    });
}

MorvalenStatus SaveAsPNG(TwainControl& control, const std::string& path) {
    return SaveCurrent(control, path, SaveImageAsPng);
}

MorvalenStatus SaveAsGIF(TwainControl& control, const std::string& path) {
    return SaveCurrent(control, path, SaveImageAsGif);
}

MorvalenStatus SaveAsGIFi(TwainControl& control, const std::string& path) {
    return SaveCurrent(control, path, SaveImageAsGif89a);
}

MorvalenStatus TiffSaveAsNativeMultiPage(TwainControl& control, const std::string& path, int32_t compression) {
    if (control.currentImage() == 0) return Store(control, GenericError);
    // A file another open document writes is refused as a target no file can
    // be written to.
    DocumentTargetHold target = DocumentTargetHold::Take(path, &control.openMultiPageTiffTarget());
    // A falsy hold means another document already holds the file; nothing is started.
    if (!target) return Store(control, Win32Error);
    MorvalenStatus status = TiffMultiPageStart(control.currentImage(), path, compression);
    // The hold moves into the control only on success. On failure it goes out of scope here with
    // `target`.
    if (status == OK) control.setOpenMultiPageTiff(control.currentImage(), std::move(target));
    return Store(control, status);
}

MorvalenStatus TiffAddToNativeMultiPage(TwainControl& control, int32_t imageId) {
    if (control.openMultiPageTiff() == 0) return Store(control, GenericError);
    return Store(control, TiffMultiPageAdd(control.openMultiPageTiff(), imageId));
}

MorvalenStatus TiffCloseNativeMultiPage(TwainControl& control) {
    const int32_t first = control.openMultiPageTiff();
    // Without an open file, the last status is answered and left as it was.
    if (first == 0) return control.GetStat();
    // The file is written first, so that its failure is the answer, not lost
    // in the release.
    const MorvalenStatus written = TiffMultiPageFinish(first);
    // The release runs even when the write failed, so the document's first image never outlives
    // its document.
    const MorvalenStatus released = ReleaseImage(first);
    // The control still names the released image; members on it answer 2.
    control.setOpenMultiPageTiff(0);
    // The write's failure wins: written OK and released failing answers the release's status; both
    // OK answers OK.
    return Store(control, written != OK ? written : released);
}

MorvalenStatus Rotate(TwainControl& control, int32_t rotation) {
    return Store(control, RotateFlipImage(control.currentImage(), rotation, false));
}

MorvalenStatus ResizeImage(TwainControl& control, int32_t width, int32_t height, int32_t interpolationMode) {
    int32_t resized = 0;
    MorvalenStatus status =
        ResizeCore(control, control.currentImage(), resized, width, height, interpolationMode, 0, true);
    // On failure the answer is read back with GetStat, not taken from ResizeCore's return.
    if (status != OK) return control.GetStat();
    // A 0 from ReplaceImageBitmap means the bitmap was not swapped, so the resized copy is the one
    // released.
    if (ReplaceImageBitmap(control.currentImage(), resized) == 0) {
        // The current image and its ID stay as they were.
        ReleaseImage(resized);
        return Store(control, GenericError);
    }
    return control.GetStat();
}

MorvalenStatus CloseImage(TwainControl& control, int32_t imageId) {
    if (imageId == 0) return Store(control, InvalidParameter);
    // The open multi-page TIFF's first image must stay alive until TiffCloseNativeMultiPage, which
    // releases it itself.
    if (imageId == control.openMultiPageTiff()) return Store(control, Aborted);
    MorvalenStatus status = ReleaseImage(imageId);
    // The current image ID is cleared only after a successful release of that very image.
    if (status == OK && imageId == control.currentImage()) control.setCurrentImage(0);
    return Store(control, status);
}

MorvalenStatus CloseNativeImage(TwainControl& control) {
    if (control.currentImage() == 0) return control.GetStat();
    // Checked here as well as in CloseImage, so that CloseImage's InvalidParameter for 0 is never
    // reached through this path.
    if (control.currentImage() == control.openMultiPageTiff()) return Store(control, Aborted);
    return CloseImage(control, control.currentImage());
}

}  // namespace scanvelt
