// How the encoder spends its time, and why it is laid out so.
//
// LZW's work is a walk: each input byte looks up (string so far, byte) in the
// table, and the next lookup needs the code that one found, so a strip costs
// one chain of dependent table loads, byte after byte. libtiff's walk is a
// hash table of 9001 entries of 16 bytes (144 KiB, cleared at every strip
// and every Clear) probed by a hash that crowds a page's small differences
// together, and a branch on every byte that the processor mispredicts each
// time a string ends. Ours:
//   - the table is 8192 slots of 4 bytes (32 KiB, in the first-level cache):
//     the string's code and byte as the key, the new code beside it; the
//     hash mixes the byte into the slot number outside the chain, so the
//     chain per byte is an exclusive or and a load;
//   - the walk only collects the codes (the string ends are known there);
//     a second pass packs them at their widths, which follow from the count
//     of codes since the last Clear, so the walk needs no bit packing;
//   - two walks, chosen per strip by the strip before it (they give the same
//     codes): a branchless one for short strings, where a mispredicted
//     branch per code would cost more than the lookup, and one that
//     branches for long strings and, where a string starts on a run of one
//     byte, jumps to the longest string of that byte in the table at once
//     (the white paper of a scan is such runs once the predictor has taken
//     the differences);
//   - the branchless walk can take two strips side by side (EncodePair):
//     the two chains of loads are independent, so the processor works on
//     one while the other waits.
// libtiff's ratio check (every 10000 bytes, a Clear when the compression
// ratio has not improved) is kept, so that the bytes are libtiff's; the
// walks stop short of the byte where it falls due and a plain walk with
// every check takes that stretch.
#include "platform/gdiplus/codecs/tiff_lzw_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gdiplus::codecs {
namespace {

constexpr std::uint32_t kClearCode = 256;
constexpr std::uint32_t kEndCode = 257;
constexpr std::uint32_t kFirstCode = 258;
// libtiff's encoder clears the table when the next code to assign would be
// 4094, so that the decoder, one code behind, never needs 4095 (or 13 bits).
constexpr std::uint32_t kFullCode = 4094;
constexpr int kMinBits = 9;
// Every kRatioGap input bytes (libtiff's CHECK_GAP) the compression ratio is
// compared with the last one; when it has not grown, the table is cleared.
constexpr std::int64_t kRatioGap = 10000;

constexpr std::size_t kSlots = 8192;
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no entry: code 4095, never given
constexpr std::uint32_t kKeyMask = 0xFFFFF000u;
constexpr std::uint32_t kCodeMask = 0xFFFu;

// The input bytes walked before the codes found are packed: at most two
// codes each (a code and a Clear) in the codes buffer.
constexpr std::size_t kChunk = 4096;
// The longest run of one byte whose string is kept for the jump.
constexpr std::uint32_t kRunCap = 255;

// The slot an entry's probe starts at: the prefix code mixed with the byte
// spread over the slot number's 13 bits, so that on the chain (the prefix
// code is what the last lookup found) it costs one exclusive or. libtiff's
// (c << 5) ^ prefix alone crowds the codes of a page's small differences
// into a few runs of slots: four probes a byte instead of one.
constexpr std::uint32_t ByteHash(std::uint32_t c) { return ((c << 5) ^ (c << 11)) & (kSlots - 1); }

// `flag` ? a : b, by a conditional move: the compilers make a branch of the
// plain form, which the walk's strings, ending where they will, mispredict.
inline std::uint32_t Select(std::uint32_t flag, std::uint32_t a, std::uint32_t b) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm("testl %1, %1\n\tcmovnzl %2, %0" : "+r"(b) : "r"(flag), "r"(a) : "cc");
    return b;
#else
    return flag != 0 ? a : b;
#endif
}

// The width of the code written while `next` is the next code to assign.
constexpr int WidthAt(std::uint32_t next) { return next <= 511 ? 9 : next <= 1023 ? 10 : next <= 2047 ? 11 : 12; }

// The bits of the first `k` codes after a Clear.
constexpr std::int64_t CodeBits(std::int64_t k) {
    auto within = [k](std::int64_t from, std::int64_t to) { return std::clamp<std::int64_t>(k - from, 0, to - from); };
    return 9 * within(0, 254) + 10 * within(254, 766) + 11 * within(766, 1790) + 12 * std::max<std::int64_t>(k - 1790, 0);
}
static_assert(CodeBits(254) == 254 * 9 && CodeBits(255) == 254 * 9 + 10);

