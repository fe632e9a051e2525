/*
 * Writes searchable PDFs, where images carry an invisible text layer from recognition. A document
 * is either a one-page copy of the current image or a session that takes page after page. The
 * session is the control's PdfSessions Ocr entry; OcrPages keeps each added page's recognised
 * characters at its writer image number minus one. A start clears OcrPages, each add fills one
 * entry, and the stop lays them over the pages as it finishes, then clears them. An add or stop
 * without an open session answers TwainPdfMustBeCreatedFirst.
 */
#include "imaging/twain/pdf_ocr_members.h"

#include "imaging/engine/image_queries.h"
#include "imaging/engine/ocr_plugin.h"
#include "imaging/output/pdf_ocr_layer.h"
#include "imaging/twain/file_output_members.h"
#include "imaging/twain/pdf_sessions.h"
#include "imaging/twain/twain_control.h"

namespace scanvelt {
namespace {

constexpr const char* kLayerFontName = "Courier New";
constexpr int16_t kInvisibleText = 3;

// The one-page searchable document of `image`; the recognised text.
std::string SaveOcrPageOf(TwainControl& control, int32_t image, const OcrRequest& ocr,
                          const PdfDocumentRequest& request) {
    control.setLastStatus(OK);
    int32_t width = 0, height = 0;
    float dpiX = 0, dpiY = 0;
    GetImageWidth(image, width);
    GetImageHeight(image, height);
    GetImageHorizontalResolution(image, dpiX);
    GetImageVerticalResolution(image, dpiY);
    // An image without a resolution has no page size.
    if (!(dpiX > 0) || !(dpiY > 0)) {
        control.setLastStatus(PdfErrorAddingImage);
        return {};
    }
    // Pixels over dots per inch give inches, times 72 points: 2550 by 3300 pixels at 300 dpi make
    // a 612 by 792 point page.
    const auto pageWidth = static_cast<float>(width / static_cast<double>(dpiX) * 72);
    const auto pageHeight = static_cast<float>(height / static_cast<double>(dpiY) * 72);

    std::unique_ptr<cPDF> writer = MakeControlWriter(control, true);
    if (const MorvalenStatus opened = OpenControlDocument(*writer, request); opened != OK) {
        control.setLastStatus(opened);
        return {};
    }
    writer->SetPaperHeight(pageHeight);
    writer->SetPaperWidth(pageWidth);
    writer->LoadFont(kLayerFontName, false, false);
    if (writer->PdfAddImage(image, kPdfImageFromImageId) < 1) {
        // The unfinished writer takes its temporary file with it.
        control.setLastStatus(PdfErrorAddingImage);
        return {};
    }
    std::vector<OcrChar> chars;
    // The whole image is recognised and its result becomes the last status, but a failure does not
    // stop the page: it is still written and its text returned.
    const MorvalenStatus recognised =
        OcrImage(image, 0, 0, width, height, ocr.Dictionary, ocr.DictionaryPath, ocr.WhiteList, chars);
    control.setLastStatus(recognised);

    writer->BeginPage();
    // Mode 3 draws text invisibly, so the page shows only the image while its characters stay
    // searchable.
    writer->SetTextMode(kInvisibleText);
    // Image 1 is the only image this writer holds, drawn over the whole page.
    writer->DrawImg(1, 0, 0, pageWidth, pageHeight);
    std::string text = DrawOcrTextToPdf(chars, static_cast<int32_t>(chars.size()), *writer, 1);
    writer->EndPage();
    // A failed close replaces the recognition status and the text is dropped.
    const MorvalenStatus closed = writer->ClosePdfFile();
    if (closed != OK) {
        control.setLastStatus(closed);
        return {};
    }
    return text;
}

}  // namespace

std::string SaveAsPDFOCREx(TwainControl& control, const OcrRequest& ocr, const PdfDocumentRequest& request) {
    if (control.currentImage() == 0) {
        control.setLastStatus(InvalidParameter);
        return {};
    }
    if (RefusedAsHeldTarget(control, request.FilePath)) return {};
    std::string text;
    // The lambda always answers OK so the page's own outcome stays in the last status; only a
    // failure of SaveCurrentOrItsCopy itself overrides it.
    const MorvalenStatus copied = SaveCurrentOrItsCopy(control, [&](int32_t image) {
        text = SaveOcrPageOf(control, image, ocr, request);
        return OK;
    });
    if (copied != OK) control.setLastStatus(copied);
    return text;
}

std::string SaveAsPDFOCR(TwainControl& control, const std::string& filePath, const OcrRequest& ocr,
                         const std::string& title, const std::string& creator, const std::string& author,
                         const std::string& /*producer*/) {
    return SaveAsPDFOCREx(control, ocr, ShortFormRequest(filePath, title, creator, author));
}

MorvalenStatus TwainPdfOCRStartEx(TwainControl& control, const PdfDocumentRequest& request) {
    PdfSessions& sessions = control.pdfSessions();
    PdfSession& session = sessions.Ocr;
    // A file another open document writes is refused as a file that cannot
    // be created; the other document goes on.
    DocumentTargetHold target = DocumentTargetHold::Take(request.FilePath, &session.Target);
    // The hold is taken before the open document is finished, so a refused start leaves that
    // document writing; passing the session's own hold lets a start on its own file through.
    if (!target) {
        control.setLastStatus(CanNotCreateFile);
        return CanNotCreateFile;
    }
    // The open document is finished with its text overlay before its pages are cleared.
    if (session.IsOpen()) FinishPdfSession(session, control.GetStat(), OcrPageOverlay(sessions));
    session = {};
    sessions.OcrPages.clear();
    session.Writer = MakeControlWriter(control, true);
    const MorvalenStatus status = OpenControlDocument(*session.Writer, request);
    control.setLastStatus(status);
    if (status == OK) {
        session.OpenMarker = session.Writer->PdfGetNativePdf();
        session.Target = std::move(target);
        session.Writer->LoadFont(kLayerFontName, false, false);
    } else {
        // Dropping the half-made writer leaves the session closed, so adds answer
        // TwainPdfMustBeCreatedFirst.
        session = {};
    }
    return status;
}

MorvalenStatus TwainPdfOCRStart(TwainControl& control, const std::string& filePath, const std::string& title,
                                const std::string& creator, const std::string& author,
                                const std::string& /*producer*/) {
    return TwainPdfOCRStartEx(control, ShortFormRequest(filePath, title, creator, author));
}

std::string TwainAddMorvalenImageToPdfOCR(TwainControl& control, int32_t imageId, const OcrRequest& ocr) {
    if (imageId == 0) {
        control.setLastStatus(InvalidParameter);
        return {};
    }
    PdfSessions& sessions = control.pdfSessions();
    PdfSession& session = sessions.Ocr;
    if (!session.IsOpen()) {
        control.setLastStatus(TwainPdfMustBeCreatedFirst);
        return {};
    }
    cPDF& writer = *session.Writer;
    const int32_t image = writer.PdfAddImage(imageId, kPdfImageFromImageId);
    // A refused image gets no OcrPages entry, since the resize comes after this check.
    if (const MorvalenStatus failure = AcceptPdfPage(session, image); failure != OK) {
        control.setLastStatus(failure);
        return {};
    }
    // Writer image numbers start at 1, so OcrPages grows to the writer's image count and the third
    // accepted image, number 3, sits at index 2.
    sessions.OcrPages.resize(static_cast<size_t>(writer.ImageCount()));
    std::vector<OcrChar>& chars = sessions.OcrPages[static_cast<size_t>(image) - 1];
    const MorvalenStatus recognised = OcrImage(imageId, 0, 0, writer.ImageWidth(image), writer.ImageHeight(image),
                                               ocr.Dictionary, ocr.DictionaryPath, ocr.WhiteList, chars);
    control.setLastStatus(recognised);
    // A failed recognition keeps the page but gives it no text layer.
    if (recognised != OK) chars.clear();
    return OcrCharsToText(chars, static_cast<int32_t>(chars.size()));
}

MorvalenStatus TwainPdfOCRStop(TwainControl& control) {
    PdfSessions& sessions = control.pdfSessions();
    PdfSession& session = sessions.Ocr;
    if (!session.IsOpen()) {
        sessions.OcrPages.clear();
        control.setLastStatus(TwainPdfMustBeCreatedFirst);
        return TwainPdfMustBeCreatedFirst;
    }
    // The finish gets the last status, possibly a recognition failure from the final add; the
    // pages are cleared only after the overlay has read them.
    const MorvalenStatus status = FinishPdfSession(session, control.GetStat(), OcrPageOverlay(sessions));
    sessions.OcrPages.clear();
    control.setLastStatus(status);
    return status;
}

}  // namespace scanvelt
