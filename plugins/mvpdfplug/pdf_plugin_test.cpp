#include "plugins/mvpdfplug/mvpdfplug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/testing/allocation_watch.h"
#include "platform/files/testing/fault_inputs.h"
#include "platform/files/testing/open_descriptors.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/files/testing/working_folder.h"
#include "platform/win/text_encoding.h"
#include "plugins/mvpdfplug/object_numbers.h"
#include "plugins/mvpdfplug/testing/form_field_pdf.h"
#include "plugins/mvpdfplug/testing/sample_pdfs.h"

namespace mvpdfplug {
namespace {

using files::testing::ScratchFolder;

int32_t load(const std::string& path) { return MVPDFPLUG_LoadFromFileW(win::Utf8ToUtf16(path).c_str()); }
std::string text(const char16_t* t) { return win::Utf16ToUtf8(t); }

// A page rendered by the plug-in, freed with it.
struct Rendered {
    MvpdfplugImage* image = nullptr;
    ~Rendered() { MVPDFPLUG_FreeImage(image); }
    // The blue byte of a pixel (the pages are grey: 0 black, 255 white).
    int at(int x, int y) const { return image->pixels[static_cast<size_t>(y) * image->stride + x * 4]; }
};

bool tool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(PdfPlugin, OpensPagesWithTheirSizesAndRendersThemAtTheAskedResolution) {
    ScratchFolder folder;
    const std::string file = folder.file("boxes.pdf");
    testing::writeBoxPages(file, {{612, 792}, {595.2, 841.8}});
    const int32_t pdf = load(file);
    ASSERT_NE(pdf, 0);
    EXPECT_EQ(MVPDFPLUG_HasEncryption(pdf), 0);
    EXPECT_EQ(MVPDFPLUG_PageCount(pdf), 2);
    EXPECT_EQ(MVPDFPLUG_PageWidth(pdf), 0) << "no page selected yet";
    ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 2), 1);
    EXPECT_DOUBLE_EQ(MVPDFPLUG_PageWidth(pdf), 595.2);
    EXPECT_DOUBLE_EQ(MVPDFPLUG_PageHeight(pdf), 841.8);
    ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 1), 1);
    EXPECT_EQ(MVPDFPLUG_SelectPage(pdf, 3), 0);
    EXPECT_EQ(MVPDFPLUG_SelectPage(pdf, 0), 0);

    // At 144 dpi the box of 72..144 points lies at pixels 144..288.
    Rendered page;
    ASSERT_EQ(MVPDFPLUG_Rasterize(pdf, 144, &page.image, 1224, 1584, 0, 1), 1);
    ASSERT_NE(page.image, nullptr);
    EXPECT_EQ(page.image->width, 1224);
    EXPECT_EQ(page.image->height, 1584);
    EXPECT_EQ(page.at(200, 200), 0);
    EXPECT_EQ(page.at(100, 100), 255);
    EXPECT_EQ(page.at(300, 200), 255);
    EXPECT_EQ(page.image->pixels[3], 255) << "opaque";

    EXPECT_EQ(text(MVPDFPLUG_GetDescriptionW(pdf, 2)), "Boxes");
    EXPECT_EQ(text(MVPDFPLUG_GetDescriptionW(pdf, 1)), "Ostrelle tests");
    EXPECT_EQ(text(MVPDFPLUG_GetDescriptionW(pdf, 0)).rfind("PDF-1.", 0), 0u);
    EXPECT_EQ(text(MVPDFPLUG_GetDescriptionW(pdf, 9)), "");
    EXPECT_EQ(MVPDFPLUG_Close(pdf), 1);
    EXPECT_EQ(MVPDFPLUG_Close(pdf), 0);
    EXPECT_EQ(MVPDFPLUG_PageCount(pdf), 0) << "a closed handle is refused";
}

TEST(PdfPlugin, SizesBeyondWhatItRendersAreRefusedBeforeAnyAllocation) {
    ScratchFolder folder;
    const std::string file = folder.file("boxes.pdf");
    testing::writeBoxPages(file, {{612, 792}});
    const int32_t pdf = load(file);
    ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 1), 1);
    MvpdfplugImage* image = reinterpret_cast<MvpdfplugImage*>(1);
    // A poster of 200 x 200 inches at 600 dpi.
    EXPECT_EQ(MVPDFPLUG_Rasterize(pdf, 600, &image, 120000, 120000, 0, 1), 0);
    EXPECT_EQ(image, nullptr);
    for (auto [w, h, reserved, dpi] : {std::tuple{0, 10, 0, 72.0}, {10, -1, 0, 72.0}, {10, 10, 1, 72.0},
                                       {10, 10, 0, 0.0}, {40000, 10, 0, 72.0}}) {
        EXPECT_EQ(MVPDFPLUG_Rasterize(pdf, dpi, &image, w, h, reserved, 1), 0) << w << "x" << h;
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(MVPDFPLUG_Rasterize(pdf, 72, nullptr, 10, 10, 0, 1), 0);
    MVPDFPLUG_Close(pdf);
}

