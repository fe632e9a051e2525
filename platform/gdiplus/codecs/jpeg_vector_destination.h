#pragma once
// A libjpeg destination that writes straight into a byte vector: the vector
// reserves a guess of the file's size first and is lengthened a piece at a
// time as the compressor fills it (so only the pages written are touched,
// which on a virtual machine cost a page fault each), growing past the guess
// as vectors do, and is cut to what was written at the end. No buffer of the
// library's own is grown and then copied.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace gdiplus::codecs {

class JpegVectorDestination {
public:
    // Installs this destination on `info`; it must outlive the compression.
    void Install(jpeg_compress_struct& info) {
        manager_.init_destination = Start;
        manager_.empty_output_buffer = Grow;
        manager_.term_destination = End;
        info.dest = &manager_;
    }

    // Where the next compression writes (replacing what `out` held), and how
    // many bytes to expect.
    void WriteInto(std::vector<std::uint8_t>& out, std::size_t guess) {
        out_ = &out;
        guess_ = guess;
    }

    // Whether the last failure was the vector's growth.
    bool outOfMemory() const { return outOfMemory_; }

private:
    // What the vector is lengthened by when the compressor has filled it.
    static constexpr std::size_t kPiece = std::size_t{64} << 10;

    static JpegVectorDestination& Of(j_compress_ptr info) { return *reinterpret_cast<JpegVectorDestination*>(info->dest); }

    // libjpeg is C: an allocation failure becomes its out-of-memory error (a
    // long jump) once the exception has ended, never an exception through it.
    void Lengthen(j_compress_ptr info) {
        const std::size_t used = out_->size();
        bool resized = false;
        try {
            if (used == 0) out_->reserve(guess_);
            out_->resize(used + kPiece);
            resized = true;
        } catch (...) {
        }
        if (!resized) {
            outOfMemory_ = true;
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 10);
        }
        manager_.next_output_byte = out_->data() + used;
        manager_.free_in_buffer = out_->size() - used;
    }

    static void Start(j_compress_ptr info) {
        JpegVectorDestination& d = Of(info);
        d.outOfMemory_ = false;
        d.out_->clear();
        d.Lengthen(info);
    }

    // Called when the vector is full: all of it has been written.
    static boolean Grow(j_compress_ptr info) {
        Of(info).Lengthen(info);
        return TRUE;
    }

    static void End(j_compress_ptr info) {
        JpegVectorDestination& d = Of(info);
        d.out_->resize(d.out_->size() - d.manager_.free_in_buffer);
    }

    jpeg_destination_mgr manager_{};  // first, so that info->dest is this object
    std::vector<std::uint8_t>* out_ = nullptr;
    std::size_t guess_ = 0;
    bool outOfMemory_ = false;
};
static_assert(std::is_standard_layout_v<JpegVectorDestination>);

}  // namespace gdiplus::codecs
