// The EMF module of the renderer program (drawing_module.h).
#include "platform/gdiplus/codecs/renderer/drawing_module.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"

#include <type_traits>

using namespace gdiplus::codecs::metafile_render;

extern "C" int scanvelt_metafile_draw(const RenderRequest* request, const std::uint8_t* bytes, std::size_t size,
                                      std::uint32_t* pixels) {
    return DrawEmf(*request, {bytes, size}, pixels);
}

// The program looks it up by name: its type is checked against the program's here.
static_assert(std::is_same_v<decltype(&scanvelt_metafile_draw), DrawFunction>);
