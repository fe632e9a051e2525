// A host's first text under address-space ceilings, in a process of its own
// (testing/first_text_program.cpp) whose fonts are those of a configuration
// of the test's own, cached in a folder of the test's own: every ceiling
// answers Ok or OutOfMemory and no child dies of a signal, and the font
// cache is left as found, a cache fontconfig made as byte for byte as no
// cache at all, so that every program still lists every face.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/engine/morvalen_status.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/graphics/font_family.h"

extern char** environ;

namespace scanvelt {
namespace {

struct ProgramEnd {
    std::string output;
    int status = -1;  // as waitpid gives it
};

// The program with the given arguments, in the environment of the test with
// `extra` added; its standard output.
ProgramEnd RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extra) {
    ProgramEnd end;
    std::vector<std::string> environment(extra);
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int channel[2];
    if (::pipe(channel) != 0) return end;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t pid = 0;
    const bool started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    char buffer[4096];
    for (ssize_t n; started && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) end.output.append(buffer, n);
    ::close(channel[0]);
    if (started) ::waitpid(pid, &end.status, 0);
    return end;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().lexically_relative(folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

struct CacheCase {
    const char* name;
    bool madeByFontconfig;  // else the run starts with no cache at all
};

class FirstTextUnderCeilingTest : public ::testing::TestWithParam<CacheCase> {};

TEST_P(FirstTextUnderCeilingTest, AnswersOkOrOutOfMemoryAndLeavesTheFontCacheAsFound) {
    // The faces of DejaVu Sans's folder, cached in the scratch folder alone.
    std::unique_ptr<gdiplus::FontFamily> family;
    ASSERT_EQ(gdiplus::FontFamily::FromName("DejaVu Sans", family), gdiplus::Ok);
    const std::string fonts = std::filesystem::path(family->Faces().front().file).parent_path().string();
    files::testing::ScratchFolder folder{"first-text"};
    const std::filesystem::path cache = folder / "cache";
    const std::string configuration = folder.write(
        "fonts.conf", "<fontconfig><dir>" + fonts + "</dir><cachedir>" + cache.string() + "</cachedir></fontconfig>");
    const std::vector<std::string> environment = {"FONTCONFIG_FILE=" + configuration,
                                                  "XDG_CACHE_HOME=" + folder.file("xdg-cache")};
    const auto listedFaces = [&] {
        const ProgramEnd end = RunProgram({FIRST_TEXT_PROGRAM, "faces"}, environment);
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << end.status;
        return std::stoi(end.output.empty() ? "-1" : end.output);
    };

    int faces = 0;
    if (GetParam().madeByFontconfig) {
        faces = listedFaces();
        ASSERT_GT(faces, 0);
    }
    const std::map<std::string, std::string> found = Contents(cache);
    ASSERT_EQ(found.empty(), !GetParam().madeByFontconfig);

    const ProgramEnd drawn = RunProgram({FIRST_TEXT_PROGRAM, "draw"}, environment);
    ASSERT_TRUE(WIFEXITED(drawn.status) && WEXITSTATUS(drawn.status) == 0) << drawn.status << "\n" << drawn.output;
    std::istringstream lines(drawn.output);
    std::size_t kib = 0;
    int signal = 0, answer = 0, ok = 0, outOfMemory = 0;
    while (lines >> kib >> signal >> answer) {
        EXPECT_EQ(signal, 0) << kib << " KiB of headroom: killed by signal " << signal;
        EXPECT_TRUE(signal != 0 || answer == OK || answer == OutOfMemory) << kib << " KiB of headroom: answered " << answer;
        ok += answer == OK;
        outOfMemory += answer == OutOfMemory;
    }
    EXPECT_GT(ok, 0) << "no ceiling was high enough to test:\n" << drawn.output;
    EXPECT_GT(outOfMemory, 0) << "no ceiling was low enough to test:\n" << drawn.output;

    EXPECT_TRUE(Contents(cache) == found) << "the font cache was written";
    if (GetParam().madeByFontconfig) EXPECT_EQ(listedFaces(), faces);
}

INSTANTIATE_TEST_SUITE_P(FontCaches, FirstTextUnderCeilingTest,
                         ::testing::Values(CacheCase{"MadeByFontconfig", true}, CacheCase{"None", false}),
                         [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scanvelt
