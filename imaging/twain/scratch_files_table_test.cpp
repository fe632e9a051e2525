// What the members that write or acquire leave behind when the host is killed
// part-way, or when they fail: every scratch file lives in the folder the
// process holds (or has no name until it is whole), so once the engine starts
// again nothing is left in the temporary folder, and beside a host's file
// nothing but that file. A save past the host's file-size limit (`ulimit -f`)
// fails as on a full disk, and the host lives.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/engine/image_palette.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/testing/killed_at_points.h"
#include "imaging/engine/testing/test_files.h"
#include "imaging/twain/testing/sane_twain_table.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

// A page of 80 x 100 mm at 150 dpi in colour (the test backend's default
// page): most of a megabyte to write, so that a kill finds the work in the middle.
constexpr int32_t kScanResolution = 150, kPageWidth = 472, kPageHeight = 590;

class ScratchFilesTable;

struct WritingRow {
    const char* what;
    const char* target;                        // the host's file in the output folder, if any
    bool scans;                                // needs the test backend's source open
    int32_t (*act)(ScratchFilesTable&, const std::string& target);  // the call; its answer
    int32_t pastTheLimit;                      // its answer past the host's file-size limit
};

// The host's own folder for the files it asks for, beside the temporary
// folder (made before the fixture points the temporary folder elsewhere).
struct HostFolder {
    files::testing::ScratchFolder output{"twain-output"};
};

class ScratchFilesTable : private HostFolder, public SaneTwainTable {
public:
    // The grey page SaveAsString takes through a file (8 bits, a grey palette).
    int32_t greyPage() {
        const int32_t id = testing_support::MakePage(kPageWidth, kPageHeight, gdiplus::PixelFormat8bppIndexed);
        gdiplus::ColorPalette grey;
        grey.Count = 256;
        for (uint32_t i = 0; i < 256; ++i) grey.Entries[i] = 0xFF000000u | i << 16 | i << 8 | i;
        EXPECT_EQ(SetImagePalette(id, grey), OK);
        return id;
    }
    // Readies what a row needs before the work: the source and a page to save.
    void prepare(const WritingRow& row) {
        if (row.scans) {
            open();
            ASSERT_TRUE(yes("TwainSetCurrentResolution", {MakeI4(kScanResolution)}));
            ASSERT_TRUE(yes("TwainSetCurrentPixelType", {MakeI4(kPixelRgb)}));
        }
        page_ = std::string(row.what).starts_with("SaveAsString") ? greyPage()
                                                                   : testing_support::MakePage(kPageWidth, kPageHeight);
        control().setCurrentImage(page_);
    }
    void finish() {
        control().setCurrentImage(0);
        ReleaseImage(page_);
        page_ = 0;
    }
    // What a row's call may leave beside the host's file: that file only.
    void expectNothingLeft(const WritingRow& row, const char* after) {
        // As the next host starts: the folders of ended hosts go.
        testing_support::OnFreshThread([] {
            StartImaging();
            StopImaging();
        });
        EXPECT_EQ(testing_support::FilesUnder(temp.path()), "") << after;
        for (const auto& entry : fs::directory_iterator(output.path()))
            EXPECT_EQ(entry.path().filename().string(), row.target) << after;
        clearOutput();
    }
    void clearOutput() {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(output.path())) fs::remove_all(entry.path(), ignored);
    }

    using HostFolder::output;
    int32_t page_ = 0;
};

int32_t Answer(ScratchFilesTable& t, const char* member, std::vector<VARIANT> arguments) {
    return t.longValue(member, std::move(arguments));
}

