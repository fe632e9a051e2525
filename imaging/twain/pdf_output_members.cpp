/*
 * Writes the control's PDFs: one-page documents of the current image, plain, encrypted or PDF/A,
 * and the scan-to-PDF session that adds one image per call. Both kinds build writers through
 * MakeControlWriter and open them with OpenControlDocument, which the searchable documents use as
 * well. The session is the control's PdfSessions Scan entry and holds its target file while open.
 * A start takes the hold and finishes any open document, adds need an open session, and the stop
 * finishes it with the last status. One-page saves are refused on any file an open document holds.
 */
#include "imaging/twain/pdf_output_members.h"

#include "imaging/engine/image_queries.h"
#include "imaging/output/pdf_security.h"
#include "imaging/twain/file_output_members.h"
#include "imaging/twain/pdf_sessions.h"
#include "imaging/twain/twain_control.h"
#include "platform/win/message_box.h"

namespace scanvelt {
namespace {

// A page's size in points.
struct PageSize {
    float Width = 0;
    float Height = 0;
};

// The page of a one-page document: the image at its own resolution, in
// points. False when the image has no usable resolution (or is unknown).
bool OnePageSize(int32_t image, PageSize& page) {
    int32_t width = 0, height = 0;
    float dpiX = 0, dpiY = 0;
    GetImageWidth(image, width);
    GetImageHeight(image, height);
    GetImageHorizontalResolution(image, dpiX);
    GetImageVerticalResolution(image, dpiY);
    // The negated comparison rejects a NaN resolution as well as zero and negative ones.
    if (!(dpiX > 0) || !(dpiY > 0)) return false;
    // 1700 by 2200 pixels at 200 dpi give 8.5 by 11 inches, so 612 by 792 points.
    page.Width = static_cast<float>(width / static_cast<double>(dpiX) * 72);
    page.Height = static_cast<float>(height / static_cast<double>(dpiY) * 72);
    return true;
}

// Writes `image` as the only page of a new document, image 1 drawn across a page of its own size;
// each failure stores its status and answers false, while success leaves the last status alone.
bool SaveOnePageOf(TwainControl& control, int32_t image, const PdfDocumentRequest& request, bool pdfA) {
    PageSize page;
    if (!OnePageSize(image, page)) {
        control.setLastStatus(PdfErrorAddingImage);
        return false;
    }
    std::unique_ptr<cPDF> writer = MakeControlWriter(control, pdfA);
    if (const MorvalenStatus opened = OpenControlDocument(*writer, request); opened != OK) {
        control.setLastStatus(opened);
        return false;
    }
    writer->SetPaperHeight(page.Height);
    writer->SetPaperWidth(page.Width);
    if (writer->PdfAddImage(image, kPdfImageFromImageId) < 1) {
        // The writer goes unfinished, and with it its temporary file: a
        // document without its page is not left behind.
        control.setLastStatus(PdfErrorAddingImage);
        return false;
    }
    writer->BeginPage();
    writer->DrawImg(1, 0, 0, page.Width, page.Height);
    writer->EndPage();
    const MorvalenStatus closed = writer->ClosePdfFile();
    if (closed != OK) {
        control.setLastStatus(closed);
        return false;
    }
    return true;
}

// No current image answers false with the last status unchanged, and a held path stores
// WrongState, both before any file is touched. The lambda always answers OK, so only a failure of
// SaveCurrentOrItsCopy itself replaces the writer's status.
bool SaveOnePage(TwainControl& control, const PdfDocumentRequest& request, bool pdfA) {
    if (control.currentImage() == 0) return false;
    if (RefusedAsHeldTarget(control, request.FilePath)) return false;
    bool saved = false;
    const MorvalenStatus copied = SaveCurrentOrItsCopy(control, [&](int32_t image) {
        saved = SaveOnePageOf(control, image, request, pdfA);
        return OK;
    });
    if (copied != OK) control.setLastStatus(copied);
    return saved;
}

}  // namespace

bool RefusedAsHeldTarget(TwainControl& control, const std::string& path) {
    // Only checks the path; no hold is taken for the one-page document.
    if (!DocumentTargetHeld(path)) return false;
    control.setLastStatus(WrongState);
    return true;
}

MorvalenStatus OpenControlDocument(cPDF& writer, const PdfDocumentRequest& r) {
    // Any encryption value other than these three is refused before the writer touches the file.
    if (r.Encryption != kPdfEncryptionNone && r.Encryption != kPdfEncryption40BitRC4 &&
        r.Encryption != kPdfEncryption128BitRC4)
        return InvalidParameter;
    // The writer answers only success or failure, so every failure to open reads as
    // CanNotCreateFile.
    return writer.NewPdf(r.FilePath, r.Title, r.Author, r.Creator, r.Keywords, r.Subject, r.Encryption, r.Rights,
                         r.UserPassword, r.OwnerPassword)
               ? OK
               : CanNotCreateFile;
}

PdfDocumentRequest ShortFormRequest(const std::string& filePath, const std::string& title, const std::string& creator,
                                    const std::string& author) {
    // Subject, keywords, encryption, rights and passwords keep the request's defaults.
    PdfDocumentRequest request;
    request.FilePath = filePath;
    request.Title = title;
    request.Author = author;
    request.Creator = creator;
    return request;
}

std::unique_ptr<cPDF> MakeControlWriter(const TwainControl& control, bool pdfA) {
    PdfWriterServices services;
    // The writer's messages appear as message boxes with only an OK button.
    services.ShowMessage = [](const std::string& text) {
        win::ShowMessageBox({0, text, "Scanvelt", win::MB_OK});
    };
    auto writer = std::make_unique<cPDF>(std::move(services));
    // Orientation 0 is portrait. Quality and compression are read from the control once, when the
    // writer is made.
    writer->SetOrientation(0);
    writer->SetJpegQuality(control.pdfJpegQuality());
    writer->SetCompressLevel(control.pdfCompressLevel());
    if (pdfA) writer->SetPdfA(true);
    return writer;
}

bool SaveAsPDFEx(TwainControl& control, const PdfDocumentRequest& request) {
    return SaveOnePage(control, request, false);
}

bool SaveAsPDFAEx(TwainControl& control, const PdfDocumentRequest& request) {
    // A copy with encryption, rights and passwords reset, since PDF/A documents are not encrypted;
    // the caller's request is left as it was.
    PdfDocumentRequest plain = request;
    plain.Encryption = kPdfEncryptionNone;
    plain.Rights = -1;
    plain.UserPassword.clear();
    plain.OwnerPassword.clear();
    return SaveOnePage(control, plain, true);
}

bool SaveAsPDF(TwainControl& control, const std::string& filePath, const std::string& title,
               const std::string& creator, const std::string& author, const std::string& /*producer*/) {
    return SaveAsPDFEx(control, ShortFormRequest(filePath, title, creator, author));
}

bool SaveAsPDFA(TwainControl& control, const std::string& filePath, const std::string& title,
                const std::string& creator, const std::string& author, const std::string& /*producer*/) {
    return SaveAsPDFAEx(control, ShortFormRequest(filePath, title, creator, author));
}

int32_t PdfCreateRights(bool canPrint, bool canModify, bool canCopy, bool canAddNotes, bool canFillFields,
                        bool canCopyAccess, bool canAssemble, bool canPrintFull) {
    // Rights start at view-only and each true flag adds its value, so all false yields
    // kPdfRightCanView alone.
    int32_t rights = kPdfRightCanView;
    if (canPrint) rights += kPdfRightCanPrint;
    if (canCopy) rights += kPdfRightCanCopy;
    if (canModify) rights += kPdfRightCanModify;
    if (canAddNotes) rights += kPdfRightCanAddNotes;
    if (canFillFields) rights += kPdfRightCanFillFields;
    if (canCopyAccess) rights += kPdfRightCanCopyAccess;
    if (canAssemble) rights += kPdfRightCanAssemble;
    if (canPrintFull) rights += kPdfRightCanPrintFull;
    return rights;
}

MorvalenStatus TwainPdfStartEx(TwainControl& control, const PdfDocumentRequest& request) {
    PdfSession& session = control.pdfSessions().Scan;
    // A file another open document writes is refused as a file that cannot
    // be created; the other document goes on.
    DocumentTargetHold target = DocumentTargetHold::Take(request.FilePath, &session.Target);
    // The hold is taken before any open document is finished, so a refused start leaves that
    // document writing; passing the session's own hold lets a start on its own file through.
    if (!target) {
        control.setLastStatus(CanNotCreateFile);
        return CanNotCreateFile;
    }
    // A document still open is finished, not left behind with an open writer.
    if (session.IsOpen()) FinishPdfSession(session, control.GetStat());
    // Clearing the session after the finish drops the old writer and its hold before the new
    // writer is made.
    session = {};
    // The session always asks for PDF/A; the writer gives it up for encryption.
    session.Writer = MakeControlWriter(control, true);
    const MorvalenStatus status = OpenControlDocument(*session.Writer, request);
    control.setLastStatus(status);
    if (status == OK) {
        session.OpenMarker = session.Writer->PdfGetNativePdf();
        // The session keeps the hold only once the document is open; a failed start leaves it
        // closed with no writer.
        session.Target = std::move(target);
    } else {
        session = {};
    }
    return status;
}

MorvalenStatus TwainPdfStart(TwainControl& control, const std::string& filePath, const std::string& title,
                             const std::string& creator, const std::string& author, const std::string& /*producer*/) {
    return TwainPdfStartEx(control, ShortFormRequest(filePath, title, creator, author));
}

MorvalenStatus TwainAddMorvalenImageToPdf(TwainControl& control, int32_t imageId) {
    if (imageId == 0) {
        control.setLastStatus(InvalidParameter);
        return InvalidParameter;
    }
    PdfSession& session = control.pdfSessions().Scan;
    if (!session.IsOpen()) {
        control.setLastStatus(TwainPdfMustBeCreatedFirst);
        return TwainPdfMustBeCreatedFirst;
    }
    const int32_t image = session.Writer->PdfAddImage(imageId, kPdfImageFromImageId);
    // AcceptPdfPage judges the writer's answer, and its verdict is both stored and returned.
    const MorvalenStatus status = AcceptPdfPage(session, image);
    control.setLastStatus(status);
    return status;
}

MorvalenStatus TwainPdfStop(TwainControl& control) {
    PdfSession& session = control.pdfSessions().Scan;
    if (!session.IsOpen()) {
        control.setLastStatus(TwainPdfMustBeCreatedFirst);
        return TwainPdfMustBeCreatedFirst;
    }
    // The last status goes to the finish, whose result then replaces it.
    const MorvalenStatus status = FinishPdfSession(session, control.GetStat());
    control.setLastStatus(status);
    return status;
}

}  // namespace scanvelt
