// The metafile renderer program: one request of the engine (see
// metafile_render_protocol.h) measured or drawn by the libraries that read
// metafiles of its kind (drawing_module.h), under the limits it was started
// with, then the program ends.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/process/descriptor_io.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/codecs/renderer/drawing_module.h"
#include "platform/process/process_limits.h"
#include "platform/gdiplus/status.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;
using namespace gdiplus::codecs::metafile_render;
using namespace process;

std::size_t pixelBytes(const RenderReply& reply) {
    return static_cast<std::size_t>(reply.width) * static_cast<std::size_t>(reply.height) * 4;
}

// Memory for the drawing's pixels, fresh from the kernel and so zero (a
// drawing over nothing starts from transparent black); null when it cannot
// be had. Private pages, faulted in as the drawing writes them: shared ones
// cost the kernel several times as much to make. Marked for huge pages, as
// the engine's own page buffers are (memory.h): an A4 page faults in 2 MiB
// at a time instead of 4 KiB, which saves some 6 ms on a virtual machine.
std::uint32_t* newPixels(std::size_t bytes) {
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<std::uint32_t*>(block);
}

// The module of the request's kind (drawing_module.h), loaded from beside
// the program; null, with the reason on stderr, when it cannot be.
void* loadModule(Kind kind) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) return nullptr;
    std::string path(self, static_cast<std::size_t>(length));
    path.resize(path.rfind('/') + 1);  // the link is an absolute path
    path += kind == Kind::Emf ? kEmfModuleName : kWmfModuleName;
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) std::fprintf(stderr, "%s: %s\n", kProgramName, ::dlerror());
    return module;
}

template <class Function>
Function moduleFunction(void* module, const char* name) {
    return reinterpret_cast<Function>(::dlsym(module, name));
}

// A WMF's own size at the request's resolution times its scale, in the
// reply; InvalidParameter when the scaled size is below a pixel or beyond the
// largest drawing, as the engine answers a scale that makes one.
Status measureOwnSize(void* module, const RenderRequest& request, std::span<const std::uint8_t> bytes,
                      RenderReply& reply) {
    const auto measure = moduleFunction<MeasureFunction>(module, kMeasureSymbol);
    if (!measure) return GenericError;
    RenderRequest measuring = request;
    measuring.operation = Operation::Measure;
    std::int32_t width = 0, height = 0;
    if (const auto status = static_cast<Status>(measure(&measuring, bytes.data(), bytes.size(), &width, &height));
        status != Ok)
        return status;
    const double scaledWidth = std::nearbyint(width * request.scale);
    const double scaledHeight = std::nearbyint(height * request.scale);
    if (!(scaledWidth >= 1 && scaledHeight >= 1 &&
          scaledWidth * scaledHeight <= static_cast<double>(kMaxMetafilePixels)))
        return InvalidParameter;
    reply.width = static_cast<std::int32_t>(scaledWidth);
    reply.height = static_cast<std::int32_t>(scaledHeight);
    // The program was started with room for the largest drawing; now it
    // knows its own.
    return LowerMemoryLimit(MemoryLimitFor(static_cast<std::uint64_t>(reply.width) * reply.height)) ? Ok
                                                                                                     : GenericError;
}

Status serve(const RenderRequest& request, std::span<const std::uint8_t> bytes, RenderReply& reply,
             std::uint32_t*& pixels) {
    if (request.kind != Kind::Emf && request.kind != Kind::Wmf) return InvalidParameter;
    const bool ownSize = DrawsAtOwnSize(request);
    if (request.operation == Operation::Measure) {
        if (request.kind != Kind::Wmf) return InvalidParameter;
    } else if (request.operation != Operation::Draw || !DrawingSizeIsSound(request)) {
        return InvalidParameter;
    }
    void* module = loadModule(request.kind);
    if (!module) return GenericError;
    if (request.operation == Operation::Measure) {
        const auto measure = moduleFunction<MeasureFunction>(module, kMeasureSymbol);
        if (!measure) return GenericError;
        return static_cast<Status>(measure(&request, bytes.data(), bytes.size(), &reply.width, &reply.height));
    }
    const auto draw = moduleFunction<DrawFunction>(module, kDrawSymbol);
    if (!draw) return GenericError;
    RenderRequest drawing = request;
    if (ownSize) {
        if (const Status status = measureOwnSize(module, request, bytes, reply); status != Ok) return status;
        drawing.width = reply.width;
        drawing.height = reply.height;
    } else {
        reply.width = request.width;
        reply.height = request.height;
    }
    pixels = newPixels(pixelBytes(reply));
    if (!pixels) return OutOfMemory;
    return static_cast<Status>(draw(&drawing, bytes.data(), bytes.size(), pixels));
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
    std::uint32_t* pixels = nullptr;
    reply.status = serve(request, bytes, reply, pixels);
    bool sent = WriteAll(kReplyFd, &reply, sizeof reply);
    if (sent && request.operation == Operation::Draw && reply.status == Ok)
        sent = SpliceAll(kReplyFd, pixels, pixelBytes(reply));
    // Ended at once: what the libraries hold goes with the process, and
    // nothing they registered to run at exit runs.
    ::_exit(sent ? 0 : 2);
}
