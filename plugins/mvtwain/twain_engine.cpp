/*
 * Runs the source manager and one source as a state machine over a DeviceProvider. state_ is 3
 * with the manager open, 4 with a source open, 5 during a batch, 6 once a page has started and 7
 * while a page is read. Every operation records a condition and a result through finish. acquire
 * starts the batch or page, reads it in chunks into a reused buffer while the host's messages run,
 * and delivers it as a BMP file or a global memory handle; afterPage then decides whether another
 * page follows. Calls that arrive during a read only set cancel or close flags, and acquire acts
 * on them afterwards.
 */
#include "plugins/mvtwain/twain_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/atomic_file_writer.h"
#include "platform/win/global_memory.h"
#include "platform/win/pending_messages.h"
#include "platform/win/scan_dialogs.h"
#include "plugins/mvtwain/default_source_store.h"
#include "plugins/mvtwain/mvtwain.h"
#include "plugins/mvtwain/page_layout.h"
#include "plugins/mvtwain/setup_choices_store.h"
#include "plugins/mvtwain/setup_settings.h"

namespace mvtwain {
namespace {

// A read asks for this much at a time; between reads the host's messages run.
constexpr int kChunkBytes = 256 * 1024;

}  // namespace

int32_t ConditionOf(DeviceStatus status) {
    switch (status) {
    case DeviceStatus::Good:
    case DeviceStatus::Eof:
    // End of data and cancellation map to success here. failPage gives a cancel its own cancel
    // result.
    case DeviceStatus::Cancelled: return MVTWAIN_TWCC_SUCCESS;
    case DeviceStatus::Jammed: return MVTWAIN_TWCC_PAPERJAM;
    case DeviceStatus::NoDocs: return MVTWAIN_TWCC_NOMEDIA;
    case DeviceStatus::CoverOpen: return MVTWAIN_TWCC_INTERLOCK;
    case DeviceStatus::NoMemory: return MVTWAIN_TWCC_LOWMEMORY;
    case DeviceStatus::AccessDenied: return MVTWAIN_TWCC_DENIED;
    case DeviceStatus::Busy: return MVTWAIN_TWCC_MAXCONNECTIONS;
    case DeviceStatus::IoError: return MVTWAIN_TWCC_OPERATIONERROR;
    case DeviceStatus::Unsupported:
    case DeviceStatus::Invalid: return MVTWAIN_TWCC_BUMMER;
    }
    return MVTWAIN_TWCC_BUMMER;
}

Engine::Engine(std::unique_ptr<DeviceProvider> provider) : provider_(std::move(provider)) {}

Engine::~Engine() {
    closeDevice();
    // The provider's session is ended only when the manager was open.
    if (state_ >= 3) provider_->shutdown();
}

bool Engine::finish(int32_t condition, int32_t result) {
    condition_ = condition;
    // A negative result is derived from the condition: success for a successful condition, failure
    // otherwise. The return value says whether the condition succeeded, so callers can return it
    // directly.
    result_ = result >= 0 ? result : condition == MVTWAIN_TWCC_SUCCESS ? MVTWAIN_TWRC_SUCCESS : MVTWAIN_TWRC_FAILURE;
    return condition == MVTWAIN_TWCC_SUCCESS;
}

bool Engine::available() {
    // The source manager is there when libsane starts (or the scripted source is enabled).
    if (state_ >= 3) return true;
    // Only a probe: the session is shut down again at once, so nothing stays open.
    const bool ok = provider_->initialise();
    if (ok) provider_->shutdown();
    return ok;
}

bool Engine::openManager() {
    if (state_ >= 3) return finish(MVTWAIN_TWCC_SUCCESS);
    if (!provider_->initialise()) {
        // A failed start leaves the manager loaded but not open.
        state_ = 2;
        return finish(MVTWAIN_TWCC_BUMMER);
    }
    state_ = 3;
    return finish(MVTWAIN_TWCC_SUCCESS);
}

bool Engine::closeManager() {
    // During a read the close is only requested. The read loop stops after its current chunk, and
    // acquire closes the source once reading returns.
    if (transferring_) {
        cancelRequested_ = closeRequested_ = true;
        return finish(MVTWAIN_TWCC_SUCCESS);
    }
    if (state_ < 3) return finish(MVTWAIN_TWCC_SEQERROR);
    closeDevice();
    provider_->shutdown();
    state_ = 2;
    return finish(MVTWAIN_TWCC_SUCCESS);
}

bool Engine::unloadManager() {
    if (transferring_) {
        cancelRequested_ = closeRequested_ = true;
        return finish(MVTWAIN_TWCC_SUCCESS);
    }
    // Unloading closes an open manager first and ignores its result.
    if (state_ >= 3) closeManager();
    state_ = 1;
    return finish(MVTWAIN_TWCC_SUCCESS);
}

std::vector<SourceEntry> Engine::sources() {
    // Listing opens the manager when it is not yet open.
    if (state_ < 3 && !openManager()) return {};
    return provider_->sources();
}

std::string Engine::defaultDevice() {
    const auto list = sources();
    if (list.empty()) return "";
    // The device chosen in this run comes first, then the stored default, each only while it is
    // still listed. Otherwise the first listed device is used.
    for (const std::string& wanted : {selectedDevice_, LoadDefaultSource()})
        for (const auto& entry : list)
            if (!wanted.empty() && entry.device == wanted) return entry.device;
    return list.front().device;
}

std::string Engine::labelOf(const std::string& device) {
    for (const auto& entry : sources())
        if (entry.device == device) return entry.label;
    return "";
}

bool Engine::selectSource() {
    const auto list = sources();
    // No devices means "no source" when the manager is open, and a general failure when the
    // manager could not open.
    if (list.empty()) return finish(state_ >= 3 ? MVTWAIN_TWCC_NODS : MVTWAIN_TWCC_BUMMER);
    const std::string current = defaultDevice();
    win::ScanSourceChoiceRequest request;
    for (size_t i = 0; i < list.size(); ++i) {
        request.sources.push_back(list[i].label);
        if (list[i].device == current) request.current = i;
    }
    size_t chosen = request.current;
    // With the user interface hidden, or none installed, the default source stays chosen.
    const auto answer = settings_.hideUi ? win::DialogAnswer::NoUserInterface : win::ChooseScanSource(request, chosen);
    // The cancel is recorded as a successful condition with a cancel result, and && false makes
    // the call return false anyway.
    if (answer == win::DialogAnswer::Cancelled) return finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_CANCEL) && false;
    // An index outside the list, a hidden dialog and a missing dialog all keep the default device
    // as the selection.
    if (answer == win::DialogAnswer::Accepted && chosen < list.size()) {
        selectedDevice_ = list[chosen].device;
        StoreDefaultSource(selectedDevice_);
    } else {
        selectedDevice_ = current;
    }
    return finish(MVTWAIN_TWCC_SUCCESS);
}

