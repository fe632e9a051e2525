#pragma once
// What the engine and its metafile renderer program (renderer/) say to each
// other. The libraries that draw metafiles (libwmf, libemf2svg, librsvg) run
// only in that program, one process a metafile, so that a crash, a hang or a
// runaway allocation in them costs one refused file, never the host.
//
// The program runs as a request process (platform/process/request_process.h):
// started with its limits as arguments (CPU seconds, bytes of memory), then
// the host's process id (the program ends with the host), and two descriptors:
//   0: a sealed memory file holding a RenderRequest and then the metafile's bytes;
//   1: a pipe for the answer, written once, when the work is done: a
//      RenderReply and, for a drawing whose status is Ok, exactly
//      width * height * 4 bytes of pixels after it (32-bit ARGB, not
//      premultiplied, row after row without padding), of the reply's size.
// A WMF is drawn at its own size in the same request that measures it
// (width and height 0): one start of the program for each file, and the
// same work, limits and answer whichever way the engine reached it.
// The pixels go through the pipe rather than through shared memory: the
// engine reads them straight into its bitmap, one copy, and neither side
// pays for a page of shared memory (whose pages cost more to make than
// private ones), nor can the program change them under the engine.
#include <cstdint>

#include "platform/gdiplus/codecs/metafile_canvas.h"
#include "platform/process/request_process.h"

namespace gdiplus::codecs::metafile_render {

constexpr std::uint32_t kRequestMagic = 0x3146524Du;  // "MRF1"
constexpr std::uint32_t kReplyMagic = 0x3152524Du;    // "MRR1"

using process::kReplyFd;
using process::kRequestFd;

enum class Kind : std::uint32_t { Emf = 1, Wmf = 2 };
enum class Operation : std::uint32_t { Measure = 1, Draw = 2 };

struct RenderRequest {
    std::uint32_t magic = kRequestMagic;
    Operation operation = Operation::Draw;
    Kind kind = Kind::Emf;
    std::int32_t width = 0, height = 0;  // of the drawing; 0 x 0: a WMF's own size
    std::uint32_t transparent = 0;       // 1: over nothing, 0: over opaque white
    double dpi = 0;                      // of a WMF's own size
    double scale = 0;                    // times a WMF's own size (rounded to whole pixels)
    // An EMF's geometry as the engine's own reading found it (emf_records.h):
    // the frame and the bounds' top-left corner in the reference device's pixels.
    double frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
    double boundsLeft = 0, boundsTop = 0;
    std::uint64_t byteCount = 0;  // of the metafile that follows
};

struct RenderReply {
    std::uint32_t magic = kReplyMagic;
    std::int32_t status = 0;             // a gdiplus::Status
    std::int32_t width = 0, height = 0;  // a measure's answer, or the drawing's size
};

// True for a drawing of a WMF at its own size (times the request's scale).
constexpr bool DrawsAtOwnSize(const RenderRequest& request) {
    return request.operation == Operation::Draw && request.kind == Kind::Wmf && request.width == 0 &&
           request.height == 0;
}

// True for a drawing of a size that can be made: a resolution and a scale
// above 0 at a WMF's own size, else at least a pixel and at most the largest
// drawing. The engine refuses any other before it starts the program, and
// the program, which trusts no request, once more.
constexpr bool DrawingSizeIsSound(const RenderRequest& request) {
    return DrawsAtOwnSize(request) ? request.dpi > 0 && request.scale > 0
                                   : MetafileSizeFits(request.width, request.height);
}

// The memory the program may take for a drawing of `pixels` pixels: what the
// libraries themselves need beside the pixels, which a drawing holds at most
// three times (the drawn bitmap, the library's own image, a copy of it).
constexpr std::uint64_t kBaseMemoryBytes = 768ull << 20;
constexpr std::uint64_t MemoryLimitFor(std::uint64_t pixels) { return kBaseMemoryBytes + 3 * 4 * pixels; }

// The program's name; it is found beside the library that holds the engine,
// else where the build made it (metafile_process.cpp).
constexpr const char* kProgramName = "scanvelt-metafile-renderer";

}  // namespace gdiplus::codecs::metafile_render
