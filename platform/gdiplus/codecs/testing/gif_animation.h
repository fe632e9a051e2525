#pragma once
// For tests: an animated GIF written by giflib's encoder, frames of any
// rectangle and disposal on a small screen, in four colours of which index 0
// is transparent.
#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace gdiplus::codecs::testing_support {

// The colours of the indices as decoded (index 0 is transparent in every frame).
inline constexpr std::uint32_t kAnimationColours[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

struct AnimationFrame {
    int left, top, width, height, disposal;
    std::vector<GifPixelType> indices;  // row by row
};

inline std::vector<std::uint8_t> GiflibAnimation(int width, int height, const std::vector<AnimationFrame>& frames) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* d, int n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(g->UserData);
        o->insert(o->end(), d, d + n);
        return n;
    }, &error);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    for (const AnimationFrame& f : frames) {
        GraphicsControlBlock gcb{f.disposal, false, 5, 0};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
        std::vector<GifPixelType> indices = f.indices;
        for (int y = 0; y < f.height; ++y) EGifPutLine(gif, indices.data() + y * f.width, f.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace gdiplus::codecs::testing_support
