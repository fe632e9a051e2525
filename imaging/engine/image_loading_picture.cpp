// Loading OLE pictures, the clipboard's picture and metafiles.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "imaging/engine/general_helpers.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_loading_creators.h"
#include "imaging/engine/temp_files.h"
#include "imaging/engine/engine_numeric.h"
#include "imaging/engine/image_entry.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/thread_state.h"
#include "platform/gdiplus/codecs/emf_records.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/file_io.h"
#include "platform/win/clipboard.h"
#include "platform/win/global_memory.h"
#include "platform/win/windows_path.h"
#include "platform/win/ole_picture.h"

namespace scanvelt {

namespace {

struct ClipboardSource {
    ClipboardPictureSource source;
};

ClipboardPictureSource& Clipboard() { return ThreadState<ClipboardSource>().source; }

bool FitsInt16(int32_t value) {
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

MorvalenStatus LoadImageFromHostClipboard(int32_t& outId) {
    // The host's clipboard service hands out the bitmap it holds; a host
    // without one has nothing to paste.
    const win::HBITMAP bitmap = win::GetClipboardBitmap();
    if (bitmap == win::HBITMAP{}) return GenericError;
    const MorvalenStatus status = ImageFromHBitmap(bitmap, win::HPALETTE{}, outId);
    win::DeleteObject(bitmap);
    return status;
}

constexpr double kScreenDpi = 96;

// The metafile (EMF or WMF) drawn at its own size times the scale over the
// background, and its own resolution: an enhanced metafile's frame at the
// resolution of the device it was made for, measured here; a Windows
// metafile's at the screen's, measured by the renderer program in the start
// that draws it, so that one file has one drawing and one answer on every
// route. UnknownImageFormat for bytes that are neither kind of metafile or
// one that cannot be measured, InvalidParameter for a scaled size below a
// pixel or beyond the largest drawing.
gdiplus::Status DrawAtOwnSize(std::span<const uint8_t> bytes, double scale,
                              gdiplus::codecs::MetafileBackground background, std::unique_ptr<gdiplus::Bitmap>& bitmap,
                              double& dpiX, double& dpiY) {
    if (gdiplus::codecs::LooksLikeEmf(bytes)) {
        int32_t width = 0, height = 0;
        if (!gdiplus::codecs::EmfPixelSize(bytes, width, height, dpiX, dpiY)) return gdiplus::UnknownImageFormat;
        const double scaledWidth = std::nearbyint(width * scale);
        const double scaledHeight = std::nearbyint(height * scale);
        if (!(scaledWidth >= 1 && scaledHeight >= 1) ||
            scaledWidth * scaledHeight > static_cast<double>(gdiplus::codecs::kMaxMetafilePixels))
            return gdiplus::InvalidParameter;
        return gdiplus::codecs::RenderEmf(bytes, static_cast<int32_t>(scaledWidth), static_cast<int32_t>(scaledHeight),
                                          background, bitmap);
    }
    if (!gdiplus::codecs::LooksLikeWmf(bytes)) return gdiplus::UnknownImageFormat;
    dpiX = dpiY = kScreenDpi;
    return gdiplus::codecs::RenderWmfAtOwnSize(bytes, kScreenDpi, scale, background, bitmap);
}

// What a picture loader answers for a metafile it could not draw: the file
// cannot be read, unless the renderer program could not be run at all
// (GenericError) or the host had no memory to start it (OutOfMemory), which
// say nothing of the file.
MorvalenStatus PictureFailure(MorvalenStatus status) {
    return status == GenericError || status == OutOfMemory ? status : UnknownImageFormat;
}

// A metafile file's bytes; InvalidParameter for a file larger than any
// metafile read here, the reading's status otherwise.
MorvalenStatus ReadMetafileFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const std::filesystem::path file = win::ResolveWindowsPath(path);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > gdiplus::codecs::kMaxMetafileBytes) return InvalidParameter;
    return StatusOf(gdiplus::ReadWholeFile(file, bytes));
}

// The metafile drawn at its own size times the scale over the background,
// registered (kind 0) with its own resolution, or the screen's for a
// drawing that is no picture of the metafile (a new bitmap's).
MorvalenStatus RegisterMetafileDrawing(std::span<const uint8_t> bytes, double scale,
                                       gdiplus::codecs::MetafileBackground background, bool ownResolution,
                                       int32_t& outId) {
    return StatusOfRun([&] {
        std::unique_ptr<gdiplus::Bitmap> bitmap;
        double dpiX = kScreenDpi, dpiY = kScreenDpi;
        const gdiplus::Status status = DrawAtOwnSize(bytes, scale, background, bitmap, dpiX, dpiY);
        if (status != gdiplus::Ok) return StatusOf(status);
        if (!ownResolution) dpiX = dpiY = kScreenDpi;
        bitmap->SetResolution(static_cast<float>(dpiX), static_cast<float>(dpiY));
        RegisterImage(outId, std::move(bitmap), "", "", ImageKindMemory);
        return OK;
    });
}

// A metafile rasterised as a picture is: at its own size and resolution, on
// opaque white.
MorvalenStatus RegisterMetafilePicture(std::span<const uint8_t> bytes, int32_t& outId) {
    return RegisterMetafileDrawing(bytes, 1.0, gdiplus::codecs::MetafileBackground::OpaqueWhite, true, outId);
}

// The bytes of a global memory block that holds a metafile; false for a
// block that is no live one, or an empty one. With `free` the block is
// freed once read.
bool ReadMetafileBlock(win::HGLOBAL block, bool free, std::vector<uint8_t>& bytes) {
    const bool read = win::CopyGlobalBytes(block, win::GlobalSize(block), bytes) && !bytes.empty();
    if (free && read) win::GlobalFree(block);
    return read;
}

}  // namespace

