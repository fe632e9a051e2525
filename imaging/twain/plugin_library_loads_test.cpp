// The TWAIN engine and the barcode readers, loaded at run time, have their
// thread-local data and that of all they brought in in the loading thread
// before anything of them is called: a block first taken in the middle of a
// member, where it could not be had, would end the host.
#include <gtest/gtest.h>

#include <string>

#include "imaging/twain/barcode_plugins.h"
#include "imaging/twain/twain_engine.h"
#include "platform/win/testing/thread_local_probe_copy.h"

namespace scanvelt {
namespace {

TEST(TwainPluginLibraryLoads, EveryPluginLoadTakesTheThreadLocalDataOfWhatItLoaded) {
    auto barcode = [](BarcodePluginKind kind) {
        return win::testing::RuntimeLoad{kind == BarcodePluginKind::Linear ? "linear" : "matrix",
                    [kind](const std::string& path) {
                        SetBarcodePluginFile(kind, path);
                        bool memoryShort = true;
                        EXPECT_EQ(CheckedBarcodePlugin(kind, memoryShort), nullptr) << "the probe reads no barcodes";
                        EXPECT_FALSE(memoryShort);
                    },
                    [kind] { SetBarcodePluginFile(kind, ""); }};
    };
    win::testing::ExpectEachLoadTakesThreadLocalData({
        {"engine",
         [](const std::string& path) {
             SetTwainEngineFile(path);
             EXPECT_THROW(TwainEngineFunction("MVTWAIN_GetVersion"), TwainEngineUnavailable);
         },
         [] { SetTwainEngineFile(""); }},
        barcode(BarcodePluginKind::Linear),
        barcode(BarcodePluginKind::DataMatrix),
    });
}

}  // namespace
}  // namespace scanvelt
