#include "platform/gdiplus/encoded_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdiplus/test_support.h"

namespace gdiplus {
namespace {

using testing_support::ScratchFolder;

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Copy(const EncodedBytes& bytes) { return {bytes->begin(), bytes->end()}; }

// A file of Pattern(size) (large enough to be mapped) written and mapped.
EncodedBytes MappedPattern(const std::filesystem::path& path, std::size_t size) {
    WriteFile(path, Pattern(size));
    EncodedBytes bytes;
    EXPECT_EQ(EncodedBytes::MapFile(path, bytes), Ok);
    EXPECT_TRUE(bytes.Mapped());
    return bytes;
}

// A page's file is mapped, a small one read; the bytes are the file's either way.
TEST(EncodedBytesTest, MapsLargeFilesAndReadsSmallOnesWithTheSameBytes) {
    const struct {
        std::size_t size;
        bool mapped;
    } cases[] = {{0, false}, {1, false}, {4096, false}, {(1u << 20) - 1, false}, {1u << 20, true}, {3u << 20 | 123, true}};
    ScratchFolder folder;
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> expected = Pattern(c.size);
        WriteFile(folder / "file", expected);
        EncodedBytes bytes;
        ASSERT_EQ(EncodedBytes::MapFile(folder / "file", bytes), Ok) << c.size;
        EXPECT_TRUE(bytes) << c.size;
        EXPECT_EQ(bytes.Mapped(), c.mapped) << c.size;
        EXPECT_EQ(Copy(bytes), expected) << c.size;
    }
}

TEST(EncodedBytesTest, AMappedFileCutShortReadsZeroesPastItsNewEndAndSaysSo) {
    ScratchFolder folder;
    const std::vector<std::uint8_t> expected = Pattern(3u << 20);
    const EncodedBytes bytes = MappedPattern(folder / "file", expected.size());
    EXPECT_FALSE(bytes.CutShort());
    std::filesystem::resize_file(folder / "file", (1u << 20) + 100);
    EXPECT_TRUE(bytes.CutShort());
    EXPECT_EQ((*bytes)[100], expected[100]);
    EXPECT_EQ((*bytes)[2u << 20], 0);  // past the new end: answered, not a bus error
    EXPECT_EQ((*bytes)[(3u << 20) - 1], 0);
    EXPECT_TRUE(bytes.CutShort());
    EXPECT_EQ(bytes.KeepInMemory(), Win32Error);
    EXPECT_TRUE(bytes.Mapped());

    // Cut inside its last page, a file reads as zeroes there without a fault:
    // its size says so.
    const EncodedBytes cutInPage = MappedPattern(folder / "tail", (2u << 20) + 500);
    std::filesystem::resize_file(folder / "tail", (2u << 20) + 100);
    EXPECT_EQ((*cutInPage)[(2u << 20) + 300], 0);
    EXPECT_TRUE(cutInPage.CutShort());

    // Another mapping of the file, as it is now, is whole again.
    EncodedBytes again;
    ASSERT_EQ(EncodedBytes::MapFile(folder / "file", again), Ok);
    EXPECT_FALSE(again.CutShort());
    EXPECT_EQ(again->size(), (1u << 20) + 100);
}

// The guard answers faults in the mappings it holds only: any other bus
// error still ends the process, as it did before the guard was there.
TEST(EncodedBytesDeathTest, ABusErrorOutsideTheGuardedMappingsStillEndsTheProcess) {
    ScratchFolder folder;
    WriteFile(folder / "guarded", Pattern(2u << 20));
    WriteFile(folder / "other", Pattern(2u << 20));
    EXPECT_DEATH(
        {
            EncodedBytes guarded;
            if (EncodedBytes::MapFile(folder / "guarded", guarded) != Ok) std::abort();
            const int fd = ::open((folder / "other").c_str(), O_RDONLY);
            auto* other = static_cast<volatile const std::uint8_t*>(::mmap(nullptr, 2u << 20, PROT_READ, MAP_PRIVATE, fd, 0));
            std::filesystem::resize_file(folder / "other", 4096);
            std::fprintf(stderr, "read %d\n", other[1u << 20]);
            std::exit(0);
        },
        "");
}

TEST(EncodedBytesTest, NamesWhyAFileCannotBeHad) {
    ScratchFolder folder;
    WriteFile(folder / "file", Pattern(10));
    const struct {
        std::filesystem::path path;
        Status status;
    } cases[] = {{folder / "missing", FileNotFound}, {folder / "file" / "below", FileNotFound}, {folder.path(), Win32Error}};
    for (const auto& c : cases) {
        EncodedBytes bytes;
        EXPECT_EQ(EncodedBytes::MapFile(c.path, bytes), c.status) << c.path;
        EXPECT_FALSE(bytes) << c.path;
    }
}

// Kept in memory, the bytes stay what they were for every holder even when
// the file is cut short and rewritten afterwards.
TEST(EncodedBytesTest, BytesKeptInMemoryOutliveChangesToTheFile) {
    ScratchFolder folder;
    const std::vector<std::uint8_t> expected = Pattern(2u << 20);
    const EncodedBytes bytes = MappedPattern(folder / "file", expected.size());
    const EncodedBytes kept = bytes;  // a decoder's copy, for later frames
    EXPECT_EQ(bytes.HolderCount(), 2);
    ASSERT_EQ(bytes.KeepInMemory(), Ok);
    EXPECT_FALSE(kept.Mapped());
    std::filesystem::resize_file(folder / "file", 0);
    WriteFile(folder / "file", Pattern(100));
    EXPECT_EQ(Copy(kept), expected);
    EXPECT_EQ(Copy(bytes), expected);
}

// A range read from the bytes is the file's, mapped or in memory; one that
// runs past the end, or into a part of the file cut off meanwhile, is not
// all there: false, and cleared where nothing was read.
TEST(EncodedBytesTest, ARangeReadIsTheFilesAsFarAsTheFileGoes) {
    ScratchFolder folder;
    const std::vector<std::uint8_t> expected = Pattern((3u << 20) + 123);
    const EncodedBytes mapped = MappedPattern(folder / "file", expected.size());
    const EncodedBytes inMemory(std::make_shared<std::vector<std::uint8_t>>(expected));
    for (const EncodedBytes* bytes : {&mapped, &inMemory}) {
        SCOPED_TRACE(bytes->Mapped() ? "mapped" : "in memory");
        const struct {
            std::uint64_t offset, length, present;
        } cases[] = {{0, expected.size(), expected.size()},  // the whole
                     {4095, 2u << 20, 2u << 20},             // across pages, from inside one
                     {expected.size() - 7, 7, 7},            // the last bytes
                     {expected.size(), 0, 0},                // nothing, at the end
                     {expected.size() - 100, 300, 100},      // past the end
                     {expected.size() + 5, 50, 0}};          // wholly past it
        for (const auto& c : cases) {
            std::vector<std::uint8_t> out(static_cast<std::size_t>(c.length), 0xA5);
            EXPECT_EQ(bytes->ReadAt(c.offset, c.length, out.data()), c.present == c.length) << c.offset;
            for (std::uint64_t i = 0; i < c.length; ++i)
                ASSERT_EQ(out[i], i < c.present ? expected[c.offset + i] : 0) << c.offset << " + " << i;
        }
    }

    // Cut short after it was mapped: the bytes before the new end are read,
    // those after it are not there.
    std::filesystem::resize_file(folder / "file", (1u << 20) + 100);
    std::vector<std::uint8_t> out(2u << 20, 0xA5);
    EXPECT_FALSE(mapped.ReadAt(1u << 20, out.size(), out.data()));
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i < 100 ? expected[(1u << 20) + i] : 0) << i;
    EXPECT_TRUE(mapped.ReadAt(1000, 5000, out.data()));
    EXPECT_TRUE(mapped.CutShort());
}

TEST(EncodedBytesTest, BytesInMemoryAreSharedAsTheyAre) {
    auto vector = std::make_shared<std::vector<std::uint8_t>>(Pattern(300));
    const EncodedBytes bytes(vector);
    EXPECT_FALSE(bytes.Mapped());
    EXPECT_EQ(bytes->data(), vector->data());
    EXPECT_EQ(bytes.KeepInMemory(), Ok);
    EXPECT_EQ(bytes->data(), vector->data());
    EXPECT_FALSE(EncodedBytes(nullptr));
    EXPECT_FALSE(EncodedBytes());
}

}  // namespace
}  // namespace gdiplus
