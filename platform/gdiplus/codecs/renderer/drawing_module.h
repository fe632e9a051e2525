#pragma once
// The renderer program loads the libraries of one kind of metafile only, as
// a module of its own (scanvelt-metafile-emf.so or scanvelt-metafile-wmf.so,
// beside the program): librsvg alone brings some fifty shared libraries,
// whose loading would cost every WMF a few milliseconds for nothing. Each
// module exports these functions by these names, with C linkage.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"

namespace gdiplus::codecs::metafile_render {

// Draws as DrawEmf / DrawWmf do; answers a gdiplus::Status.
using DrawFunction = int (*)(const RenderRequest* request, const std::uint8_t* bytes, std::size_t size,
                             std::uint32_t* pixels);
// Measures as MeasureWmf does (the WMF module only); answers a gdiplus::Status.
using MeasureFunction = int (*)(const RenderRequest* request, const std::uint8_t* bytes, std::size_t size,
                                std::int32_t* width, std::int32_t* height);

constexpr const char* kDrawSymbol = "scanvelt_metafile_draw";
constexpr const char* kMeasureSymbol = "scanvelt_metafile_measure";

constexpr const char* kEmfModuleName = "scanvelt-metafile-emf.so";
constexpr const char* kWmfModuleName = "scanvelt-metafile-wmf.so";

}  // namespace gdiplus::codecs::metafile_render
