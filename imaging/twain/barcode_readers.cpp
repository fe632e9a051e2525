/*
 * Runs a scan for either reader. prepareScanner checks the plug-in and makes a fresh scanner.
 * scanImage makes a copy of the image only when needed (enlarged, cropped, or converted to 24
 * bits), exports it as a packed DIB, hands that to the plug-in, and keeps the count of codes
 * found. ReadBarcodes may follow a careful scan that found nothing with one enlarged scan.
 * Per-code questions go through code(), which turns a 1-based number into the plug-in's code;
 * corners are divided back by the scale of the copy that was scanned. Destructors free the scratch
 * images and the DIB block on every way out of a scan.
 */
#include "imaging/twain/barcode_readers.h"

#include <cmath>

#include "imaging/engine/general_helpers.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/interchange/interchange.h"
#include "imaging/engine/pixel_format_conversion.h"
#include "imaging/twain/scaled_region_copy.h"
#include "platform/gdiplus/pixel_format.h"
#include "platform/win/global_memory.h"

namespace scanvelt {
namespace {

// A whole image of fewer pixels gets an enlarged second look.
constexpr int64_t kSmallImagePixels = 360000;
// A region below this resolution gets an enlarged second look.
constexpr float kLowResolutionDpi = 150.0f;

// Images this reader made for one scan, released when it ends.
struct ScratchImages {
    // add fills ids[0] when it is empty, otherwise ids[1]; scanImage releases the first copy
    // before adding a converted one.
    int32_t ids[2] = {0, 0};
    void add(int32_t id) { (ids[0] == 0 ? ids[0] : ids[1]) = id; }
    void releaseAll() {
        for (int32_t& id : ids)
            if (id != 0) ReleaseImage(id), id = 0;
    }
    // The destructor covers the early returns in scanImage.
    ~ScratchImages() { releaseAll(); }
};

// The DIB handed to the plug-in, freed when the scan ends: also when the
// plug-in runs out of memory and the scan ends with std::bad_alloc.
struct HandedDib {
    win::HGLOBAL block{};
    ~HandedDib() {
        if (block != win::HGLOBAL{}) win::GlobalFree(block);
    }
};

}  // namespace

BarcodeReader::~BarcodeReader() { ClearScanner(); }

void BarcodeReader::ClearScanner() {
    // The scanner is freed through the plug-in that made it; a scanner of 0 is never passed to the
    // plug-in.
    if (scanner_ != 0 && plugin_ != nullptr) plugin_->FreeBarScanner(scanner_);
    scanner_ = 0;
    count_ = 0;
    scale_ = 1.0;
}

MorvalenStatus BarcodeReader::prepareScanner(int32_t scanMode) {
    bool memoryShort = false;
    const BarcodePlugin* checked = CheckedBarcodePlugin(kind_, memoryShort);
    // Memory shortage is checked first, because then nothing was shown and the caller must report
    // OutOfMemory, not plug-in-not-loaded.
    if (memoryShort) return OutOfMemory;
    if (!checked)
        return kind_ == BarcodePluginKind::Linear ? BarcodeReader1DPluginNotLoaded
                                                  : BarcodeReaderDataMatrixPluginNotLoaded;
    // The old scanner is cleared only after the check passes, so a failed check leaves the
    // previous count and scale readable.
    ClearScanner();
    plugin_ = checked;
    scanner_ = plugin_->NewBarScanner(0, 0, 0);
    // Only the linear plug-in binds SetPerformance. The mode is narrowed to a byte.
    if (plugin_->SetPerformance) plugin_->SetPerformance(scanner_, uint8_t(scanMode));
    return OK;
}

MorvalenStatus BarcodeReader::ReadBarcodes(int32_t imageId, int32_t left, int32_t& top, int32_t& width,
                                           int32_t& height, int32_t scanMode, bool enlarge) {
    if (const MorvalenStatus prepared = prepareScanner(scanMode); prepared != OK) return prepared;
    // This is tested after the scanner is replaced, so image 0 still resets the count to 0 and the
    // scale to 1.
    if (imageId == 0) return InvalidParameter;
    float resolution = 0.0f;
    int32_t imageWidth = 0, imageHeight = 0;
    GetImageHorizontalResolution(imageId, resolution);
    GetImageWidth(imageId, imageWidth);
    GetImageHeight(imageId, imageHeight);
    // Only for an enlarged scan, a width or height of 0 becomes the image's own size, written back
    // to the caller through the references.
    if (enlarge) {
        if (width == 0) width = imageWidth;
        if (height == 0) height = imageHeight;
    }
    MorvalenStatus status = scanImage(imageId, left, top, width, height, enlarge, resolution);
    // A second look happens only when a best-quality scan that was not already enlarged succeeded
    // but found no code.
    if (status != OK || count_ != 0 || scanMode != kBarcodeBestQuality || enlarge) return status;

    // A second, enlarged look at a small whole image or a small region of a
    // low-resolution one. The region's own area is what counts.
    const int64_t imagePixels = int64_t(imageWidth) * imageHeight;
    // "Whole" here means a region of zeros; a region spelled out as the full image size takes the
    // region test below.
    const bool wholeImage = left == 0 && top == 0 && width == 0 && height == 0;
    // Worked numbers: a whole 500x600 image has 300000 pixels, fewer than 360000, so it is scanned
    // again. In a 2000x3000 image a quarter of the pixels is 1500000; a 1000x1000 region at 100
    // dpi is scanned again, but at 200 dpi it is not.
    const bool again = wholeImage ? imagePixels < kSmallImagePixels
                                  : imagePixels / 4.0 > double(width) * double(height) && resolution < kLowResolutionDpi;
    if (!again) return status;
    // The repeat passes enlarge = true, so it returns after its single scan and never recurses
    // further.
    return ReadBarcodes(imageId, left, top, width, height, kBarcodeBestQuality, true);
}

MorvalenStatus BarcodeReader::scanImage(int32_t imageId, int32_t left, int32_t top, int32_t width, int32_t height,
                                        bool enlarge, float resolution) {
    ScratchImages scratch;
    int32_t toScan = imageId;
    MorvalenStatus status = OK;
    if (enlarge) {
        // For example, 300 dpi is enlarged 2 times; 60 dpi, or an unknown resolution of 0, is
        // enlarged 3 times.
        const double scale = resolution >= 75.0f ? 2.0 : 3.0;
        int32_t copy = 0;
        status = ScaledRegionCopy(imageId, left, top, width, height, scale, copy);
        if (status != OK) return status;
        scratch.add(copy);
        toScan = copy;
        // scale_ changes only for an enlarged copy; every other scan keeps the 1 that ClearScanner
        // set.
        scale_ = scale;
    } else {
        int32_t imageWidth = 0, imageHeight = 0;
        GetImageWidth(imageId, imageWidth);
        GetImageHeight(imageId, imageHeight);
        const bool zeros = left == 0 && top == 0 && width == 0 && height == 0;
        const bool whole = left == 0 && top == 0 && width == imageWidth && height == imageHeight;
        if (!zeros && !whole) {
            int32_t copy = 0;
            status = CloneImageArea(left, top, width, height, PixelFormatOf(imageId), imageId, copy);
            if (status != OK) return status;
            scratch.add(copy);
            toScan = copy;
        }
    }
    int32_t depth = 0;
    GetImageBitDepth(toScan, depth);
    // Only 1-bit and 24-bit images go to the plug-in as they are. Anything else is converted to
    // 24-bit RGB, and any cropped or enlarged copy is released right away.
    if (depth != 1 && depth != 24) {
        int32_t converted = 0;
        status = ConvertPixelFormat(toScan, gdiplus::PixelFormat24bppRGB, true, converted);
        scratch.releaseAll();
        if (status != OK) return status;
        scratch.add(converted);
        toScan = converted;
    }
    // The DIB is declared before the export, so its block is freed on every exit, including a
    // std::bad_alloc thrown from the plug-in.
    HandedDib dib;
    status = ImageToPackedDib(toScan, dib.block);
    // The source images are released as soon as the DIB exists; from here on the plug-in reads
    // only the DIB.
    scratch.releaseAll();
    if (status != OK) return status;
    plugin_->SetDibSource(scanner_, uint32_t(dib.block));
    plugin_->ScanBar(scanner_);
    // This count is the plug-in's byte-sized answer, so it ranges from 0 to 255.
    count_ = plugin_->GetBarcodeCount(scanner_);
    return OK;
}

int32_t BarcodeReader::code(int32_t n) const {
    // Numbers are 1-based here and 0-based in the plug-in: n = 1 asks for index 0.
    if (n < 1 || n > count_ || plugin_ == nullptr) return 0;
    return plugin_->GetBarcode(scanner_, n - 1);
}

std::string BarcodeReader::GetBarcodeValue(int32_t n) const {
    const int32_t c = code(n);
    return c ? StringFromAnsiPtr(plugin_->GetBarcodeValue(c)) : std::string();
}

int32_t BarcodeReader::corner(int32_t n, int axis) const {
    const int32_t c = code(n);
    if (!c) return 0;
    // Divided once, by the scale of the copy that was scanned.
    return int32_t(std::nearbyint(plugin_->Corner[axis](c) / scale_));
}

int32_t Barcode1DReader::GetBarcodeType(int32_t n) const {
    const int32_t c = code(n);
    return c ? plugin()->GetBarcodeType(c) : 0;
}

double Barcode1DReader::GetBarcodeSkewAngle(int32_t n) const {
    const int32_t c = code(n);
    if (!c) return 0.0;
    // For example, a plug-in angle of 30 gives 330, and an angle of 0 gives 360, which is reported
    // as 0.
    const double angle = 360.0 - plugin()->GetSkewAngle(c);
    return angle == 360.0 ? 0.0 : angle;
}

bool Barcode1DReader::HasCheckSum(int32_t n) const {
    const int32_t c = code(n);
    // Only an answer of exactly 1 counts as having a check digit.
    return c && plugin()->HasCheckSum(c) == 1;
}

int32_t BarcodeDMReader::GetBarcodeRows(int32_t n) const {
    const int32_t c = code(n);
    return c ? plugin()->GetBarcodeRows(c) : 0;
}

int32_t BarcodeDMReader::GetBarcodeColumns(int32_t n) const {
    const int32_t c = code(n);
    return c ? plugin()->GetBarcodeColumns(c) : 0;
}

}  // namespace scanvelt
