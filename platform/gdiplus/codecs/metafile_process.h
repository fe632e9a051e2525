#pragma once
// The engine's side of the metafile renderer program (metafile_render_protocol.h):
// finds the program, starts it for one request under limits of CPU time,
// memory and wall time, and takes its answer. Whatever the program does
// (crash, hang, allocate without end, answer nonsense) costs that one request.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"

namespace gdiplus::codecs {

// The pixels a drawing made, mapped read-only for as long as this lives.
class RenderedPixels {
public:
    RenderedPixels() = default;
    ~RenderedPixels();
    RenderedPixels(const RenderedPixels&) = delete;
    RenderedPixels& operator=(const RenderedPixels&) = delete;

    const std::uint32_t* data() const { return data_; }
    // Takes over a mapping of `bytes` bytes.
    void Adopt(void* mapping, std::size_t bytes);

private:
    const std::uint32_t* data_ = nullptr;
    std::size_t bytes_ = 0;
};

// The limits one request runs under. The wall time is kept by the engine
// (the program is killed); the others by the program on itself.
struct MetafileRendererLimits {
    int cpuSeconds = 0;
    std::uint64_t memoryBytes = 0;
    int wallMilliseconds = 0;
};

// The limits for a request: a few seconds and the memory the drawing's size needs.
MetafileRendererLimits MetafileRendererLimitsFor(const metafile_render::RenderRequest& request);

// Runs the request over the metafile's bytes in a new renderer process. Ok
// with the program's reply (and, for a drawing whose reply is Ok, its
// pixels); UnknownImageFormat when the program crashed, ran out of a limit or
// answered anything but a sound reply; GenericError when the program cannot
// be found or started.
Status RunMetafileRenderer(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
                           metafile_render::RenderReply& reply, RenderedPixels& pixels);

// A drawing's pixels copied into a new 32bppARGB bitmap of the layer.
Status BitmapOfRenderedPixels(const RenderedPixels& pixels, std::int32_t width, std::int32_t height,
                              std::unique_ptr<Bitmap>& bitmap);

// The renderer program the requests run in; empty for the one found beside
// the library that holds this code, else the one the build made. Tests point
// it at stand-ins that misbehave.
void SetMetafileRendererProgram(const std::string& path);

}  // namespace gdiplus::codecs
