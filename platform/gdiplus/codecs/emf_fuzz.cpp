// libFuzzer target of the EMF reader: the bytes are measured and drawn over
// both backgrounds as they are, and once more with a sound header written
// over their start (type, signature and a byte count that fits), so that the
// record walk and the libraries behind it see more than refused headers.
// The engine draws in the renderer program, where a fault of the libraries
// costs only the file; here they run in the fuzzer's own process, behind the
// same reading and trimming, so that a fault that gets past our checks is found.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/testing/metafile_fuzzing.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;

void DrawEverything(const std::vector<std::uint8_t>& bytes) {
    std::int32_t width = 0, height = 0;
    double dpiX = 0, dpiY = 0;
    EmfPixelSize(bytes, width, height, dpiX, dpiY);
    for (MetafileBackground background : {MetafileBackground::Transparent, MetafileBackground::OpaqueWhite}) {
        metafile_render::RenderRequest request;
        std::vector<std::uint8_t> trimmed;
        if (!PrepareEmfRequest(bytes, 48, 32, background, request, trimmed)) continue;
        std::vector<std::uint32_t> pixels(48 * 32);
        metafile_render::DrawEmf(request, trimmed, pixels.data());
    }
}

void SetU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    DrawEverything(bytes);
    if (bytes.size() < 88) bytes.resize(88, 0);
    SetU32(bytes, 0, 1);             // EMR_HEADER
    SetU32(bytes, 40, 0x464D4520);   // " EMF"
    SetU32(bytes, 48, static_cast<std::uint32_t>(bytes.size()));
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, bytes.data() + 4, 4);
    if (headerSize < 88 || headerSize > bytes.size()) SetU32(bytes, 4, 88);
    DrawEverything(bytes);
    return 0;
}
