// The control's documents written page by page (the scan-to-PDF document, the
// searchable one and the multi-page TIFF) never share a file: a start on a file
// another open document holds is refused, and the open one goes on unharmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/multi_page_queries.h"
#include "imaging/output/testing/pdf_test_support.h"
#include "imaging/twain/file_output_members.h"
#include "imaging/twain/pdf_ocr_members.h"
#include "imaging/twain/pdf_output_members.h"
#include "imaging/twain/testing/image_members_support.h"
#include "imaging/twain/twain_control.h"

namespace scanvelt {
namespace {

using testing_support::MakePage;
using testing_support::ReadBytes;

struct DocumentKind {
    const char* name;
    // The status a start answers for a target it cannot write.
    MorvalenStatus refused;
    // What an add answers while no document of the kind is open.
    MorvalenStatus notOpen;
    // What the file starts with once the document is finished.
    std::string header;
    std::function<MorvalenStatus(TwainControl&, const std::string&)> start;
    std::function<MorvalenStatus(TwainControl&, int32_t)> add;
    std::function<MorvalenStatus(TwainControl&)> stop;
    // The pages a start puts in before any add.
    int32_t startPages;
    // The pages of the finished file.
    std::function<int32_t(const std::string&)> pages;
};

int32_t TiffPageCount(const std::string& path) {
    int32_t id = 0, pages = -1;
    if (LoadImageFromFile(id, path, false, false, true, 0, true, false) != OK) return -1;
    if (GetTiffPageCount(id, pages) != OK) pages = -1;
    ReleaseImage(id);
    return pages;
}

const std::vector<DocumentKind>& Kinds() {
    static const std::vector<DocumentKind> kinds{
        {"scan PDF", CanNotCreateFile, TwainPdfMustBeCreatedFirst, "%PDF-",
         [](TwainControl& c, const std::string& path) { return TwainPdfStart(c, path); },
         [](TwainControl& c, int32_t page) { return TwainAddMorvalenImageToPdf(c, page); },
         [](TwainControl& c) { return TwainPdfStop(c); }, 0, testing_support::PdfPageCount},
        {"searchable PDF", CanNotCreateFile, TwainPdfMustBeCreatedFirst, "%PDF-",
         [](TwainControl& c, const std::string& path) { return TwainPdfOCRStart(c, path); },
         // The page goes in before its recognition, which may fail here.
         [](TwainControl& c, int32_t page) {
             TwainAddMorvalenImageToPdfOCR(c, page, OcrRequest{2, "/nonexistent/dictionaries", ""});
             const MorvalenStatus status = c.GetStat();
             return status == TwainPdfMustBeCreatedFirst || status == PdfErrorAddingImage ? status : OK;
         },
         [](TwainControl& c) {
             const MorvalenStatus status = TwainPdfOCRStop(c);
             return status == TwainPdfMustBeCreatedFirst || status == PdfErrorAddingImage ? status : OK;
         },
         0, testing_support::PdfPageCount},
        {"multi-page TIFF", Win32Error, GenericError, "II*",
         [](TwainControl& c, const std::string& path) {
             c.setCurrentImage(MakePage(16, 8));
             return TiffSaveAsNativeMultiPage(c, path);
         },
         [](TwainControl& c, int32_t page) { return TiffAddToNativeMultiPage(c, page); },
         [](TwainControl& c) { return TiffCloseNativeMultiPage(c); }, 1, TiffPageCount},
    };
    return kinds;
}

class OpenDocumentsTest : public testing_support::PdfWriterTest {};

TEST_F(OpenDocumentsTest, AStartOnAFileAnotherOpenDocumentHoldsIsRefused) {
    for (const DocumentKind& first : Kinds()) {
        for (const DocumentKind& second : Kinds()) {
            if (&first == &second) continue;
            SCOPED_TRACE(std::string(first.name) + " open, then a " + second.name + " on its file");
            std::filesystem::remove_all(File("docs"));
            std::filesystem::create_directory(File("docs"));
            const std::string path = File("docs/bill.doc");
            TwainControl control;
            ASSERT_EQ(first.start(control, path), OK);
            // The same file, however it is named.
            EXPECT_EQ(second.start(control, path), second.refused);
            EXPECT_EQ(control.GetStat(), second.refused);
            EXPECT_EQ(second.start(control, File("docs/../docs/./bill.doc")), second.refused);
            EXPECT_EQ(second.add(control, MakePage(8, 8)), second.notOpen);

            // The first document goes on, and is the file.
            EXPECT_EQ(first.add(control, MakePage(24, 12)), OK);
            EXPECT_EQ(first.stop(control), OK);
            EXPECT_EQ(ReadBytes(path).substr(0, first.header.size()), first.header);

            // Once it is finished, the file is free for the other kind.
            ASSERT_EQ(second.start(control, path), OK);
            EXPECT_EQ(second.add(control, MakePage(24, 12)), OK);
            EXPECT_EQ(second.stop(control), OK);
            EXPECT_EQ(ReadBytes(path).substr(0, second.header.size()), second.header);
        }
    }
}

// The one exception: a start on the file of the control's own open document
// of the kind finishes that one and begins the file anew, however it is named.
TEST_F(OpenDocumentsTest, AStartOnItsOwnOpenDocumentsFileBeginsTheFileAnew) {
    for (const DocumentKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove_all(File("docs"));
        std::filesystem::create_directory(File("docs"));
        const std::string path = File("docs/bill.doc");
        TwainControl control;
        ASSERT_EQ(kind.start(control, path), OK);
        for (int page = 0; page < 3; ++page) ASSERT_EQ(kind.add(control, MakePage(24, 12)), OK);
        EXPECT_EQ(kind.start(control, path), OK);
        EXPECT_EQ(kind.start(control, File("docs/../docs/./bill.doc")), OK);
        EXPECT_EQ(control.GetStat(), OK);
        EXPECT_EQ(kind.add(control, MakePage(24, 12)), OK);
        EXPECT_EQ(kind.stop(control), OK);
        EXPECT_EQ(ReadBytes(path).substr(0, kind.header.size()), kind.header);
        EXPECT_EQ(kind.pages(path), kind.startPages + 1);
    }
}

TEST_F(OpenDocumentsTest, DocumentsOnDifferentFilesAreOpenTogether) {
    TwainControl control;
    for (const DocumentKind& kind : Kinds()) ASSERT_EQ(kind.start(control, File(std::string(kind.name) + ".doc")), OK);
    for (const DocumentKind& kind : Kinds()) {
        EXPECT_EQ(kind.add(control, MakePage(24, 12)), OK) << kind.name;
        EXPECT_EQ(kind.stop(control), OK) << kind.name;
        EXPECT_EQ(ReadBytes(File(std::string(kind.name) + ".doc")).substr(0, kind.header.size()), kind.header);
    }
}

}  // namespace
}  // namespace scanvelt
