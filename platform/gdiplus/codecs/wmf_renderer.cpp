// WMF: the host only recognises a Windows metafile and writes placeable
// headers; libwmf measures and draws it in the renderer program
// (metafile_process.h).
#include "platform/gdiplus/codecs/wmf_renderer.h"

#include "platform/gdiplus/codecs/metafile_process.h"
#include "platform/gdiplus/codecs/wmf_records.h"

namespace gdiplus::codecs {
namespace {

// Every WMF request shares these fields; each caller then sets only what its operation reads, such
// as dpi for a measure, or size, dpi, scale and background for a draw.
metafile_render::RenderRequest wmfRequest(metafile_render::Operation operation, std::size_t bytes) {
    metafile_render::RenderRequest request;
    request.operation = operation;
    request.kind = metafile_render::Kind::Wmf;
    request.byteCount = bytes;
    return request;
}

// The copy of a metafile our own reading finds sound that libwmf is handed,
// made safe for it; empty for a metafile that is not sound.
std::vector<std::uint8_t> SafeCopy(std::span<const std::uint8_t> wmf) {
    if (!ReadWmf(wmf)) return {};
    // Copying first leaves the caller's bytes untouched; only the copy is rewritten and sent to
    // the renderer.
    std::vector<std::uint8_t> copy(wmf.begin(), wmf.end());
    MakeWmfSafeForLibwmf(copy);
    return copy;
}

// A drawing of width x height, or with both 0 at the metafile's own size at
// dpi times scale.
Status drawWmf(std::span<const std::uint8_t> wmf, std::int32_t width, std::int32_t height, double dpi, double scale,
               MetafileBackground background, std::unique_ptr<Bitmap>& bitmap) {
    // LooksLikeWmf checks only a few header words, so the cheap size check also stops an oversized
    // file before it is read and copied.
    if (!LooksLikeWmf(wmf) || wmf.size() > kMaxMetafileBytes) return UnknownImageFormat;
    const std::vector<std::uint8_t> safe = SafeCopy(wmf);
    if (safe.empty()) return UnknownImageFormat;
    metafile_render::RenderRequest request = wmfRequest(metafile_render::Operation::Draw, safe.size());
    request.width = width;
    request.height = height;
    request.dpi = dpi;
    request.scale = scale;
    request.transparent = background == MetafileBackground::Transparent ? 1 : 0;
    return DrawWithRenderer(request, safe, bitmap);
}

}  // namespace

std::vector<std::uint8_t> WmfPlaceableHeader(std::int16_t left, std::int16_t top, std::int16_t right,
                                             std::int16_t bottom, std::uint16_t unitsPerInch) {
    // Placeable header as ten little-endian words: the key 0xCDD7, 0x9AC6, a handle of 0, the
    // frame's left, top, right and bottom, units per inch, and two reserved words, followed by a
    // checksum word, 22 bytes in all. For a frame of 0,0,100,60 at 100 units an inch the checksum
    // is 0x5711 ^ 0x64 ^ 0x3C ^ 0x64 = 0x572D.
    const std::uint16_t words[10] = {0xCDD7,
                                     0x9AC6,
                                     0,
                                     static_cast<std::uint16_t>(left),
                                     static_cast<std::uint16_t>(top),
                                     static_cast<std::uint16_t>(right),
                                     static_cast<std::uint16_t>(bottom),
                                     unitsPerInch,
                                     0,
                                     0};
    std::vector<std::uint8_t> bytes;
    std::uint16_t sum = 0;  // the XOR of the ten words before it
    // Each word is written low byte first, the order LooksLikeWmf and the metafile readers use.
    for (std::uint16_t word : words) {
        sum ^= word;
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(sum >> 8));
    return bytes;
}

bool LooksLikeWmf(std::span<const std::uint8_t> bytes) {
    // Anything shorter than the 18-byte metafile header cannot be a WMF, and the check also keeps
    // the u16 reads below in bounds.
    if (bytes.size() < 18) return false;
    auto u16 = [&](size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    // Only the placeable key is checked here; the frame and the checksum are left to ReadWmf.
    if (u16(0) == 0xCDD7 && u16(2) == 0x9AC6) return true;
    // Without a placeable header: a memory (1) or disk (2) type, a header of 9 words, and version
    // 0x0100 or 0x0300.
    return (u16(0) == 1 || u16(0) == 2) && u16(2) == 9 && (u16(4) == 0x0100 || u16(4) == 0x0300);
}

bool WmfPixelSize(std::span<const std::uint8_t> wmf, double dpi, std::int32_t& width, std::int32_t& height) {
    // Writing !(dpi > 0) also refuses a NaN dpi.
    if (!LooksLikeWmf(wmf) || !(dpi > 0) || wmf.size() > kMaxMetafileBytes) return false;
    const std::vector<std::uint8_t> safe = SafeCopy(wmf);
    if (safe.empty()) return false;
    metafile_render::RenderRequest request = wmfRequest(metafile_render::Operation::Measure, safe.size());
    request.dpi = dpi;
    metafile_render::RenderReply reply;
    std::unique_ptr<Bitmap> none;
    // Both the run itself and the renderer's own reply must succeed; on any false return width and
    // height are left as they were.
    if (RunMetafileRenderer(request, safe, reply, none) != Ok || reply.status != Ok) return false;
    if (!MetafileSizeFits(reply.width, reply.height)) return false;
    width = reply.width;
    height = reply.height;
    return true;
}

Status RenderWmf(std::span<const std::uint8_t> wmf, std::int32_t width, std::int32_t height,
                 MetafileBackground background, std::unique_ptr<Bitmap>& bitmap) {
    // Sizes are checked before any reading; a dpi and scale of 0 tell the renderer to draw at
    // exactly width x height.
    if (!MetafileSizeFits(width, height)) return InvalidParameter;
    return drawWmf(wmf, width, height, 0, 0, background, bitmap);
}

Status RenderWmfAtOwnSize(std::span<const std::uint8_t> wmf, double dpi, double scale, MetafileBackground background,
                          std::unique_ptr<Bitmap>& bitmap) {
    // Both tests also refuse NaN; passing 0 for width and height selects drawing at the metafile's
    // own size.
    if (!(dpi > 0) || !(scale > 0)) return InvalidParameter;
    return drawWmf(wmf, 0, 0, dpi, scale, background, bitmap);
}

}  // namespace gdiplus::codecs