const WritingRow kWritingRows[] = {
    {"TwainAcquireToMorvalenImage", "", true,
     [](ScratchFilesTable& t, const std::string&) {
         const int32_t id = Answer(t, "TwainAcquireToMorvalenImage", {MakeI4(0)});
         return id != 0 ? OK : t.longValue("GetStat");
     },
     OK},
    {"TwainAcquireToFile", "page.bmp", true,
     [](ScratchFilesTable& t, const std::string& target) {
         return Answer(t, "TwainAcquireToFile", {MakeBstrUtf8(target), MakeI4(0)});
     },
     TwainTransferError},
    {"SaveAsString of a grey JPEG", "", false,
     [](ScratchFilesTable& t, const std::string&) {
         return t.text("SaveAsString", {MakeBstrUtf8("JPEG")}).empty() ? t.longValue("GetStat") : OK;
     },
     OK},
    {"SaveAsPDF", "page.pdf", false,
     [](ScratchFilesTable& t, const std::string& target) {
         return t.yes("SaveAsPDF", {MakeBstrUtf8(target), MakeBstrUtf8("Bill"), MakeBstrUtf8("Desk"),
                                    MakeBstrUtf8("Ann")})
                    ? OK
                    : t.longValue("GetStat");
     },
     Win32Error},
    {"a multi-page TIFF", "pages.tif", false,
     [](ScratchFilesTable& t, const std::string& target) {
         int32_t status = Answer(t, "TiffSaveAsNativeMultiPage", {MakeBstrUtf8(target), MakeI4(6)});
         for (int page = 0; page < 3 && status == OK; ++page)
             status = Answer(t, "TiffAddToNativeMultiPage", {MakeI4(t.page_)});
         const int32_t closed = Answer(t, "TiffCloseNativeMultiPage", {});
         return status == OK ? closed : status;
     },
     Win32Error},
    {"SaveAsJPEG", "page.jpg", false,
     [](ScratchFilesTable& t, const std::string& target) {
         return Answer(t, "SaveAsJPEG", {MakeBstrUtf8(target), MakeI4(90)});
     },
     Win32Error},
    {"SaveAsTIFF", "page.tif", false,
     [](ScratchFilesTable& t, const std::string& target) {
         return Answer(t, "SaveAsTIFF", {MakeBstrUtf8(target), MakeI4(6)});
     },
     Win32Error},
    {"SaveAsICO", "page.ico", false,
     [](ScratchFilesTable& t, const std::string& target) { return Answer(t, "SaveAsICO", {MakeBstrUtf8(target)}); },
     GenericError},
    {"SaveAsBmp", "page.bmp", false,
     [](ScratchFilesTable& t, const std::string& target) { return Answer(t, "SaveAsBmp", {MakeBstrUtf8(target)}); },
     Win32Error},
};

TEST_F(ScratchFilesTable, AHostKilledAtAnyPointOfAMemberLeavesNothingOnceTheEngineStartsAgain) {
    for (const WritingRow& row : kWritingRows) {
        SCOPED_TRACE(row.what);
        const std::string target = row.target[0] ? output.file(row.target) : std::string();
        const auto runKilledAt = [&](int point, int* calls) {
            startRow();
            prepare(row);
            const testing_support::KilledAt end =
                testing_support::RunKilledAt(point, [&] { row.act(*this, target); }, calls);
            finish();
            endRow();
            return end;
        };
        int calls = 0;
        ASSERT_EQ(runKilledAt(0, &calls), testing_support::KilledAt::Finished);
        clearOutput();
        ASSERT_GT(calls, 0);
        int kills = 0;
        for (const int point : testing_support::PointsOver(calls)) {
            const testing_support::KilledAt end = runKilledAt(point, nullptr);
            ASSERT_NE(end, testing_support::KilledAt::Failed) << "point " << point;
            if (end == testing_support::KilledAt::Killed) ++kills;
            expectNothingLeft(row, ("killed at call " + std::to_string(point) + " of " + std::to_string(calls)).c_str());
        }
        EXPECT_GE(kills, 3) << "of " << calls << " calls";
    }
}

// Past the host's file-size limit every member answers as on a full disk:
// the host lives, a file cut short is never put in place, and nothing the
// call made is left (a member that needs no file of that size does its work).
TEST_F(ScratchFilesTable, PastTheFileSizeLimitTheHostLivesAndTheCallLeavesNothing) {
    for (const WritingRow& row : kWritingRows) {
        SCOPED_TRACE(row.what);
        const std::string target = row.target[0] ? output.file(row.target) : std::string();
        startRow();
        prepare(row);
        int answer[2] = {};
        ASSERT_EQ(::pipe(answer), 0);
        const pid_t host = ::fork();
        ASSERT_GE(host, 0);
        if (host == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int32_t status = row.act(*this, target);
            ::_exit(::write(answer[1], &status, sizeof status) == sizeof status ? 0 : 1);
        }
        ::close(answer[1]);
        int32_t status = -1;
        const bool answered = ::read(answer[0], &status, sizeof status) == sizeof status;
        ::close(answer[0]);
        int ended = 0;
        ASSERT_EQ(::waitpid(host, &ended, 0), host);
        finish();
        endRow();
        ASSERT_FALSE(WIFSIGNALED(ended)) << "the host was ended by signal " << WTERMSIG(ended);
        ASSERT_TRUE(answered);
        EXPECT_EQ(status, row.pastTheLimit);
        if (row.pastTheLimit != OK) EXPECT_FALSE(fs::exists(target)) << "a file cut short is never put in place";
        expectNothingLeft(row, "after the call");
    }
}

}  // namespace
}  // namespace scanvelt::testing
