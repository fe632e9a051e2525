#pragma once
// The start of the metafile readers' fuzz targets (EMF and WMF): included by
// the one source of each target, it defines what libFuzzer and the leak
// checker call before the first input.
#include <cstdint>
#include <span>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/codecs/testing/renderer_limits_child.h"
#include "platform/gdiplus/startup.h"

namespace gdiplus::codecs::metafile_fuzzing {

// The target's drawing, which its source defines: what each drawing process
// runs (DrawUnderRendererLimits).
void DrawInput(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
               std::uint32_t detail);

}  // namespace gdiplus::codecs::metafile_fuzzing

// Text of the metafiles is drawn through fontconfig, whose start-up keeps a
// few hundred bytes until FcFini, which no library sharing a process may call
// (the same word as platform/gdiplus/graphics/testing/fontconfig_leak_suppression.h);
// and cairo's font caches, filled and emptied across inputs, once in tens of
// thousands of inputs keep an object the leak checker cannot see held (the
// input alone does not leak). The unit tests check our own cairo objects.
// libwmf hands its drawing out as a gd image it never frees, which the
// renderer program, ended after one drawing, need not free either.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\nleak:libwmf-0.2.so\n";
}

// Bitmaps inside a metafile may ask for large images; the run stays within
// libFuzzer's memory limit. libFuzzer calls this before it starts a thread of
// its own: the one moment the server of the drawings can be forked.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::uintptr_t token = 0;
    gdiplus::Startup(token);
    gdiplus::codecs::SetMaxDecodedImageBytes(64u << 20);
    gdiplus::codecs::metafile_fuzzing::StartDrawingServer(&gdiplus::codecs::metafile_fuzzing::DrawInput);
    return 0;
}
