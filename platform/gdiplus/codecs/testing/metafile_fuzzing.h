#pragma once
// The start of the metafile readers' fuzz targets (EMF and WMF): included by
// the one source of each target, it defines what libFuzzer and the leak
// checker call before the first input.
#include <cstdint>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/startup.h"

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
// libFuzzer's memory limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::uintptr_t token = 0;
    gdiplus::Startup(token);
    gdiplus::codecs::SetMaxDecodedImageBytes(64u << 20);
    return 0;
}
