#include "platform/com/class_objects.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "platform/com/registry.h"
#include "platform/win/runtime_library.h"
#include "platform/win/text_encoding.h"

namespace com {
namespace {

// Handles of the libraries that handed out class objects; never closed,
// since objects of theirs may live until the process ends.
std::mutex& loadedMutex() {
    static std::mutex mutex;
    return mutex;
}

win::RuntimeLibrary openLibrary(const std::string& path, std::string* error) {
    std::error_code code;
    if (path.empty() || !std::filesystem::is_regular_file(path, code)) {
        if (error) *error = "no such file: " + path;
        return {};
    }
    std::lock_guard lock(loadedMutex());
    win::RuntimeLibrary opened = win::OpenRuntimeLibrary(path);
    if (!opened.handle && error) *error = opened.error;
    return opened;
}

// What a library that could not be opened answers: a load short of memory
// is no verdict on the library, which a later call may open.
HRESULT notOpened(const win::RuntimeLibrary& opened) {
    return opened.memoryShort ? E_OUTOFMEMORY : CO_E_DLLNOTFOUND;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    Registry registry;
    HRESULT hr = Registry::Load(Registry::DefaultPath(), registry);
    if (FAILED(hr)) return hr;
    auto path = registry.GetValue("CLSID\\" + win::FormatGuid(clsid) + "\\InprocServer32");
    if (!path) return REGDB_E_CLASSNOTREG;
    const win::RuntimeLibrary opened = openLibrary(*path, nullptr);
    if (!opened.handle) return notOpened(opened);
    auto entry = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(opened.handle, "DllGetClassObject"));
    if (!entry) return CO_E_ERRORINDLL;
    return entry(&clsid, &iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (!factory) return E_UNEXPECTED;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}

HRESULT CLSIDFromProgID(std::u16string_view progId, CLSID* clsid) {
    if (!clsid) return E_POINTER;
    Registry registry;
    HRESULT hr = Registry::Load(Registry::DefaultPath(), registry);
    if (FAILED(hr)) return hr;
    std::string name = win::Utf16ToUtf8(progId);
    if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    auto text = registry.GetValue(name + "\\CLSID");
    auto guid = text ? win::ParseGuid(*text) : std::nullopt;
    if (!guid) return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

HRESULT CallServerRegistration(const std::string& library, bool unregister, std::string* error) {
    std::error_code code;
    std::string path = std::filesystem::absolute(library, code).string();
    const win::RuntimeLibrary opened = openLibrary(path, error);
    if (!opened.handle) return notOpened(opened);
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<DllNoArgumentFunction>(::dlsym(opened.handle, name));
    if (!entry) {
        if (error) *error = std::string("the library does not export ") + name;
        return CO_E_ERRORINDLL;
    }
    // The library stays loaded, as every library this layer loads does.
    return entry();
}

}  // namespace com
