// PDF documents in the viewer: the document stays open in the PDF plug-in
// while one page at a time is rasterised into an image of the engine.
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>

#include "imaging/engine/general_helpers.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/pdf_plugin.h"
#include "imaging/engine/temp_files.h"
#include "imaging/viewer/viewer_control.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/forms/ui.h"
#include "platform/win/text_encoding.h"
#include "platform/win/windows_path.h"

namespace scanvelt {

namespace {

// Dispatch ID under which OpenPdfDocument raises the host's password request.
constexpr com::DISPID kEventPdfPasswordRequest = 25;

// A null pointer from the plug-in reads as the empty string instead of being converted.
std::string copyText(const char16_t* text) { return text ? win::Utf16ToUtf8(text) : std::string(); }

// The password box; a host without a user-interface service cannot answer
// it, which reads as a cancelled box: the empty password.
std::string askPassword() {
    try {
        // The box starts empty; what the user types is returned untrimmed and trimmed by the
        // caller.
        return forms::ui().inputBox("Password: ", "PDF password", "");
    } catch (const std::logic_error&) {
        // Only logic_error is taken as the missing service; any other exception from the box
        // passes on to OpenPdfDocument's handlers.
        return {};
    }
}

}  // namespace

int32_t ViewerControl::DisplayFromPdfFile(const std::string& pdfPath, const std::string& password) {
    // Type 2 is the one RasterizePdfPage sets for a PDF; an open PDF has its page image and
    // document released first, so only one document handle is held.
    if (CurrentDocumentType_ == 2) {
        ReleaseNativeImage();
        ClosePdfDocument();
    }
    prelude();
    std::string path = NormalizePath(pdfPath);
    // The file must exist before the plug-in is touched; otherwise the status is FileNotFound and
    // the message shows the trimmed path.
    if (ExistingFilePath(path).empty()) {
        message("File not found: " + std::string(TrimSpaces(path)));
        return LastStatus_ = FileNotFound;
    }
    // OpenPdfDocument sets LastStatus_ only on failure and returns it, so it is cleared here
    // first; a non-zero result stops before the pages are counted.
    LastStatus_ = 0;
    LastStatus_ = OpenPdfDocument(path, password);
    if (LastStatus_ != 0) return LastStatus_;
    s_.PageCount = GetPdfPageCount();
    // A count of zero, which GetPdfPageCount also gives on a plug-in error, ends here with no page
    // shown.
    if (s_.PageCount < 1) return LastStatus_ = PdfUnexpectedError;
    s_.CurrentPage = 1;
    // The page's rendering status stays in LastStatus_ and is what the member returns; the
    // page-change event is raised either way.
    RasterizePdfPage(1);
    raise(kEventPageChange);
    return LastStatus_;
}

int32_t ViewerControl::OpenPdfDocument(std::string path, std::string password) {
    // Trimmed, so a password of spaces alone counts as the empty one.
    password = std::string(TrimSpaces(password));
    bool abandon = false;
    try {
        if (s_.PdfForceTemporaryMode) {
            // The host may change or delete its file while the copy is shown.
            std::string copy = copyToFreshTempFile(path);
            // An empty answer means no copy was made, and the host's own file is opened instead.
            if (!copy.empty()) {
                TempPdfFile_ = copy;
                TempPdfOwned_ = true;
                path = copy;
            }
        }
        PdfHandle_ = PdfPluginLoad(win::ResolveWindowsPath(path));
        // A handle of 0 is the plug-in's refusal of the file, as for a truncated, empty or non-PDF
        // file.
        if (PdfHandle_ == 0) {
            LastStatus_ = PdfCanNotOpenFile;
            message("This PDF seems to be corrupted.");
            // The copy of a file that cannot be opened is not left behind.
            ClosePdfDocument();
            if (TempPdfOwned_) DeleteFileQuietly(TempPdfFile_);
            TempPdfOwned_ = false;
            return LastStatus_;
        }
        const PdfPlugin& plugin = BoundPdfPlugin();
        // Only an encrypted document needs a password, and an answer below 1 is a refusal; the
        // given password is tried first, and only its refusal leads to asking, once, either the
        // user or the host.
        if (plugin.HasEncryption(PdfHandle_) > 0 && PdfPluginSetPassword(PdfHandle_, password) < 1) {
            if (s_.PDFShowDialogForPassword) {
                password = askPassword();
            } else {
                com::Bstr answer(win::Utf8ToUtf16(password));
                com::VARIANT slot;
                com::VariantInit(&slot);
                // The event's single argument is a BSTR by reference, preset to an empty string,
                // so a host that does not answer leaves the empty password; what the host stores
                // is read back through answer.
                slot.vt = com::VT_BSTR | com::VT_BYREF;
                slot.pbstrVal = answer.out();
                *slot.pbstrVal = com::AllocBstr(u"");
                std::vector<com::VARIANT> args{slot};
                raise_(static_cast<com::DISPID>(kEventPdfPasswordRequest), args);
                password = com::BstrToUtf8(answer.get());
            }
            password = std::string(TrimSpaces(password));
            // A second refusal closes the document and the status depends only on the answer:
            // empty gives PdfPasswordNeeded, anything else PdfBadPassword.
            if (PdfPluginSetPassword(PdfHandle_, password) < 1) {
                ClosePdfDocument();
                if (password.empty()) {
                    LastStatus_ = PdfPasswordNeeded;
                    message("Invalid password.");
                } else {
                    LastStatus_ = PdfBadPassword;
                    message("The password supplied is incorrect.");
                }
            }
        }
    } catch (const std::bad_alloc&) {
        LastStatus_ = OutOfMemory;
        abandon = true;
    } catch (const std::exception&) {
        LastStatus_ = PdfPlugNotLoaded;
        abandon = true;
    }
    if (abandon) {
        // Neither the document nor its copy is left behind.
        ClosePdfDocument();
        if (TempPdfOwned_) DeleteFileQuietly(TempPdfFile_);
        TempPdfOwned_ = false;
    }
    // On success this is the 0 the caller stored before the call.
    return LastStatus_;
}

int32_t ViewerControl::GetPdfPageCount() {
    if (PdfHandle_ == 0) return 0;
    int32_t count = 0;
    try {
        count = BoundPdfPlugin().PageCount(PdfHandle_);
    } catch (const std::bad_alloc&) {
        throw;  // the member answers OutOfMemory
    } catch (const std::exception&) {
        // Any other plug-in failure reads as a document without pages.
        return 0;
    }
    if (count == 0) message("This PDF file have no page");
    return count;
}

void ViewerControl::RasterizePdfPage(int32_t page) {
    try {
        // A zero resolution is replaced by 200 and written back, so the setting reads 200
        // afterwards.
        if (s_.PdfDpiRendering == 0) s_.PdfDpiRendering = 200;
        const int32_t dpi = s_.PdfDpiRendering;
        // The previous page image is released before the next is made, so one page image exists at
        // a time.
        ReleaseNativeImage();
        ResetDocument(true, false);
        s_.CurrentPage = page;
        const PdfPlugin& plugin = BoundPdfPlugin();
        // A page the plug-in cannot select leaves the document open as type 2 with no image, so
        // another page can still be asked for.
        if (PdfPluginSelectPage(PdfHandle_, page) != 1) {
            LastStatus_ = PdfRenderingPageError;
            CurrentDocumentType_ = 2;
            return;
        }
        // Points are 1/72 inch, so pixels are points / 72 * dpi rounded up: 612 points at 200 dpi
        // give 1700, and 595.2 points give 1653.33, hence 1654.
        const double width = std::ceil(plugin.PageWidth(PdfHandle_) / 72.0 * dpi);
        const double height = std::ceil(plugin.PageHeight(PdfHandle_) / 72.0 * dpi);
        // A huge or broken page size is refused here, before any raster is
        // allocated for it.
        if (!(width >= 1 && height >= 1) || width * height > static_cast<double>(kMaxPdfPagePixels)) {
            LastStatus_ = PdfRenderingPageError;
            CurrentDocumentType_ = 2;
            message("Error rendering page from the mvpdfplug library.");
            return;
        }
        int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
        // A quarter turn exchanges width and height; the absolute value lets -90 count as 90.
        const int32_t rotation = std::abs(plugin.PageRotation(PdfHandle_));
        if (rotation == 90 || rotation == 270) std::swap(w, h);
        int32_t id = 0;
        const int32_t status =
            PdfPageToImage(id, PdfHandle_, w, h, page, 1.0f, dpi, s_.SilentMode, s_.PdfDisplayFormField);
        LastStatus_ = status;
        if (status != 0) message("Error rendering page from the mvpdfplug library.");
        // An image that was made is kept even when the status is non-zero; that status is still
        // returned.
        if (id != 0) {
            NativeImageID_ = id;
            imageOwned_ = true;  // the page image is the viewer's own
            CurrentDocumentType_ = 2;
            AnalyzeLoadedImage();
            UpdateLayout(0);
        }
        if (status != 0) LastStatus_ = status;
    } catch (const std::bad_alloc&) {
        // The page number is recorded even when rendering failed.
        s_.CurrentPage = page;
        LastStatus_ = OutOfMemory;
    } catch (const std::exception& error) {
        s_.CurrentPage = page;
        LastStatus_ = PdfUnexpectedError;
        message(std::string("Unexpected error was raised: ") + error.what());
    }
}

bool ViewerControl::ClosePdfDocument() {
    // Answers true when nothing was open and false after closing; an error from the plug-in's
    // Close is ignored, so the handle is still cleared.
    if (PdfHandle_ == 0) return true;
    try {
        BoundPdfPlugin().Close(PdfHandle_);
    } catch (const std::exception&) {
    }
    PdfHandle_ = 0;
    LastDrawnDocument_ = 0;
    // Only a copy this viewer made is deleted, and the flag is cleared so it is not deleted again.
    if (TempPdfOwned_) {
        DeleteFileQuietly(TempPdfFile_);
        TempPdfOwned_ = false;
    }
    return false;
}

std::string ViewerControl::PdfDescription(int32_t item) const {
    // With no document, or when the plug-in throws, the answer is the empty string; LastStatus_ is
    // not touched.
    if (PdfHandle_ == 0) return {};
    try {
        return copyText(BoundPdfPlugin().GetDescriptionW(PdfHandle_, item));
    } catch (const std::exception&) {
        return {};
    }
}

std::string ViewerControl::PdfMetadata() const {
    if (PdfHandle_ == 0) return {};
    try {
        return copyText(BoundPdfPlugin().GetMetadataW(PdfHandle_));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace scanvelt
