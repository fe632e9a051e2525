/*
 * Tests that drive the Engine through its TWAIN states against the fixture's test devices: test:0
 * and test:1, and a scripted device that is listed only while an environment variable holds its
 * script. Each test opens a source, adjusts capabilities and transfer settings, and then calls
 * acquire, checking the handle it returns together with last(), state(), conditionCode() and
 * resultCode(). Host and user behaviour is simulated by installing a ScanDialogService or a
 * pending-messages handler before a call and clearing it afterwards. setInSetup changes a device
 * option as the setup dialog would, and takeDib reads a native transfer's DIB and frees the
 * handle.
 */
#include "plugins/mvtwain/twain_engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "plugins/mvtwain/deferred_cancellation.h"
#include "plugins/mvtwain/mvtwain.h"
#include "plugins/mvtwain/setup_choices_store.h"
#include "plugins/mvtwain/testing/engine_fixture.h"
#include "plugins/mvtwain/twain_codes.h"

namespace mvtwain {
namespace {

using testing::EngineTest;
using testing::ScopedVariable;

// The snapped flag is discarded, so only success counts. Without an open source capabilities() is
// null and this returns false instead of dereferencing it.
bool setCap(Engine& e, int32_t c, double value) {
    bool snapped = false;
    return e.capabilities() && e.capabilities()->set(c, value, snapped) == MVTWAIN_TWCC_SUCCESS;
}

// available() leaves the state at 1, and openManager goes straight from 1 to 3, while closing
// comes back down one step at a time: 3, then 2, then 1.
TEST_F(EngineTest, StatesFollowManagerAndSource) {
    EXPECT_EQ(engine.state(), 1);
    EXPECT_TRUE(engine.available());
    EXPECT_EQ(engine.state(), 1);
    ASSERT_TRUE(engine.openManager());
    EXPECT_EQ(engine.state(), 3);
    auto sources = engine.sources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].device, "test:0");
    EXPECT_EQ(sources[0].label, "test:0 (Noname frontend-tester)");

    ASSERT_TRUE(engine.openSource("test:0 (Noname frontend-tester)"));
    EXPECT_EQ(engine.state(), 4);
    EXPECT_EQ(engine.currentLabel(), "test:0 (Noname frontend-tester)");
    // Opening the open source again is no error.
    EXPECT_TRUE(engine.openSource("test:0"));
    EXPECT_EQ(engine.state(), 4);
    // Disabling is valid only in state 5 or later, so in state 4 it fails with a sequence error
    // and leaves the state unchanged.
    EXPECT_FALSE(engine.disableSource());  // not enabled
    EXPECT_EQ(engine.conditionCode(), MVTWAIN_TWCC_SEQERROR);
    EXPECT_TRUE(engine.closeSource());
    EXPECT_EQ(engine.state(), 3);
    EXPECT_EQ(engine.currentLabel(), "");
    EXPECT_TRUE(engine.closeManager());
    EXPECT_EQ(engine.state(), 2);
    EXPECT_TRUE(engine.unloadManager());
    EXPECT_EQ(engine.state(), 1);
}

// No openManager call is made here; openSource loads the manager itself, which is why the state
// rests at 3 after the lookup fails.
TEST_F(EngineTest, UnknownSourceIsNoDevice) {
    EXPECT_FALSE(engine.openSource("scanner:none"));
    EXPECT_EQ(engine.conditionCode(), MVTWAIN_TWCC_NODS);
    EXPECT_EQ(engine.resultCode(), MVTWAIN_TWRC_FAILURE);
    EXPECT_EQ(engine.state(), 3);
}

// Every check runs before any source is open: acquire returns no handle, the failure is not
// counted as a cancel, and capabilities() is null.
TEST_F(EngineTest, AcquireWithoutAnOpenSourceIsASequenceError) {
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_EQ(engine.conditionCode(), MVTWAIN_TWCC_SEQERROR);
    EXPECT_FALSE(engine.last().cancelled);
    EXPECT_EQ(engine.capabilities(), nullptr);
}

