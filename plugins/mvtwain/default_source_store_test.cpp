/*
 * Checks the default-source store against the settings folder that SaneTestConfig provides: the
 * path the store picks, a stored name read back, the file's permissions, refusal of names that are
 * not one line, and nothing stored without a home.
 */
#include "plugins/mvtwain/default_source_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/testing/scoped_umask.h"
#include "plugins/mvtwain/testing/sane_test_config.h"

namespace mvtwain {
namespace {

TEST(DefaultSourceStore, StoresPerUserAndReadsBack) {
    testing::SaneTestConfig config;
    // The store resolves its folder to config-home under the test configuration's folder, so the
    // tests never touch the real user's settings.
    EXPECT_EQ(DefaultSourceFile(), config.folder() / "config-home" / "scanvelt" / "twain-default-source");
    EXPECT_EQ(LoadDefaultSource(), "");
    EXPECT_TRUE(StoreDefaultSource("test:1"));
    EXPECT_EQ(LoadDefaultSource(), "test:1");
    // A second store replaces the first name rather than adding a line.
    EXPECT_TRUE(StoreDefaultSource("net:host:genesys:libusb:001:004"));
    EXPECT_EQ(LoadDefaultSource(), "net:host:genesys:libusb:001:004");
    // Only the settings file is in its folder: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DefaultSourceFile().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The setting is the user's own: the owner's alone whatever the umask.
TEST(DefaultSourceStore, TheSettingIsItsOwnersAloneWhateverTheUmask) {
    testing::SaneTestConfig config;
    // With a zero umask, any mode looser than 0600 would show as it is.
    files::testing::ScopedUmask mask(0);
    EXPECT_TRUE(StoreDefaultSource("test:1"));
    EXPECT_EQ(files::testing::PermissionsOf(DefaultSourceFile().c_str()), 0600);
}

TEST(DefaultSourceStore, RefusesNamesThatAreNotOneLine) {
    testing::SaneTestConfig config;
    EXPECT_FALSE(StoreDefaultSource(""));
    EXPECT_FALSE(StoreDefaultSource("a\nb"));
    EXPECT_FALSE(StoreDefaultSource(std::string(2000, 'x')));
    EXPECT_EQ(LoadDefaultSource(), "");
}

TEST(DefaultSourceStore, WithoutAHomeNothingIsStored) {
    // With both variables empty there is no settings folder, so the path is empty.
    testing::ScopedVariable config("XDG_CONFIG_HOME", "");
    testing::ScopedVariable home("HOME", "");
    EXPECT_TRUE(DefaultSourceFile().empty());
    EXPECT_FALSE(StoreDefaultSource("test:0"));
    EXPECT_EQ(LoadDefaultSource(), "");
}

}  // namespace
}  // namespace mvtwain
