/*
 * Writes a PDF file object by object into an atomically replaced file, keeping the byte position
 * where each object number began so that a cross-reference table and trailer can be written at the
 * end. Output gathers in a buffer that is flushed in blocks. The first write or commit error is
 * kept in status_, and later writes are still counted but not sent. Calls run Open, then
 * BeginObject or ReserveObjectNumber with the writes, then WriteCrossReferenceAndTrailer, then
 * Commit; every writing call does nothing until Open has succeeded.
 */
#include "imaging/output/pdf_object_writer.h"

#include <cstdio>

namespace scanvelt {
namespace {

// Bytes collected before they go to the file: one system call per block, not per line.
constexpr size_t kFlushThreshold = 1 << 18;

// Cross-reference offsets are always ten digits, zero-padded: 1234 becomes "0000001234".
std::string Offset10(uint64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%010llu", static_cast<unsigned long long>(offset));
    return text;
}

int32_t NextFileNumber() {
    // Like the file numbers a program hands out: small, never 0.
    static thread_local int32_t next = 0;
    // Cycles 1, 2, ..., 511 and back to 1, separately on each thread.
    next = next % 511 + 1;
    return next;
}

}  // namespace

MorvalenStatus PdfObjectWriter::Open(const std::filesystem::path& path) {
    // Any file left from an earlier Open is dropped uncommitted before a new one starts; if the
    // new file fails to open, the writer stays closed.
    Discard();
    auto file = std::make_unique<gdiplus::AtomicFileWriter>();
    const gdiplus::Status status = file->Open(path, files::kCallersFile);
    if (status != gdiplus::Ok) return static_cast<MorvalenStatus>(status);
    file_ = std::move(file);
    open_ = true;
    highest_ = 0;
    offsets_.clear();
    fileNumber_ = NextFileNumber();
    buffer_.clear();
    flushed_ = 0;
    status_ = OK;
    return OK;
}

void PdfObjectWriter::Fail(MorvalenStatus status) {
    // Only the first failure is kept, so later ones cannot hide its cause.
    if (status_ == OK) status_ = status;
}

void PdfObjectWriter::Flush() {
    if (buffer_.empty()) return;
    if (status_ == OK) {
        const gdiplus::Status status =
            file_->Write({reinterpret_cast<const uint8_t*>(buffer_.data()), buffer_.size()});
        if (status != gdiplus::Ok) Fail(static_cast<MorvalenStatus>(status));
    }
    // flushed_ grows even when the bytes were not written after a failure, so positions taken
    // later stay consistent with the stream as buffered.
    flushed_ += buffer_.size();
    buffer_.clear();
}

void PdfObjectWriter::Write(std::string_view bytes) {
    if (!open_) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushThreshold) Flush();
}

void PdfObjectWriter::Write(std::span<const uint8_t> bytes) {
    Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void PdfObjectWriter::WriteLine(std::string_view text) {
    if (!open_) return;
    Write(text);
    Write(std::string_view("\r\n"));
}

void PdfObjectWriter::WriteBytesLine(std::span<const uint8_t> bytes) {
    if (!open_) return;
    Write(bytes);
    Write(std::string_view("\r\n"));
}

int32_t PdfObjectWriter::BeginObject(int32_t number) {
    if (!open_) return 0;
    // Number 0 asks for the next free number, highest_ + 1. An explicit number may also fill a
    // reserved one or skip ahead, and any gap is marked -1 (free) by the resize below.
    if (number == 0) number = highest_ + 1;
    if (number > kMaxObjectNumber || number < 1) {
        Fail(ValueOverflow);
        return 0;
    }
    if (number > highest_) highest_ = number;
    if (offsets_.size() < static_cast<size_t>(highest_)) offsets_.resize(static_cast<size_t>(highest_), -1);
    offsets_[static_cast<size_t>(number - 1)] = static_cast<int64_t>(Position());
    WriteLine(std::to_string(number) + " 0 obj");
    return number;
}

int32_t PdfObjectWriter::ReserveObjectNumber() {
    if (!open_) return 0;
    if (highest_ + 1 > kMaxObjectNumber) {
        Fail(ValueOverflow);
        return 0;
    }
    return ++highest_;
}

void PdfObjectWriter::WriteCrossReferenceAndTrailer(std::string_view trailerDictionary) {
    if (!open_) return;
    // startxref must point at the "xref" keyword, so the position is taken before the table is
    // written.
    const uint64_t start = Position();
    if (offsets_.size() < static_cast<size_t>(highest_)) offsets_.resize(static_cast<size_t>(highest_), -1);
    // Entry 0 heads the free list, and each entry is exactly 20 bytes, which the reserve counts
    // on; with highest_ 3 the subsection line reads "0 4".
    std::string table = "xref\r\n0 " + std::to_string(highest_ + 1) + "\r\n0000000000 65535 f\r\n";
    table.reserve(table.size() + offsets_.size() * 20);
    for (int32_t n = 0; n < highest_; ++n) {
        const int64_t offset = offsets_[static_cast<size_t>(n)];
        // A number handed out but never written stays free rather than
        // pointing at the start of the file.
        table += offset < 0 ? "0000000000 65535 f\r\n" : Offset10(static_cast<uint64_t>(offset)) + " 00000 n\r\n";
    }
    Write(table);
    WriteLine("trailer");
    WriteLine(trailerDictionary);
    WriteLine("startxref");
    WriteLine(std::to_string(start));
    WriteLine("%%EOF");
}

MorvalenStatus PdfObjectWriter::Commit() {
    if (!open_) return status_;
    Flush();
    if (status_ == OK) {
        const gdiplus::Status status = file_->Commit();
        if (status != gdiplus::Ok) Fail(static_cast<MorvalenStatus>(status));
    }
    // Discard clears the file and the buffer but not status_, so the result stays readable after
    // the writer has closed.
    const MorvalenStatus result = status_;
    Discard();
    status_ = result;
    return result;
}

void PdfObjectWriter::Discard() {
    // A writer that was not committed removes its temporary file.
    file_.reset();
    open_ = false;
    buffer_.clear();
}

}  // namespace scanvelt
