// Every plug-in the engine loads at run time has its thread-local data, and
// that of all it brought in, in the loading thread before anything of it is
// called: a block first taken in the middle of a member, where it could not
// be had, would end the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/engine/ocr_plugin.h"
#include "imaging/engine/pdf_plugin.h"
#include "imaging/engine/plugin_loader.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "platform/win/testing/thread_local_probe_copy.h"

namespace scanvelt {
namespace {

TEST(PluginLibraryLoads, EveryPluginLoadTakesTheThreadLocalDataOfWhatItLoaded) {
    win::testing::ExpectEachLoadTakesThreadLocalData({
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
    });
}

}  // namespace
}  // namespace scanvelt
