// The copies of documents the viewer makes for itself (forced temporary
// copies of a host's file, the bytes handed to DisplayFromByteArray and
// DisplayFromString) are kept in the folder the process holds, readable by
// their owner only: a host killed while it shows one leaves nothing once the
// engine starts again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/engine/save_gdiplus.h"
#include "imaging/viewer/testing/document_bytes.h"
#include "imaging/viewer/testing/viewer_pdf_fixture.h"
#include "platform/com/safearray.h"
#include "platform/win/text_encoding.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

// What a child exits with once it shows its document.
constexpr int kShown = 0;
constexpr int kNotShown = 1;

class ViewerTemporaryCopies : public ViewerPdf {
protected:
    void SetUp() override {
        ViewerPdf::SetUp();
        const int32_t image = makeImage(12, 8, [](int32_t x, int32_t) { return x < 6 ? 0xFF000000u : 0xFFFFFFFFu; });
        png = scratch.file("page.png");
        ASSERT_EQ(SaveImageAsPng(image, png), 0);
        ReleaseImage(image);
        pdf = scratch.file("bill.pdf");
        mvpdfplug::testing::writeBoxPages(pdf, {{72, 72}});
        // The host's files are readable by all, as files often are.
        fs::permissions(png, fs::perms::all & ~(fs::perms::others_write | fs::perms::group_write));
        fs::permissions(pdf, fs::perms::all & ~(fs::perms::others_write | fs::perms::group_write));
    }
    // The files anywhere in the temporary folder.
    std::vector<fs::path> temporaryFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(tempFolder_.path()))
            if (entry.is_regular_file()) files.push_back(entry.path());
        return files;
    }

    std::string png, pdf;
};

TEST_F(ViewerTemporaryCopies, AKilledHostLeavesNoCopyOnceTheEngineStartsAgain) {
    struct Showing {
        const char* source;
        std::function<int32_t()> show;
    };
    const Showing showings[] = {
        {"ImageForceTemporaryMode",
         [&] {
             put("ImageForceTemporaryMode", MakeBool(true));
             return callLong("DisplayFromFile", {MakeBstrUtf8(png)});
         }},
        {"PdfForceTemporaryMode",
         [&] {
             put("PdfForceTemporaryMode", MakeBool(true));
             return callLong("DisplayFromPdfFile", {MakeBstrUtf8(pdf), MakeBstrUtf8("")});
         }},
        {"DisplayFromByteArray of an image", [&] { return callLong("DisplayFromByteArray", {byteArray(contentOf(png))}); }},
        {"DisplayFromByteArray of a PDF", [&] { return callLong("DisplayFromByteArray", {byteArray(contentOf(pdf))}); }},
        {"DisplayFromString of a PDF",
         [&] { return callLong("DisplayFromString", {MakeBstrUtf8(win::AnsiToUtf8(contentOf(pdf)))}); }},
    };
    for (const Showing& showing : showings) {
        SCOPED_TRACE(showing.source);
        ASSERT_TRUE(temporaryFiles().empty());
        const pid_t host = ::fork();
        ASSERT_GE(host, 0);
        if (host == 0) {
            // Never outlives the test, whatever fails there.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (showing.show() != 0 || temporaryFiles().empty()) ::_exit(kNotShown);
            ::kill(::getpid(), SIGKILL);
            ::_exit(kShown);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(host, &status, 0), host);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the host did not show its copy";
        const std::vector<fs::path> left = temporaryFiles();
        ASSERT_FALSE(left.empty()) << "the killed host left its copy";
        for (const fs::path& copy : left) {
            struct stat info {};
            ASSERT_EQ(::stat(copy.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u) << copy << " is readable by its owner only";
        }

        testing_support::OnFreshThread([] {
            StartImaging();
            StopImaging();
        });
        EXPECT_TRUE(temporaryFiles().empty()) << "the copy went with the next start";
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(tempFolder_.path())) fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace
}  // namespace scanvelt::testing
