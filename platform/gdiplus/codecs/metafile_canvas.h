#pragma once
// What the metafile renderers (WMF and EMF) share: the background a drawing
// is made over, the largest bitmap one is drawn into and the largest file.
#include <cstdint>

namespace gdiplus::codecs {

// What lies under the drawing where the metafile draws nothing.
enum class MetafileBackground { OpaqueWhite, Transparent };

// The largest bitmap a metafile is drawn into: 100 million pixels.
constexpr std::int64_t kMaxMetafilePixels = 100'000'000;

// True for a drawing of at least one pixel and at most kMaxMetafilePixels.
constexpr bool MetafileSizeFits(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width * height <= kMaxMetafilePixels;
}

// The largest metafile read at all: 256 MiB.
constexpr std::uint64_t kMaxMetafileBytes = 256ull << 20;

}  // namespace gdiplus::codecs
