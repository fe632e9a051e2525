// poppler in the renderer program beside the plug-in: whatever the program
// does, the host that loaded the plug-in lives on and is told whether memory
// ran out (errno ENOMEM), the program is missing (ENOENT) or the file could
// not be read. Each case loads a copy
// of the plug-in with a program set beside it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/testing/scratch_folder.h"
#include "platform/win/text_encoding.h"
#include "plugins/mvpdfplug/mvpdfplug.h"
#include "plugins/mvpdfplug/testing/plugin_with_renderer.h"
#include "plugins/mvpdfplug/testing/sample_pdfs.h"

namespace mvpdfplug {
namespace {

using files::testing::ScratchFolder;

TEST(PdfRendererProcess, AFaultOrLackOfMemoryInTheRendererCostsOneAnswerNeverTheHost) {
    const struct {
        const char* program;
        const char* name;
        bool opens;
        int error;  // errno after a refusal
    } cases[] = {
        {MVPDFPLUG_RENDERER, "the renderer", true, 0},
        {MVPDFPLUG_STAND_IN_CRASH, "a renderer that aborts with memory to spare", false, EIO},
        {MVPDFPLUG_STAND_IN_ALLOCATE, "a renderer that runs out of memory", false, ENOMEM},
        {"", "no renderer", false, ENOENT},
    };
    ScratchFolder documents;
    const std::string pdf = documents.file("boxes.pdf");
    testing::writeBoxPages(pdf, {{612, 792}});
    const std::u16string path = win::Utf8ToUtf16(pdf);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("mvpdfplug-copy");
        // Held for the process, as the engine holds the plug-in: its copy in
        // the folder is removed, the loaded one stays.
        void* library = ::dlopen(testing::PluginWithRenderer(folder, MVPDFPLUG_LIBRARY, c.program).c_str(),
                                 RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        const auto load = reinterpret_cast<decltype(&MVPDFPLUG_LoadFromFileW)>(::dlsym(library, "MVPDFPLUG_LoadFromFileW"));
        const auto pages = reinterpret_cast<decltype(&MVPDFPLUG_PageCount)>(::dlsym(library, "MVPDFPLUG_PageCount"));
        const auto close = reinterpret_cast<decltype(&MVPDFPLUG_Close)>(::dlsym(library, "MVPDFPLUG_Close"));
        ASSERT_TRUE(load && pages && close);
        errno = 0;
        const int32_t document = load(path.c_str());
        if (c.opens) {
            ASSERT_NE(document, 0);
            EXPECT_EQ(pages(document), 1);
            EXPECT_EQ(close(document), 1);
        } else {
            EXPECT_EQ(document, 0);
            EXPECT_EQ(errno, c.error) << std::strerror(errno);
        }
    }
    // The plug-in of the build serves on.
    const int32_t document = MVPDFPLUG_LoadFromFileW(path.c_str());
    EXPECT_EQ(MVPDFPLUG_PageCount(document), 1);
    MVPDFPLUG_Close(document);
}

}  // namespace
}  // namespace mvpdfplug