MorvalenStatus LoadImageFromPicture(int32_t& outId, win::HPICTURE picture) {
    win::PictureInfo info;
    if (!win::GetPictureInfo(picture, info)) return InvalidParameter;
    switch (info.type) {
        case win::PictureType::Bitmap:
            return ImageFromHBitmap(static_cast<win::HBITMAP>(info.handle), info.palette, outId);
        case win::PictureType::Icon:
            return ImageFromHIcon(static_cast<win::HICON>(info.handle), outId);
        case win::PictureType::Metafile: {
            // The placeable header takes the size as 16-bit values.
            if (!FitsInt16(info.width) || !FitsInt16(info.height)) return GenericError;
            WmfPlaceableHeader header;
            header.right = static_cast<int16_t>(info.width);
            header.bottom = static_cast<int16_t>(info.height);
            // The picture keeps its metafile: it is not deleted here.
            const MorvalenStatus status = ImageFromWmf(win::HGLOBAL{info.handle}, false, header, outId);
            return status == OK ? OK : PictureFailure(status);
        }
        case win::PictureType::EnhancedMetafile:
            // The picture keeps its metafile: it is not deleted here.
            return ImageFromEmf(win::HGLOBAL{info.handle}, false, outId);
        default:
            return InvalidParameter;
    }
}

MorvalenStatus LoadImageFromClipboard(int32_t& outId) {
    const ClipboardPictureSource& clipboard = Clipboard();
    if (!clipboard) return LoadImageFromHostClipboard(outId);
    const std::optional<win::HPICTURE> picture = clipboard();
    if (!picture) return GenericError;
    const MorvalenStatus status = LoadImageFromPicture(outId, *picture);
    win::PictureRelease(*picture);
    return status;
}

void SetClipboardPictureSource(ClipboardPictureSource source) { Clipboard() = std::move(source); }

MorvalenStatus LoadMetafileImage(int32_t& outId, const std::string& path, float scale, bool render, bool onWhite) {
    const std::string file = NormalizePath(path);
    if (file.find_first_not_of(' ') == std::string::npos || ExistingFilePath(file).empty()) return FileNotFound;
    if (!render) return Aborted;
    return RenderMetafileFile(file, scale, outId, onWhite);
}

MorvalenStatus RenderMetafileFile(const std::string& path, float scale, int32_t& outId, bool onWhite) {
    std::vector<uint8_t> bytes;
    if (const MorvalenStatus status = ReadMetafileFile(path, bytes); status != OK) return status;
    // The metafile's size in pixels times the scale; anything that is neither
    // kind of metafile, or that cannot be read as one, is refused as GDI+
    // refuses a file it cannot read as a metafile. A new bitmap of the
    // screen's resolution, as any bitmap made here is.
    return RegisterMetafileDrawing(bytes, static_cast<double>(scale),
                                   onWhite ? gdiplus::codecs::MetafileBackground::OpaqueWhite
                                           : gdiplus::codecs::MetafileBackground::Transparent,
                                   false, outId);
}

MorvalenStatus LoadMetafilePicture(const std::string& path, int32_t& outId) {
    std::vector<uint8_t> bytes;
    if (const MorvalenStatus read = ReadMetafileFile(path, bytes); read != OK)
        return read == OutOfMemory ? OutOfMemory : UnknownImageFormat;
    return LoadMetafilePicture(bytes, outId);
}

MorvalenStatus LoadMetafilePicture(std::span<const uint8_t> bytes, int32_t& outId) {
    if (bytes.size() > gdiplus::codecs::kMaxMetafileBytes) return UnknownImageFormat;
    const MorvalenStatus status = RegisterMetafilePicture(bytes, outId);
    return status == OK ? OK : PictureFailure(status);
}

MorvalenStatus ImageFromWmf(win::HGLOBAL metafile, bool deleteMetafile, const WmfPlaceableHeader& header,
                            int32_t& newId) {
    // The metafile's records travel in a global memory block; the header
    // gives it the frame and unit that a placeable file carries.
    std::vector<uint8_t> records;
    if (!ReadMetafileBlock(metafile, deleteMetafile, records)) return InvalidParameter;
    if (header.right <= header.left || header.bottom <= header.top || header.unitsPerInch < 1) return InvalidParameter;
    std::vector<uint8_t> wmf =
        gdiplus::codecs::WmfPlaceableHeader(header.left, header.top, header.right, header.bottom, header.unitsPerInch);
    wmf.insert(wmf.end(), records.begin(), records.end());
    return RegisterMetafilePicture(wmf, newId);
}

MorvalenStatus ImageFromEmf(win::HGLOBAL metafile, bool deleteMetafile, int32_t& newId) {
    std::vector<uint8_t> emf;
    if (!ReadMetafileBlock(metafile, deleteMetafile, emf)) return InvalidParameter;
    if (!gdiplus::codecs::LooksLikeEmf(emf)) return UnknownImageFormat;
    return RegisterMetafilePicture(emf, newId);
}

}  // namespace scanvelt
