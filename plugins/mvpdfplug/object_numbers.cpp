#include "plugins/mvpdfplug/object_numbers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mvpdfplug {
namespace {

// Two million objects: a cross-reference table of some tens of megabytes.
constexpr uint64_t kObjectAllowance = 2'000'000;
constexpr uint64_t kCap = uint64_t{1} << 40;  // numbers beyond this count as huge

// A file whose first kHeaderWindow bytes hold no "%PDF-" is no PDF (readers
// look for the header there, after any bytes a mail or a web server put first).
constexpr size_t kHeaderWindow = 1024;
constexpr size_t kChunkBytes = size_t{64} << 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

}  // namespace

void ObjectNumberScanner::Feed(std::string_view bytes) {
    static constexpr std::string_view kObj = "obj", kSize = "/Size";
    for (const char c : bytes) {
        ++seen_;
        // "<number> <generation> obj": the run of digits before the last
        // one, when only white space lies between them and after the last.
        if (isDigit(c)) {
            if (!inRun_) {
                inRun_ = true;
                run_ = 0;
                runAfter_ = lastBare_ ? std::optional<uint64_t>(last_) : std::nullopt;
            }
            run_ = std::min(kCap, run_ * 10 + static_cast<uint64_t>(c - '0'));
            objMatched_ = 0;
        } else {
            if (inRun_) {
                inRun_ = false;
                last_ = run_;
                lastAfter_ = runAfter_;
                lastBare_ = true;
            }
            if (objMatched_ > 0 && c != kObj[objMatched_]) objMatched_ = 0;
            if (objMatched_ == 0 && c == kObj[0]) {
                candidate_ = lastBare_ ? lastAfter_ : std::nullopt;
                objMatched_ = 1;
            } else if (objMatched_ > 0 && ++objMatched_ == kObj.size()) {
                if (candidate_) largest_ = std::max(largest_, *candidate_);
                objMatched_ = 0;
            }
            if (!isSpace(c)) lastBare_ = false;
        }
        // "/Size <number>".
        if (readingSize_) {
            if (isDigit(c)) {
                size_ = std::min(kCap, size_ * 10 + static_cast<uint64_t>(c - '0'));
                sizeDigits_ = true;
                continue;
            }
            if (isSpace(c) && !sizeDigits_) continue;
            EndSize();
        }
        sizeMatched_ = c == kSize[sizeMatched_] ? sizeMatched_ + 1 : (c == kSize[0] ? 1 : 0);
        if (sizeMatched_ == kSize.size()) {
            sizeMatched_ = 0;
            readingSize_ = true;
            size_ = 0;
            sizeDigits_ = false;
        }
    }
}

void ObjectNumberScanner::EndSize() {
    if (sizeDigits_) largest_ = std::max(largest_, size_);
    readingSize_ = false;
}

uint64_t ObjectNumberScanner::Largest() const {
    return readingSize_ && sizeDigits_ ? std::max(largest_, size_) : largest_;
}

uint64_t LargestObjectNumber(std::string_view pdf) {
    ObjectNumberScanner scanner;
    scanner.Feed(pdf);
    return scanner.Largest();
}

namespace {

// Up to `size` bytes of the file from `offset`; 0 at its end, -1 when it cannot be read.
ssize_t readAt(int file, char* data, size_t size, off_t offset) {
    for (;;) {
        const ssize_t read = ::pread(file, data, size, offset);
        if (read >= 0 || errno != EINTR) return read;
    }
}

}  // namespace

bool ObjectNumbersWithinReason(int file) {
    // The header first: a file that does not start as a PDF is not read on.
    std::string chunk(kHeaderWindow, '\0');
    ssize_t read = readAt(file, chunk.data(), chunk.size(), 0);
    if (read < 0) return false;
    chunk.resize(static_cast<size_t>(read));
    if (chunk.find("%PDF-") == std::string::npos) return false;
    ObjectNumberScanner scanner;
    scanner.Feed(chunk);
    off_t offset = read;
    chunk.resize(kChunkBytes);
    while ((read = readAt(file, chunk.data(), chunk.size(), offset)) > 0) {
        scanner.Feed(std::string_view(chunk.data(), static_cast<size_t>(read)));
        offset += read;
    }
    if (read < 0) return false;
    return scanner.Largest() <= kObjectAllowance + scanner.BytesSeen() / 8;
}

bool ObjectNumbersWithinReason(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool within = ObjectNumbersWithinReason(file);
    ::close(file);
    return within;
}

}  // namespace mvpdfplug
