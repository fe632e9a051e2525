/*
 * Wraps C stdio streams for the image library. StreamIo hands the library read, write, seek and
 * tell callbacks over a FILE*. InputFile opens a regular file read-only and is rewound before each
 * use. OutputFile writes into the writer's temporary file, which takes the target's place only
 * when Commit succeeds. Writes, seeks and closes run with the host's file-size signal held, so an
 * over-large file fails like a full disk.
 */
#include "plugins/mvimgplug/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/files/file_size_signal.h"

namespace mvimgplug {

namespace {

std::FILE* StreamOf(fi_handle handle) { return static_cast<std::FILE*>(handle); }

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return static_cast<unsigned>(std::fread(buffer, size, count, StreamOf(handle)));
}

// A write (and a seek, which writes what the stream holds) past the host's
// file-size limit fails as on a full disk (file_size_signal.h).
unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    const files::FileSizeSignalHeld fileSizeLimit;
    return static_cast<unsigned>(std::fwrite(buffer, size, count, StreamOf(handle)));
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
    const files::FileSizeSignalHeld fileSizeLimit;
    return std::fseek(StreamOf(handle), offset, origin);
}

long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(StreamOf(handle)); }


}  // namespace

FreeImageIO* StreamIo() {
    // One static table serves every call; the callbacks only cast the handle to FILE*.
    static FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
    return &io;
}

std::shared_ptr<InputFile> InputFile::Open(const std::string& path) {
    if (path.empty()) return nullptr;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) return nullptr;
    struct stat info {};
    // Directories and other non-regular files are closed and refused, so no probe or decoder reads
    // them.
    if (::fstat(::fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return std::shared_ptr<InputFile>(new InputFile(stream));
}

InputFile::~InputFile() { std::fclose(stream_); }

uint64_t InputFile::Size() {
    struct stat info {};
    // A failed fstat or a zero size gives 0, which ProbeFileType treats as no image.
    return ::fstat(::fileno(stream_), &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

fi_handle InputFile::Rewound() {
    // rewind also clears the stream's error and end-of-file flags, so the next probe or decode
    // starts clean.
    std::rewind(stream_);
    return stream_;
}

OutputFile::~OutputFile() {
    // fclose flushes buffered bytes, so it too runs with the signal held.
    const files::FileSizeSignalHeld fileSizeLimit;
    if (stream_ != nullptr) std::fclose(stream_);
}

bool OutputFile::Open(const std::string& path) {
    if (path.empty() || stream_ != nullptr) return false;
    // A non-zero result from the writer's open is taken as failure.
    if (writer_.open(path, files::kCallersFile)) return false;
    stream_ = std::fopen(writer_.temporaryPath().c_str(), "wb");
    if (stream_ != nullptr) return true;
    writer_.discard();
    return false;
}

bool OutputFile::Write(std::span<const uint8_t> bytes) {
    const files::FileSizeSignalHeld fileSizeLimit;
    return stream_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
}

bool OutputFile::Commit() {
    if (stream_ == nullptr) return false;
    const files::FileSizeSignalHeld fileSizeLimit;
    const bool written = std::fflush(stream_) == 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    // A false result from commitWrittenByName is success here; a failed flush, close or commit
    // discards the temporary file instead.
    if (written && closed && !writer_.commitWrittenByName(true)) return true;
    writer_.discard();
    return false;
}

}  // namespace mvimgplug
