#pragma once
// The files that documents written page by page (scan-to-PDF, searchable PDF,
// multi-page TIFF) are being written to, by every control of the process. A
// file has one writer: two documents on one file would each answer success
// and leave only the one finished last, and a one-page save onto such a file
// would be replaced by the document at its stop. Files are compared as files
// (the same file through links, "." and "..", or the same inode), not as the
// texts that name them.
#include <cstdint>
#include <string>

namespace scanvelt {

// A document's claim on its file, from its start to its end; empty when the
// claim was refused. Dropping it frees the file.
class DocumentTargetHold {
public:
    DocumentTargetHold() = default;
    DocumentTargetHold(DocumentTargetHold&& other) noexcept;
    DocumentTargetHold& operator=(DocumentTargetHold&& other) noexcept;
    DocumentTargetHold(const DocumentTargetHold&) = delete;
    DocumentTargetHold& operator=(const DocumentTargetHold&) = delete;
    ~DocumentTargetHold();

    // Claims the file `path` names (a Windows or Linux path) for a document,
    // unless another open document of the process holds it; `replaced` is
    // the claim of a document the new one finishes before it starts (a second
    // start of the same document), which does not count.
    static DocumentTargetHold Take(const std::string& path, const DocumentTargetHold* replaced = nullptr);

    explicit operator bool() const { return id_ != 0; }

private:
    void release();
    uint64_t id_ = 0;
};

// Whether an open document of the process holds the file `path` names.
bool DocumentTargetHeld(const std::string& path);

}  // namespace scanvelt
