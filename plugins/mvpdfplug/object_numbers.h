#pragma once
// poppler sizes its cross-reference table by the largest object number a file
// names ("N G obj", "/Size N"), even a damaged file's: a few bytes can claim a
// billion objects and make it allocate gigabytes. The plug-in refuses such a
// file before poppler reads it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mvpdfplug {

// The largest object number a file names, read in pieces of any size: what
// LargestObjectNumber finds in the bytes fed one after the other, without
// holding them.
class ObjectNumberScanner {
public:
    void Feed(std::string_view bytes);
    uint64_t Largest() const;
    uint64_t BytesSeen() const { return seen_; }

private:
    void EndSize();

    uint64_t largest_ = 0;
    uint64_t seen_ = 0;
    // The run of digits being read, and the number before it when only white
    // space lies between them.
    bool inRun_ = false;
    uint64_t run_ = 0;
    std::optional<uint64_t> runAfter_;
    // The last run of digits read, the number before it (as above), and
    // whether only white space followed it since.
    uint64_t last_ = 0;
    std::optional<uint64_t> lastAfter_;
    bool lastBare_ = false;
    // How much of "obj" was just read, and the object number it would close.
    size_t objMatched_ = 0;
    std::optional<uint64_t> candidate_;
    // How much of "/Size" was just read, and the number after it.
    size_t sizeMatched_ = 0;
    bool readingSize_ = false;
    bool sizeDigits_ = false;
    uint64_t size_ = 0;
};

// The largest object number `pdf` names, 0 when it names none.
uint64_t LargestObjectNumber(std::string_view pdf);

// Whether the file at `path` names no more objects than a file of its size can
// hold (with a generous allowance for sparse numbering); false when it cannot
// be read, and for a file whose first kilobyte holds no PDF header, read no
// further. The file is read in pieces, never held whole.
bool ObjectNumbersWithinReason(const std::string& path);
// The same for the open descriptor `file`, read from its start at offsets of
// its own (its position is left as it was).
bool ObjectNumbersWithinReason(int file);

}  // namespace mvpdfplug
