/*
 * Finds, loads and checks the barcode reader plug-in of each kind. A file name per kind is read
 * under one mutex. CheckedBarcodePlugin reads that file's version and resolves it to a path. It
 * then binds the plug-in's functions once per kind and path into a map that lives for the whole
 * process, and asks the plug-in for its own version against the minimum. Pointers it hands out
 * stay valid because map entries are never erased and the shared state is never destroyed. Only
 * the binding is cached: both version checks run again on every call.
 */
#include "imaging/twain/barcode_plugins.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <new>

#include "platform/win/file_version.h"
#include "platform/win/message_box.h"
#include "platform/win/runtime_library.h"

namespace scanvelt {
namespace {

// State shared by every caller: the file name for each kind and the plug-ins bound so far, all
// read and written under `mutex`.
struct PluginFiles {
    std::mutex mutex;
    // Index 0 holds the linear file and index 1 the DataMatrix file, matching slot().
    std::string file[2] = {BarcodePluginDll(BarcodePluginKind::Linear), BarcodePluginDll(BarcodePluginKind::DataMatrix)};
    // Bound plug-ins by kind and path; loaded for the life of the process.
    std::map<std::string, BarcodePlugin> bound;
};

PluginFiles& files() {
    // Because this is never deleted, pointers into `bound` that CheckedBarcodePlugin has returned
    // also survive static destruction.
    static auto* instance = new PluginFiles();  // plug-ins stay loaded: their code may be on a stack at exit
    return *instance;
}

// Any kind other than Linear maps to slot 1.
size_t slot(BarcodePluginKind kind) { return kind == BarcodePluginKind::Linear ? 0 : 1; }

void showError(const std::string& text) {
    win::ShowMessageBox({0, text, "Error", win::MB_OK | win::MB_ICONERROR});
}

// Looks up prefix + name, for example "MVBARCODE1DREADER_ScanBar", and stores it in `function`
// cast to that pointer's own type; returns false when the symbol is missing.
template <class Function>
bool bind(void* library, const std::string& prefix, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, (prefix + name).c_str()));
    return function != nullptr;
}

// Loads and binds the file; false when it does not load (`memoryShort` when
// for want of memory) or lacks a function.
bool load(const std::string& path, BarcodePluginKind kind, BarcodePlugin& p, bool& memoryShort) {
    const win::RuntimeLibrary opened = win::OpenRuntimeLibrary(path);
    void* library = opened.handle;
    // memoryShort is written only here; the caller has already set it to false, so a plain load
    // failure leaves it false.
    if (!library) {
        memoryShort = opened.memoryShort;
        return false;
    }
    const bool linear = kind == BarcodePluginKind::Linear;
    const std::string prefix = linear ? "MVBARCODE1DREADER_" : "MVBARCODEDMREADER_";
    static const char* const corners[8] = {"GetBarcodeX1", "GetBarcodeY1", "GetBarcodeX2", "GetBarcodeY2",
                                           "GetBarcodeX3", "GetBarcodeY3", "GetBarcodeX4", "GetBarcodeY4"};
    // The && chain stops at the first missing symbol. Functions bound before that stay in p, but
    // the caller drops p when the result is false.
    bool all = bind(library, prefix, "GetVersion", p.GetVersion) &&
               bind(library, prefix, "NewBarScanner", p.NewBarScanner) &&
               bind(library, prefix, "SetDibSource", p.SetDibSource) && bind(library, prefix, "ScanBar", p.ScanBar) &&
               bind(library, prefix, "GetBarcodeCount", p.GetBarcodeCount) &&
               bind(library, prefix, "GetBarcode", p.GetBarcode) &&
               bind(library, prefix, "GetBarcodeValue", p.GetBarcodeValue) &&
               bind(library, prefix, "FreeBarScanner", p.FreeBarScanner);
    // Both kinds must export all eight corner getters.
    for (int i = 0; i < 8 && all; ++i) all = bind(library, prefix, corners[i], p.Corner[i]);
    // Each kind needs its own extra functions: four for linear and two for DataMatrix. The other
    // kind's pointers stay null, so callers must test them before use (see SetPerformance).
    if (all && linear)
        all = bind(library, prefix, "SetPerformance", p.SetPerformance) &&
              bind(library, prefix, "GetBarcodeType", p.GetBarcodeType) &&
              bind(library, prefix, "GetSkewAngle", p.GetSkewAngle) &&
              bind(library, prefix, "HasCheckSum", p.HasCheckSum);
    if (all && !linear)
        all = bind(library, prefix, "GetBarcodeRows", p.GetBarcodeRows) &&
              bind(library, prefix, "GetBarcodeColumns", p.GetBarcodeColumns);
    return all;
}

}  // namespace

const char* BarcodePluginDll(BarcodePluginKind kind) {
    return kind == BarcodePluginKind::Linear ? "mvbarcode.1dreader.dll" : "mvbarcode.dmreader.dll";
}

int32_t MinimumBarcodePluginVersion(BarcodePluginKind kind) { return kind == BarcodePluginKind::Linear ? 105 : 100; }

void SetBarcodePluginFile(BarcodePluginKind kind, std::string nameOrPath) {
    std::lock_guard lock(files().mutex);
    // An empty name restores the default file for that kind.
    files().file[slot(kind)] = nameOrPath.empty() ? std::string(BarcodePluginDll(kind)) : std::move(nameOrPath);
}

const BarcodePlugin* CheckedBarcodePlugin(BarcodePluginKind kind, bool& memoryShort) {
    // Reset first, so every return except the two that set it reports false.
    memoryShort = false;
    const std::string dll = BarcodePluginDll(kind);
    std::string file;
    {
        std::lock_guard lock(files().mutex);
        // The name is copied under the lock, so the version read and the load both use one name
        // even if SetBarcodePluginFile runs meanwhile.
        file = files().file[slot(kind)];
    }
    // A version that could not be read for want of memory is no verdict on
    // the file: nothing is shown, and the caller hears of the memory.
    win::FileVersionInfo version;
    try {
        version = win::ReadModuleVersion(file);
    } catch (const std::bad_alloc&) {
        memoryShort = true;
        return nullptr;
    }
    // A version that was found but whose first part is 0 counts as no version and shows the same
    // error.
    if (version.status != win::FileVersionStatus::Found || version.version[0] == 0) {
        showError("Can't found " + dll + " file.");
        return nullptr;
    }
    const std::string path = win::FindLibraryFile(file);
    const BarcodePlugin* plugin = nullptr;
    {
        std::lock_guard lock(files().mutex);
        // The key is the slot digit followed by the path, so the two kinds never share an entry
        // even when they point at one file; for example "0/usr/lib/x.so" and "1/usr/lib/x.so".
        const std::string key = std::to_string(slot(kind)) + path;
        auto it = files().bound.find(key);
        if (it == files().bound.end()) {
            BarcodePlugin p;
            // Nothing is stored on failure, so the next call tries to load again. An empty path
            // fails silently, with memoryShort still false.
            if (path.empty() || !load(path, kind, p, memoryShort)) return nullptr;
            it = files().bound.emplace(key, p).first;
        }
        plugin = &it->second;
    }
    // The plug-in's reported version is checked on every call, even for a cached binding: 105 or
    // more for linear, 100 or more for DataMatrix.
    if (plugin->GetVersion() < MinimumBarcodePluginVersion(kind)) {
        showError("Bad " + dll + " version.");
        return nullptr;
    }
    return plugin;
}

}  // namespace scanvelt
