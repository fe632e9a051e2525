#include "imaging/engine/plugin_loader.h"

#include <new>
#include <string>

#include "imaging/engine/plugin_loader_binding.h"
#include "platform/win/file_version.h"
#include "platform/win/runtime_library.h"

namespace scanvelt {

std::shared_ptr<CodecPlugin> LoadCodecPlugin(std::string_view dllName) {
    const std::string path = win::FindLibraryFile(dllName);
    if (path.empty()) return nullptr;
    // Opened in every thread that binds it (the libraries stay loaded for the
    // life of the process: images may hold plug-in handles until the last
    // engine stops), so that each has what it brought in ready.
    const win::RuntimeLibrary opened = win::OpenRuntimeLibrary(path);
    // A plug-in that did not load for want of memory is no missing plug-in:
    // the member that asked for it answers OutOfMemory and the next asks again.
    if (opened.memoryShort) throw std::bad_alloc();
    if (opened.handle == nullptr) return nullptr;
    return std::make_shared<BoundCodecPlugin>(opened.handle, std::string(dllName));
}

}  // namespace scanvelt