TEST(PdfPlugin, FormFieldsAreDrawnOnlyWhenAsked) {
    ScratchFolder folder;
    const std::string file = folder.write("form.pdf", testing::formFieldPdf());
    const int32_t pdf = load(file);
    ASSERT_NE(pdf, 0);
    ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 1), 1);
    Rendered with, without;
    ASSERT_EQ(MVPDFPLUG_Rasterize(pdf, 72, &with.image, 200, 200, 0, 1), 1);
    ASSERT_EQ(MVPDFPLUG_Rasterize(pdf, 72, &without.image, 200, 200, 0, 0), 1);
    EXPECT_EQ(with.at(100, 100), 0) << "the field's box";
    EXPECT_EQ(without.at(100, 100), 255);
    MVPDFPLUG_Close(pdf);
}

// A relative name is read against the working folder when it is opened, not
// later against whatever the working folder has become.
TEST(PdfPlugin, RelativeNamesOpenAgainstTheWorkingFolder) {
    ScratchFolder folder;
    testing::writeBoxPages(folder.file("page.pdf"), {{612, 792}});
    std::filesystem::create_directory(folder.path() / "sub");
    testing::writeBoxPages(folder.file("sub/page.pdf"), {{300, 200}});
    const struct {
        const char* name;
        double width;
    } cases[] = {{"page.pdf", 612}, {"./page.pdf", 612}, {"sub/page.pdf", 300}, {"sub/../page.pdf", 612}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t pdf = 0;
        {
            files::testing::WorkingFolder here(folder.path());
            pdf = load(c.name);
        }
        ASSERT_NE(pdf, 0);
        EXPECT_EQ(MVPDFPLUG_PageCount(pdf), 1);
        ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 1), 1);
        EXPECT_DOUBLE_EQ(MVPDFPLUG_PageWidth(pdf), c.width);
        MVPDFPLUG_Close(pdf);
    }
}

// A document is the file its loading found: a file that takes its name
// afterwards, or the name's removal, changes none of its pages.
TEST(PdfPlugin, ADocumentReadsTheFileItLoadedWhateverThenBecomesOfItsName) {
    const struct {
        const char* name;
        bool replaced;  // by another document, renamed over it; else removed
    } cases[] = {{"replaced by another document", true}, {"removed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string file = folder.file("shown.pdf");
        testing::writeBoxPages(file, {{612, 792}, {595.2, 841.8}});
        const int descriptors = files::testing::OpenDescriptors();
        const int32_t pdf = load(file);
        ASSERT_NE(pdf, 0);
        if (c.replaced) {
            testing::writeBoxPages(folder.file("other.pdf"), {{300, 200}, {300, 200}, {300, 200}}, "Other");
            std::filesystem::rename(folder.file("other.pdf"), file);
        } else {
            std::filesystem::remove(file);
        }
        EXPECT_EQ(MVPDFPLUG_PageCount(pdf), 2);
        ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 2), 1);
        EXPECT_DOUBLE_EQ(MVPDFPLUG_PageWidth(pdf), 595.2);
        EXPECT_DOUBLE_EQ(MVPDFPLUG_PageHeight(pdf), 841.8);
        Rendered page;
        ASSERT_EQ(MVPDFPLUG_Rasterize(pdf, 72, &page.image, 596, 842, 0, 1), 1);
        EXPECT_EQ(page.at(100, 100), 0) << "the page's box";
        EXPECT_EQ(text(MVPDFPLUG_GetDescriptionW(pdf, 2)), "Boxes");
        EXPECT_EQ(MVPDFPLUG_Close(pdf), 1);
        EXPECT_EQ(files::testing::OpenDescriptors(), descriptors) << "the file is closed with its document";
    }
}