TEST_F(EngineTest, ColourPageAtThreeHundredDpiHasTheScanAreasSize) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::XResolution, 300));
    ASSERT_TRUE(setCap(engine, cap::PixelType, 2));
    ASSERT_TRUE(setCap(engine, cap::BitDepth, 8));
    auto layout = engine.capabilities()->layout();
    ASSERT_TRUE(layout);
    const uint32_t handle = engine.acquire();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(engine.state(), 4);  // a flatbed delivers one page
    EXPECT_FALSE(engine.last().raw);
    auto dib = takeDib(handle);
    EXPECT_EQ(dib.bitCount, 24);
    // The page should cover the whole default layout: its extent times 300, within one pixel of
    // rounding.
    EXPECT_NEAR(dib.width, (layout->right - layout->left) * 300, 1.0);
    EXPECT_NEAR(dib.height, (layout->bottom - layout->top) * 300, 1.0);
    // 300 dots per inch divided by 0.0254 metres per inch gives 11811.02, stored as 11811.
    EXPECT_EQ(dib.pixelsPerMetre, 11811u);
    EXPECT_EQ(engine.resultCode(), MVTWAIN_TWRC_XFERDONE);
}

// Each case is pixel type, bit depth, whether the transfer is raw, and the bits per pixel
// expected. Depths of 1 and 8 come back as DIBs, while 16-bit grey and 16-bit colour both come
// back as raw 48-bit pixels.
TEST_F(EngineTest, DepthsGiveTheirForms) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::XResolution, 50));
    struct Case {
        int pixelType, depth;
        bool raw;
        int bits;
    };
    for (const Case c : {Case{0, 1, false, 1}, Case{1, 8, false, 8}, Case{2, 8, false, 24}, Case{1, 16, true, 48},
                         Case{2, 16, true, 48}}) {
        ASSERT_TRUE(setCap(engine, cap::PixelType, c.pixelType));
        ASSERT_TRUE(setCap(engine, cap::BitDepth, c.depth));
        const uint32_t handle = engine.acquire();
        ASSERT_NE(handle, 0u) << c.depth;
        EXPECT_EQ(engine.last().raw, c.raw);
        if (c.raw) {
            EXPECT_EQ(engine.last().bitsPerPixel, c.bits);
            EXPECT_EQ(engine.last().resolutionX, 50);
            // At 48 bits a pixel takes 6 bytes, so a row occupies at least width × 6 bytes, plus
            // any padding the engine adds.
            EXPECT_GE(engine.last().stride, engine.last().width * 6);
            // A raw handle holds only the rows, stride × height bytes with no header. It is freed
            // directly because takeDib expects a DIB.
            EXPECT_EQ(win::GlobalSize(win::HGLOBAL{handle}),
                      static_cast<size_t>(engine.last().stride) * engine.last().height);
            win::GlobalFree(win::HGLOBAL{handle});
        } else {
            EXPECT_EQ(takeDib(handle).bitCount, c.bits);
        }
    }
}

// With AutoFeed and AutoScan the engine starts the next page as soon as one is read, so pages 1 to
// 9 leave state 6 and the tenth leaves 4 once the feeder reports empty. The pages < 20 guard stops
// the loop if the state never drops.
TEST_F(EngineTest, FeederDeliversTenPagesThenTheBatchEnds) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::AutoFeed, 1));
    ASSERT_TRUE(setCap(engine, cap::AutoScan, 1));
    int pages = 0;
    do {
        const uint32_t handle = engine.acquire();
        ASSERT_NE(handle, 0u) << "page " << pages + 1;
        takeDib(handle);
        ++pages;
        EXPECT_EQ(engine.state(), pages < 10 ? 6 : 4) << pages;
    } while (engine.state() > 4 && pages < 20);
    EXPECT_EQ(pages, 10);
    // The next batch finds the feeder loaded again.
    const uint32_t handle = engine.acquire();
    EXPECT_NE(handle, 0u);
    takeDib(handle);
}

// FeederEnabled alone does not start the next page after the transfer, so a single acquire leaves
// state 4.
TEST_F(EngineTest, FeederWithoutAutomaticScanningDeliversOnePagePerAcquisition) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::FeederEnabled, 1));
    takeDib(engine.acquire());
    EXPECT_EQ(engine.state(), 4);
}

