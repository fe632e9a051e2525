#include "platform/gdiplus/graphics/installed_fonts.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/gdiplus/address_space_limit.h"
#include "platform/win/address_space.h"

namespace gdiplus {
namespace {

// fontconfig stores the cache of a font folder it had to scan in the first of
// its cache folders it can write to, and reads caches from all of them. A
// scan cut short where memory ran out would store a cache with fewer fonts or
// none, which every program of the user (as root, of the machine) would then
// take for the truth until the caches are made again. So the first cache
// folder named is one in which nothing can be made: /dev/null is writable
// and no folder. The caches fc-cache made are read as ever; a font folder
// without a sound cache is scanned, as fontconfig does, and nothing is kept.
constexpr char kCachesOnlyRead[] = "<fontconfig><cachedir>/dev/null</cachedir></fontconfig>";

// What fontconfig itself falls back to where the system has no
// configuration file.
constexpr char kWithoutConfigurationFile[] =
    "<fontconfig><dir>/usr/share/fonts</dir><dir prefix=\"xdg\">fonts</dir>"
    "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";

const FcChar8* Xml(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

bool ParseSystemConfiguration(FcConfig* config) {
    if (FcConfigParseAndLoad(config, nullptr, FcTrue)) return true;
    FcChar8* file = FcConfigGetFilename(config, nullptr);
    if (file != nullptr) {
        // There is a file, and reading it failed: out of memory on the way,
        // which may have left the configuration half read.
        FcStrFree(file);
        return false;
    }
    return FcConfigParseAndLoadFromMemory(config, Xml(kWithoutConfigurationFile), FcTrue);
}

// fontconfig's parser and its font list do not all survive an allocation
// refused on the way (some crash). Where the kernel may refuse address space,
// each step runs only with room for it: a margin over what the step takes on
// any machine, and the font caches it maps.
constexpr std::size_t kStepMarginBytes = std::size_t{8} << 20;

bool RoomFor(std::size_t bytes) { return !AddressSpaceMayBeRefused() || !win::AddressSpaceShort(bytes); }

// The bytes of the cache files in the configuration's cache folders.
std::size_t CacheBytes(FcConfig* config) {
    std::size_t bytes = 0;
    FcStrList* folders = FcConfigGetCacheDirs(config);
    if (folders == nullptr) return bytes;
    for (const FcChar8* folder; (folder = FcStrListNext(folders)) != nullptr;) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(reinterpret_cast<const char*>(folder), error), end;
             !error && it != end; it.increment(error)) {
            const std::uintmax_t size = it->is_regular_file(error) ? it->file_size(error) : 0;
            if (!error) bytes += static_cast<std::size_t>(size);
        }
    }
    FcStrListDone(folders);
    return bytes;
}

// Room to build the font list of a parsed configuration (no room where even
// the count of its caches could not be made).
bool RoomToBuild(FcConfig* config) {
    try {
        return RoomFor(kStepMarginBytes + CacheBytes(config));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A configuration with its fonts, or null.
FcConfig* Load() {
    if (!RoomFor(kStepMarginBytes)) return nullptr;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    bool loaded = FcConfigParseAndLoadFromMemory(config, Xml(kCachesOnlyRead), FcTrue) &&
                  ParseSystemConfiguration(config) && RoomToBuild(config) &&
                  FcConfigBuildFonts(config);
    if (loaded && AddressSpaceMayBeRefused()) {
        const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        loaded = fonts != nullptr && fonts->nfont > 0;
    }
    if (!loaded) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

}  // namespace

Status LoadInstalledFonts(FcConfig** config) {
    static std::mutex mutex;
    // Kept for the life of the process: fontconfig's lists and cairo's faces
    // may be in use by any thread until it ends.
    static FcConfig* loaded = nullptr;
    std::lock_guard lock(mutex);
    if (loaded == nullptr) loaded = Load();
    if (loaded == nullptr) return OutOfMemory;
    if (config != nullptr) *config = loaded;
    return Ok;
}

}  // namespace gdiplus