bool Engine::openSource(const std::string& nameOrLabel) {
    if (transferring_) return finish(MVTWAIN_TWCC_SEQERROR);
    const auto list = sources();
    const SourceEntry* entry = nullptr;
    for (const auto& e : list)
        if (e.device == nameOrLabel || e.label == nameOrLabel) entry = &e;
    if (!entry) return finish(state_ >= 3 ? MVTWAIN_TWCC_NODS : MVTWAIN_TWCC_BUMMER);
    if (device_) {
        // Opening the open source again is no error: hosts open before every scan.
        if (currentDevice_ == entry->device) return finish(MVTWAIN_TWCC_SUCCESS);
        closeSource();
    }
    DeviceStatus status = DeviceStatus::Good;
    device_ = provider_->open(entry->device, status);
    if (!device_) {
        const int32_t condition = ConditionOf(status);
        // A general failure from opening is reported as "no such source".
        return finish(condition == MVTWAIN_TWCC_BUMMER ? MVTWAIN_TWCC_NODS : condition);
    }
    // Capabilities start from the source's own values, as a newly opened TWAIN source.
    settings_.transferCount = -1;
    settings_.autoScan = false;
    capabilities_ = std::make_unique<Capabilities>(*device_, settings_);
    // What the user chose in its setup dialog holds again, in this run or a
    // later one (the capabilities' defaults above stay the device's own).
    auto kept = setupChoices_.find(entry->device);
    // Stored choices are read from the file once per device and cached for the engine's lifetime.
    // editSetup updates this cache.
    if (kept == setupChoices_.end()) kept = setupChoices_.emplace(entry->device, LoadSetupChoices(entry->device)).first;
    // An empty before list makes every kept choice count as a change, so all of them are applied
    // in stored order.
    ApplySettings(*device_, {}, kept->second);
    currentDevice_ = entry->device;
    currentLabel_ = entry->label;
    pendingFailure_ = DeviceStatus::Good;
    state_ = 4;
    return finish(MVTWAIN_TWCC_SUCCESS);
}