// For each injected read status the scan must fail cleanly, and a plain scan right after it must
// succeed, which shows no page, flag or state carries over.
TEST_F(EngineTest, InjectedFaultsGiveTheirConditionsAndTheNextScanWorks) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    struct Case {
        const char* status;
        bool cancelled, failed;
        int32_t condition, result;
    };
    // A cancel is reported as TWRC_CANCEL with a success condition. An empty feeder counts as a
    // failure with NOMEDIA but is marked neither cancelled nor failed.
    const Case cases[] = {
        {"SANE_STATUS_CANCELLED", true, false, MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_CANCEL},
        {"SANE_STATUS_IO_ERROR", false, true, MVTWAIN_TWCC_OPERATIONERROR, MVTWAIN_TWRC_FAILURE},
        {"SANE_STATUS_JAMMED", false, true, MVTWAIN_TWCC_PAPERJAM, MVTWAIN_TWRC_FAILURE},
        {"SANE_STATUS_COVER_OPEN", false, true, MVTWAIN_TWCC_INTERLOCK, MVTWAIN_TWRC_FAILURE},
        {"SANE_STATUS_NO_DOCS", false, false, MVTWAIN_TWCC_NOMEDIA, MVTWAIN_TWRC_FAILURE},
    };
    for (const auto& c : cases) {
        setInSetup(engine, "read-return-value", c.status);
        const uint32_t failed = engine.acquire();
        if (failed != 0) takeDib(failed);  // a page where none belongs is freed, not leaked
        ASSERT_EQ(failed, 0u) << c.status;
        EXPECT_EQ(engine.last().cancelled, c.cancelled) << c.status;
        EXPECT_EQ(engine.last().failed, c.failed) << c.status;
        EXPECT_EQ(engine.conditionCode(), c.condition) << c.status;
        EXPECT_EQ(engine.resultCode(), c.result) << c.status;
        EXPECT_EQ(engine.state(), 4) << c.status;
        setInSetup(engine, "read-return-value", "Default");
        const uint32_t handle = engine.acquire();
        ASSERT_NE(handle, 0u) << "after " << c.status;
        const auto dib = takeDib(handle);
        EXPECT_GT(dib.width, 0) << "after " << c.status;
        EXPECT_FALSE(engine.last().cancelled || engine.last().failed) << "after " << c.status;
    }
}

// A device forgets its settings when it closes, and hosts close the source
// and unload the manager after every scan: what the user changed in the setup
// dialog is set again each time the device opens, while what the user left
// as shown, and what a host set through capabilities, start from the device's own.
// What the source's setup dialog shows now, by setting name.
std::map<std::string, std::string> shownInSetup(Engine& e) {
    // Collects every setting the dialog offers, as text for a choice of texts and as a truncated
    // integer otherwise.
    std::map<std::string, std::string> values;
    win::ScanDialogService service;
    // Answering Cancelled means nothing the dialog shows is applied or kept, so reading the values
    // has no side effects. The same Cancelled answer makes sourceSetup return false.
    service.editSetup = [&](win::ScanSetupRequest& request) {
        for (const auto& s : request.settings)
            values[s.name] = s.kind == win::ScanSetting::Kind::TextChoice ? s.text : std::to_string(int(s.value));
        return win::DialogAnswer::Cancelled;
    };
    win::SetScanDialogService(service);
    EXPECT_FALSE(e.sourceSetup());
    // Clearing the service means later calls find no dialog and show nothing.
    win::SetScanDialogService({});
    return values;
}

