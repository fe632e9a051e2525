#include "imaging/twain/barcode_members.h"

namespace scanvelt {
namespace {

MorvalenStatus doScan(TwainControl& control, BarcodeReader& reader, int32_t scanMode) {
    control.ResetRoiToImage();
    RoiRect& roi = control.roiForUpdate();
    const MorvalenStatus status =
        reader.ReadBarcodes(control.currentImage(), roi.Left, roi.Top, roi.Width, roi.Height, scanMode, false);
    // The scan's other answers are its own; memory that ran out is told by GetStat too.
    if (status == OutOfMemory) control.setLastStatus(OutOfMemory);
    return status;
}

}  // namespace

MorvalenStatus Barcode1DReaderDoScan(TwainControl& control, int32_t scanMode) {
    return doScan(control, control.linearReader(), scanMode);
}

MorvalenStatus BarcodeDataMatrixReaderDoScan(TwainControl& control, int32_t scanMode) {
    return doScan(control, control.dataMatrixReader(), scanMode);
}

}  // namespace scanvelt
