// The scan window's demonstration buttons, outside the scan flow: they touch
// no result of the window and make no test of what they wrote beyond
// saying "Done !".
#include <optional>

#include "petty/scanning/formscan.h"
#include "petty/scanning/or_nothing.h"
#include "petty/scanning/scan_control_ids.h"
#include "petty/shell/app_state.h"
#include "petty/shell/program_paths.h"
#include "petty/shell/skip_on_failure.h"
#include "platform/forms/ui.h"

namespace petty {

namespace ids = scan_ids::twain;

namespace {

void message(std::string_view text) { forms::ui().msgBox(text); }

// Demo files are written next to the program, not in the documents folder where bills go; only
// case 12 uses a path relative to the current folder instead.
std::string programPath(const std::string& name) {
    return resolveProgramPath(withFolderSeparator(appState().programFolder) + name).string();
}

// State numbers as stateName lists them: at 3 or below no source is open, and at 4 or below the
// source is open but not enabled, so no page can be waiting.
constexpr int32_t kNoWindow = 0;
constexpr int32_t kPixelRgb = 2;
constexpr int32_t kLastStateWithoutPage = 4;
constexpr int32_t kLastStateWithoutSource = 3;

// Any number outside 1 to 7 reads as the error state, including the -1 that callers leave when the
// state cannot be read.
const char* stateName(int32_t state) {
    switch (state) {
        case 1: return "TWAIN_PRESESSION (1)";
        case 2: return "TWAIN_SM_LOADED (2)";
        case 3: return "TWAIN_SM_OPEN (3)";
        case 4: return "TWAIN_SOURCE_OPEN (4)";
        case 5: return "TWAIN_SOURCE_ENABLED (5)";
        case 6: return "TWAIN_TRANSFER_READY (6)";
        case 7: return "TWAIN_TRANSFERRING (7)";
        default: return "TWAIN_ERROR (-1)";
    }
}

}  // namespace

// Clicks made while a scan runs are refused. The ScanRun is held for the whole switch, so every
// case runs inside it, early returns included. Cases 1, 2, 3 and 12 open the source first and
// report a failed open; index 4 and unknown indexes fall to default.
void Formscan::Command_Click(int index) {
    if (refusedWhileScanning()) return;
    ScanRun run(*this);
    const LateBoundControl& twain = controls_.twain;
    switch (index) {
        case 1:
            if (!openSource()) return showOpenFailure();
            scanFeederInto({true, programPath("multipage.tif"), nullptr});
            return message("Done !");
        case 2:
            if (!openSource()) return showOpenFailure();
            return demoJpegsFromFeeder();
        case 3:
            if (!openSource()) return showOpenFailure();
            scanPageInto({programPath("acquire.pdf"), true, ".pdf", nullptr, 75});
            return message("Done !");
        // A failure in these source-manager calls is skipped and shows no message.
        case 5: return skipOnFailure([&] { twain.call(ids::TwainSelectSource, {kNoWindow}); });
        case 6: return showSourceSetup();
        case 7: return showTwainState();
        case 8:
            // Unlike the scanning cases, a failed open is told as a plain message here, and
            // nothing follows a successful one.
            if (!openSource()) message("Can't open default source !");
            return;
        case 9: return skipOnFailure([&] { twain.call(ids::TwainCloseSource); });
        case 10: return skipOnFailure([&] { twain.call(ids::TwainCloseSourceManager, {kNoWindow}); });
        case 11: return skipOnFailure([&] { twain.call(ids::TwainUnloadSourceManager); });
        case 12:
            if (!openSource()) return showOpenFailure();
            // A path relative to the current folder, as the demonstration names it.
            scanFeederInto({false, "output.pdf", nullptr});
            return message("Done !");
        default: return;  // Demo 1 does nothing
    }
}

// Saves each feeder page as imageN.jpg, with N counting from 1, then closes the source. The loop
// ends when the acquire gives no image, or when the state afterwards cannot be read or has fallen
// to 4 or below.
void Formscan::demoJpegsFromFeeder() {
    const LateBoundControl& twain = controls_.twain;
    applyScannerSettings();
    skipOnFailure([&] { twain.call(ids::TwainSetAutoFeed, {true}); });
    skipOnFailure([&] { twain.call(ids::TwainSetAutoScan, {true}); });
    setPageFormat(300, kPixelRgb, 8);
    for (int page = 1;; ++page) {
        int32_t image = 0;
        // The image stays 0 if the call fails, and that ends the loop below once the save and
        // close have been tried.
        skipOnFailure([&] { image = twain.callLong(ids::TwainAcquireToMorvalenImage, {kNoWindow}); });
        applyImageFilters();
        if (chkPreview.value() == forms::vbChecked) showScannedImage();
        const std::string file = programPath("image" + std::to_string(page) + ".jpg");
        skipOnFailure([&] { twain.call(ids::SaveAsJPEG, {file, int32_t{90}}); });
        skipOnFailure([&] { twain.call(ids::CloseImage, {image}); });
        if (image == 0) break;  // no page came back: nothing more will
        std::optional<int32_t> state;
        skipOnFailure([&] { state = twain.callLong(ids::TwainGetState); });
        // The state is 5 or more while the source stays enabled, which is what lets the loop take
        // another page.
        if (!state || *state <= kLastStateWithoutPage) break;
    }
    skipOnFailure([&] { twain.call(ids::TwainCloseSource); });
    message("Done !");
}

void Formscan::showSourceSetup() {
    int32_t state = -1;
    skipOnFailure([&] { state = controls_.twain.callLong(ids::TwainGetState); });
    // The state stays -1 when it cannot be read, so that case gets this same message.
    if (state <= kLastStateWithoutSource) return message("You need to open a source first !");
    // The dialog shows the values the next scan uses (those the user set up
    // for this scanner before, in any window), and what the user sets there
    // is kept for the window's later scans and the user's later windows (the
    // source forgets it when it closes after a scan).
    const LateBoundControl& twain = controls_.twain;
    // The remembered format is put on the source before the dialog opens, so the dialog starts
    // from the values the next scan would use.
    recallSetUpFormat(ids::TwainGetCurrentSourceName);
    applyScannerSettings();
    setPageFormat(pageFormat_.resolution, pageFormat_.pixelType, pageFormat_.bitDepth);
    // A dialog that fails or is not accepted reads and stores nothing.
    if (!orNothing([&] { return twain.callBool(ids::TwainShowSetupDialogSource, {kNoWindow}); }).value_or(false))
        return;
    // Only a positive reading replaces the field; a failed, zero or negative reading keeps the
    // value it had.
    const auto read = [&](com::DISPID member, int32_t& value) {
        if (const std::optional<int32_t> now = orNothing([&] { return twain.callLong(member); }); now && *now > 0)
            value = *now;
    };
    read(ids::TwainGetCurrentResolution, pageFormat_.resolution);
    read(ids::TwainGetCurrentPixelType, pageFormat_.pixelType);
    read(ids::TwainGetCurrentBitDepth, pageFormat_.bitDepth);
    formatSetUp_ = true;
    const std::string device = orNothing([&] { return twain.callText(ids::TwainGetCurrentSourceName); }).value_or("");
    // With no device name nothing is stored and nothing is told. When storing fails, the message
    // names the settings file, or says that no home folder is set when that path is empty.
    if (!device.empty() && !storeScanFormat(device, pageFormat_)) {
        const std::filesystem::path file = scanSetupFile();
        message("The scanner's settings hold for this window only: they could not be kept in " +
                (file.empty() ? std::string("the user's settings (no home folder is set)") : file.string()) + ".");
    }
}

void Formscan::showTwainState() {
    int32_t state = -1;
    skipOnFailure([&] { state = controls_.twain.callLong(ids::TwainGetState); });
    message(stateName(state));
}

}  // namespace petty
