/*
 * Creates the two scanning controls, or returns text that tells the user why scanning is
 * unavailable. createScanControls uses an installed factory when one is set and otherwise creates
 * both classes through COM, twain first. If either class fails, no controls are returned. The
 * failure code is then turned into a message, and for a missing DLL the class registry is read to
 * name the library file.
 */
#include "petty/scanning/scan_controls.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "petty/scanning/scan_control_ids.h"
#include "platform/com/class_objects.h"
#include "platform/com/registry.h"
#include "platform/win/guid.h"

namespace petty {

namespace {

std::function<ScanControlsOrReason()>& factory() {
    // This stays empty until setScanControlsFactory installs a factory, and while it is empty the
    // COM path is taken.
    static std::function<ScanControlsOrReason()> installed;
    return installed;
}

// The control of a class, or the failure's code.
com::HRESULT createControl(const char* classId, LateBoundControl& control) {
    com::IDispatch* made = nullptr;
    const com::HRESULT hr = com::CoCreateInstance(*win::ParseGuid(classId), nullptr, com::IID_IDispatch,
                                                  reinterpret_cast<void**>(&made));
    // A success code with a null pointer is reported as E_FAIL, so callers need only test FAILED.
    if (com::FAILED(hr) || !made) return com::FAILED(hr) ? hr : com::E_FAIL;
    control = LateBoundControl(made);
    // LateBoundControl holds a reference of its own, so the one CoCreateInstance handed over is
    // released here.
    made->Release();
    return com::S_OK;
}

// The library the registry names for the class; empty when it names none.
std::string registeredLibrary(const char* classId) {
    com::Registry registry;
    // If the registry cannot be loaded, this returns empty, and reasonFor falls back to its
    // general message.
    if (com::FAILED(com::Registry::Load(com::Registry::DefaultPath(), registry))) return {};
    return registry.GetValue("CLSID\\" + std::string(classId) + "\\InprocServer32").value_or("");
}

std::string reasonFor(com::HRESULT hr, const char* classId) {
    char code[16];
    // The code is cast to unsigned so that a failure code, which has its high bit set, prints as
    // eight hex digits.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    if (hr == com::CO_E_DLLNOTFOUND) {
        // The registration names a file: which one, and whether it is there at all.
        const std::string library = registeredLibrary(classId);
        std::error_code error;
        if (!library.empty() && !std::filesystem::is_regular_file(library, error))
            return "Bill scanning is not available: the scanning library " + library + " is missing (" + code +
                   "). Start the program with scripts/ostrelle, which registers it.";
        // When the registry names no library, this branch gives no message and control moves on to
        // the checks below.
        if (!library.empty())
            return "Bill scanning is not available: the scanning library " + library + " cannot be loaded (" + code +
                   ").";
    }
    if (hr == com::REGDB_E_CLASSNOTREG)
        return std::string("Bill scanning is not available: the scanning library is not registered (") + code +
               "). Start the program with scripts/ostrelle, which registers it.";
    if (hr == com::REGDB_E_READREGDB)
        return "Bill scanning is not available: the class registry " + com::Registry::DefaultPath() +
               " is damaged or cannot be read (" + code +
               "). Start the program with scripts/ostrelle, which writes it anew and keeps the damaged one beside it.";
    return std::string("Bill scanning is not available: the scanning library cannot be loaded (") + code + ").";
}

ScanControlsOrReason createThroughCom() {
    ScanControls controls;
    if (const com::HRESULT hr = createControl(scan_ids::kTwainClassId, controls.twain); com::FAILED(hr))
        return {std::nullopt, reasonFor(hr, scan_ids::kTwainClassId)};
    // If the viewer fails, the twain control already made is released when `controls` goes out of
    // scope.
    if (const com::HRESULT hr = createControl(scan_ids::kViewerClassId, controls.viewer); com::FAILED(hr))
        return {std::nullopt, reasonFor(hr, scan_ids::kViewerClassId)};
    return {std::move(controls), {}};
}

}  // namespace

// When a factory is installed, it takes the place of COM entirely.
ScanControlsOrReason createScanControls() { return factory() ? factory()() : createThroughCom(); }

void setScanControlsFactory(std::function<ScanControlsOrReason()> f) { factory() = std::move(f); }

}  // namespace petty
