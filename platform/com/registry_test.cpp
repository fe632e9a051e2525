/*
 * Tests the Registry's case folding, subtree deletion, text round trip and refusal of malformed
 * files. They also check the on-disk behaviour of UpdateRegistry and Save: file permissions, the
 * environment's choice of path, keeping other entries, and keeping the old file when a save fails.
 * Tests that touch disk take their file path from a PrivateRegistry.
 */
#include "platform/com/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/com/testing/private_registry.h"
#include "platform/files/testing/scoped_umask.h"

namespace com {
namespace {

TEST(Registry, KeysAndNamesIgnoreCase) {
    Registry r;
    r.SetValue("CLSID\\{ABC}\\InprocServer32", "", "/lib/x.so");
    r.SetValue("CLSID\\{ABC}\\InprocServer32", "ThreadingModel", "Apartment");
    EXPECT_EQ(r.GetValue("clsid\\{abc}\\inprocserver32"), "/lib/x.so");
    EXPECT_EQ(r.GetValue("CLSID\\{ABC}\\InprocServer32", "threadingmodel"), "Apartment");
    // SetValue on a sub-key never creates its parent, so the parent key is not found at all.
    EXPECT_FALSE(r.GetValue("CLSID\\{ABC}", ""));
    EXPECT_TRUE(r.HasKey("CLSID\\{abc}\\InprocServer32"));
}

TEST(Registry, DeleteTreeRemovesTheKeyAndWhatIsBelowOnly) {
    Registry r;
    r.SetValue("CLSID\\{A}", "", "a");
    r.SetValue("CLSID\\{A}\\Sub", "", "b");
    // {AB} shares the text prefix of {A} but is no sub-key of it, because no backslash follows the
    // prefix.
    r.SetValue("CLSID\\{AB}", "", "c");
    r.DeleteTree("CLSID\\{A}");
    EXPECT_FALSE(r.HasKey("CLSID\\{A}"));
    EXPECT_FALSE(r.HasKey("CLSID\\{A}\\Sub"));
    EXPECT_EQ(r.GetValue("CLSID\\{AB}"), "c");
}

TEST(Registry, SavesAndLoadsEveryCharacter) {
    testing::PrivateRegistry file;
    Registry r;
    // Each character that escape rewrites appears here: backslash, newline, carriage return and
    // '=', along with brackets inside a key name.
    r.SetValue("Odd\\Key=[x]", "name=with\\slash", "line\nbreak\r=\\");
    // A key with no values still gets its own bracketed line, so it survives the round trip.
    r.CreateKey("Empty\\Key");
    ASSERT_EQ(r.Save(file.path()), S_OK);
    Registry back;
    ASSERT_EQ(Registry::Load(file.path(), back), S_OK);
    EXPECT_EQ(back.GetValue("Odd\\Key=[x]", "name=with\\slash"), "line\nbreak\r=\\");
    EXPECT_TRUE(back.HasKey("empty\\key"));
    // Equal serializations show that no key, spelling or value changed on the way.
    EXPECT_EQ(back.Serialize(), r.Serialize());
}

TEST(Registry, MissingFileIsEmptyAndForeignFileIsRefused) {
    testing::PrivateRegistry file;
    Registry r;
    EXPECT_EQ(Registry::Load(file.path(), r), S_OK);
    EXPECT_TRUE(r.Keys().empty());
    // A text without the header line is refused.
    std::ofstream(file.path()) << "not a registry\n";
    EXPECT_EQ(Registry::Load(file.path(), r), REGDB_E_READREGDB);
    // Each text has a valid header but is still refused: a value before any key, an unclosed key
    // line, and an unknown escape.
    for (const char* text : {"; Scanvelt class registry 1\nvalue=outside a key\n",
                             "; Scanvelt class registry 1\n[open\n", "; Scanvelt class registry 1\n[k]\nbad\\q=1\n"}) {
        std::ofstream(file.path(), std::ios::trunc) << text;
        EXPECT_EQ(Registry::Load(file.path(), r), REGDB_E_READREGDB) << text;
    }
}

// The registry is its user's own: the owner's alone whatever the umask, also
// when it replaces a file others could read.
TEST(Registry, TheFileIsItsOwnersAloneWhateverTheUmask) {
    testing::PrivateRegistry file;
    ASSERT_EQ(UpdateRegistry(file.path(), [](Registry& r) { r.SetValue("A", "", "1"); }), S_OK);
    // The file is made readable by others and the umask is cleared, so a mode taken from the old
    // file or from the umask would not give 0600.
    ASSERT_EQ(::chmod(file.path().c_str(), 0644), 0);
    files::testing::ScopedUmask mask(0);
    ASSERT_EQ(UpdateRegistry(file.path(), [](Registry& r) { r.SetValue("B", "", "2"); }), S_OK);
    EXPECT_EQ(files::testing::PermissionsOf(file.path().c_str()), 0600);
}

TEST(Registry, TheEnvironmentMovesTheFile) {
    testing::PrivateRegistry file;
    // DefaultPath reads the registry variable first, so this holds only when the fixture's path is
    // the one that variable names.
    EXPECT_EQ(Registry::DefaultPath(), file.path());
}

TEST(Registry, UpdateKeepsOtherEntriesAndLeavesNoTemporaryFile) {
    testing::PrivateRegistry file;
    ASSERT_EQ(UpdateRegistry(file.path(), [](Registry& r) { r.SetValue("A", "", "1"); }), S_OK);
    ASSERT_EQ(UpdateRegistry(file.path(), [](Registry& r) { r.SetValue("B", "", "2"); }), S_OK);
    Registry r = file.load();
    EXPECT_EQ(r.GetValue("A"), "1");
    EXPECT_EQ(r.GetValue("B"), "2");
    // No entry in the registry's folder may carry ".tmp" after two updates.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file.path()).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(Registry, AFailedSaveKeepsTheOldFile) {
    // Folder permissions do not keep root out, so the save would not fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testing::PrivateRegistry file;
    ASSERT_EQ(UpdateRegistry(file.path(), [](Registry& r) { r.SetValue("A", "", "1"); }), S_OK);
    auto folder = std::filesystem::path(file.path()).parent_path();
    // With owner read and execute only, no new file can be made in the folder, so the save fails
    // before the old file is replaced.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Registry changed = file.load();
    changed.SetValue("A", "", "2");
    EXPECT_EQ(changed.Save(file.path()), REGDB_E_WRITEREGDB);
    // Write permission is restored so the folder is usable again before the old value is checked.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(file.load().GetValue("A"), "1");
}

}  // namespace
}  // namespace com
