/*
 * Resolves a plug-in file to a path, using it as given when it holds a '/' and searching by name
 * otherwise, then loads it and throws std::bad_alloc on a memory shortage.
 */
#include "imaging/engine/plugin_library.h"

#include <new>

#include "platform/win/file_version.h"
#include "platform/win/runtime_library.h"

namespace scanvelt {

PluginLibrary OpenPluginLibrary(const std::string& file) {
    PluginLibrary library;
    library.path = file.find('/') != std::string::npos ? file : win::FindLibraryFile(file);
    if (library.path.empty()) return library;
    const win::RuntimeLibrary opened = win::OpenRuntimeLibrary(library.path);
    if (opened.memoryShort) throw std::bad_alloc();
    library.handle = opened.handle;
    return library;
}

}  // namespace scanvelt
