#pragma once
// For tests of any folder: a movable global memory block holding given bytes,
// as a host hands over a DIB or a metafile handle. The caller frees it.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/win/global_memory.h"

namespace win::testing {

inline HGLOBAL GlobalBlockWith(std::span<const std::uint8_t> bytes) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == HGLOBAL{}) return block;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

inline HGLOBAL GlobalBlockWith(std::string_view bytes) {
    return GlobalBlockWith(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace win::testing
