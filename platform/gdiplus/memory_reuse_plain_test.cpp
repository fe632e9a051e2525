// The pool of large blocks, which only a build without the sanitizers has:
// there a large block is mapped by the layer itself and may be given out again.
#include "platform/gdiplus/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace gdiplus {
namespace {

// A block from the pool is zeroed again for Alloc, and left as it was for
// AllocUninitialized, whose callers write every byte.
TEST(MemoryTest, AllocZeroesAReusedBlock) {
    const std::size_t size = std::size_t{26} << 20;
    ASSERT_TRUE(IsLargeBlock(size));
    ReleasePooledBlocks();
    for (int round = 0; round < 2; ++round) {
        OwnedBuffer dirty = AllocUninitializedBuffer(size);
        ASSERT_TRUE(dirty);
        std::memset(dirty.get(), 0xC3, size);
    }
    EXPECT_EQ(PooledBlockCount(), 1u);
    OwnedBuffer clean = AllocBuffer(size);
    ASSERT_TRUE(clean);
    EXPECT_EQ(PooledBlockCount(), 0u);
    EXPECT_TRUE(std::all_of(clean.get(), clean.get() + size, [](std::uint8_t b) { return b == 0; }));
    clean.reset();
    ReleasePooledBlocks();
}

}  // namespace
}  // namespace gdiplus
