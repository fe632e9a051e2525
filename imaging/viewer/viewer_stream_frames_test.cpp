// Animated GIFs read from a stream, whose frames the engine writes to page
// files: a small file of thousands of frames on a large screen is refused
// before any frame is written, and a host killed while the frames of a file
// within the budget are written leaves nothing once the engine starts again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/viewer/testing/many_frame_gif.h"
#include "imaging/viewer/testing/names_made_in.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/win/testing/scratch_folder.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

class ViewerStreamFrames : public ViewerFixture {
protected:
    // Files anywhere in the temporary folder.
    size_t temporaryFiles() const {
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(temporary.path())) files += entry.is_regular_file() ? 1 : 0;
        return files;
    }

    files::testing::ScratchFolder temporary;
    // The engine's temporary folder is the private one for the whole test.
    win::testing::ScopedEnvironment tmp{"TMP", nullptr}, temp{"TEMP", nullptr},
        tmpdir{"TMPDIR", temporary.path().c_str()};
};

// 69 KB: 3000 frames of one pixel on a 4000 x 4000 screen. Written frame by
// frame, each one composed on the whole screen, it took half an hour and
// left a file per frame; its frames together are far beyond what the
// decoders allow one image, so it is refused as out of memory at once.
TEST_F(ViewerStreamFrames, AGifOfThousandsOfFramesOnALargeScreenIsRefusedBeforeAnyFrameIsWritten) {
    const std::string gif = ManyFrameGif(4000, 4000, 3000);
    for (const char* member : {"DisplayFromStream", "DisplayFromStreamICM"}) {
        SCOPED_TRACE(member);
        NamesMadeIn made(temporary.path().string());
        ASSERT_TRUE(made.watching());
        const int32_t registered = testing_support::RegisteredImageCount();
        EXPECT_EQ(displayFromStream(member, gif), 3);
        EXPECT_EQ(callLong("GetStat"), 3);
        EXPECT_EQ(callLong("GetDocumentType"), 0);
        EXPECT_EQ(made.count(), 0) << "no page folder, no page file";
        EXPECT_TRUE(temporary.names().empty());
        EXPECT_EQ(testing_support::RegisteredImageCount(), registered);
    }
}

TEST_F(ViewerStreamFrames, AHostKilledWhileFramesAreWrittenLeavesNothingOnceTheEngineStartsAgain) {
    // 400 frames of 256 x 256: well within the budget, and long enough to write.
    const std::string gif = ManyFrameGif(256, 256, 400);
    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        // Never outlives the test, whatever fails there.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;) displayFromStream("DisplayFromStream", gif);
    }
    // Killed once some frames are written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool written = false;
    while (!(written = temporaryFiles() >= 3) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(host, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the host ended before it was killed";
    ASSERT_TRUE(written) << "no frame was written";
    // Everything it wrote is inside one folder of its own.
    ASSERT_EQ(temporary.names().size(), 1u);
    EXPECT_TRUE(fs::is_directory(temporary.path() / temporary.names().front()));

    testing_support::OnFreshThread([] {
        StartImaging();
        StopImaging();
    });
    EXPECT_TRUE(temporary.names().empty());
}

}  // namespace
}  // namespace scanvelt::testing
