#pragma once
// Where each page of a TIFF file begins: the offsets of its directories,
// kept as they are found, for a libtiff handle of the file kept open by the
// caller. libtiff's TIFFSetDirectory walks the chain of directories from the
// first at every call (and TIFFSetSubDirectory on a handle just opened walks
// all of them), so stepping through a file of thousands of pages cost a walk
// before each page; with the offsets kept and the handle open, a page seen
// before is read from its own directory at once, and a page not yet seen is
// walked to from the furthest page known.
// Not locked: one holder at a time (the caller locks where it shares one).
#include <tiffio.h>

#include <cstdint>
#include <vector>

namespace gdiplus::codecs {

class TiffPageChain {
public:
    // Makes page `index` (from 0) the current directory of `tif`, the handle
    // of the file the chain belongs to (the same one at every call). False
    // when the file has no such page or its directory cannot be read.
    bool Select(TIFF* tif, std::uint32_t index);

private:
    std::vector<std::uint64_t> offsets_;  // offsets_[i]: where page i's directory starts
};

}  // namespace gdiplus::codecs
