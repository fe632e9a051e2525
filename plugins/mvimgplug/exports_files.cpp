// Files and whole bitmaps.
#include <FreeImage.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "plugins/mvimgplug/exr_guard.h"
#include "plugins/mvimgplug/format_allow_list.h"
#include "plugins/mvimgplug/input_file.h"
#include "plugins/mvimgplug/jpeg_reader.h"
#include "plugins/mvimgplug/library_lock.h"
#include "plugins/mvimgplug/mvimgplug.h"
#include "plugins/mvimgplug/object_table.h"
#include "plugins/mvimgplug/one_bit_sense.h"
#include "plugins/mvimgplug/pixel_budget.h"
#include "plugins/mvimgplug/row_order.h"
#include "plugins/mvimgplug/tiff_jpeg_writer.h"
#include "plugins/mvimgplug/tiff_page_reader.h"
#include "plugins/mvimgplug/utf16_path.h"
#include "plugins/mvimgplug/xpm_guard.h"

using namespace mvimgplug;

namespace {

// Folds every format outside the allow-list into FIF_UNKNOWN, so a caller is never told of a
// format that Load and Save would then refuse.
int32_t AllowedOrUnknown(FREE_IMAGE_FORMAT format) { return IsAllowedFormat(format) ? format : FIF_UNKNOWN; }

// The checks a file passes before the library's decoder sees it.
bool PassesGuards(int32_t format, InputFile& file) {
    if (format == FIF_XPM) return XpmHoldsTogether(file.Stream());
    // EXR must pass its header check before its pixel count is measured against the budget; every
    // format other than XPM and EXR meets only the budget.
    if (format == FIF_EXR && !ExrHeaderHoldsTogether(file.Stream())) return false;
    return FitsPixelBudget(format, file);
}

// No format's signature is shorter than this: a file below it is no image.
constexpr uint64_t kShortestSignature = 4;
// The library's probes read their signatures into buffers of their own and
// compare them whether or not the read was whole: a file shorter than this is
// probed over a zero-filled copy of this size, so that no probe ever compares
// bytes that were never read.
constexpr size_t kProbeWindow = 4096;

// Probes the file's content, never its name: a TIFF saved as "picture.tga" is still reported as
// TIFF.
FREE_IMAGE_FORMAT ProbeFileType(InputFile& file, int32_t size) {
    const uint64_t length = file.Size();
    // Empty files and files of one to three bytes, such as "II*", are FIF_UNKNOWN before any probe
    // runs.
    if (length < kShortestSignature) return FIF_UNKNOWN;
    // Files at least as long as the window are probed straight from the rewound stream, with the
    // caller's size passed on.
    if (length >= kProbeWindow) return FreeImage_GetFileTypeFromHandle(StreamIo(), file.Rewound(), size);
    // For example, a 14-byte PGM fills the first 14 bytes of this buffer and the other 4082 stay
    // zero.
    std::vector<BYTE> window(kProbeWindow, 0);
    auto* stream = static_cast<std::FILE*>(file.Rewound());
    // A read shorter than the size fstat reported gives FIF_UNKNOWN rather than a probe over bytes
    // that were only partly filled.
    if (std::fread(window.data(), 1, length, stream) != length) return FIF_UNKNOWN;
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(
        FreeImage_OpenMemory(window.data(), static_cast<DWORD>(window.size())), FreeImage_CloseMemory);
    if (!memory) return FIF_UNKNOWN;
    // The probe sees the whole zero-padded window; the caller's size is not used on this path.
    return FreeImage_GetFileTypeFromMemory(memory.get(), static_cast<int>(window.size()));
}

// TIFF with the TIFF_JPEG flag goes to a separate writer instead of the library's TIFF saver.
bool SavesWithLibTiffJpeg(int32_t format, int32_t flags) { return format == FIF_TIFF && (flags & TIFF_JPEG) != 0; }

bool SaveThroughLibrary(int32_t format, FIBITMAP* given, const std::string& path, int32_t flags) {
    // When CopyInFileSense returns a copy, that copy is saved and freed on every return; when it
    // returns null, the caller's bitmap is saved as given.
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> copy(CopyInFileSense(format, given), FreeImage_Unload);
    FIBITMAP* bitmap = copy ? copy.get() : given;
    // The target is replaced only by Commit, so every earlier return leaves an existing file as it
    // was, as the failed-save test checks.
    OutputFile output;
    if (!output.Open(path)) return false;
    {
        // The guard's scope closes before Commit, so the caller's bitmap is back in its own row
        // order whether the save works or not.
        LibraryRowOrder libraryOrder(bitmap);
        if (!libraryOrder.Turned()) return false;
        if (!FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(format), bitmap, StreamIo(), output.Handle(),
                                    flags)) {
            return false;
        }
    }
    return output.Commit();
}

}  // namespace

