/*
 * Gives access to a file's or stream's encoded bytes, either copied into a shared vector or, for
 * large regular files, mapped read-only. MapFile picks between the two and falls back to reading
 * the file whenever mapping is not possible. DropPages and ReadAt let a decoder work through a
 * mapped file without keeping all of it resident. CutShort and KeepInMemory deal with a file being
 * shortened while it is mapped; KeepInMemory swaps the shared Holder over to a copy, so every
 * EncodedBytes sharing it sees the change.
 */
#include "platform/gdiplus/encoded_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/gdiplus/file_io.h"
#include "platform/gdiplus/mapped_file_guard.h"

namespace gdiplus {

// Runs when the last Holder sharing this mapping goes away. It undoes the guard, the mapping and
// the descriptor, each only if MapFile got that far.
EncodedBytes::Mapping::~Mapping() {
    UnguardMapping(guard);
    if (base != nullptr) ::munmap(base, size);
    if (file >= 0) ::close(file);
}

namespace {

// Files below this are read: a mapping costs more than copying a few pages.
constexpr off_t kSmallestMappedFile = off_t{1} << 20;

Status ReadIntoMemory(const std::filesystem::path& path, EncodedBytes& bytes) {
    auto read = std::make_shared<std::vector<std::uint8_t>>();
    if (Status s = ReadWholeFile(path, *read); s != Ok) return s;
    bytes = EncodedBytes(std::move(read));
    return Ok;
}

}  // namespace

Status EncodedBytes::MapFile(const std::filesystem::path& path, EncodedBytes& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Opening is left to ReadWholeFile, so its status (FileNotFound, AccessDenied) is the one
    // returned.
    if (fd < 0) return ReadIntoMemory(path, bytes);  // the read says why it failed, as always
    struct stat info {};
    // Pipes, devices, files under 1 MiB and sizes that do not fit size_t leave base as MAP_FAILED,
    // so they are read into memory instead.
    const bool mappable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kSmallestMappedFile &&
                          static_cast<std::uint64_t>(info.st_size) <= SIZE_MAX;
    void* base = MAP_FAILED;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (mappable) {
        // Not populated at once: a decoder maps in what it reads as it goes
        // and drops what it is done with (DropPages), so the file never
        // stands in memory whole beside the page decoded from it.
        base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    if (base == MAP_FAILED) {
        ::close(fd);
        return ReadIntoMemory(path, bytes);
    }
    auto mapping = std::make_unique<Mapping>();
    mapping->base = base;
    mapping->size = size;
    mapping->file = fd;
    mapping->guard = GuardMapping(base, size);
    // Returning here destroys `mapping`, whose destructor unmaps the pages and closes fd.
    if (mapping->guard < 0) return ReadIntoMemory(path, bytes);  // the mapping goes with `mapping`
    const std::span<const std::uint8_t> span(static_cast<const std::uint8_t*>(base), size);
    bytes = EncodedBytes(std::make_shared<Holder>(span, std::move(mapping)));
    return Ok;
}

void EncodedBytes::DropPages(std::uint64_t offset, std::uint64_t length) const {
    if (!Mapped() || offset >= holder_->bytes.size()) return;
    length = std::min<std::uint64_t>(length, holder_->bytes.size() - offset);
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(holder_->bytes.data()) + offset;
    // The start is rounded up and the end rounded down, so a page only partly inside the range
    // stays mapped. With 4096-byte pages, a start at 0x1064 with length 8192 drops only
    // 0x2000..0x3000.
    const std::uintptr_t first = (start + page - 1) / page * page, end = (start + length) / page * page;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

bool EncodedBytes::ReadAt(std::uint64_t offset, std::uint64_t length, std::uint8_t* out) const {
    std::uint64_t done = 0;
    // An offset past the end reads nothing, and the whole of `out` is cleared.
    if (holder_ && offset <= holder_->bytes.size()) {
        const std::uint64_t inside = std::min<std::uint64_t>(length, holder_->bytes.size() - offset);
        if (Mapped()) {
            while (done < inside) {
                const ssize_t n = ::pread(holder_->mapping->file, out + done, static_cast<std::size_t>(inside - done),
                                          static_cast<off_t>(offset + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;  // the file ends sooner than it did, or cannot be read
                done += static_cast<std::uint64_t>(n);
            }
        } else if (inside > 0) {
            std::memcpy(out, holder_->bytes.data() + offset, static_cast<std::size_t>(inside));
            done = inside;
        }
    }
    // For example, with 100 bytes, offset 90 and length 20, ten bytes are copied and ten are
    // zeroed, and the call returns false.
    if (done < length) std::memset(out + done, 0, static_cast<std::size_t>(length - done));
    return done == length;
}

bool EncodedBytes::CutShort() const {
    if (!Mapped()) return false;
    const Mapping& mapping = *holder_->mapping;
    if (MappingCutShort(mapping.guard)) return true;
    struct stat info {};
    // A failed fstat also counts as cut short, since the file's length can no longer be confirmed.
    return ::fstat(mapping.file, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < mapping.size;
}

Status EncodedBytes::KeepInMemory() const {
    if (!Mapped()) return Ok;
    try {
        auto copy = std::make_shared<const std::vector<std::uint8_t>>(holder_->bytes.begin(), holder_->bytes.end());
        // This is checked after copying, because a cut during the copy could have put zeroes into
        // it.
        if (CutShort()) return Win32Error;
        // The span is moved to the copy before the mapping is released, so no holder ever sees
        // unmapped pages.
        holder_->bytes = std::span<const std::uint8_t>(*copy);
        holder_->memory = std::move(copy);
        holder_->mapping.reset();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

}  // namespace gdiplus