TEST_F(EngineTest, SetupChoicesHoldAfterTheSourceAndManagerClose) {
    const auto shownSetup = [this] { return shownInSetup(engine); };
    ASSERT_TRUE(engine.openSource("test:0"));
    const auto deviceOwn = shownSetup();
    ASSERT_EQ(deviceOwn.at("test-picture"), "Solid black");
    setInSetup(engine, "test-picture", "Color pattern");
    // A resolution set through a capability is not a user's choice, so after reopening, the dialog
    // shows the device's own resolution while test-picture keeps the chosen value.
    ASSERT_TRUE(setCap(engine, cap::XResolution, 300));  // a host's capability, not the user's choice
    EXPECT_TRUE(engine.closeSource());
    EXPECT_TRUE(engine.unloadManager());

    ASSERT_TRUE(engine.openSource("test:0"));
    auto reopened = shownSetup();
    EXPECT_EQ(reopened.at("test-picture"), "Color pattern");
    EXPECT_EQ(reopened.at("resolution"), deviceOwn.at("resolution"));
    // The page scanned is the chosen picture, not the device's black.
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::XResolution, 50));
    // Pixel type 1 gives an 8-bit grey DIB, whose pixel data follows a 40-byte header and a
    // 256-entry palette of 4-byte colours.
    ASSERT_TRUE(setCap(engine, cap::PixelType, 1));  // grey
    const uint32_t handle = engine.acquire();
    ASSERT_NE(handle, 0u);
    const win::HGLOBAL block{handle};
    const auto* dib = static_cast<const uint8_t*>(win::GlobalLock(block));
    ASSERT_TRUE(dib);
    const size_t bytes = win::GlobalSize(block);
    size_t lit = 0;
    // A byte brighter than 32 counts as lit; the page must have more than a tenth of its bytes lit
    // to rule out the device's black picture.
    for (size_t i = 40 + 256 * 4; i < bytes; ++i) lit += dib[i] > 32;
    win::GlobalUnlock(block);
    win::GlobalFree(block);
    EXPECT_GT(lit, bytes / 10) << "the page is black";

    // A later choice replaces the earlier one.
    setInSetup(engine, "test-picture", "Grid");
    EXPECT_TRUE(engine.closeSource());
    ASSERT_TRUE(engine.openSource("test:0"));
    EXPECT_EQ(shownSetup().at("test-picture"), "Grid");
}

// The user's choices outlive the program: the next run's engine opens the
// device with them, and its dialog shows them. The file is the user's alone.
TEST_F(EngineTest, SetupChoicesHoldInTheUsersNextRun) {
    ASSERT_TRUE(engine.openSource("test:0"));
    const auto deviceOwn = shownInSetup(engine);
    setInSetup(engine, "test-picture", "Color pattern");
    // A numeric setting, given as an empty text and the value 150.
    setInSetup(engine, "resolution", "", 150);
    EXPECT_TRUE(engine.closeSource());
    // The choices file is written by the time the source closes, with permissions that let only
    // its owner read or write it.
    struct stat info {};
    ASSERT_EQ(::stat(SetupChoicesFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second Engine built on the same provider stands in for the next run, with nothing in
    // memory carried over from the first one.
    Engine next(MakeEngineProvider());
    ASSERT_TRUE(next.openSource("test:0"));
    const auto shown = shownInSetup(next);
    EXPECT_EQ(shown.at("test-picture"), "Color pattern");
    EXPECT_EQ(shown.at("resolution"), "150");
    // A setting the user never changed (mode) still shows the device's own value.
    EXPECT_EQ(shown.at("mode"), deviceOwn.at("mode"));
    // Another device keeps its own settings.
    Engine other(MakeEngineProvider());
    ASSERT_TRUE(other.openSource("test:1"));
    EXPECT_EQ(shownInSetup(other).at("test-picture"), deviceOwn.at("test-picture"));
}

// A damaged or unknown kept choice is passed over: the device opens with its
// own value for it and nothing fails.
TEST_F(EngineTest, DamagedKeptChoicesLeaveTheDevicesOwnValues) {
    ASSERT_TRUE(engine.openSource("test:0"));
    const auto deviceOwn = shownInSetup(engine);
    EXPECT_TRUE(engine.closeSource());
    // Each line is malformed in a different way: a missing field layout, a type that does not
    // match the option, a number out of range, not a number, or with a trailing unit, an unknown
    // choice or option, or raw bytes with empty fields.
    const std::string lines[] = {
        "not a choice",
        "test:0\ttest-picture\tn\t5",         // a number for a choice of texts
        "test:0\tresolution\tt\tColor pattern",  // a text for a number
        "test:0\tresolution\tn\t1e300",         // no device holds it
        "test:0\tresolution\tn\tnan",
        "test:0\tresolution\tn\t150dpi",
        "test:0\ttest-picture\tt\tNo such picture",
        "test:0\tno-such-option\tn\t1",
        std::string("\0\xff\t\t\t", 5),
    };
    std::filesystem::create_directories(SetupChoicesFile().parent_path());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Each line becomes the entire file, since the stream truncates, and a fresh Engine then
        // opens the device with it.
        std::ofstream(SetupChoicesFile(), std::ios::binary | std::ios::trunc) << line << "\n";
        Engine next(MakeEngineProvider());
        ASSERT_TRUE(next.openSource("test:0"));
        const auto shown = shownInSetup(next);
        EXPECT_EQ(shown.at("test-picture"), deviceOwn.at("test-picture"));
        EXPECT_EQ(shown.at("resolution"), deviceOwn.at("resolution"));
    }
}

// Without hideUi, acquire first shows the setup dialog, titled with the source's label. Cancelling
// it ends the acquisition as a user cancel, with no page produced.
TEST_F(EngineTest, SetupDialogCancelledBeforeTheScanIsAUserCancel) {
    ASSERT_TRUE(engine.openSource("test:0"));
    int shown = 0;
    win::ScanDialogService service;
    service.editSetup = [&](win::ScanSetupRequest& request) {
        ++shown;
        EXPECT_EQ(request.sourceName, "test:0 (Noname frontend-tester)");
        return win::DialogAnswer::Cancelled;
    };
    win::SetScanDialogService(service);
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_TRUE(engine.last().cancelled);
    EXPECT_EQ(engine.resultCode(), MVTWAIN_TWRC_CANCEL);
    EXPECT_EQ(shown, 1);
    // With the user interface hidden nothing is shown.
    engine.settings().hideUi = true;
    const uint32_t handle = engine.acquire();
    EXPECT_NE(handle, 0u);
    takeDib(handle);
    EXPECT_EQ(shown, 1);
}

// The backend's reader thread asks for asynchronous cancellation when it
// starts; it gets deferred cancellation, so stopping it at the end of a page
// or on a cancel can never leave it dead in the allocator.
TEST_F(EngineTest, TheBackendsReaderThreadIsCancelledOnlyAtCancellationPoints) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    // The counter is read before and after the scan, so only the requests this scan caused are
    // counted.
    const unsigned long before = MvtwainAsynchronousCancelRequestsDeferred();
    const uint32_t handle = engine.acquire();
    ASSERT_NE(handle, 0u);
    takeDib(handle);
    EXPECT_GT(MvtwainAsynchronousCancelRequestsDeferred(), before);
}

