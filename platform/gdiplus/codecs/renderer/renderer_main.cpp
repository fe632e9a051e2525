// The metafile renderer program: one request of the engine (see
// metafile_render_protocol.h) measured or drawn by the libraries that read
// metafiles, under the limits it was started with, then the program ends.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/codecs/descriptor_io.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/renderer/process_limits.h"
#include "platform/gdiplus/codecs/renderer/wmf_drawing.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;
using namespace gdiplus::codecs::metafile_render;

// The pixels the engine made for the drawing, mapped for writing; null when
// the file is not the drawing's size.
std::uint32_t* mapPixels(const RenderRequest& request) {
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(request.width) * static_cast<std::uint64_t>(request.height) * 4;
    struct stat info {};
    if (::fstat(kPixelsFd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) != bytes) return nullptr;
    void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, kPixelsFd, 0);
    return mapping == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(mapping);
}

Status serve(const RenderRequest& request, std::span<const std::uint8_t> bytes, RenderReply& reply) {
    if (request.operation == Operation::Measure) {
        if (request.kind != Kind::Wmf) return InvalidParameter;
        return MeasureWmf(request, bytes, reply.width, reply.height);
    }
    if (request.operation != Operation::Draw || request.width < 1 || request.height < 1 ||
        static_cast<std::int64_t>(request.width) * request.height > kMaxMetafilePixels)
        return InvalidParameter;
    std::uint32_t* pixels = mapPixels(request);
    if (!pixels) return OutOfMemory;
    switch (request.kind) {
        case Kind::Emf:
            return DrawEmf(request, bytes, pixels);
        case Kind::Wmf:
            return DrawWmf(request, bytes, pixels);
    }
    return InvalidParameter;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ApplyProcessLimits(argc, argv)) return 2;
    RenderRequest request;
    if (!ReadAll(kRequestFd, &request, sizeof request) || request.magic != kRequestMagic ||
        request.byteCount > kMaxMetafileBytes)
        return 2;
    std::vector<std::uint8_t> bytes(request.byteCount);
    if (!ReadAll(kRequestFd, bytes.data(), bytes.size())) return 2;
    RenderReply reply;
    reply.status = serve(request, bytes, reply);
    // Ended at once: what the libraries hold goes with the process, and
    // nothing they registered to run at exit runs.
    ::_exit(WriteAll(kReplyFd, &reply, sizeof reply) ? 0 : 2);
}