// libtiff's CALCRATIO: input bytes per output bit, in 24.8 fixed point.
std::int64_t Ratio(std::int64_t incount, std::int64_t outcount) {
    if (incount > 0x007FFFFF) {
        const std::int64_t rat = outcount >> 8;
        return rat == 0 ? 0x7FFFFFFF : incount / rat;
    }
    return (incount << 8) / outcount;
}

// How many of the first `most` bytes at `p` are `c`.
std::size_t RunOf(const std::uint8_t* p, std::uint8_t c, std::size_t most) {
    std::size_t r = 0;
    const std::uint64_t pattern = 0x0101010101010101ull * c;
    for (; r + 8 <= most; r += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + r, 8);
        if (const std::uint64_t differ = word ^ pattern; differ != 0) {
            if constexpr (std::endian::native == std::endian::little) return r + std::countr_zero(differ) / 8;
            return r + std::countl_zero(differ) / 8;
        }
    }
    while (r < most && p[r] == c) ++r;
    return r;
}

// The codes packed most significant bit first, four bytes at a time, each at
// the width the decoder reads it with.
struct Packer {
    std::uint8_t* op;
    std::uint64_t acc = 0;  // the low `bits` bits are not written yet
    int bits = 0;
    int width = kMinBits;
    std::uint32_t maxCode = (1u << kMinBits) - 1, next = kFirstCode;

    void Put(std::uint32_t code) {
        acc = (acc << width) | code;
        bits += width;
        if (bits >= 32) {
            bits -= 32;
            const auto word = static_cast<std::uint32_t>(acc >> bits);
            op[0] = static_cast<std::uint8_t>(word >> 24);
            op[1] = static_cast<std::uint8_t>(word >> 16);
            op[2] = static_cast<std::uint8_t>(word >> 8);
            op[3] = static_cast<std::uint8_t>(word);
            op += 4;
        }
    }

    // A Clear, or a string's code: each of those adds a table entry, and the
    // width grows when the next code to assign passes the widest one.
    void Pack(const std::uint16_t* codes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t code = codes[i];
            Put(code);
            if (code == kClearCode) {
                width = kMinBits, maxCode = (1u << kMinBits) - 1, next = kFirstCode;
            } else if (++next > maxCode) {
                ++width, maxCode = (1u << width) - 1;
            }
        }
    }

    // EndOfInformation and the last byte filled up with zeroes.
    void Finish() {
        Put(kEndCode);
        while (bits >= 8) {
            bits -= 8;
            *op++ = static_cast<std::uint8_t>(acc >> bits);
        }
        if (bits > 0) *op++ = static_cast<std::uint8_t>(acc << (8 - bits));
        bits = 0;
    }
};

template <class T>
void DifferenceRow(std::uint8_t* row, std::size_t rowBytes, std::size_t pixelBytes) {
    // From the row's end backwards, so that every sample is taken from the
    // pixel before it while that one still holds its own value; 16 bytes at
    // a time (which the compiler turns into vector instructions).
    constexpr std::size_t kBlock = 16, kLanes = kBlock / sizeof(T);
    std::size_t i = rowBytes;
    while (i >= pixelBytes + kBlock) {
        i -= kBlock;
        T a[kLanes], b[kLanes];
        std::memcpy(a, row + i, kBlock);
        std::memcpy(b, row + i - pixelBytes, kBlock);
        for (std::size_t k = 0; k < kLanes; ++k) a[k] = static_cast<T>(a[k] - b[k]);
        std::memcpy(row + i, a, kBlock);
    }
    while (i > pixelBytes) {
        i -= sizeof(T);
        T a, b;
        std::memcpy(&a, row + i, sizeof(T));
        std::memcpy(&b, row + i - pixelBytes, sizeof(T));
        a = static_cast<T>(a - b);
        std::memcpy(row + i, &a, sizeof(T));
    }
}

}  // namespace

struct LzwStripEncoder::Tables {
    // Each slot is empty or an entry: the prefix code (12 bits) and the byte
    // that follows it (8) in the high 20 bits, the code they were given in
    // the low 12.
    alignas(64) std::uint32_t slots[kSlots];
    // The codes found and not packed yet; kClearCode for a Clear.
    std::uint16_t codes[2 * kChunk + 4];
    // runCodes[c][j]: the code of byte c repeated j times, for j up to
    // runLength[c] (1 after a Clear: the byte's own code). Only strings the
    // table has; the walk for long strings keeps them.
    std::uint16_t runCodes[256][kRunCap + 1];
    std::uint16_t runLength[256];

