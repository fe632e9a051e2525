#pragma once
// TIFF pages are decoded here with libtiff, never by the library's own TIFF
// loader: that loader reads freed memory while it takes over a page's ICC
// profile and metadata. The bitmap made here has the library's layout (so
// every other export serves it as before), its rows top first as the plug-in
// hands bitmaps out, the file's resolution, a copy of its ICC profile and the
// page's metadata: its tags and EXIF sub-IFD, GPS, IPTC and XMP
// (metadata_import.h; of a BigTIFF page, its descriptive text tags alone).
//
// Kinds of page, and what they become:
//   1/2/4/8-bit grey and palette         1, 4 or 8 bits with a palette
//   8-bit grey + alpha, RGB, RGBA, CMYK  24 or 32 bits (alpha un-premultiplied)
//   12/16-bit grey                        unsigned 16-bit grey
//   12/16-bit RGB(A), CMYK                16-bit-per-channel RGB(A)
//   32/64-bit float grey or RGB           float grey or float RGB
//   CIELab and ICCLab of 8 or 16 bits     like RGB, converted to sRGB
//   anything else libtiff renders         24 or 32 bits (YCbCr, JPEG, LogLuv ...)
#include <FreeImage.h>
#include <tiffio.h>

#include <cstdint>
#include <memory>

#include "platform/gdiplus/codecs/tiff_page_chain.h"
#include "plugins/mvimgplug/input_file.h"

namespace mvimgplug {

// Number of pages of a TIFF file; 0 when libtiff cannot read it.
int32_t TiffPageCount(InputFile& file);

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The pages of one TIFF file read one after another: libtiff's handle of
// the file, kept open, and where the pages found so far begin, so that a
// page costs the same to find whether it is the second or the nine
// thousandth (tiff_page_chain.h).
class TiffPages {
private:
    friend FIBITMAP* ReadTiffPage(InputFile& file, int32_t index, TiffPages& pages);
    TiffHandle tiff_;
    gdiplus::codecs::TiffPageChain chain_;
};

// Page `index` (from 0) of a TIFF file, read through `pages` (of this file);
// null when it cannot be read, or when its pixels would not fit the pixel
// budget (pixel_budget.h).
FIBITMAP* ReadTiffPage(InputFile& file, int32_t index, TiffPages& pages);

}  // namespace mvimgplug
