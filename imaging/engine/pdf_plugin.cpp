/*
 * Binds the PDF plug-in's exported functions once per process and wraps the calls the engine makes
 * on it. BoundPdfPlugin binds on first need under a mutex and caches either the function table or
 * the text of why binding failed, so every wrapper raises PdfPluginUnavailable for as long as that
 * failure stands. SetPdfPluginFile resets the cache, making the next call bind the named file.
 * Loading, password and page selection turn a zero answer with errno ENOMEM or ENOENT into
 * exceptions. PdfPageToImage copies the plug-in's rendered pixels into a new bitmap, lets
 * RenderedPage free the plug-in's image on every return, and maps failure to a status.
 */
#include "imaging/engine/pdf_plugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "imaging/engine/document_file_size.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_resolution.h"
#include "imaging/engine/plugin_library.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/bitmap_data.h"
#include "platform/win/address_space.h"
#include "platform/win/message_box.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {

namespace {

// Shared binding state, read and written only under `mutex`: the file to bind, whether binding was
// attempted, the bound functions, and the failure text (empty after a good binding).
struct Binding {
    std::mutex mutex;
    std::string file{kPdfPluginDll};
    bool tried = false;
    PdfPlugin plugin{};
    std::string failure;
};

Binding& binding() {
    // Never deleted, so the binding stays usable even from code that runs during static
    // destruction.
    static Binding* b = new Binding();  // the plug-in stays loaded for the process
    return *b;
}

// Only the first missing name is recorded, because later calls see `failure` already set; the
// message names the earliest missing entry point in the order load asks for them.
template <class Function>
bool bind(void* library, const char* name, Function& function, std::string& failure) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr && failure.empty()) failure = std::string("Can't find DLL entry point ") + name;
    return function != nullptr;
}

// Binds the plug-in, or says why it cannot be had.
std::string load(const std::string& file, PdfPlugin& p) {
    const PluginLibrary opened = OpenPluginLibrary(file);
    if (opened.path.empty()) return "Can't find " + file;
    if (opened.handle == nullptr) return "Can't load " + opened.path;
    void* library = opened.handle;
    std::string failure;
    // Each name is looked up even after one is missing, so every function pointer is set, null or
    // not.
    bind(library, "MVPDFPLUG_GetVersion", p.GetVersion, failure);
    bind(library, "MVPDFPLUG_LoadFromFileW", p.LoadFromFileW, failure);
    bind(library, "MVPDFPLUG_SetPasswordW", p.SetPasswordW, failure);
    bind(library, "MVPDFPLUG_HasEncryption", p.HasEncryption, failure);
    bind(library, "MVPDFPLUG_PageCount", p.PageCount, failure);
    bind(library, "MVPDFPLUG_SelectPage", p.SelectPage, failure);
    bind(library, "MVPDFPLUG_PageWidth", p.PageWidth, failure);
    bind(library, "MVPDFPLUG_PageHeight", p.PageHeight, failure);
    bind(library, "MVPDFPLUG_PageRotation", p.PageRotation, failure);
    bind(library, "MVPDFPLUG_Rasterize", p.Rasterize, failure);
    bind(library, "MVPDFPLUG_FreeImage", p.FreeImage, failure);
    bind(library, "MVPDFPLUG_Close", p.Close, failure);
    bind(library, "MVPDFPLUG_GetDescriptionW", p.GetDescriptionW, failure);
    bind(library, "MVPDFPLUG_GetMetadataW", p.GetMetadataW, failure);
    if (!failure.empty()) return failure + " in " + file;
    // Called only when all entry points were found, since GetVersion may be null otherwise; a
    // version of 99 against the minimum of 100 fails binding.
    if (p.GetVersion() < kMinimumPdfPluginVersion) return "Bad " + file + " version.";
    return {};
}

// The text without the blanks at its ends.
std::string_view trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For "  a b " first is 2 and the last non-blank is 4, giving substr(2, 3) = "a b"; an empty
    // or all-blank text gives an empty view.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Calls a plug-in function that answers 0 for a failure: one for want of
// memory (errno ENOMEM, mvpdfplug.h) raises std::bad_alloc, one for want of
// the plug-in's renderer program (ENOENT) PdfPluginUnavailable.
template <class Call>
int32_t outOfMemoryRaised(Call&& call) {
    // Cleared first so that a value left by an earlier call cannot pass for this call's reason.
    errno = 0;
    const int32_t answer = call();
    if (answer == 0 && errno == ENOMEM) throw std::bad_alloc();
    if (answer == 0 && errno == ENOENT) throw PdfPluginUnavailable("Can't find the renderer of " + std::string(kPdfPluginDll));
    return answer;
}

// The plug-in's page, freed with this.
struct RenderedPage {
    const PdfPlugin& plugin;
    MvpdfplugImage* image = nullptr;
    // Runs on every return from PdfPageToImage, including the early OutOfMemory ones.
    ~RenderedPage() { plugin.FreeImage(image); }
};