void Engine::closeDevice() {
    // Past state 4 the device may be in the middle of a scan, so the scan is cancelled before the
    // handle is released.
    if (device_ && state_ >= 5) device_->cancel();
    capabilities_.reset();
    device_.reset();
    // The page buffer goes with the device, so a reopened source allocates a new one.
    pageBytes_.reset();
    pageCapacity_ = 0;
    currentDevice_.clear();
    currentLabel_.clear();
    if (state_ > 3) state_ = 3;
}

bool Engine::closeSource() {
    if (transferring_) {
        cancelRequested_ = closeRequested_ = true;
        return finish(MVTWAIN_TWCC_SUCCESS);
    }
    if (!device_) return finish(MVTWAIN_TWCC_SEQERROR);
    closeDevice();
    return finish(MVTWAIN_TWCC_SUCCESS);
}

bool Engine::disableSource() {
    if (transferring_) {
        // Unlike closing, disabling during a read only cancels it, and the source stays open.
        cancelRequested_ = true;
        return finish(MVTWAIN_TWCC_SUCCESS);
    }
    if (state_ < 5) return finish(MVTWAIN_TWCC_SEQERROR);
    endBatch();
    return finish(MVTWAIN_TWCC_SUCCESS);
}

bool Engine::sourceSetup() {
    if (!device_ || transferring_) return finish(MVTWAIN_TWCC_SEQERROR);
    if (editSetup() != win::DialogAnswer::Accepted) return finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_CANCEL) && false;
    return finish(MVTWAIN_TWCC_SUCCESS);
}

win::DialogAnswer Engine::editSetup() {
    win::ScanSetupRequest request;
    request.sourceName = currentLabel_;
    request.settings = SettingsOf(*device_);
    // The snapshot lets ApplySettings and KeepChangedSettings tell which settings the user
    // changed.
    const auto before = request.settings;
    const auto answer = win::EditScanSetup(request);
    if (answer == win::DialogAnswer::Accepted) {
        ApplySettings(*device_, before, request.settings);
        KeepChangedSettings(setupChoices_[currentDevice_], before, request.settings);
        // Kept for the user's later runs too; a file that cannot be written
        // leaves the choices for this run.
        StoreSetupChoices(currentDevice_, setupChoices_[currentDevice_]);
    }
    return answer;
}

Capabilities* Engine::capabilities() {
    // Without an open source the caller gets null and a sequence error.
    if (!capabilities_) finish(MVTWAIN_TWCC_SEQERROR);
    return capabilities_.get();
}

void Engine::endBatch() {
    if (device_ && state_ >= 5) device_->cancel();
    pendingFailure_ = DeviceStatus::Good;
    pagesInBatch_ = 0;
    // The batch ends with the source still open, in state 4.
    if (state_ > 4) state_ = 4;
}

// Outside a read, ending a transfer changes no state. Only a read in progress is cancelled.
bool Engine::endTransfer() {
    if (transferring_) {
        cancelRequested_ = true;
        return finish(MVTWAIN_TWCC_SUCCESS);
    }
    // Every acquisition ends its own transfer: a page that follows stays ready.
    return finish(state_ >= 4 ? MVTWAIN_TWCC_SUCCESS : MVTWAIN_TWCC_SEQERROR);
}

