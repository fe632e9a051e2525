// The acquisition members against a scripted engine: what the control makes
// of each answer an engine can give, and the files it leaves behind.
#include "imaging/twain/acquisition_members.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/twain/testdata/scripted_engine.h"
#include "imaging/twain/twain_control.h"
#include "imaging/twain/twain_engine.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/pixel_format.h"
#include "platform/win/global_memory.h"
#include "platform/win/message_box.h"

namespace scanvelt {
namespace {

namespace fs = std::filesystem;
using namespace twain_acquisition;

// Each test starts with a new scratch temporary folder, a new output folder and a new
// TwainControl. The scripted engine is set as the control's engine file and is also opened here,
// so the test can script it.
class AcquisitionMembersTest : public ::testing::Test {
protected:
    AcquisitionMembersTest() {
        // Every message box the code raises is answered OK at once, so no test blocks on a dialog.
        win::SetMessageBoxHandler([](const win::MessageBoxRequest&) { return win::IDOK; });
        SetTwainEngineFile(SCRIPTED_ENGINE_PATH);
        // The control's temporary files go into the scratch folder ("tmp" wins over TMPDIR).
        if (const char* old = std::getenv("TMP")) oldTmp_ = old;
        // The old TMP is kept in oldTmp_ so the destructor can restore it.
        setenv("TMP", temp.path().c_str(), 1);
        // The test opens the engine file itself only to reach ScriptedEngine_Set, through which
        // each test hands the engine its script.
        library_ = dlopen(SCRIPTED_ENGINE_PATH, RTLD_NOW | RTLD_LOCAL);
        set_ = reinterpret_cast<ScriptedEngineSetFunction>(dlsym(library_, "ScriptedEngine_Set"));
    }
    ~AcquisitionMembersTest() override {
        // TMP goes back to its saved value, or is removed when it was unset before.
        if (oldTmp_) setenv("TMP", oldTmp_->c_str(), 1);
        else unsetenv("TMP");
        SetTwainEngineFile("");
        win::SetMessageBoxHandler(nullptr);
    }
    // Hands the engine the script and returns the engine's record of the run, which tests read
    // after the control has acquired.
    ScriptedEngineRecord& run(const ScriptedEngineScript& script) {
        ScriptedEngineRecord* record = nullptr;
        set_(&script, &record);
        return *record;
    }
    // The files anywhere in the temporary folder (the folder this process
    // holds for its scratch files stays while it lives).
    size_t leftInTemp() const {
        // Counts regular files at any depth below the scratch folder; folders do not count, so a
        // result of 0 means no file was left behind.
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(temp.path())) files += entry.is_regular_file() ? 1 : 0;
        return files;
    }

