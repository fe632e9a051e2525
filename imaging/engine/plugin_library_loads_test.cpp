// Every plug-in the engine loads at run time has its thread-local data, and
// that of all it brought in, in the loading thread before anything of it is
// called: a block first taken in the middle of a member, where it could not
// be had, would end the host.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/engine/ocr_plugin.h"
#include "imaging/engine/pdf_plugin.h"
#include "imaging/engine/plugin_loader.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "platform/win/testing/scratch_folder.h"
#include "platform/win/testing/thread_local_probe_copy.h"
#include "platform/win/thread_local_data.h"

namespace scanvelt {
namespace {

TEST(PluginLibraryLoads, EveryPluginLoadTakesTheThreadLocalDataOfWhatItLoaded) {
    struct Case {
        const char* name;
        // Loads the library at `path` as the plug-in, whether it binds or not.
        std::function<void(const std::string& path)> load;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"codec", [](const std::string& path) { LoadCodecPlugin(path); }, [] {}},
        {"PDF",
         [](const std::string& path) {
             SetPdfPluginFile(path);
             EXPECT_THROW(BoundPdfPlugin(), PdfPluginUnavailable) << "the probe is no PDF plug-in";
         },
         [] { SetPdfPluginFile(""); }},
        {"OCR",
         [](const std::string& path) {
             SetOcrPluginFile(path);
             ASSERT_TRUE(StartImaging());
             const int32_t image = testing_support::RegisterBitmap(8, 8, gdiplus::PixelFormat24bppRGB);
             std::vector<OcrChar> chars;
             EXPECT_EQ(OcrImage(image, 0, 0, 8, 8, 2, "", "", chars), OCRPluginNotLoaded)
                 << "the probe is no OCR plug-in";
             ReleaseImage(image);
             StopImaging();
         },
         [] { SetOcrPluginFile(""); }},
    };
    win::testing::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string probe = win::testing::ThreadLocalProbeCopy(folder, std::string("lib") + c.name + "probe.so");
        ASSERT_TRUE(win::ReserveThreadLocalData());
        c.load(probe);
        c.restore();
        EXPECT_TRUE(win::testing::LoadedWithItsThreadLocalData(probe));
    }
}

}  // namespace
}  // namespace scanvelt