bool Engine::abortAllTransfers() {
    if (transferring_) {
        cancelRequested_ = true;
        return finish(MVTWAIN_TWCC_SUCCESS);
    }
    if (state_ < 5) return finish(MVTWAIN_TWCC_SEQERROR);
    endBatch();
    return finish(MVTWAIN_TWCC_SUCCESS);
}

bool Engine::startPage() {
    const DeviceStatus status = device_->start();
    if (status == DeviceStatus::Good) {
        state_ = 6;
        return true;
    }
    failPage(status);
    return false;
}

// Ends the batch along with the page and returns 0, the no-handle value, so acquire and deliver
// can return it directly.
uint32_t Engine::failPage(DeviceStatus status) {
    if (device_) device_->cancel();
    pendingFailure_ = DeviceStatus::Good;
    pagesInBatch_ = 0;
    if (state_ > 4) state_ = 4;
    if (status == DeviceStatus::Cancelled) {
        last_.cancelled = true;
        finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_CANCEL);
    } else if (status == DeviceStatus::NoDocs) {
        // No page to deliver is no failed transfer.
        finish(MVTWAIN_TWCC_NOMEDIA);
    } else {
        last_.failed = true;
        // A status that would map to success, such as end of data, is reported here as a general
        // failure.
        finish(ConditionOf(status) == MVTWAIN_TWCC_SUCCESS ? MVTWAIN_TWCC_BUMMER : ConditionOf(status));
    }
    log("transfer ended: condition " + std::to_string(condition_) + ", result " + std::to_string(result_));
    return 0;
}

uint32_t Engine::acquire() {
    // last_ is reset first, so the host reads a fresh record of this acquisition however it ends.
    last_ = {};
    last_.mode = settings_.transferMode;
    // The comma expression records a sequence error and returns 0.
    if (transferring_ || state_ < 4 || !device_) return finish(MVTWAIN_TWCC_SEQERROR), 0;
    const std::filesystem::path target = transferPath_ + "_";
    // Mode 1 is the file transfer, which deliver writes as a BMP, and it needs a path.
    if (last_.mode == 1) {
        if (transferPath_.empty()) {
            last_.failed = true;
            return finish(MVTWAIN_TWCC_BADDEST), 0;
        }
        // A file left at the path by an earlier scan must never pass for this page.
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
    }
    // State 4 begins a batch, with the setup dialog first unless the UI is hidden. State 5 starts
    // the next page. In state 6, afterPage has already started the page.
    if (state_ == 4) {
        if (!settings_.hideUi && editSetup() == win::DialogAnswer::Cancelled) {
            last_.cancelled = true;
            return finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_CANCEL), 0;
        }
        state_ = 5;
        pagesInBatch_ = 0;
        if (!startPage()) return 0;
    } else if (state_ == 5) {
        if (!startPage()) return 0;
    }
    // A start failure that afterPage held for this page is reported now, and it ends the batch.
    if (pendingFailure_ != DeviceStatus::Good) return failPage(pendingFailure_);

    // transferring_ marks the read. Entry points called from the host's message handlers during
    // the read only set flags.
    transferring_ = true;
    cancelRequested_ = false;
    state_ = 7;
    FrameParameters parameters;
    size_t pageSize = 0;
    const bool read = readPage(parameters, pageSize);
    transferring_ = false;
    // A close requested during the read is carried out now that the device has stopped reading,
    // and the page is dropped as cancelled.
    if (closeRequested_) {
        closeRequested_ = false;
        last_.cancelled = true;
        closeDevice();
        finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_CANCEL);
        return 0;
    }
    if (!read) return 0;
    const uint32_t handle = deliver(std::span<const uint8_t>(pageBytes_.get(), pageSize), parameters);
    // afterPage runs only for a delivered page, because a failed delivery has already ended the
    // batch.
    if (!last_.failed) afterPage();
    return handle;
}

// Grows the buffer only, copying its first keep bytes across. On failure the old buffer and its
// capacity stay as they were.
bool Engine::reservePage(size_t bytes, size_t keep) {
    if (bytes <= pageCapacity_) return true;
    win::LargeBuffer grown = win::AllocateZeroed(bytes);
    if (!grown) return false;
    if (keep > 0) std::memcpy(grown.get(), pageBytes_.get(), keep);
    pageBytes_ = std::move(grown);
    pageCapacity_ = bytes;
    return true;
}

