#pragma once
// For the metafile readers' fuzz targets: a drawing run as the program runs
// it, in a process of its own under the renderer program's limits (CPU time,
// memory, wall time). A file the program stops at a limit, and answers
// UnknownImageFormat for, passes as it does for the user; a crash or a
// sanitizer's report in the drawing stays a finding of the target.
//
// The drawing processes are not forked from the target itself: by the first
// input libFuzzer runs threads of its own (its memory watch among them), and
// a process forked while another thread holds a lock of the allocator
// inherits that lock held for ever, so that its own threads wait on it until
// its wall time ends. They are forked from a server forked once, before any
// thread starts, which has one thread and so never holds a lock it cannot
// release; it is handed each drawing's request and bytes, and draws them with
// the target's function.
#include <cstdint>
#include <span>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"

namespace gdiplus::codecs::metafile_fuzzing {

// A target's drawing of `bytes` under `request`; `detail` is a word the
// target hands itself (which extra work a drawing does).
using Drawing = void (*)(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
                         std::uint32_t detail);

// Starts the server that forks the drawings, which ends with this process.
// Called once, from LLVMFuzzerInitialize, while this process has one thread:
// aborts when it has more, or when the server cannot be started.
void StartDrawingServer(Drawing drawing);

// Runs the target's drawing of `bytes` in a child process under
// MetafileRendererLimitsFor(request), its memory counted above what the
// child holds from the server at its start, and adds the child's coverage to
// this process's. Returns when the child ended by itself, or was stopped at
// its CPU time or its memory; aborts this process, which libFuzzer takes as
// the input's crash, when the child died of any other signal or ended with a
// failure status (the sanitizers' reports end a process so), and, with
// METAFILE_FUZZ_STOPS_FAIL set in the environment (scripts/fuzz, for inputs
// known to end by themselves), when it was stopped at a limit. A drawing
// stopped at its wall time is never a pass: it is drawn again with more time,
// and fails when it keeps running past it.
void DrawUnderRendererLimits(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
                             std::uint32_t detail = 0);

}  // namespace gdiplus::codecs::metafile_fuzzing
