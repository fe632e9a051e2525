#pragma once
// The decoder's own allocations, watched during a scan. libdmtx allocates
// with malloc and calloc and in places takes a failed allocation for
// "nothing here": a region it could not copy is passed over, a message it
// could not make reads as a symbol that does not decode; and a failure in
// the scanline tables it fills behind a decoded symbol would abort the
// process. So its calls of malloc, calloc and free come here. While a watch
// is open on a thread, each of the decoder's allocations on that thread that
// fails is counted and served from the watch's reserve instead, so that the
// decoder never meets a null; the scan that sees a failure stops and answers
// that memory ran out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace mvbarcodedm {

class DecoderAllocationWatch {
public:
    // Opens the watch on this thread, with the reserve a scan of a picture
    // `height` rows high needs; std::bad_alloc when that cannot be had.
    explicit DecoderAllocationWatch(int32_t height);
    ~DecoderAllocationWatch();
    DecoderAllocationWatch(const DecoderAllocationWatch&) = delete;
    DecoderAllocationWatch& operator=(const DecoderAllocationWatch&) = delete;

    // An allocation of the decoder failed since the watch opened.
    bool failed() const { return failures_ > 0; }
    // Throws std::bad_alloc when one did.
    void throwIfFailed() const;

    // For the hooks: a zeroed block for an allocation of `size` bytes that
    // the C library refused, or that is to fail as if it had; null when the
    // reserve is spent.
    void* fromReserve(size_t size);
    bool inReserve(const void* block) const;
    // True when the decoder's next allocation is to fail.
    bool nextFails();

private:
    std::unique_ptr<unsigned char[]> reserve_;
    size_t reserveSize_ = 0, reserveUsed_ = 0;
    size_t allocations_ = 0, failures_ = 0;
    std::optional<size_t> failFrom_;
    DecoderAllocationWatch* outer_;
};

// For tests: in the next watch opened on this thread, the decoder's
// allocations from number `n` (0-based) on fail as if memory had run out;
// nullopt: none fails.
void FailDecoderAllocationsFrom(std::optional<size_t> n);

}  // namespace mvbarcodedm
