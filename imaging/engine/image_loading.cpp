#include "imaging/engine/image_loading.h"

#include "imaging/engine/document_file_size.h"
#include "imaging/engine/general_helpers.h"
#include "imaging/engine/image_loading_creators.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/multi_page.h"
#include "imaging/engine/plugin_bridge.h"
#include "imaging/engine/temp_files.h"
#include "platform/win/windows_path.h"

namespace scanvelt {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

MorvalenStatus LoadWithGdiplus(const std::string& path, int32_t& outId, bool useIcm, bool keepTiffNative,
                               bool keepGifNative) {
    int32_t newId = 0;
    const MorvalenStatus status = useIcm ? ImageFromFileIcm(path, newId) : ImageFromFile(path, newId);
    if (status != OK) return status;
    return SplitMultiFrame(path, newId, outId, keepTiffNative, keepGifNative);
}

// Files the OLE picture loader reads beyond GDI+'s decoders are metafiles
// (WMF and EMF), drawn on white as any metafile picture is, and icons, which
// the decoders read already. A failure is UnknownImageFormat, or GenericError
// when the metafile renderer could not be run; the image has no format name.
// `source` is a file's path or the bytes of a stream.
template <class Source>
MorvalenStatus LoadWithPicture(int32_t& outId, const Source& source) {
    int32_t newId = 0;
    if (const MorvalenStatus status = LoadMetafilePicture(source, newId); status != OK) return status;
    SetFormatName(newId, "");
    outId = newId;
    return OK;
}

}  // namespace

MorvalenStatus LoadImageFromFile(int32_t& outId, const std::string& path, bool useIcm, bool gdiplusOnly,
                                 bool keepTiffNative, uint32_t ownerWindow, bool pathReady, bool keepGifNative) {
    bool memoryShort = false;
    return LoadImageFromFile(outId, path, useIcm, gdiplusOnly, keepTiffNative, ownerWindow, pathReady, keepGifNative,
                             memoryShort);
}

MorvalenStatus LoadImageFromFile(int32_t& outId, const std::string& path, bool useIcm, bool gdiplusOnly,
                                 bool keepTiffNative, uint32_t ownerWindow, bool pathReady, bool keepGifNative,
                                 bool& memoryShort) {
    memoryShort = false;
    std::string file = path;
    if (!pathReady && IsBlank(file)) file = ShowOpenFileDialog(ownerWindow);
    file = NormalizePath(file);
    if (IsBlank(file) || ExistingFilePath(file).empty()) return FileNotFound;
    // Beyond what any route reads: no memory would hold it.
    if (LargerThanAnyDocument(win::ResolveWindowsPath(file))) {
        memoryShort = true;
        return OutOfMemory;
    }

    if (useIcm || gdiplusOnly) {
        int32_t newId = 0;
        const MorvalenStatus status = LoadWithGdiplus(file, newId, useIcm, keepTiffNative, keepGifNative);
        if (status == OK) {
            if (PixelFormatOf(newId) == 0) {
                ReleaseImage(newId);
                outId = 0;
                return UnknownImageFormat;
            }
            outId = newId;
            return OK;
        }
        memoryShort = status == OutOfMemory;
        if (gdiplusOnly) return status;
    }

    const MorvalenStatus pluginStatus = LoadWithPlugin(outId, file, useIcm, keepTiffNative, keepGifNative);
    if (pluginStatus == OK) return OK;
    const MorvalenStatus gdiplusStatus = LoadWithGdiplus(file, outId, useIcm, keepTiffNative, keepGifNative);
    if (gdiplusStatus == OK) return OK;
    const MorvalenStatus pictureStatus = LoadWithPicture(outId, file);
    if (pictureStatus == OK) return OK;
    // A metafile the renderer program could not be run for, or not started
    // for want of memory: no verdict on the file, the same answer as every
    // other route gives it.
    if (pictureStatus == GenericError) return GenericError;
    if (pictureStatus == OutOfMemory) {
        memoryShort = true;
        return OutOfMemory;
    }
    // A file GDI+ knows but had no memory for says nothing about the
    // plug-in; the plug-in's status would name the wrong failure.
    memoryShort = gdiplusStatus == OutOfMemory;
    return memoryShort ? OutOfMemory : pluginStatus;
}

MorvalenStatus LoadImageFromStream(int32_t& outId, const std::shared_ptr<win::Stream>& stream, bool useIcm) {
    if (!stream) return InvalidParameter;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (const MorvalenStatus read = ReadStreamBytes(*stream, *bytes); read != OK) return read;
    int32_t newId = 0;
    const MorvalenStatus status = ImageFromBytes(bytes, newId, useIcm);
    // GDI+ reads a metafile from a stream as from a file.
    if (status == UnknownImageFormat) {
        const MorvalenStatus picture = LoadWithPicture(outId, std::span<const uint8_t>(*bytes));
        return picture == GenericError || picture == OutOfMemory || picture == OK ? picture : status;
    }
    if (status != OK) return status;
    // The frames stay inside the image, which keeps the stream's bytes and
    // decodes a page when it is selected, as an image read from a file does:
    // split up front, a small stream of a thousand large pages would be
    // decoded and written out page by page before the first is shown.
    return SplitMultiFrame("", newId, outId, true, true);
}

}  // namespace scanvelt