TEST(PdfPlugin, AnEncryptedDocumentOpensItsPagesOnlyWithItsPassword) {
    if (!tool("command -v qpdf")) GTEST_SKIP() << "qpdf is not installed";
    ScratchFolder folder;
    testing::writeBoxPages(folder.file("plain.pdf"), {{612, 792}});
    ASSERT_TRUE(tool("qpdf --encrypt 'user pw' owner 256 -- " + folder.file("plain.pdf") + " " + folder.file("locked.pdf")));
    const int32_t pdf = load(folder.file("locked.pdf"));
    ASSERT_NE(pdf, 0) << "a locked document opens as a handle that asks for its password";
    EXPECT_EQ(MVPDFPLUG_HasEncryption(pdf), 1);
    EXPECT_EQ(MVPDFPLUG_PageCount(pdf), 0);
    EXPECT_EQ(MVPDFPLUG_SelectPage(pdf, 1), 0);
    EXPECT_EQ(MVPDFPLUG_SetPasswordW(pdf, u"wrong"), 0);
    EXPECT_EQ(MVPDFPLUG_SetPasswordW(pdf, u""), 0);
    EXPECT_EQ(MVPDFPLUG_SetPasswordW(pdf, u"user pw"), 1);
    EXPECT_EQ(MVPDFPLUG_HasEncryption(pdf), 0);
    EXPECT_EQ(MVPDFPLUG_PageCount(pdf), 1);
    MVPDFPLUG_Close(pdf);
}

TEST(PdfPlugin, RotatedPagesGiveTheirSizeBeforeTurningAndRenderTurned) {
    if (!tool("command -v qpdf")) GTEST_SKIP() << "qpdf is not installed";
    ScratchFolder folder;
    testing::writeBoxPages(folder.file("plain.pdf"), {{200, 100}});
    ASSERT_TRUE(tool("qpdf " + folder.file("plain.pdf") + " --rotate=+90:1 " + folder.file("turned.pdf")));
    const int32_t pdf = load(folder.file("turned.pdf"));
    ASSERT_EQ(MVPDFPLUG_SelectPage(pdf, 1), 1);
    EXPECT_EQ(MVPDFPLUG_PageRotation(pdf), 90);
    EXPECT_DOUBLE_EQ(MVPDFPLUG_PageWidth(pdf), 200);
    EXPECT_DOUBLE_EQ(MVPDFPLUG_PageHeight(pdf), 100);
    Rendered page;
    ASSERT_EQ(MVPDFPLUG_Rasterize(pdf, 72, &page.image, 100, 200, 0, 1), 1);
    // Turned clockwise, the box at x 72..144, y 72..100 (cut by the page)
    // lies at x 0..28, y 72..144.
    EXPECT_EQ(page.at(10, 100), 0);
    EXPECT_EQ(page.at(60, 100), 255);
    MVPDFPLUG_Close(pdf);
}

