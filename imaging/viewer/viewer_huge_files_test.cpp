// A file larger than any document the viewer reads is refused from its size:
// as out of memory (3) where an image was asked for, with the PDF plug-in's
// refusal where a PDF was named, and never copied for a forced temporary
// copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/engine/document_file_size.h"
#include "imaging/engine/morvalen_status.h"
#include "imaging/viewer/testing/names_made_in.h"
#include "imaging/viewer/testing/viewer_pdf_fixture.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

class ViewerHugeFiles : public ViewerPdf {
protected:
    // A file that starts as `start` says and, sparse, is one byte beyond the largest document.
    std::string huge(const std::string& name, const std::string& start) {
        const std::string path = scratch.write(name, start);
        fs::resize_file(path, kMaxDocumentFileBytes + 1);
        return path;
    }
};

TEST_F(ViewerHugeFiles, AFileBeyondAnyDocumentIsRefusedFromItsSizeAndNeverCopied) {
    const std::string png = huge("huge.png", "\x89PNG\r\n\x1A\n");
    const std::string emf = huge("huge.emf", std::string("\x01\0\0\0\x6C\0\0\0", 8));
    const std::string pdfUnderAnotherName = huge("huge.bin", "%PDF-1.4\n");
    const std::string pdf = huge("huge.pdf", "%PDF-1.4\n");
    struct Case {
        const char* member;
        std::string path;
        int32_t answer;
    };
    const Case cases[] = {
        {"DisplayFromFile", png, OutOfMemory},
        {"DisplayFromFileICM", png, OutOfMemory},
        {"DisplayFromFile", emf, OutOfMemory},
        {"DisplayFromFile", pdfUnderAnotherName, OutOfMemory},
        {"DisplayFromFile", pdf, PdfCanNotOpenFile},
        {"DisplayFromPdfFile", pdf, PdfCanNotOpenFile},
    };
    put("ImageForceTemporaryMode", MakeBool(true));
    put("PdfForceTemporaryMode", MakeBool(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.path);
        NamesMadeIn made(tempFolder_.path().string());
        ASSERT_TRUE(made.watching());
        std::vector<VARIANT> args{MakeBstrUtf8(c.path)};
        if (std::string(c.member) == "DisplayFromPdfFile") args.push_back(MakeBstrUtf8(""));
        EXPECT_EQ(callLong(c.member, args), c.answer);
        EXPECT_EQ(callLong("GetDocumentType"), 0);
        EXPECT_EQ(made.count(), 0) << "no copy was begun";
    }
}

}  // namespace
}  // namespace scanvelt::testing
