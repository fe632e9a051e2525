// The EMF module of the renderer program (drawing_module.h).
#include "platform/gdiplus/codecs/renderer/drawing_module.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/graphics/installed_fonts.h"

#include <type_traits>

using namespace gdiplus::codecs::metafile_render;

extern "C" int scanvelt_metafile_draw(const RenderRequest* request, const std::uint8_t* bytes, std::size_t size,
                                      std::uint32_t* pixels) {
    // librsvg draws text through pango, which would start fontconfig with
    // its default configuration, writing the cache of any font folder it
    // finds without a sound one (as root, the system's). Made current before
    // anything starts fontconfig, the library's own configuration, which
    // reads caches and never writes one, is the one every font is found in.
    FcConfig* fonts = nullptr;
    if (const gdiplus::Status loaded = gdiplus::LoadInstalledFonts(&fonts); loaded != gdiplus::Ok) return loaded;
    if (!FcConfigSetCurrent(fonts)) return gdiplus::OutOfMemory;
    return DrawEmf(*request, {bytes, size}, pixels);
}

// The program looks it up by name: its type is checked against the program's here.
static_assert(std::is_same_v<decltype(&scanvelt_metafile_draw), DrawFunction>);
