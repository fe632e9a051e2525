// libFuzzer target of the WMF reader: the bytes are checked, measured and
// drawn over both backgrounds as they are, and once more with a sound
// metafile header written over their start (after a placeable header, when
// they begin with one), so that the record checks and libwmf behind them see
// more than refused headers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/codecs/testing/metafile_fuzzing.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;

void DrawEverything(const std::vector<std::uint8_t>& bytes) {
    std::int32_t width = 0, height = 0;
    WmfPixelSize(bytes, 96, width, height);
    for (MetafileBackground background : {MetafileBackground::Transparent, MetafileBackground::OpaqueWhite}) {
        std::unique_ptr<Bitmap> bitmap;
        RenderWmf(bytes, 48, 32, background, bitmap);
    }
}

void SetU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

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