bool Engine::readPage(FrameParameters& parameters, size_t& size) {
    DeviceStatus status = device_->parameters(parameters);
    if (status != DeviceStatus::Good) return failPage(status), false;
    // Only a page sent as one frame is handled, so separate red, green and blue frames are
    // refused. A line width of zero or less is refused too.
    if (!parameters.lastFrame || parameters.bytesPerLine <= 0) return failPage(DeviceStatus::Unsupported), false;
    const uint64_t expected =
        parameters.lines > 0 ? static_cast<uint64_t>(parameters.lines) * static_cast<uint64_t>(parameters.bytesPerLine) : 0;
    if (expected > kPageMemoryCeiling) return failPage(DeviceStatus::NoMemory), false;
    // One spare byte shows a page longer than announced. The buffer is kept
    // for the pages that follow, so that a batch touches fresh memory once.
    size_t room = expected > 0 ? expected + 1 : kChunkBytes;
    if (!reservePage(room, 0)) return failPage(DeviceStatus::NoMemory), false;
    size = 0;
    const bool indicators = settings_.indicators;
    win::ScanProgress progress{currentLabel_, pagesInBatch_ + 1, 0, expected};
    auto closeProgress = [&] {
        if (indicators) win::CloseScanProgress();
    };
    // The window shows from the page's first byte on, and its Cancel is asked
    // after every chunk: a slow device's page may take many seconds.
    if (indicators && !win::ShowScanProgress(progress)) cancelRequested_ = true;
    if (cancelRequested_) return closeProgress(), failPage(DeviceStatus::Cancelled), false;
    while (true) {
        if (size == room) {
            if (room >= kPageMemoryCeiling) return closeProgress(), failPage(DeviceStatus::NoMemory), false;
            // Doubling stops at the ceiling, and a page that fills the buffer at the ceiling is
            // refused for lack of memory.
            room = std::min<uint64_t>(room * 2, kPageMemoryCeiling);
            if (!reservePage(room, size)) return closeProgress(), failPage(DeviceStatus::NoMemory), false;
        }
        int length = 0;
        // A read never asks for more than one chunk or more than the room left.
        const int capacity = static_cast<int>(std::min<size_t>(kChunkBytes, room - size));
        status = device_->read(pageBytes_.get() + size, capacity, length);
        // A reported length outside 0..capacity is clamped, so size never passes room.
        if (status == DeviceStatus::Good) size += static_cast<size_t>(std::clamp(length, 0, capacity));
        else if (status == DeviceStatus::Eof) break;
        else return closeProgress(), failPage(status), false;
        // The host's windows stay alive, and its Cancel is honoured here.
        win::RunPendingMessages();
        if (indicators) {
            progress.bytesRead = size;
            if (!win::ShowScanProgress(progress)) cancelRequested_ = true;
        }
        if (cancelRequested_) return closeProgress(), failPage(DeviceStatus::Cancelled), false;
    }
    closeProgress();
    return true;
}