// A 32-bit bitmap holding a copy of the page's pixels.
std::unique_ptr<gdiplus::Bitmap> bitmapOf(const MvpdfplugImage& page) {
    std::unique_ptr<gdiplus::Bitmap> bitmap;
    if (gdiplus::Bitmap::Create(page.width, page.height, gdiplus::PixelFormat32bppARGB, bitmap) != gdiplus::Ok)
        return nullptr;
    gdiplus::BitmapData data{};
    const gdiplus::Rect all{0, 0, page.width, page.height};
    if (bitmap->LockBits(all, gdiplus::ImageLockModeWrite, gdiplus::PixelFormat32bppARGB, data) != gdiplus::Ok)
        return nullptr;
    // Copied row by row because the plug-in's stride and the bitmap's Stride need not match; each
    // row is width x 4 bytes, 400 bytes for a page 100 pixels wide.
    for (int32_t y = 0; y < page.height; ++y)
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    page.pixels + static_cast<size_t>(y) * page.stride, static_cast<size_t>(page.width) * 4);
    bitmap->UnlockBits(data);
    return bitmap;
}

}  // namespace

const PdfPlugin& BoundPdfPlugin() {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    // Binding is attempted once; later calls reuse the cached functions or failure without opening
    // the file again.
    if (!b.tried) {
        b.failure = load(b.file, b.plugin);
        b.tried = true;
    }
    if (!b.failure.empty()) throw PdfPluginUnavailable(b.failure);
    return b.plugin;
}

void SetPdfPluginFile(std::string nameOrPath) {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    // Clearing `tried` and `failure` makes the next BoundPdfPlugin bind the new file.
    b.file = nameOrPath.empty() ? std::string(kPdfPluginDll) : std::move(nameOrPath);
    b.tried = false;
    b.failure.clear();
}

int32_t PdfPluginLoad(std::string_view path) {
    // The plug-in reads a document whole: one beyond any it takes is not opened.
    if (LargerThanAnyDocument(std::filesystem::path(trimBlanks(path)))) return 0;
    const PdfPlugin& plugin = BoundPdfPlugin();
    const std::u16string name = win::Utf8ToUtf16(trimBlanks(path));
    return outOfMemoryRaised([&] { return plugin.LoadFromFileW(name.c_str()); });
}

int32_t PdfPluginSetPassword(int32_t document, std::string_view password) {
    const PdfPlugin& plugin = BoundPdfPlugin();
    const std::u16string text = win::Utf8ToUtf16(trimBlanks(password));
    return outOfMemoryRaised([&] { return plugin.SetPasswordW(document, text.c_str()); });
}

int32_t PdfPluginSelectPage(int32_t document, int32_t page) {
    const PdfPlugin& plugin = BoundPdfPlugin();
    return outOfMemoryRaised([&] { return plugin.SelectPage(document, page); });
}

MorvalenStatus PdfPageToImage(int32_t& outId, int32_t document, int32_t width, int32_t height, int32_t /*page*/,
                              float scale, double dpi, bool silent, bool displayFormFields) {
    const PdfPlugin& plugin = BoundPdfPlugin();
    // For dpi 150 and scale 2 the page is rendered at 300.
    const double resolution = scale == 1.0f ? dpi : dpi * scale;
    RenderedPage page{plugin};
    errno = 0;
    const int32_t result =
        plugin.Rasterize(document, resolution, &page.image, width, height, 0, displayFormFields ? 1 : 0);
    // Read right after Rasterize, before bitmapOf's calls can change errno.
    const bool renderingShort = result != 1 && errno == ENOMEM;
    // Any image the plug-in produced is adopted under outId before its result is judged.
    if (page.image != nullptr) {
        std::unique_ptr<gdiplus::Bitmap> bitmap = bitmapOf(*page.image);
        if (!bitmap) return OutOfMemory;
        AdoptNativeImage(outId, std::move(bitmap));
    }
    // The plug-in tells a page it could not draw for want of memory; a
    // plug-in that does not say why failed short of memory where the page's
    // pixels could not be had now.
    if (renderingShort) return OutOfMemory;
    // For 1000 x 800 pixels 3,200,000 bytes are asked of the address space; a zero or negative
    // size counts as 1, so 0 x 0 asks for 4 bytes.
    if (result != 1 && win::AddressSpaceShort(static_cast<std::size_t>(std::max(width, 1)) *
                                              static_cast<std::size_t>(std::max(height, 1)) * 4))
        return OutOfMemory;
    if (result != 1) {
        if (!silent) win::ShowMessageBox({0, "Error rendering page.", "", win::MB_OK | win::MB_ICONERROR});
        return PdfRenderingPageError;
    }
    // Reached only on success, so a failed rendering leaves the resolution as it was.
    SetImageResolution(outId, static_cast<float>(resolution), static_cast<float>(resolution), false);
    return OK;
}

}  // namespace scanvelt