TEST_F(EngineTest, HostCancelBetweenChunksStopsThePage) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::XResolution, 300));
    int pumped = 0;
    // The host's handler runs between chunks and ends the transfer, as a Cancel button does.
    win::SetPendingMessagesHandler([&] {
        if (++pumped == 2) {
            EXPECT_TRUE(engine.abortAllTransfers());
        }
    });
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_GE(pumped, 2);
    EXPECT_TRUE(engine.last().cancelled);
    // After the abort the engine is back in state 4, and the handler is cleared so the next scan
    // runs without interruption.
    EXPECT_EQ(engine.state(), 4);
    win::SetPendingMessagesHandler({});
    const uint32_t handle = engine.acquire();
    EXPECT_NE(handle, 0u);
    takeDib(handle);
}

TEST_F(EngineTest, ProgressWindowShowsPagesAndItsCancelIsHonoured) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::XResolution, 300));
    ASSERT_TRUE(setCap(engine, cap::PixelType, 2));
    std::vector<win::ScanProgress> shown;
    int closed = 0;
    bool cancel = false;
    win::ScanDialogService service;
    // Returning false from showProgress asks for cancellation, and closeProgress must run exactly
    // once per acquisition, whether it succeeds or is cancelled.
    service.showProgress = [&](const win::ScanProgress& p) {
        shown.push_back(p);
        return !cancel;
    };
    service.closeProgress = [&] { ++closed; };
    win::SetScanDialogService(service);
    takeDib(engine.acquire());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().page, 1);
    EXPECT_GT(shown.back().bytesExpected, 0u);
    // Progress reports the page number and a byte count expected, and never shows more read than
    // expected.
    EXPECT_LE(shown.back().bytesRead, shown.back().bytesExpected);
    EXPECT_EQ(closed, 1);

    cancel = true;
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_TRUE(engine.last().cancelled);
    EXPECT_EQ(closed, 2);

    // Indicators off: no window.
    shown.clear();
    engine.settings().indicators = false;
    takeDib(engine.acquire());
    EXPECT_TRUE(shown.empty());
}