uint32_t Engine::deliver(std::span<const uint8_t> data, const FrameParameters& parameters) {
    // A partial last line is dropped: 10,001 bytes at 1,000 bytes a line give 10 lines.
    const int64_t lines = static_cast<int64_t>(data.size() / static_cast<size_t>(parameters.bytesPerLine));
    auto layout = PlanPage(parameters, lines);
    // A page without one whole line is an I/O error. A layout that PlanPage cannot make is
    // unsupported.
    if (!layout) return failPage(lines == 0 ? DeviceStatus::IoError : DeviceStatus::Unsupported);
    const double dpi = capabilities_ ? capabilities_->resolutionDpi() : 0;
    if (last_.mode == 1) {
        // A file transfer writes a BMP file; 16-bit pages are not a BMP form.
        if (layout->form == PageForm::Raw48) return failPage(DeviceStatus::Unsupported);
        std::vector<uint8_t> file(BmpFileHeaderBytes() + layout->outputBytes);
        std::span<uint8_t> dib(file.data() + BmpFileHeaderBytes(), layout->outputBytes);
        BuildPage(*layout, data, dpi, dib);
        WriteBmpFileHeader(dib, std::span<uint8_t>(file.data(), BmpFileHeaderBytes()));
        std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
        // The BMP goes to the path that acquire cleared before reading, and a failed write ends
        // the batch.
        if (files::writeFileAtomically(transferPath_ + "_", bytes, files::kCallersFile)) {
            last_.failed = true;
            finish(MVTWAIN_TWCC_FILEWRITEERROR);
            endBatch();
            return 0;
        }
        finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_XFERDONE);
        // A file transfer returns no handle, and its result alone says the file is done.
        return 0;
    }
    const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, layout->outputBytes);
    void* memory = win::GlobalLock(block);
    // When the block cannot be locked, it is freed and the page fails for lack of memory.
    if (!memory) {
        win::GlobalFree(block);
        return failPage(DeviceStatus::NoMemory);
    }
    BuildPage(*layout, data, dpi, std::span<uint8_t>(static_cast<uint8_t*>(memory), layout->outputBytes));
    win::GlobalUnlock(block);
    // A 16-bit page is not a DIB, so its geometry and resolution are recorded for the host to
    // read.
    if (layout->form == PageForm::Raw48) {
        last_.raw = true;
        last_.width = layout->width;
        last_.height = layout->height;
        last_.stride = layout->outputStride;
        last_.bitsPerPixel = layout->bitsPerPixel;
        last_.resolutionX = last_.resolutionY = dpi;
    }
    finish(MVTWAIN_TWCC_SUCCESS, MVTWAIN_TWRC_XFERDONE);
    // The memory handle is returned as a 32-bit value.
    return static_cast<uint32_t>(block);
}

void Engine::afterPage() {
    ++pagesInBatch_;
    // Example: with transferCount 3, the third page makes pagesInBatch_ 3, which is not below 3,
    // so the batch ends. A negative count never ends a batch here.
    const bool more = capabilities_ && capabilities_->feederSelected() && settings_.autoScan &&
                      (settings_.transferCount < 0 || pagesInBatch_ < settings_.transferCount);
    if (!more) {
        endBatch();
        return;
    }
    // The next page starts now, so that the state tells whether one follows.
    const DeviceStatus status = device_->start();
    if (status == DeviceStatus::Good) {
        state_ = 6;
    } else if (status == DeviceStatus::NoDocs) {
        endBatch();
    } else {
        // A jam or failure belongs to the next page: reported by its transfer.
        pendingFailure_ = status;
        // State 6 still announces a page, so the host's next acquire reaches failPage with the
        // held status.
        state_ = 6;
    }
}

bool Engine::startLog(std::string path) {
    logText_.clear();
    // The first line is written at once, so a path that cannot be written is refused before
    // logging starts.
    if (path.empty() || files::writeFileAtomically(path, "log started\n", files::kCallersFile)) return false;
    logPath_ = std::move(path);
    logText_ = "log started\n";
    return true;
}

void Engine::stopLog() {
    log("log stopped");
    logPath_.clear();
    logText_.clear();
}

void Engine::log(const std::string& line) {
    // Debug lines go to stderr whether or not a log file is open.
    if (debug_) std::fprintf(stderr, "mvtwain: %s\n", line.c_str());
    if (logPath_.empty()) return;
    logText_ += line;
    logText_ += '\n';
    // The newest lines are kept when a long session outgrows the limit.
    constexpr size_t kLogLimit = 1 << 20;
    // Example: at 1,048,600 bytes the search starts at offset 24, and everything up to the first
    // newline from there is cut. When no newline is left, all text is dropped.
    if (logText_.size() > kLogLimit) {
        const size_t cut = logText_.find('\n', logText_.size() - kLogLimit);
        logText_.erase(0, cut == std::string::npos ? logText_.size() : cut + 1);
    }
    // The log is written whole each time, so a crash never leaves half a line.
    files::writeFileAtomically(logPath_, logText_, files::kCallersFile);
}

}  // namespace mvtwain
