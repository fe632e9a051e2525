// The WMF module of the renderer program (drawing_module.h).
#include "platform/gdiplus/codecs/renderer/drawing_module.h"
#include "platform/gdiplus/codecs/renderer/wmf_drawing.h"

#include <type_traits>

using namespace gdiplus::codecs::metafile_render;

extern "C" int scanvelt_metafile_draw(const RenderRequest* request, const std::uint8_t* bytes, std::size_t size,
                                      std::uint32_t* pixels) {
    return DrawWmf(*request, {bytes, size}, pixels);
}

extern "C" int scanvelt_metafile_measure(const RenderRequest* request, const std::uint8_t* bytes, std::size_t size,
                                         std::int32_t* width, std::int32_t* height) {
    return MeasureWmf(*request, {bytes, size}, *width, *height);
}

// The program looks them up by name: their types are checked against the program's here.
static_assert(std::is_same_v<decltype(&scanvelt_metafile_draw), DrawFunction>);
static_assert(std::is_same_v<decltype(&scanvelt_metafile_measure), MeasureFunction>);
