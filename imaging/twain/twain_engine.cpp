#include "imaging/twain/twain_engine.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

#include "imaging/engine/file_version.h"
#include "imaging/engine/leading_number.h"
#include "platform/win/file_version.h"
#include "platform/win/message_box.h"
#include "platform/win/runtime_library.h"

namespace scanvelt {
namespace {

constexpr const char* kDefaultEngineFile = "mvtwain.dll";

struct EngineBinding {
    std::mutex mutex;
    std::string file = kDefaultEngineFile;
    // Loaded engine files by path; kept loaded for the life of the process.
    std::map<std::string, void*> loaded;
    // The controls that hold the engine (HoldTwainEngine).
    int64_t holders = 0;
};

EngineBinding& binding() {
    // Never destroyed: a host may release its last control from an exit
    // handler, after this file's statics would be gone.
    static EngineBinding* instance = new EngineBinding;
    return *instance;
}

}  // namespace

void* TwainEngineFunction(const char* name) {
    auto& b = binding();
    std::lock_guard lock(b.mutex);
    std::string path = win::FindLibraryFile(b.file);
    if (path.empty()) throw TwainEngineUnavailable("File not found: " + std::string(kDefaultEngineFile));
    void*& handle = b.loaded[path];
    if (!handle) handle = win::OpenRuntimeLibrary(path).handle;
    if (!handle) throw TwainEngineUnavailable("File not found: " + std::string(kDefaultEngineFile));
    void* function = ::dlsym(handle, name);
    if (!function)
        throw TwainEngineUnavailable("Can't find DLL entry point " + std::string(name) + " in " + kDefaultEngineFile);
    return function;
}

void HoldTwainEngine() {
    std::lock_guard lock(binding().mutex);
    ++binding().holders;
}

void ReleaseTwainEngine() {
    using Unload = int32_t (*)();
    std::vector<Unload> unloads;
    {
        auto& b = binding();
        std::lock_guard lock(b.mutex);
        if (--b.holders > 0) return;
        b.holders = 0;
        // Only engines already loaded: none is loaded just to be unloaded.
        for (const auto& [path, handle] : b.loaded)
            if (auto unload = handle ? reinterpret_cast<Unload>(::dlsym(handle, "MVTWAIN_UnloadSourceManager")) : nullptr)
                unloads.push_back(unload);
    }
    // Outside the lock: the engine is free to call back into the control.
    for (const Unload unload : unloads) unload();
}

namespace {

void showError(const char* text) { win::ShowMessageBox({0, text, "Error", win::MB_OK | win::MB_ICONERROR}); }

}  // namespace

std::string TwainEngineFile() {
    std::lock_guard lock(binding().mutex);
    return binding().file;
}

void SetTwainEngineFile(std::string nameOrPath) {
    std::lock_guard lock(binding().mutex);
    binding().file = nameOrPath.empty() ? kDefaultEngineFile : std::move(nameOrPath);
}

int32_t MvTwainGetVersion() {
    auto function = reinterpret_cast<int32_t (*)()>(TwainEngineFunction("MVTWAIN_GetVersion"));
    return function();
}

bool TwainEngineReady() {
    if (LeadingNumberOf(GetFileVersionString(TwainEngineFile())) == 0) {
        showError("Can't found MVTWAIN.DLL file.");
        return false;
    }
    int32_t version = 0;
    try {
        version = MvTwainGetVersion();
    } catch (const TwainEngineUnavailable&) {
        // A file with a version that does not load or lacks the function is
        // as good as missing: the check answers instead of failing the call.
        showError("Can't found MVTWAIN.DLL file.");
        return false;
    }
    if (version < kMinimumTwainEngineVersion) {
        showError("Bad MVTWAIN.DLL version.");
        return false;
    }
    return true;
}

}  // namespace scanvelt
