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
#include "platform/gdiplus/startup.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;

// Bitmaps inside a metafile may ask for large images; the run stays within
// libFuzzer's memory limit.
constexpr std::uint64_t kFuzzDecodeBudget = 64u << 20;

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

// Text of the metafiles is drawn through fontconfig, whose start-up keeps a
// few hundred bytes until FcFini, which no library sharing a process may call
// (the same word as platform/gdiplus/graphics/testing/fontconfig_leak_suppression.h);
// and cairo's font caches, filled and emptied across inputs, once in tens of
// thousands of inputs keep an object the leak checker cannot see held (the
// input alone does not leak). The unit tests check our own cairo objects.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcairo.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::uintptr_t token = 0;
    Startup(token);
    SetMaxDecodedImageBytes(kFuzzDecodeBudget);
    return 0;
}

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
