// The TWAIN engine and the barcode readers, loaded at run time, have their
// thread-local data and that of all they brought in in the loading thread
// before anything of them is called: a block first taken in the middle of a
// member, where it could not be had, would end the host.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/twain/barcode_plugins.h"
#include "imaging/twain/twain_engine.h"
#include "platform/win/testing/scratch_folder.h"
#include "platform/win/testing/thread_local_probe_copy.h"
#include "platform/win/thread_local_data.h"

namespace scanvelt {
namespace {

TEST(TwainPluginLibraryLoads, EveryPluginLoadTakesTheThreadLocalDataOfWhatItLoaded) {
    struct Case {
        const char* name;
        // Loads the library at `path` as the plug-in, whether it binds or not.
        std::function<void(const std::string& path)> load;
        std::function<void()> restore;
    };
    auto barcode = [](BarcodePluginKind kind) {
        return Case{kind == BarcodePluginKind::Linear ? "linear" : "matrix",
                    [kind](const std::string& path) {
                        SetBarcodePluginFile(kind, path);
                        bool memoryShort = true;
                        EXPECT_EQ(CheckedBarcodePlugin(kind, memoryShort), nullptr) << "the probe reads no barcodes";
                        EXPECT_FALSE(memoryShort);
                    },
                    [kind] { SetBarcodePluginFile(kind, ""); }};
    };
    const Case cases[] = {
        {"engine",
         [](const std::string& path) {
             SetTwainEngineFile(path);
             EXPECT_THROW(TwainEngineFunction("MVTWAIN_GetVersion"), TwainEngineUnavailable);
         },
         [] { SetTwainEngineFile(""); }},
        barcode(BarcodePluginKind::Linear),
        barcode(BarcodePluginKind::DataMatrix),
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