    // Targets go into `out`, a separate folder, so a file the host asked for is never counted as
    // left in temp.
    files::testing::ScratchFolder temp{"twain-temp"};
    files::testing::ScratchFolder out{"twain-out"};
    TwainControl control;

private:
    // Empty when TMP was unset as the fixture was built.
    std::optional<std::string> oldTmp_;
    void* library_ = nullptr;
    ScriptedEngineSetFunction set_ = nullptr;
};

// Builds a file-transfer script (transferMode 1). `write` says whether the engine writes the file,
// and `ageSeconds` how old that file is made, for example 3600 for an hour.
ScriptedEngineScript fileTransfer(bool write, int ageSeconds) {
    ScriptedEngineScript s;
    s.transferMode = 1;
    s.writeFile = write;
    s.fileAgeSeconds = ageSeconds;
    return s;
}

// The page becomes the current image. Its transfer file, whose path ends in '_', stays while the
// image lives and goes when the image is released.
TEST_F(AcquisitionMembersTest, AFreshFileTransferBecomesTheCurrentImageAndGoesWithIt) {
    run(fileTransfer(true, 0));
    const int32_t id = AcquireToMorvalenImage(control, 0);
    ASSERT_NE(id, 0);
    EXPECT_EQ(control.GetStat(), OK);
    EXPECT_EQ(control.currentImage(), id);
    const std::string transferred = control.transferFilePath();
    EXPECT_EQ(transferred.back(), '_');
    EXPECT_TRUE(fs::exists(transferred));
    EXPECT_EQ(ReleaseImage(id), OK);
    EXPECT_FALSE(fs::exists(transferred));
    EXPECT_EQ(leftInTemp(), 0u);
}

// Each way that the file is not this page's is tried through both AcquireToMorvalenImage and
// AcquireToFile. Neither may leave a file in temp or create the target.
TEST_F(AcquisitionMembersTest, AFileNotWrittenByThisTransferIsNeverTakenForThePage) {
    const struct {
        ScriptedEngineScript script;
        const char* why;
    } cases[] = {
        {fileTransfer(true, 3600), "a stale file the engine did not replace"},
        {fileTransfer(false, 0), "no file at all"},
        {[] {
             auto s = fileTransfer(true, 0);
             s.resultCode = 1;  // TWRC_FAILURE
             s.conditionCode = 22;
             return s;
         }(),
         "a file the engine does not report as transferred"},
    };
    for (const auto& c : cases) {
        run(c.script);
        // Setting 0 first lets the later check show that the failed acquisition set no image.
        control.setCurrentImage(0);
        EXPECT_EQ(AcquireToMorvalenImage(control, 0), 0) << c.why;
        EXPECT_EQ(control.GetStat(), TwainError) << c.why;
        EXPECT_EQ(control.currentImage(), 0) << c.why;
        EXPECT_EQ(leftInTemp(), 0u) << c.why;

        // The script is handed over again before the second acquisition.
        run(c.script);
        const std::string target = out.file("page.bmp");
        EXPECT_EQ(AcquireToFile(control, target, 0), TwainError) << c.why;
        EXPECT_FALSE(fs::exists(target)) << c.why;
        EXPECT_EQ(leftInTemp(), 0u) << c.why;
    }
}

// The target exists only after a successful copy. A copy that cannot land must report TwainError
// and still clean up the temporary file.
TEST_F(AcquisitionMembersTest, AFileTransferIsCopiedToTheHostsPathOnlyWhenTheCopyArrives) {
    run(fileTransfer(true, 0));
    const std::string target = out.file("page.bmp");
    EXPECT_EQ(AcquireToFile(control, target, 0), OK);
    EXPECT_GT(fs::file_size(target), 54u);
    EXPECT_EQ(leftInTemp(), 0u);
    // A target that exists but cannot be written (a folder) is no success.
    fs::create_directories(out / "folder.bmp");
    run(fileTransfer(true, 0));
    EXPECT_EQ(AcquireToFile(control, out.file("folder.bmp"), 0), TwainError);
    EXPECT_EQ(leftInTemp(), 0u);
}

// One AcquireToDib call is run over a DIB handle, an empty script and a file transfer; the scratch
// folder must end up empty after each.
TEST_F(AcquisitionMembersTest, TheTemporaryFileOfADibAcquisitionIsDeletedOnEveryPath) {
    ScriptedEngineScript dib;
    dib.handleKind = 1;
    ScriptedEngineScript none;
    ScriptedEngineScript file = fileTransfer(true, 0);
    for (const auto& script : {dib, none, file}) {
        ScriptedEngineRecord& record = run(script);
        const uint32_t handle = AcquireToDib(control, 0);
        EXPECT_EQ(record.transferModeSet, 0);  // state 4: native
        // The returned handle belongs to the caller and is freed here.
        if (handle) win::GlobalFree(win::HGLOBAL{handle});
        // The file transfer is the only case whose file stays, with status
        // TwainInvalidTransferMode; the test removes it itself so that leftInTemp can reach 0.
        if (script.transferMode == 1) {
            // Left for the caller, as the member promises, and only that file.
            EXPECT_EQ(control.GetStat(), TwainInvalidTransferMode);
            EXPECT_TRUE(fs::exists(control.transferFilePath()));
            fs::remove(control.transferFilePath());
        }
        EXPECT_EQ(leftInTemp(), 0u);
    }
}

// Current image 77 must survive a cancel, a failure and a script with no transfer, and each leaves
// its own status.
TEST_F(AcquisitionMembersTest, ACancelOrAFailureKeepsItsStatusAndTheCurrentImage) {
    control.setCurrentImage(77);
    ScriptedEngineScript cancelled;
    cancelled.cancelled = true;
    ScriptedEngineScript failed;
    failed.failed = true;
    ScriptedEngineScript nothing;
    const std::pair<ScriptedEngineScript, MorvalenStatus> cases[] = {
        {cancelled, TwainTransferCanceled}, {failed, TwainTransferError}, {nothing, TwainError}};
    for (const auto& [script, status] : cases) {
        run(script);
        EXPECT_EQ(AcquireToMorvalenImage(control, 0), 0);
        EXPECT_EQ(control.GetStat(), status);
        EXPECT_EQ(control.currentImage(), 77);
    }
}

// Each raw depth maps to a pixel format, and depth 2 yields no image. In every case the engine
// sees exactly one handle freed, and the number of live global blocks returns to its starting
// value.
TEST_F(AcquisitionMembersTest, RawBuffersBecomeImagesOfTheirDepth) {
    const struct {
        int32_t bits;
        double resolution;
        int32_t format;  // 0: no image
    } cases[] = {
        {24, 300, gdiplus::PixelFormat24bppRGB},
        {48, 0, gdiplus::PixelFormat48bppRGB},  // no resolution: the image keeps its default
        {8, 200, gdiplus::PixelFormat8bppIndexed},
        {2, 300, 0},
    };
    for (const auto& c : cases) {
        ScriptedEngineScript raw;
        raw.handleKind = 2;
        raw.rawBitsPerPixel = c.bits;
        raw.rawResolution = c.resolution;
        // The count is taken before the run, so the check afterwards covers the whole acquisition.
        const size_t blocksBefore = win::LiveGlobalBlockCount();
        ScriptedEngineRecord& record = run(raw);
        const int32_t id = AcquireToMorvalenImage(control, 0);
        EXPECT_EQ(record.freedHandles, 1) << c.bits;  // copied into the image or dropped
        EXPECT_EQ(win::LiveGlobalBlockCount(), blocksBefore) << c.bits;
        if (c.format == 0) {
            EXPECT_EQ(id, 0);
            continue;
        }
        ASSERT_NE(id, 0) << c.bits;
        EXPECT_EQ(control.GetStat(), OK);
        EXPECT_EQ(PixelFormatOf(id), c.format);
        float dpi = 0;
        EXPECT_EQ(GetImageHorizontalResolution(id, dpi), OK);
        if (c.resolution > 0) EXPECT_EQ(dpi, static_cast<float>(c.resolution));
        else EXPECT_GT(dpi, 0.0f);
        ReleaseImage(id);
    }
}

// With an engine file that cannot be found, each member fails with WrongMvTwainVersion (or 0 for
// AcquireToDib), and current image 5 stays as it was.
TEST_F(AcquisitionMembersTest, WithoutAnEngineNothingIsAskedAndTheStatusIs31) {
    SetTwainEngineFile("/nonexistent/libmvtwain.so");
    control.setCurrentImage(5);
    EXPECT_EQ(AcquireToMorvalenImage(control, 0), 0);
    EXPECT_EQ(control.GetStat(), WrongMvTwainVersion);
    EXPECT_EQ(control.currentImage(), 5);
    EXPECT_EQ(AcquireToFile(control, out.file("x.bmp"), 0), WrongMvTwainVersion);
    EXPECT_EQ(AcquireToDib(control, 0), 0u);
}

}  // namespace
}  // namespace scanvelt
