#pragma once
// For the metafile readers' fuzz targets: a drawing run as the program runs
// it, in a process of its own under the renderer program's limits (CPU time,
// memory, wall time). A file the program stops at a limit, and answers
// UnknownImageFormat for, passes as it does for the user; a crash or a
// sanitizer's report in the drawing stays a finding of the target.
#include <functional>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"

namespace gdiplus::codecs::metafile_fuzzing {

// Runs `draw` in a child process under MetafileRendererLimitsFor(request),
// its memory counted above what the child holds from this process at its
// start, and adds the child's coverage to this process's. Returns when the
// child ended by itself or was stopped at a limit; aborts this process, which
// libFuzzer takes as the input's crash, when the child died of any other
// signal or ended with a failure status (the sanitizers' and libFuzzer's
// reports end a process so), and, with METAFILE_FUZZ_STOPS_FAIL set in the
// environment (scripts/fuzz, for inputs known to end by themselves), when it
// was stopped at a limit.
void DrawUnderRendererLimits(const metafile_render::RenderRequest& request, const std::function<void()>& draw);

}  // namespace gdiplus::codecs::metafile_fuzzing
