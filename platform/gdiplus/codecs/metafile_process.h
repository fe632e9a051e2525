#pragma once
// The engine's side of the metafile renderer program (metafile_render_protocol.h):
// finds the program, starts it for one request under limits of CPU time,
// memory and wall time, and takes its answer. Whatever the program does
// (crash, hang, allocate without end, answer nonsense) costs that one request.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/process/request_process.h"

namespace gdiplus::codecs {

// The limits one request runs under. The wall time is kept by the engine
// (the program is killed); the others by the program on itself.
using MetafileRendererLimits = process::Limits;

// The limits for a request: a few seconds and the memory the drawing's size
// needs (for a WMF drawn at its own size the largest drawing's, which the
// program lowers to its own once it has measured it).
MetafileRendererLimits MetafileRendererLimitsFor(const metafile_render::RenderRequest& request);

// Runs the request over the metafile's bytes in a new renderer process. Ok
// with the program's reply, and for a drawing whose reply is Ok its pixels
// in a new 32bppARGB bitmap (of the size the reply gives, for a WMF drawn at
// its own size); UnknownImageFormat when the program crashed, ran out of a
// limit (or answered that it did: out of memory) or answered anything but a
// sound reply; GenericError
// when the program cannot be found or started, or answers that it cannot
// load the libraries of the file's kind (its modules are missing).
Status RunMetafileRenderer(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
                           metafile_render::RenderReply& reply, std::unique_ptr<Bitmap>& drawn);

// A drawing request run in the renderer program: the bitmap it drew, or the
// status of its answer or of its failure as above.
Status DrawWithRenderer(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
                        std::unique_ptr<Bitmap>& bitmap);

// The renderer program the requests run in; empty for the one found beside
// the library that holds this code, else the one the build made. Tests point
// it at stand-ins that misbehave.
void SetMetafileRendererProgram(const std::string& path);

}  // namespace gdiplus::codecs