    Tables() {
        for (std::uint32_t c = 0; c < 256; ++c) runCodes[c][1] = static_cast<std::uint16_t>(c);
    }
};

namespace {

using Tables = LzwStripEncoder::Tables;

// One strip's walk: where it is, the table's state, and libtiff's ratio
// check's. The walks below copy what they use into locals and back.
struct Walk {
    Tables& t;
    const std::uint8_t* p;
    const std::uint8_t* const end;
    const std::uint8_t* counted;  // the first byte the ratio counts: the strip's, then the one after a Clear
    std::uint32_t ent = 0, next = kFirstCode;
    std::size_t count = 0;  // codes in t.codes
    std::int64_t checkpoint = kRatioGap, ratio = 0;
    int clearWidth = kMinBits;  // the width the last Clear was written with

    void Clear(int width) {
        std::fill(std::begin(t.slots), std::end(t.slots), kEmpty);
        std::fill(std::begin(t.runLength), std::end(t.runLength), std::uint16_t{1});
        t.codes[count++] = kClearCode;
        clearWidth = width;
        next = kFirstCode;
        ratio = 0;
        counted = p;
    }

    // Where the walks without the ratio check must stop: before the byte at
    // which the bytes counted reach the checkpoint.
    const std::uint8_t* CheckDue() const {
        const std::int64_t left = checkpoint - 1 - (p - counted);
        return left < end - p ? p + std::max<std::int64_t>(left, 0) : end;
    }

    // Finds (ent, c): the slot of its entry, or the empty slot it would go in
    // (with `found` false).
    std::uint32_t Probe(std::uint32_t key, std::uint32_t h, bool& found) const {
        for (;;) {
            const std::uint32_t e = t.slots[h];
            if ((e & kKeyMask) == key) {
                found = true;
                return h;
            }
            if (e == kEmpty) {
                found = false;
                return h;
            }
            h = (h + 1) & (kSlots - 1);
        }
    }

    // A new entry for (ent, c) in slot h; a run of c one byte longer when
    // ent is the longest run of c kept.
    void Insert(std::uint32_t key, std::uint32_t h, std::uint32_t c) {
        t.slots[h] = key | next;
        const std::uint32_t run = t.runLength[c];
        if (run < kRunCap && t.runCodes[c][run] == ent) {
            t.runCodes[c][run + 1] = static_cast<std::uint16_t>(next);
            t.runLength[c] = static_cast<std::uint16_t>(run + 1);
        }
        ++next;
    }

    // From a string that is byte c alone, at p: as far along the run of c
    // that follows as the table's strings of c go, but not past `stop`.
    void JumpRun(std::uint32_t c, const std::uint8_t* stop) {
        const std::uint32_t longest = t.runLength[c];
        if (longest < 2 || p == stop || *p != c) return;
        const std::size_t r = RunOf(p, static_cast<std::uint8_t>(c),
                                    std::min<std::size_t>(static_cast<std::size_t>(stop - p), longest - 1));
        ent = t.runCodes[c][1 + r];
        p += r;
    }

    // One byte with every check of libtiff's walk.
    void Step() {
        const std::uint32_t c = *p++;
        const std::uint32_t key = (ent << 20) | (c << 12);
        bool found = false;
        const std::uint32_t h = Probe(key, ent ^ ByteHash(c), found);
        if (found) {
            ent = t.slots[h] & kCodeMask;
            return;
        }
        t.codes[count++] = static_cast<std::uint16_t>(ent);
        Insert(key, h, c);
        ent = c;
        if (next == kFullCode) {
            Clear(12);
        } else if (next == 512 || next == 1024 || next == 2048) {
            // The width grows here; libtiff checks the ratio at the next code.
        } else if (const std::int64_t incount = p - counted; incount >= checkpoint) {
            checkpoint = incount + kRatioGap;
            const std::int64_t rat = Ratio(incount, clearWidth + CodeBits(next - kFirstCode));
            if (rat <= ratio) {
                Clear(WidthAt(next));
            } else {
                ratio = rat;
            }
        }
    }

