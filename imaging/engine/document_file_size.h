#pragma once
// The largest file a loader reads. The formats read here address their parts
// with 32-bit offsets and sizes (TIFF, BMP, icons, metafiles), a page's
// pixels stop at 2 GiB, and the PDF plug-in reads a document whole: a file
// beyond 4 GiB is nothing any of them takes. Such a file is refused from its
// size before a byte of it is read or copied; where memory is short it would
// otherwise be read into a buffer that grows until memory runs out.
#include <cstdint>
#include <filesystem>

namespace scanvelt {

inline constexpr std::uint64_t kMaxDocumentFileBytes = std::uint64_t{4} << 30;

// Whether `file` is larger than kMaxDocumentFileBytes. A size that cannot be
// read is no verdict: false, and the loader finds out what the file is.
bool LargerThanAnyDocument(const std::filesystem::path& file);

}  // namespace scanvelt