extern "C" {

// The handle holds a shared InputFile, so a multi-bitmap opened from it can keep reading the
// stream after this handle is closed.
MvimgplugHandle MVIMGPLUG_OpenFileU(const char16_t* path) {
    return RunExport<MvimgplugHandle>(0, [&]() -> MvimgplugHandle {
        std::shared_ptr<InputFile> file = InputFile::Open(PathFromUtf16(path));
        if (!file) return 0;
        PluginObject object;
        object.kind = ObjectKind::File;
        object.file = std::move(file);
        return Objects().Add(std::move(object));
    });
}

void MVIMGPLUG_CloseFileHandle(MvimgplugHandle file) {
    RunExport([&] {
        // Only a File object is released; a bitmap or any other handle passed here is ignored.
        if (Objects().Find(file, {ObjectKind::File}) != nullptr) ReleaseObject(file);
    });
}

int32_t MVIMGPLUG_GetFileTypeU(const char16_t* path, int32_t size) {
    return RunExport<int32_t>(FIF_UNKNOWN, [&]() -> int32_t {
        std::shared_ptr<InputFile> file = InputFile::Open(PathFromUtf16(path));
        // A negative size gives FIF_UNKNOWN before any probe, as do a path that does not open and
        // one naming no regular file.
        if (!file || size < 0) return FIF_UNKNOWN;
        return AllowedOrUnknown(ProbeFileType(*file, size));
    });
}

int32_t MVIMGPLUG_GetFIFFromFilenameU(const char16_t* path) {
    return RunExport<int32_t>(FIF_UNKNOWN, [&]() -> int32_t {
        const std::string name = PathFromUtf16(path);
        // An empty converted name gives FIF_UNKNOWN without asking the library.
        if (name.empty()) return FIF_UNKNOWN;
        return AllowedOrUnknown(FreeImage_GetFIFFromFilename(name.c_str()));
    });
}

MvimgplugHandle MVIMGPLUG_LoadU(int32_t format, const char16_t* path, int32_t flags) {
    return RunExport<MvimgplugHandle>(0, [&]() -> MvimgplugHandle {
        // The allow-list is checked before the path is even opened.
        if (!IsAllowedFormat(format)) return 0;
        std::shared_ptr<InputFile> file = InputFile::Open(PathFromUtf16(path));
        if (!file) return 0;
        // TIFF always loads its first page through the plugin's own reader, with a fresh page
        // cache; the caller's flags and the guards are not used on this path.
        if (format == FIF_TIFF) {
            TiffPages pages;
            return AddBitmap(ReadTiffPage(*file, 0, pages));
        }
        // JPEG likewise goes to its own reader and skips PassesGuards.
        if (format == FIF_JPEG) return AddBitmap(ReadJpeg(*file));
        if (!PassesGuards(format, *file)) return 0;
        // A header-only bitmap is of no use to the engine: pixels are always loaded.
        const int32_t loadFlags = WithIconTransparency(format, flags & ~FIF_LOAD_NOPIXELS);
        FIBITMAP* decoded =
            FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(format), StreamIo(), file->Rewound(), loadFlags);
        // Decoded rows are turned into the plugin's order, so row 0 is the top row, as the TGA and
        // PPM tests check.
        return AddBitmap(ToPluginRowOrder(decoded));
    });
}

int32_t MVIMGPLUG_SaveU(int32_t format, MvimgplugHandle bitmap, const char16_t* path, int32_t flags) {
    return RunExport<int32_t>(0, [&]() -> int32_t {
        FIBITMAP* dib = FindBitmap(bitmap);
        const std::string target = PathFromUtf16(path);
        // A missing bitmap, an empty path or a refused format returns 0 before any file is
        // created.
        if (dib == nullptr || target.empty() || !IsAllowedFormat(format)) return 0;
        if (SavesWithLibTiffJpeg(format, flags)) return WriteTiffJpeg(dib, target) ? 1 : 0;
        return SaveThroughLibrary(format, dib, target, flags) ? 1 : 0;
    });
}

void MVIMGPLUG_Unload(MvimgplugHandle bitmap) {
    RunExport([&] {
        // Only Bitmap objects are released here; a locked page is given back through
        // MVIMGPLUG_UnlockPage instead.
        if (Objects().Find(bitmap, {ObjectKind::Bitmap}) != nullptr) ReleaseObject(bitmap);
    });
}

}  // extern "C"
