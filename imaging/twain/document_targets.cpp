// Which file each of the control's documents written page by page will be:
// two of them on one file would leave only the one finished last, each stop
// answering success.
#include <system_error>

#include "imaging/engine/file_target.h"
#include "imaging/twain/pdf_sessions.h"
#include "imaging/twain/twain_control.h"

namespace scanvelt {
namespace {

namespace fs = std::filesystem;

// The same file however the two paths name it: through links when it exists,
// through "." and ".." and the folders' links when it does not yet.
bool SameFileTarget(const std::string& a, const std::string& b) {
    const std::optional<fs::path> first = FileTargetOf(a);
    const std::optional<fs::path> second = FileTargetOf(b);
    if (!first || !second) return false;
    std::error_code error;
    if (fs::equivalent(*first, *second, error)) return true;
    std::error_code firstError, secondError;
    const fs::path firstPlace = fs::weakly_canonical(fs::absolute(*first, firstError), firstError);
    const fs::path secondPlace = fs::weakly_canonical(fs::absolute(*second, secondError), secondError);
    return !firstError && !secondError && firstPlace == secondPlace;
}

}  // namespace

bool TwainControl::TargetHeldByOtherDocument(const std::string& path, PagedDocument starting) const {
    std::vector<std::string> held;
    if (starting != PagedDocument::MultiPageTiff && openMultiPageTiff_ != 0) held.push_back(openMultiPageTiffPath_);
    if (pdfSessions_ != nullptr) {
        if (starting != PagedDocument::ScanPdf && pdfSessions_->Scan.IsOpen())
            held.push_back(pdfSessions_->Scan.Writer->PdfGetPath());
        if (starting != PagedDocument::OcrPdf && pdfSessions_->Ocr.IsOpen())
            held.push_back(pdfSessions_->Ocr.Writer->PdfGetPath());
    }
    for (const std::string& other : held)
        if (SameFileTarget(path, other)) return true;
    return false;
}

}  // namespace scanvelt
