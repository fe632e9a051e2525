// libFuzzer target of the WMF reader: the bytes are checked, measured and
// drawn over both backgrounds as they are, and once more with a sound
// metafile header written over their start (after a placeable header, when
// they begin with one), so that the record checks and libwmf behind them see
// more than refused headers. The engine draws in the renderer program, under
// its limits, where a fault of libwmf costs only the file; here each measure
// and drawing runs in a process of its own under the same limits, behind the
// same checks, so that a file the program stops at a limit (libwmf is slow
// for minutes on some legal files) passes and a fault that gets past them is
// found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/renderer/wmf_drawing.h"
#include "platform/gdiplus/codecs/wmf_records.h"
#include "platform/gdiplus/codecs/testing/metafile_fuzzing.h"
#include "platform/gdiplus/codecs/testing/renderer_limits_child.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;

void DrawEverything(const std::vector<std::uint8_t>& bytes) {
    if (!ReadWmf(bytes)) return;
    std::vector<std::uint8_t> safe = bytes;
    MakeWmfSafeForLibwmf(safe);
    metafile_render::RenderRequest request;
    request.kind = metafile_render::Kind::Wmf;
    request.operation = metafile_render::Operation::Measure;
    request.dpi = 96;
    metafile_fuzzing::DrawUnderRendererLimits(request, safe);
    request.operation = metafile_render::Operation::Draw;
    request.width = 48;
    request.height = 32;
    for (std::uint32_t transparent : {1u, 0u}) {
        request.transparent = transparent;
        metafile_fuzzing::DrawUnderRendererLimits(request, safe);
    }
}

void SetU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

namespace gdiplus::codecs::metafile_fuzzing {

void DrawInput(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes, std::uint32_t) {
    if (request.operation == metafile_render::Operation::Measure) {
        std::int32_t width = 0, height = 0;
        metafile_render::MeasureWmf(request, bytes, width, height);
        return;
    }
    std::vector<std::uint32_t> pixels(48 * 32);
    metafile_render::DrawWmf(request, bytes, pixels.data());
}

}  // namespace gdiplus::codecs::metafile_fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    DrawEverything(bytes);
    const bool placeable = size >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
    const std::size_t base = placeable ? 22 : 0;
    if (bytes.size() < base + 18) bytes.resize(base + 18, 0);
    SetU16(bytes, base, 1);           // a metafile in memory
    SetU16(bytes, base + 2, 9);       // of a 9-word header
    SetU16(bytes, base + 4, 0x0300);  // version 3
    DrawEverything(bytes);
    return 0;
}
