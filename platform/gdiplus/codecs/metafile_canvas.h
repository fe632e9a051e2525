#pragma once
// What the metafile renderers (WMF and EMF) share: the background a drawing
// is made over, the largest bitmap one is drawn into and the largest file.
#include <cstdint>

namespace gdiplus::codecs {

// What lies under the drawing where the metafile draws nothing.
enum class MetafileBackground { OpaqueWhite, Transparent };

// The largest bitmap a metafile is drawn into: 100 million pixels.
constexpr std::int64_t kMaxMetafilePixels = 100'000'000;

// The largest metafile read at all: 256 MiB.
constexpr std::uint64_t kMaxMetafileBytes = 256ull << 20;

}  // namespace gdiplus::codecs