TEST(PdfPlugin, FilesThatAreNoPdfOrCutShortNeverCrash) {
    ScratchFolder folder;
    testing::writeBoxPages(folder.file("whole.pdf"), {{612, 792}, {612, 792}});
    std::ifstream in(folder.file("whole.pdf"), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(load(folder.write("empty.pdf", "")), 0);
    EXPECT_EQ(load(folder.write("text.pdf", "just some text")), 0);
    EXPECT_EQ(load(folder.file("missing.pdf")), 0);
    EXPECT_EQ(MVPDFPLUG_LoadFromFileW(nullptr), 0);
    for (size_t keep : {size_t{9}, whole.size() / 3, whole.size() / 2, whole.size() - 30}) {
        const int32_t pdf = load(folder.write("cut.pdf", whole.substr(0, keep)));
        if (pdf == 0) continue;  // refused as unreadable
        // What poppler rebuilds of a cut file is read as far as it goes.
        for (int page = 1; page <= MVPDFPLUG_PageCount(pdf); ++page) {
            if (MVPDFPLUG_SelectPage(pdf, page) != 1) continue;
            Rendered rendered;
            MVPDFPLUG_Rasterize(pdf, 36, &rendered.image, 306, 396, 0, 1);
        }
        MVPDFPLUG_Close(pdf);
    }
}

// poppler sizes its cross-reference table by the largest object number it
// meets: a damaged file claiming a billion objects is refused before it reads it.
TEST(PdfPlugin, AFileClaimingFarMoreObjectsThanItHoldsIsRefused) {
    EXPECT_EQ(LargestObjectNumber("1 0 obj << >> endobj\n12 0 obj\n7\nendobj trailer << /Size 13 >>"), 13u);
    EXPECT_EQ(LargestObjectNumber("%PDF-1.4\n999999999 0 obj"), 999999999u);
    EXPECT_EQ(LargestObjectNumber("<< /Size  4000000000 >>"), 4000000000u);
    EXPECT_EQ(LargestObjectNumber("no objects, obj alone"), 0u);

    ScratchFolder folder;
    testing::writeBoxPages(folder.file("whole.pdf"), {{612, 792}});
    const int32_t sound = load(folder.file("whole.pdf"));
    EXPECT_NE(sound, 0);
    MVPDFPLUG_Close(sound);
    EXPECT_EQ(load(folder.write("huge.pdf", "%PDF-1.4\n999999999 0 obj\n<< >>\nendobj\n")), 0);
}

// The fuzz target's committed input, 38 bytes naming object 999,999,999,
// by which a poppler that sizes its cross-reference table allocated 1.3 GB:
// judged from its numbers, it is refused before poppler reads it, and nothing
// of that size is allocated (poppler refuses the damaged file too, but only
// once it has read it).
TEST(PdfPlugin, TheFuzzTargetsFileOfABillionObjectsIsRefusedBeforePopplerReadsIt) {
    constexpr const char* kTarget = "plugins_mvpdfplug_fuzz";
    const std::string path = files::testing::FaultInputPath(kTarget, "object-number-of-a-billion.pdf");
    const std::vector<uint8_t> bytes = files::testing::FaultInputBytes(kTarget, "object-number-of-a-billion.pdf");
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(LargestObjectNumber(std::string(bytes.begin(), bytes.end())), 999999999u);
    EXPECT_FALSE(ObjectNumbersWithinReason(path));
    files::testing::AllocationWatch watch;
    EXPECT_EQ(load(path), 0);
    if (files::testing::AllocationWatch::Watched())
        EXPECT_LT(watch.Stop(), size_t{1} << 20) << "largest block allocated for a file of 38 bytes";
}

// The numbers are found alike however the file is cut into the pieces it is
// read in: at every byte, and in pieces of two and seven bytes.
TEST(PdfPlugin, ObjectNumbersAreFoundAcrossThePiecesAFileIsReadIn) {
    const std::string texts[] = {
        "%PDF-1.4\n1 0 obj << >> endobj\n12 0 obj\n7\nendobj trailer << /Size 13 >>",
        "%PDF-1.4\n999999999 0 obj",
        "<< /Size  4000000000 >>",
        "no objects, obj alone, 5 6 endobj, 7 8 oobj",
        "77 \r\n 0\t\fobj 123 0obj 99999999999999999999 0 obj",
        "/Size/Size 42 /Siz 9999 //Size\n\n31",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const uint64_t whole = LargestObjectNumber(text);
        for (size_t piece : {1, 2, 7}) {
            ObjectNumberScanner scanner;
            for (size_t at = 0; at < text.size(); at += piece) scanner.Feed(std::string_view(text).substr(at, piece));
            EXPECT_EQ(scanner.Largest(), whole) << piece;
            EXPECT_EQ(scanner.BytesSeen(), text.size());
        }
    }
    EXPECT_EQ(LargestObjectNumber("no objects, obj alone, 5 6 endobj, 7 8 oobj"), 0u);
    EXPECT_EQ(LargestObjectNumber("77 \r\n 0\t\fobj 123 0obj"), 123u);
    EXPECT_EQ(LargestObjectNumber("/Size/Size 42 /Siz 9999 //Size\n\n31"), 42u);
}

// Bytes this process has read from files so far (the kernel's count).
uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A file that does not start as a PDF is refused from its first kilobyte,
// whatever its size, and a PDF is read in pieces, not held whole: 64 MB of
// zeros cost a few kilobytes of reading.
TEST(PdfPlugin, AFileThatDoesNotStartAsAPdfIsRefusedFromItsFirstKilobyte) {
    ScratchFolder folder;
    const std::string zeros = folder.write("zeros.pdf", "");
    std::filesystem::resize_file(zeros, 64u << 20);
    const uint64_t before = bytesRead();
    EXPECT_FALSE(ObjectNumbersWithinReason(zeros));
    EXPECT_EQ(load(zeros), 0);
    EXPECT_LT(bytesRead() - before, 1u << 20) << "the zeros were read";
    // A PDF's header may follow a few bytes a mailer put first, but not a kilobyte of them.
    testing::writeBoxPages(folder.file("page.pdf"), {{612, 792}});
    std::ifstream in(folder.file("page.pdf"), std::ios::binary);
    const std::string pdf{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(ObjectNumbersWithinReason(folder.write("late.pdf", std::string(100, ' ') + pdf)));
    const std::string tooLate = folder.write("too-late.pdf", std::string(1024, ' ') + pdf);
    EXPECT_FALSE(ObjectNumbersWithinReason(tooLate));
    EXPECT_EQ(load(tooLate), 0);
}

}  // namespace
}  // namespace mvpdfplug