// A small page (well under a megabyte) shows the window too, and a Cancel
// pressed in it stops the page at the next chunk.
TEST_F(EngineTest, TheProgressWindowsCancelStopsASmallPage) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    engine.settings().indicators = true;
    int shown = 0;
    int closed = 0;
    win::ScanDialogService service;
    // The first call, made at the page's start, returns true and the second returns false, so the
    // cancel arrives at the first chunk even on a small page.
    service.showProgress = [&](const win::ScanProgress&) { return ++shown < 2; };
    service.closeProgress = [&] { ++closed; };
    win::SetScanDialogService(service);
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_EQ(shown, 2) << "shown at the page's start, cancelled at its first chunk";
    EXPECT_TRUE(engine.last().cancelled);
    EXPECT_EQ(engine.resultCode(), MVTWAIN_TWRC_CANCEL);
    EXPECT_EQ(engine.state(), 4);
    EXPECT_EQ(closed, 1);
}

TEST_F(EngineTest, FileTransferWritesTheSuffixedFileAndNeverLeavesAStaleOne) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    // Transfer mode 1 writes to a file: the page is written to the given path with "_" appended,
    // acquire returns no handle, and the bare path is never created.
    engine.settings().transferMode = 1;
    const auto path = sane.folder() / "page";
    const auto written = sane.folder() / "page_";
    engine.transferPath() = path.string();
    // A stale file sits at the output name beforehand; a successful scan must replace it with a
    // bitmap starting with "BM".
    std::ofstream(written) << "an earlier scan";
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_EQ(engine.last().mode, 1);
    EXPECT_FALSE(engine.last().failed);
    std::ifstream in(written, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    EXPECT_FALSE(std::filesystem::exists(path));

    // A failed transfer leaves no file at all, not the earlier one.
    setInSetup(engine, "read-return-value", "SANE_STATUS_IO_ERROR");
    EXPECT_EQ(engine.acquire(), 0u);
    EXPECT_TRUE(engine.last().failed);
    // A failed file transfer deletes the stale file as well, so no file is left that a host could
    // take for this scan's output.
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(EngineTest, SelectedSourceIsTheDefaultForTheNextSession) {
    ASSERT_TRUE(engine.openManager());
    EXPECT_EQ(engine.defaultDevice(), "test:0");  // nothing selected yet: the first
    win::ScanDialogService service;
    // The chooser opens on the current default, index 0, picks index 1, and accepts.
    service.chooseSource = [](const win::ScanSourceChoiceRequest& request, size_t& chosen) {
        EXPECT_EQ(request.current, 0u);
        chosen = 1;
        return win::DialogAnswer::Accepted;
    };
    win::SetScanDialogService(service);
    EXPECT_TRUE(engine.selectSource());
    EXPECT_EQ(engine.defaultDevice(), "test:1");

    // A new Engine reads the same default, so the selection outlasts its engine.
    Engine next(MakeEngineProvider());
    EXPECT_EQ(next.defaultDevice(), "test:1");

    // A cancelled dialog keeps the default.
    service.chooseSource = [](const win::ScanSourceChoiceRequest&, size_t& chosen) {
        chosen = 0;
        return win::DialogAnswer::Cancelled;
    };
    win::SetScanDialogService(service);
    EXPECT_FALSE(next.selectSource());
    EXPECT_EQ(next.resultCode(), MVTWAIN_TWRC_CANCEL);
    EXPECT_EQ(next.defaultDevice(), "test:1");
}

// With no chooser installed, selectSource succeeds, opens the manager (state 3) and keeps the
// first device as default.
TEST_F(EngineTest, SelectingWithoutADialogKeepsTheDefault) {
    EXPECT_TRUE(engine.selectSource());
    EXPECT_EQ(engine.state(), 3);
    EXPECT_EQ(engine.defaultDevice(), "test:0");
}

TEST_F(EngineTest, CloseRequestedDuringAScanClosesAfterIt) {
    ASSERT_TRUE(engine.openSource("test:0"));
    engine.settings().hideUi = true;
    ASSERT_TRUE(setCap(engine, cap::XResolution, 300));
    // The close is asked for once, in the middle of the page; the engine must
    // keep its device until the page's read has stopped.
    int asked = 0;
    int stateAfterTheRequest = 0;
    // On its first call only, the handler requests a close in the middle of the page. The engine
    // stays in state 7 until the read has stopped, and only then closes the source, giving state
    // 3.
    win::SetPendingMessagesHandler([&] {
        if (asked++ > 0) return;
        engine.closeSource();
        stateAfterTheRequest = engine.state();
    });
    const uint32_t handle = engine.acquire();
    win::SetPendingMessagesHandler({});
    if (handle != 0) takeDib(handle);
    ASSERT_GT(asked, 0) << "the engine ran no host messages during the page";
    EXPECT_EQ(stateAfterTheRequest, 7) << "the source closed under the running read";
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(engine.last().cancelled);
    EXPECT_EQ(engine.state(), 3);
}

class ScriptedEngineTest : public EngineTest {
protected:
    // The variable is set only while the engine is built and the source opened, after which
    // ScopedVariable restores it. hideUi is set so no dialog appears.
    std::unique_ptr<Engine> scripted(const std::string& script) {
        ScopedVariable variable(kScriptedSourceVariable, script);
        auto e = std::make_unique<Engine>(MakeEngineProvider());
        e->settings().hideUi = true;
        EXPECT_TRUE(e->openSource(kScriptedDeviceName));
        return e;
    }
};

TEST_F(ScriptedEngineTest, PagesComeFromTheGivenFiles) {
    const auto file = sane.folder() / "page.pnm";
    // A binary PNM of 3 × 2 RGB pixels, 18 bytes in all, each byte 0x7f.
    std::ofstream(file, std::ios::binary) << "P6 3 2 255\n" << std::string(18, '\x7f');
    auto e = scripted("pages=" + file.string());
    auto dib = takeDib(e->acquire());
    EXPECT_EQ(dib.width, 3);
    EXPECT_EQ(dib.height, 2);
    EXPECT_EQ(dib.bitCount, 24);
    // 100 / 0.0254 = 3937.007, stored as 3937.
    EXPECT_EQ(dib.pixelsPerMetre, 3937u);  // the source's 100 dpi
    // Rows of 9 bytes padded to 12, as every DIB row is padded to 4 bytes.
    EXPECT_EQ(dib.bytes, 40u + 12 * 2);
}

TEST_F(ScriptedEngineTest, NotListedWithoutTheVariable) {
    for (const auto& s : engine.sources()) EXPECT_NE(s.device, kScriptedDeviceName);
    EXPECT_FALSE(engine.openSource(kScriptedDeviceName));
}

// The script gives five pages: page 3 jams, page 4 fails and page 5 is cancelled. Pages 1 and 2
// arrive with state 6, as the next page has already started.
TEST_F(ScriptedEngineTest, FeederBatchWithAJamAndAFailure) {
    auto e = scripted("feeder=5;jam-at=3;fail-at=4;cancel-at=5");
    ASSERT_TRUE(setCap(*e, cap::AutoFeed, 1));
    ASSERT_TRUE(setCap(*e, cap::AutoScan, 1));
    takeDib(e->acquire());
    EXPECT_EQ(e->state(), 6);
    takeDib(e->acquire());
    // Page 3 jams as it starts: reported by its own transfer, which ends the batch.
    EXPECT_EQ(e->state(), 6);
    EXPECT_EQ(e->acquire(), 0u);
    EXPECT_TRUE(e->last().failed);
    EXPECT_EQ(e->conditionCode(), MVTWAIN_TWCC_PAPERJAM);
    EXPECT_EQ(e->state(), 4);
    // Even after the jam ended the batch in state 4, each acquire still moves on to the next
    // scripted page.
    EXPECT_EQ(e->acquire(), 0u);  // page 4 fails
    EXPECT_EQ(e->conditionCode(), MVTWAIN_TWCC_OPERATIONERROR);
    EXPECT_EQ(e->acquire(), 0u);  // page 5 is cancelled
    EXPECT_TRUE(e->last().cancelled);
    EXPECT_EQ(e->state(), 4);
}

TEST_F(ScriptedEngineTest, TransferCountEndsTheBatchEarly) {
    auto e = scripted("feeder=8");
    ASSERT_TRUE(setCap(*e, cap::AutoFeed, 1));
    ASSERT_TRUE(setCap(*e, cap::AutoScan, 1));
    // XferCount 2 ends the batch after two transfers, returning to state 4 while the feeder still
    // holds six pages.
    ASSERT_TRUE(setCap(*e, cap::XferCount, 2));
    takeDib(e->acquire());
    EXPECT_EQ(e->state(), 6);
    takeDib(e->acquire());
    EXPECT_EQ(e->state(), 4);
}

}  // namespace
}  // namespace mvtwain