    void Branchless(const std::uint8_t* stop);
    // Bytes up to `stop`, predicting that strings go on, and runs jumped.
    void LongMatches(const std::uint8_t* stop) {
        std::uint32_t* const slots = t.slots;
        while (p != stop) {
            const std::uint32_t c = *p++;
            const std::uint32_t key = (ent << 20) | (c << 12);
            std::uint32_t h = ent ^ ByteHash(c);
            std::uint32_t e = slots[h];
            if ((e & kKeyMask) == key) [[likely]] {
                ent = e & kCodeMask;
                continue;
            }
            if (e != kEmpty) {
                bool found = false;
                h = Probe(key, h, found);
                if (found) {
                    ent = slots[h] & kCodeMask;
                    continue;
                }
            }
            t.codes[count++] = static_cast<std::uint16_t>(ent);
            Insert(key, h, c);
            ent = c;
            if (next == kFullCode) [[unlikely]]
                Clear(12);
            JumpRun(c, stop);
        }
    }
};


// The branchless walk of one strip, a byte at a time, so that two strips can
// be walked side by side: their chains of loads are independent, and the
// processor runs one while the other waits.
struct Lane {
    Walk& w;
    std::uint32_t* const slots;
    std::uint16_t* out;  // where the next code goes in the codes buffer
    const std::uint8_t* q;
    std::uint32_t e0, free, h;

    explicit Lane(Walk& walk)
        : w(walk), slots(walk.t.slots), out(walk.t.codes + walk.count), q(walk.p), e0(walk.ent), free(walk.next),
          h(e0 ^ ByteHash(*q)) {}

    // The byte at q; then, when `more`, the next byte's slot. Few registers
    // a lane, so that two fit: the key is made again from the string's code
    // and the byte, the byte read again.
    [[gnu::always_inline]] inline void Byte(bool more) {
        const std::uint32_t c = *q;
        const std::uint32_t key = (e0 << 20) | (c << 12);
        std::uint32_t e = slots[h];
        std::uint32_t differ = (e ^ key) & kKeyMask;
        if (std::min(differ, e ^ kEmpty) != 0) [[unlikely]] {
            do {
                h = (h + 1) & (kSlots - 1);
                e = slots[h];
                differ = (e ^ key) & kKeyMask;
            } while (differ != 0 && e != kEmpty);
        }
        const std::uint32_t miss = differ != 0;
        slots[h] = Select(differ, key | free, e);
        *out = static_cast<std::uint16_t>(e0);
        out += miss;
        free += miss;
        e0 = Select(differ, c, e & kCodeMask);
        ++q;
        if (free == kFullCode) [[unlikely]] {
            Done();
            w.Clear(12);
            free = w.next, out = w.t.codes + w.count;
        }
        if (!more) return;
        const std::uint32_t hash2 = ByteHash(*q);
        h = Select(differ, c ^ hash2, (e & kCodeMask) ^ hash2);
    }

    void Done() {
        w.p = q, w.ent = e0, w.next = free;
        w.count = static_cast<std::size_t>(out - w.t.codes);
    }
};

void Walk::Branchless(const std::uint8_t* stop) {
    Lane lane(*this);
    for (std::ptrdiff_t i = stop - p; i > 1; --i) lane.Byte(true);
    lane.Byte(false);
    lane.Done();
}

// `bytes` bytes of each of two strips, side by side.
void BranchlessPair(Walk& a, Walk& b, std::ptrdiff_t bytes) {
    Lane x(a), y(b);
    for (std::ptrdiff_t i = bytes; i > 1; --i) {
        x.Byte(true);
        y.Byte(true);
    }
    x.Byte(false);
    y.Byte(false);
    x.Done();
    y.Done();
}

}  // namespace

LzwStripEncoder::LzwStripEncoder() : tables_{std::make_unique<Tables>(), std::make_unique<Tables>()} {}
LzwStripEncoder::~LzwStripEncoder() = default;

std::size_t LzwEncodedBound(std::size_t bytes) {
    // At most one code per input byte, a Clear for every 3836 codes (a full
    // table) and three more (the first Clear, the last code's Clear, the
    // EndOfInformation): 12 bits each, well inside 3/2 of a byte each plus
    // two bytes for every 2048 input bytes and 16 for the rest.
    return bytes + bytes / 2 + bytes / 2048 * 2 + 16;
}

namespace {

// One strip on its way: its walk, and its codes packed as the walk finds them.
struct StripCoder {
    Walk walk;
    Packer packer;
    std::uint8_t* const begin;
    std::size_t codes = 0;

