/*
 * Implements the single-image savers of TwainControl for BMP, WBMP, XPM, PNM, TGA, PBM, EXR, JPEG
 * 2000 (J2K and JP2), TIFF and TIFF with JPEG compression. Each public function only wraps one
 * engine writer call in a lambda that takes an image id. The shared template Saved decides whether
 * that lambda runs at all, and it stores the resulting status on the control, which is where
 * GetStat reads it.
 */
#include "imaging/twain/further_formats.h"

#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/writers/plugin_savers.h"
#include "imaging/engine/writers/pnm_writer.h"
#include "imaging/twain/document_targets.h"
#include "imaging/twain/file_output_members.h"
#include "imaging/twain/twain_control.h"

namespace scanvelt {
namespace {

// The common shape of every saver: 1 without a current image, 8 for a file an
// open document writes (it would replace the saved one at its stop), else
// the engine's status; stored either way.
template <class Save>
MorvalenStatus Saved(TwainControl& control, const std::string& path, Save save) {
    // The checks run in a fixed order: a missing current image wins over a held document target,
    // and the engine is reached only when both checks pass. SaveCurrentOrItsCopy receives the
    // lambda and decides which image id it is called with.
    const MorvalenStatus status = control.currentImage() == 0 ? GenericError
                                  : DocumentTargetHeld(path)   ? WrongState
                                                               : SaveCurrentOrItsCopy(control, save);
    // The status is stored on every path, including the two early refusals, so the last status
    // never describes an earlier call.
    control.setLastStatus(status);
    return status;
}

}  // namespace

MorvalenStatus SaveAsBmp(TwainControl& control, const std::string& path) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsBmp(id, path); });
}
MorvalenStatus SaveAsWBMP(TwainControl& control, const std::string& path) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsWbmp(id, path); });
}
MorvalenStatus SaveAsXPM(TwainControl& control, const std::string& path) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsXpm(id, path); });
}
MorvalenStatus SaveAsPNM(TwainControl& control, const std::string& path) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsPnm(id, path); });
}
MorvalenStatus SaveAsTGA(TwainControl& control, const std::string& path) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsTga(id, path); });
}
MorvalenStatus SaveAsPBM(TwainControl& control, const std::string& path) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsPbm(id, path); });
}
MorvalenStatus SaveAsEXR(TwainControl& control, const std::string& path, int32_t compression) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsExr(id, path, compression); });
}
MorvalenStatus SaveAsJ2K(TwainControl& control, const std::string& path, int32_t rate) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsJ2k(id, path, rate); });
}
MorvalenStatus SaveAsJP2(TwainControl& control, const std::string& path, int32_t rate) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsJp2(id, path, rate); });
}
MorvalenStatus SaveAsTIFF(TwainControl& control, const std::string& path, int32_t compression) {
    // The trailing 0 is passed through unchanged to the engine's TIFF writer.
    return Saved(control, path, [&](int32_t id) { return SaveImageAsTiff(id, path, compression, 0); });
}
MorvalenStatus SaveAsTIFFjpg(TwainControl& control, const std::string& path) {
    // The plain JPEG-in-TIFF saver is the extended one with a fixed quality of 75.
    return SaveAsTIFFjpgEx(control, path, 75);
}
MorvalenStatus SaveAsTIFFjpgEx(TwainControl& control, const std::string& path, int32_t quality) {
    return Saved(control, path, [&](int32_t id) { return SaveImageAsTiffJpeg(id, path, quality); });
}

}  // namespace scanvelt
