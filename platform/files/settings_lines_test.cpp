/*
 * Checks the settings-line helpers on files written into a scratch folder: contents read back
 * split at tabs and line ends, lines built by settingsLine read back as the same fields, missing,
 * oversized or folder paths give no lines, and fields that would break a line are refused.
 */
#include "platform/files/settings_lines.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/files/testing/scratch_folder.h"

namespace files {
namespace {

using Lines = std::vector<std::vector<std::string>>;

TEST(SettingsLines, AreReadSplitAtTheirTabsAndWrittenBackTheSame) {
    testing::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "settings";
    struct Case {
        std::string content;
        Lines lines;
    };
    // An empty file gives no lines, and a last line without its line end still counts. A trailing
    // tab leaves one empty field, and an empty line between two line ends reads as a line with no
    // fields.
    const Case cases[] = {
        {"", {}},
        {"a\tb\n", {{"a", "b"}}},
        {"a\t\tc\nlast", {{"a", "", "c"}, {"last"}}},
        {"a\t\n\n", {{"a", ""}, {}}},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(readSettingsLines(file, 1024), c.lines) << c.content;
    }
    EXPECT_EQ(settingsLine({"a", "", "c"}), "a\t\tc\n");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << settingsLine({"x", "1"}) << settingsLine({"y", ""});
    EXPECT_EQ(readSettingsLines(file, 1024), (Lines{{"x", "1"}, {"y", ""}}));
}

TEST(SettingsLines, AFileTooLargeOrMissingGivesNoLines) {
    testing::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "settings";
    EXPECT_TRUE(readSettingsLines(file, 1024).empty());
    EXPECT_TRUE(readSettingsLines({}, 1024).empty());
    // A line of 2001 bytes is over the 1024 limit and refused; the same file under 4096 reads as
    // one line.
    std::ofstream(file, std::ios::binary) << std::string(2000, 'x') << "\n";
    EXPECT_TRUE(readSettingsLines(file, 1024).empty());
    EXPECT_EQ(readSettingsLines(file, 4096).size(), 1u);
    EXPECT_TRUE(readSettingsLines(folder.path(), 1 << 20).empty()) << "a folder is no settings file";
}

TEST(SettingsLines, AFieldThatWouldBreakItsLineIsRefused) {
    struct Case {
        std::string text;
        bool fits, fitsWhenMayBeEmpty;
    };
    // Exactly kMaxSettingsField bytes fits and one byte more does not; only the empty text depends
    // on mayBeEmpty.
    const Case cases[] = {
        {"scanner", true, true},        {"", false, true},
        {"a\tb", false, false},         {"a\nb", false, false},
        {"a\rb", false, false},         {std::string(kMaxSettingsField, 'x'), true, true},
        {std::string(kMaxSettingsField + 1, 'x'), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitsSettingsField(c.text), c.fits) << c.text.size();
        EXPECT_EQ(fitsSettingsField(c.text, true), c.fitsWhenMayBeEmpty) << c.text.size();
    }
}

}  // namespace
}  // namespace files
