#include "plugins/mvbarcodedm/decoder_allocations.h"

#include <dmtx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "plugins/mvbarcodedm/imported_functions.h"

namespace mvbarcodedm {
namespace {

thread_local DecoderAllocationWatch* tWatch = nullptr;
thread_local std::optional<size_t> tFailFrom;

constexpr size_t kAlignment = alignof(std::max_align_t);

size_t aligned(size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

void* watchedMalloc(size_t size) {
    DecoderAllocationWatch* watch = tWatch;
    if (!watch) return std::malloc(size);
    void* block = watch->nextFails() ? nullptr : std::malloc(size);
    return block ? block : watch->fromReserve(size);
}

void* watchedCalloc(size_t count, size_t size) {
    DecoderAllocationWatch* watch = tWatch;
    if (!watch) return std::calloc(count, size);
    if (size != 0 && count > SIZE_MAX / size) return nullptr;  // no size, not a want of memory
    void* block = watch->nextFails() ? nullptr : std::calloc(count, size);
    return block ? block : watch->fromReserve(count * size);
}

void watchedFree(void* block) {
    DecoderAllocationWatch* watch = tWatch;
    if (watch && watch->inReserve(block)) return;
    std::free(block);
}

// The decoder's calls go to the hooks from the first watch on; free first,
// so that no block of a reserve ever reaches the C library.
void installHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        const void* decoder = reinterpret_cast<const void*>(&dmtxDecodeCreate);
        if (RedirectImportedFunction(decoder, "free", reinterpret_cast<void*>(&watchedFree)) == 0) return;
        RedirectImportedFunction(decoder, "calloc", reinterpret_cast<void*>(&watchedCalloc));
        RedirectImportedFunction(decoder, "malloc", reinterpret_cast<void*>(&watchedMalloc));
    });
}

// The most the decoder holds at once while it searches and decodes: a
// region, a message of the largest symbol, and the two scanline tables it
// fills behind a symbol (a row each of the symbol widened by a tenth on
// every side, which stays within twice the picture's height).
size_t reserveFor(int32_t height) {
    size_t mapping = 0, codewords = 0;
    for (int sizeIdx = 0;; ++sizeIdx) {
        const int rows = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixRows, sizeIdx);
        if (rows == DmtxUndefined) break;
        mapping = std::max(mapping, size_t(rows) * dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixCols, sizeIdx));
        codewords = std::max(codewords, size_t(dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, sizeIdx) +
                                               dmtxGetSymbolAttribute(DmtxSymAttribSymbolErrorWords, sizeIdx)));
    }
    // A message keeps ten output bytes for each codeword.
    const size_t message = aligned(sizeof(DmtxMessage)) + aligned(mapping) + aligned(codewords) + aligned(10 * codewords);
    const size_t scanlines = 2 * aligned((2 * size_t(std::max(height, 1)) + 8) * sizeof(int));
    return aligned(sizeof(DmtxRegion)) + message + scanlines;
}

}  // namespace

DecoderAllocationWatch::DecoderAllocationWatch(int32_t height)
    : reserveSize_(reserveFor(height)), failFrom_(tFailFrom), outer_(tWatch) {
    // Zeroed, as calloc hands out, and no block of it is handed out twice.
    reserve_.reset(new unsigned char[reserveSize_]());
    installHooks();
    tFailFrom.reset();
    tWatch = this;
}

DecoderAllocationWatch::~DecoderAllocationWatch() { tWatch = outer_; }

void DecoderAllocationWatch::throwIfFailed() const {
    if (failed()) throw std::bad_alloc();
}

bool DecoderAllocationWatch::nextFails() {
    const size_t number = allocations_++;
    return failFrom_ && number >= *failFrom_;
}

void* DecoderAllocationWatch::fromReserve(size_t size) {
    ++failures_;
    const size_t taken = aligned(std::max<size_t>(size, 1));
    if (taken > reserveSize_ - reserveUsed_) return nullptr;
    unsigned char* block = reserve_.get() + reserveUsed_;
    reserveUsed_ += taken;
    return block;
}

bool DecoderAllocationWatch::inReserve(const void* block) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block), start = reinterpret_cast<uintptr_t>(reserve_.get());
    return at - start < reserveSize_;
}

void FailDecoderAllocationsFrom(std::optional<size_t> n) { tFailFrom = n; }

}  // namespace mvbarcodedm
