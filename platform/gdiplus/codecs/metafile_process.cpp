// The program runs as a request process of the platform (request_process.h).
#include "platform/gdiplus/codecs/metafile_process.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"
#include "platform/process/program_beside.h"
#include "platform/process/request_process.h"

namespace gdiplus::codecs {
namespace {

using metafile_render::Operation;
using metafile_render::RenderReply;
using metafile_render::RenderRequest;

// Every request may take this long on the wall clock and the program this
// much CPU time: a metafile of a page draws in well under a second.
constexpr int kCpuSeconds = 5;
constexpr int kWallMilliseconds = 6000;

std::mutex& programMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& programOverride() {
    static std::string path;
    return path;
}

// Beside the library that holds this code (an installed engine, the build's
// lib/ folder) as plugins are found, else where this build made it (the
// test programs, which hold the engine themselves).
std::string rendererProgram() {
    {
        std::lock_guard lock(programMutex());
        if (!programOverride().empty()) return programOverride();
    }
    if (std::string found = process::ProgramBeside(metafile_render::kProgramName); !found.empty()) return found;
#ifdef METAFILE_RENDERER_BUILD_PATH
    if (process::IsExecutable(METAFILE_RENDERER_BUILD_PATH)) return METAFILE_RENDERER_BUILD_PATH;
#endif
    return {};
}

bool readReply(process::RequestProcess& program, RenderReply& reply) {
    return program.Read(&reply, sizeof reply) && reply.magic == metafile_render::kReplyMagic;
}

// The pixels the program sends after its reply, read straight into a new
// 32bppARGB bitmap of the layer (the one copy they take on the way); until
// the program's wall time.
Status readBitmap(process::RequestProcess& program, std::int32_t width, std::int32_t height,
                  std::unique_ptr<Bitmap>& bitmap) {
    std::unique_ptr<Bitmap> made;
    if (const Status status = NewFilledBitmap(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                                              PixelFormat32bppARGB, made);
        status != Ok)
        return status == InvalidParameter ? OutOfMemory : status;
    {
        PixelRows rows(*made);
        if (!rows.ok()) return OutOfMemory;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        // Rows without padding between them are read in one go.
        const bool packed = static_cast<std::size_t>(rows.Stride()) == rowBytes;
        const std::int32_t runs = packed ? 1 : height;
        const std::size_t runBytes = packed ? rowBytes * static_cast<std::size_t>(height) : rowBytes;
        for (std::int32_t run = 0; run < runs; ++run)
            if (!program.Read(rows.Row(static_cast<std::uint32_t>(run)), runBytes))
                return UnknownImageFormat;
    }
    bitmap = std::move(made);
    return Ok;
}

}  // namespace

MetafileRendererLimits MetafileRendererLimitsFor(const RenderRequest& request) {
    // A drawing at its own size may be the largest; the program lowers its
    // limit once it has measured it.
    const std::uint64_t pixels =
        request.operation != Operation::Draw ? 0
        : metafile_render::DrawsAtOwnSize(request)
            ? static_cast<std::uint64_t>(kMaxMetafilePixels)
            : static_cast<std::uint64_t>(std::max(request.width, 0)) * static_cast<std::uint64_t>(std::max(request.height, 0));
    return {kCpuSeconds, metafile_render::MemoryLimitFor(pixels), kWallMilliseconds};
}

void SetMetafileRendererProgram(const std::string& path) {
    std::lock_guard lock(programMutex());
    programOverride() = path;
}

Status RunMetafileRenderer(const RenderRequest& request, std::span<const std::uint8_t> bytes, RenderReply& reply,
                           std::unique_ptr<Bitmap>& drawn) {
    const bool drawing = request.operation == Operation::Draw;
    const bool ownSize = metafile_render::DrawsAtOwnSize(request);
    if (bytes.size() > kMaxMetafileBytes || request.byteCount != bytes.size()) return InvalidParameter;
    if (drawing && !metafile_render::DrawingSizeIsSound(request)) return InvalidParameter;
    const std::string program = rendererProgram();
    if (program.empty()) return GenericError;
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(request);
    process::RequestProcess renderer;
    const process::Start started =
        renderer.Begin(program,
                       {{reinterpret_cast<const std::uint8_t*>(&request), sizeof request}, bytes},
                       limits, drawing);
    if (started != process::Start::Started)
        return started == process::Start::OutOfMemory ? OutOfMemory : GenericError;

    RenderReply answer;
    if (!readReply(renderer, answer)) {
        renderer.Stop();
        return UnknownImageFormat;
    }
    // The program answers only these (GenericError: it could not load the
    // libraries of the file's kind); anything else is no sound reply. Out of
    // memory there is out of the limit the file was given: the file is
    // refused, as when the limit ends the program.
    if (answer.status == OutOfMemory ||
        (answer.status != Ok && answer.status != InvalidParameter && answer.status != UnknownImageFormat &&
         answer.status != GenericError))
        answer.status = UnknownImageFormat;
    // A drawing at its own size has the size the program measured.
    if (drawing && !ownSize) {
        answer.width = request.width;
        answer.height = request.height;
    }
    if (drawing && answer.status == Ok && !MetafileSizeFits(answer.width, answer.height))
        answer.status = UnknownImageFormat;
    // The pixels are kept only if they come whole and the program then
    // ends of itself and well.
    std::unique_ptr<Bitmap> made;
    const Status read = drawing && answer.status == Ok
                            ? readBitmap(renderer, answer.width, answer.height, made)
                            : Ok;
    if (read != Ok) {
        renderer.Stop();
        return read;
    }
    if (renderer.Finish() != process::Ending::Finished) return UnknownImageFormat;
    reply = answer;
    drawn = std::move(made);
    return Ok;
}

Status DrawWithRenderer(const RenderRequest& request, std::span<const std::uint8_t> bytes,
                        std::unique_ptr<Bitmap>& bitmap) {
    RenderReply reply;
    std::unique_ptr<Bitmap> drawn;
    if (const Status status = RunMetafileRenderer(request, bytes, reply, drawn); status != Ok) return status;
    if (reply.status != Ok) return static_cast<Status>(reply.status);
    bitmap = std::move(drawn);
    return Ok;
}

}  // namespace gdiplus::codecs
