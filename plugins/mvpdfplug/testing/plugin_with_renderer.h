#pragma once
// For tests: a copy of the plug-in's shared object in a folder of its own,
// with a given program beside it as its renderer, as an installed plug-in
// finds its renderer: so that a test can hand the plug-in a renderer that
// misbehaves, or none.
#include <filesystem>
#include <string>

#include "platform/files/testing/scratch_folder.h"
#include "plugins/mvpdfplug/pdf_render_protocol.h"

namespace mvpdfplug::testing {

// The copy's path; `program` empty leaves the copy without a renderer.
inline std::string PluginWithRenderer(const files::testing::ScratchFolder& folder, const std::string& library,
                                      const std::string& program) {
    namespace fs = std::filesystem;
    const fs::path copy = folder.path() / fs::path(library).filename();
    fs::copy_file(library, copy, fs::copy_options::overwrite_existing);
    if (!program.empty())
        fs::copy_file(program, folder.path() / render::kProgramName, fs::copy_options::overwrite_existing);
    return copy.string();
}

}  // namespace mvpdfplug::testing