    StripCoder(Tables& t, std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
        : walk{t, in.data(), in.data() + in.size(), in.data()}, packer{out.data()}, begin(out.data()) {
        walk.Clear(kMinBits);
        walk.ent = *walk.p++;
    }

    bool Done() const { return walk.p == walk.end; }

    // Where the walks without the ratio check stop next: at the check, or a
    // chunk on (the codes buffer's room).
    const std::uint8_t* Stop() const {
        return std::min(walk.CheckDue(), walk.p + std::min<std::ptrdiff_t>(kChunk, walk.end - walk.p));
    }

    void Pack() {
        packer.Pack(walk.t.codes, walk.count);
        codes += walk.count;
        walk.count = 0;
    }

    // The strip walked to its end, one way.
    void WalkAll(bool longMatches) {
        while (!Done()) {
            const std::uint8_t* stop = Stop();
            if (stop == walk.p) {
                walk.Step();
            } else if (longMatches) {
                walk.LongMatches(stop);
            } else {
                walk.Branchless(stop);
            }
            Pack();
        }
    }

    // The last string's code, the Clear libtiff writes when that code's
    // entry (which the decoder makes) fills the table, EndOfInformation.
    std::size_t Finish() {
        walk.t.codes[walk.count++] = static_cast<std::uint16_t>(walk.ent);
        if (walk.next + 1 == kFullCode) walk.t.codes[walk.count++] = kClearCode;
        Pack();
        packer.Finish();
        return static_cast<std::size_t>(packer.op - begin);
    }
};

std::size_t EncodeEmpty(std::span<std::uint8_t> out) {
    // libtiff writes EndOfInformation alone; TIFF 6.0 starts every strip with
    // a Clear. No strip the writer makes is empty.
    Packer packer{out.data()};
    packer.Put(kClearCode);
    packer.Finish();
    return static_cast<std::size_t>(packer.op - out.data());
}

// Strings of eight bytes and more on average: the next strip's are likely
// long too.
bool LongMatchesFor(std::size_t codes, std::size_t bytes) { return codes * 8 < bytes; }

}  // namespace

bool LzwStripEncoder::UseLongMatches() const {
    return lookup_ == Lookup::LongMatches || (lookup_ == Lookup::Adaptive && longMatches_);
}

std::size_t LzwStripEncoder::Encode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (out.size() < LzwEncodedBound(in.size())) return 0;
    if (in.empty()) return EncodeEmpty(out);
    StripCoder strip(*tables_[0], in, out);
    strip.WalkAll(UseLongMatches());
    const std::size_t bytes = strip.Finish();
    longMatches_ = LongMatchesFor(strip.codes, in.size());
    return bytes;
}

std::pair<std::size_t, std::size_t> LzwStripEncoder::EncodePair(std::span<const std::uint8_t> first,
                                                                 std::span<std::uint8_t> firstOut,
                                                                 std::span<const std::uint8_t> second,
                                                                 std::span<std::uint8_t> secondOut) {
    if (firstOut.size() < LzwEncodedBound(first.size()) || secondOut.size() < LzwEncodedBound(second.size()))
        return {0, 0};
    if (first.empty() || second.empty() || UseLongMatches()) {
        const std::size_t a = Encode(first, firstOut);
        return {a, Encode(second, secondOut)};
    }
    StripCoder a(*tables_[0], first, firstOut), b(*tables_[1], second, secondOut);
    while (!a.Done() && !b.Done()) {
        const std::uint8_t* stopA = a.Stop();
        const std::uint8_t* stopB = b.Stop();
        if (stopA == a.walk.p) {
            a.walk.Step();
            a.Pack();
        } else if (stopB == b.walk.p) {
            b.walk.Step();
            b.Pack();
        } else {
            BranchlessPair(a.walk, b.walk, std::min(stopA - a.walk.p, stopB - b.walk.p));
            a.Pack();
            b.Pack();
        }
    }
    a.WalkAll(false);
    b.WalkAll(false);
    const std::pair<std::size_t, std::size_t> bytes{a.Finish(), b.Finish()};
    longMatches_ = LongMatchesFor(a.codes + b.codes, first.size() + second.size());
    return bytes;
}

bool ApplyHorizontalPredictor(std::uint8_t* rows, std::size_t rowCount, std::size_t rowBytes,
                              unsigned samplesPerPixel, unsigned bitsPerSample) {
    if (samplesPerPixel == 0 || (bitsPerSample != 8 && bitsPerSample != 16)) return false;
    const std::size_t pixelBytes = std::size_t{samplesPerPixel} * (bitsPerSample / 8);
    if (rowBytes % pixelBytes != 0) return false;
    for (std::size_t r = 0; r < rowCount; ++r) {
        std::uint8_t* row = rows + r * rowBytes;
        if (bitsPerSample == 8) {
            DifferenceRow<std::uint8_t>(row, rowBytes, pixelBytes);
        } else {
            DifferenceRow<std::uint16_t>(row, rowBytes, pixelBytes);
        }
    }
    return true;
}

}  // namespace gdiplus::codecs
