#pragma once
// Opening the library of a plug-in the engine binds by its exports (the PDF
// and OCR plug-ins): found by a path or by its DLL name, as the platform finds
// any library (win::FindLibraryFile), and loaded as every run-time load is
// (win::OpenRuntimeLibrary).
#include <string>

namespace scanvelt {

struct PluginLibrary {
    std::string path;        // empty when no such file is found
    void* handle = nullptr;  // null when it was found but could not be loaded
};

// std::bad_alloc when the library could not be loaded for want of memory: no
// verdict on the plug-in, which a later call tries again.
PluginLibrary OpenPluginLibrary(const std::string& file);

}  // namespace scanvelt
