/*
 * Tests of the per-thread engine start-up, each run inside OnFreshThread so that the thread's
 * session, image table and hooks all begin empty and end with the thread. The tests check the
 * start count and when the last stop releases images, whether this engine or the host owns GDI+,
 * the deferred binding of the codec plug-in, and the version hooks. Each test balances its starts
 * with stops, failed starts included, so that the engine is stopped when the thread ends.
 */
#include "imaging/engine/imaging_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/engine/image_table.h"
#include "imaging/engine/iptc_tags.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "platform/gdiplus/startup.h"

namespace scanvelt {
namespace {

using testing_support::OnFreshThread;
using testing_support::RegisterEmpty;

// The second start only raises the count to 2 and keeps the first start's token; the image
// survives the first stop and goes at the second, where the count reaches exactly 0.
TEST(ImagingSession, SecondStartOnlyCountsAndTheLastStopReleasesEverything) {
    OnFreshThread([] {
        ASSERT_TRUE(StartImaging());
        const uintptr_t token = CurrentImagingSession().GdiplusToken;
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(CurrentImagingSession().StartCount, 2);
        EXPECT_EQ(CurrentImagingSession().GdiplusToken, token);
        const int32_t id = RegisterEmpty();

        StopImaging();  // the first of two users goes: nothing changes
        EXPECT_TRUE(CurrentImagingSession().GdiplusReady);
        EXPECT_GE(FindImageIndex(id), 0);

        StopImaging();
        EXPECT_FALSE(CurrentImagingSession().GdiplusReady);
        EXPECT_EQ(CurrentImagingSession().GdiplusToken, 0u);
        EXPECT_EQ(FindImageIndex(id), -1);
        EXPECT_EQ(ImageSlotCount(), 0);
    });
}

// What a control released as its thread ends met: the engine's state was
// destroyed before this object, which the thread made before it.
struct LateRelease {
    int32_t* slotsSeen = nullptr;
    bool* startedSeen = nullptr;
    // Runs at thread exit after the engine's thread-local state is already gone, so the stop and
    // release must find nothing to release and report a stopped engine rather than touch destroyed
    // state.
    ~LateRelease() {
        StopImaging();  // the control's last stop
        ReleaseAllImages();
        *slotsSeen = ImageSlotCount();
        *startedSeen = CurrentImagingSession().GdiplusReady;
    }
};

TEST(ImagingSession, AStopAfterTheThreadsEngineWasDestroyedFindsNothingToRelease) {
    int32_t slotsSeen = -1;
    bool startedSeen = true;
    OnFreshThread([&] {
        // Constructed before the first StartImaging creates the engine's thread-local state, so it
        // is destroyed after that state, in reverse order of construction.
        thread_local LateRelease late;
        late.slotsSeen = &slotsSeen;
        late.startedSeen = &startedSeen;
        ASSERT_TRUE(StartImaging());
        RegisterEmpty();
        RegisterEmpty();
    });
    // The destructor wrote these through the pointers after the thread ended; the starting values
    // of -1 and true show that it ran.
    EXPECT_EQ(slotsSeen, 0);
    EXPECT_FALSE(startedSeen);
}

// The host's start-up runs first, so the engine records token 0; its last stop still releases
// images but leaves GDI+ running for the host.
TEST(ImagingSession, GdiplusStartedByTheHostIsNeitherStartedNorShutDown) {
    OnFreshThread([] {
        gdiplus::ScopedStartup host;
        ASSERT_EQ(host.status(), gdiplus::Ok);
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(CurrentImagingSession().GdiplusToken, 0u);
        const int32_t id = RegisterEmpty();
        StopImaging();
        EXPECT_EQ(FindImageIndex(id), -1);
        EXPECT_TRUE(gdiplus::IsStarted());
    });
}

// Count trace: stop gives -1, start gives 0 and starts the engine, stop gives -1 (not a last
// stop), two starts give 1, and the final stop reaches 0 on a started engine, so the release
// happens there.
TEST(ImagingSession, AnUnmatchedStopDelaysTheShutdownUntilTheCountIsZeroAgain) {
    OnFreshThread([] {
        StopImaging();
        EXPECT_EQ(CurrentImagingSession().StartCount, -1);
        ASSERT_TRUE(StartImaging());  // count 0, but the engine starts
        const int32_t id = RegisterEmpty();
        StopImaging();  // count -1: not a last stop
        EXPECT_GE(FindImageIndex(id), 0);
        ASSERT_TRUE(StartImaging());
        ASSERT_TRUE(StartImaging());
        StopImaging();  // back to exactly 0 on a started engine
        EXPECT_EQ(FindImageIndex(id), -1);
        EXPECT_FALSE(CurrentImagingSession().GdiplusReady);
    });
}

// "Unknown" has no leading number, so the first start finds no plug-in and IPTC calls answer
// MvimgplugDllRequired; the second start looks again because the plug-in is still absent, and this
// time finds version 3.18.0.0.
TEST(ImagingSession, PluginInstalledAfterTheFirstStartIsFoundByTheNextStart) {
    OnFreshThread([] {
        SetModuleVersionReader([](std::string_view) { return std::string("Unknown"); });
        ASSERT_TRUE(StartImaging());
        EXPECT_FALSE(PluginAvailable());
        EXPECT_EQ(ActiveCodecPlugin(), nullptr);
        int32_t count = 0;
        EXPECT_EQ(GetIptcTagCount(0, count), MvimgplugDllRequired);

        auto plugin = std::make_shared<testing_support::RecordingCodecPlugin>();
        testing_support::InstallPlugin(plugin);
        ASSERT_TRUE(StartImaging());
        EXPECT_TRUE(PluginAvailable());
        EXPECT_EQ(ActiveCodecPlugin(), plugin.get());
        EXPECT_EQ(CurrentImagingSession().PluginVersion, "3.18.0.0");
        EXPECT_EQ(GetIptcTagCount(0, count), OK);
        StopImaging();
        StopImaging();
    });
}

// The last stop drops the binding, so the next session binds the newly installed second plug-in
// instead of keeping the first.
TEST(ImagingSession, TheLastStopEndsThePluginBindingSoTheNextSessionLooksAgain) {
    OnFreshThread([] {
        auto first = std::make_shared<testing_support::RecordingCodecPlugin>();
        testing_support::InstallPlugin(first);
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(ActiveCodecPlugin(), first.get());
        StopImaging();
        EXPECT_FALSE(PluginAvailable());

        auto second = std::make_shared<testing_support::RecordingCodecPlugin>();
        testing_support::InstallPlugin(second);
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(ActiveCodecPlugin(), second.get());
        StopImaging();
    });
}

// The plug-in's shared object is loaded when the engine first asks for it,
// never by a start, nor by what gives back an image that holds nothing of it.
TEST(ImagingSession, ThePluginIsBoundWhenFirstAskedForAndOnlyOnce) {
    // Counts loader calls: two starts and releasing an image that holds nothing of the plug-in
    // load nothing; the first PluginAvailable loads it, and later queries and a third start reuse
    // it, so loads stays 1.
    OnFreshThread([] {
        int loads = 0;
        auto plugin = std::make_shared<testing_support::RecordingCodecPlugin>();
        testing_support::InstallPlugin(plugin);
        SetCodecPluginLoader([&loads, plugin] {
            ++loads;
            return plugin;
        });
        ASSERT_TRUE(StartImaging());
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(CurrentImagingSession().PluginVersion, "3.18.0.0");
        EXPECT_EQ(BoundCodecPlugin(), nullptr);
        ReleaseImage(RegisterEmpty());
        EXPECT_EQ(loads, 0);

        EXPECT_TRUE(PluginAvailable());
        EXPECT_EQ(ActiveCodecPlugin(), plugin.get());
        EXPECT_EQ(BoundCodecPlugin(), plugin.get());
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(ActiveCodecPlugin(), plugin.get());
        EXPECT_EQ(loads, 1);
        StopImaging();
        StopImaging();
        StopImaging();
    });
}

// A load cut short for want of memory is the caller's OutOfMemory, not a
// missing plug-in: the next call binds it.
TEST(ImagingSession, APluginLoadShortOfMemoryThrowsAndIsTriedAgain) {
    // The first loader call throws out of PluginAvailable and binds nothing; ActiveCodecPlugin
    // then tries again, so loads ends at 2.
    OnFreshThread([] {
        int loads = 0;
        auto plugin = std::make_shared<testing_support::RecordingCodecPlugin>();
        testing_support::InstallPlugin(plugin);
        SetCodecPluginLoader([&loads, plugin]() -> std::shared_ptr<CodecPlugin> {
            if (++loads == 1) throw std::bad_alloc();
            return plugin;
        });
        ASSERT_TRUE(StartImaging());
        EXPECT_THROW(PluginAvailable(), std::bad_alloc);
        EXPECT_EQ(BoundCodecPlugin(), nullptr);
        EXPECT_EQ(ActiveCodecPlugin(), plugin.get());
        EXPECT_EQ(loads, 2);
        StopImaging();
    });
}

// The reader reports a version but no plug-in is installed, and the test expects binding to find
// nothing, so a version alone does not make the plug-in available.
TEST(ImagingSession, APluginVersionWithoutABoundPluginIsNotAvailable) {
    OnFreshThread([] {
        SetModuleVersionReader([](std::string_view) { return std::string("3.18.0.0"); });
        ASSERT_TRUE(StartImaging());
        EXPECT_FALSE(PluginAvailable());
        StopImaging();
    });
}

// A throwing reader fails the start and produces one message in the shown format; the failed start
// still counts a user, so after the later successful start two stops are needed to reach 0.
TEST(ImagingSession, AFailingStartIsReportedAndTriedAgainByTheNextStart) {
    OnFreshThread([] {
        std::vector<std::string> messages;
        SetEngineMessageHandler([&](const std::string& text) { messages.push_back(text); });
        SetModuleVersionReader([](std::string_view) -> std::string { throw std::runtime_error("probe failed"); });
        EXPECT_FALSE(StartImaging());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Error starting GDI+. Err no: 51. Error: probe failed");

        // An empty function restores the default reader.
        SetModuleVersionReader({});
        EXPECT_TRUE(StartImaging());
        EXPECT_EQ(GdiplusVersion(), gdiplus::kLibraryFileVersion);
        StopImaging();
        StopImaging();
        EXPECT_EQ(CurrentImagingSession().GdiplusToken, 0u);
        EXPECT_EQ(messages.size(), 1u);
    });
}

struct VersionCase {
    const char* version;
    bool below6;
};

class GdiplusVersionSwitchTest : public testing::TestWithParam<VersionCase> {};

// Only "gdiplus.dll" gets the case's version; the plug-in sees "Unknown" and stays absent.
TEST_P(GdiplusVersionSwitchTest, ReadsTheLeadingNumberAtTheFirstStart) {
    const VersionCase c = GetParam();
    OnFreshThread([c] {
        SetModuleVersionReader([c](std::string_view dll) {
            return dll == "gdiplus.dll" ? std::string(c.version) : std::string("Unknown");
        });
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(GdiplusVersion(), c.version);
        EXPECT_EQ(GdiplusBelowVersion6(), c.below6);
        StopImaging();
    });
}

// "5.1..." leads with 5, so it is below 6; "6.1..." and "10.0..." are not, and "10" shows that the
// leading number is compared as a number; "Unknown" has no leading number and counts as below 6.
INSTANTIATE_TEST_SUITE_P(Versions, GdiplusVersionSwitchTest,
                         testing::Values(VersionCase{"5.1.3102.5512", true}, VersionCase{"6.1.7601.24214", false},
                                         VersionCase{"10.0.0.1", false}, VersionCase{"Unknown", true}));

// The default reader answers gdiplus::kLibraryFileVersion for our GDI+ layer, which the test
// expects to lead with 6 or more.
TEST(ImagingSession, OurGdiplusLayerReportsVersion6OrLater) {
    OnFreshThread([] {
        ASSERT_TRUE(StartImaging());
        EXPECT_EQ(GdiplusVersion(), gdiplus::kLibraryFileVersion);
        EXPECT_FALSE(GdiplusBelowVersion6());
        StopImaging();
    });
}

}  // namespace
}  // namespace scanvelt
