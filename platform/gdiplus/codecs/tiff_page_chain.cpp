/*
 * Select records each page's directory offset in offsets_ as it is found, so a known page is one
 * TIFFSetSubDirectory away and an unknown page is reached by TIFFReadDirectory steps from the
 * furthest known page.
 */
#include "platform/gdiplus/codecs/tiff_page_chain.h"

namespace gdiplus::codecs {

bool TiffPageChain::Select(TIFF* tif, std::uint32_t index) {
    if (tif == nullptr) return false;
    if (offsets_.empty()) {
        // A handle just opened stands at the first page.
        if (TIFFCurrentDirectory(tif) != 0 && !TIFFSetDirectory(tif, 0)) return false;
        offsets_.push_back(TIFFCurrentDirOffset(tif));
    }
    if (index < offsets_.size()) {
        const std::uint64_t offset = offsets_[index];
        return TIFFCurrentDirOffset(tif) == offset || TIFFSetSubDirectory(tif, offset);
    }
    // Reading onward needs the handle at the last known directory first.
    if (TIFFCurrentDirOffset(tif) != offsets_.back() && !TIFFSetSubDirectory(tif, offsets_.back())) return false;
    while (offsets_.size() <= index) {
        if (!TIFFReadDirectory(tif)) return false;
        offsets_.push_back(TIFFCurrentDirOffset(tif));
    }
    return true;
}

}  // namespace gdiplus::codecs
