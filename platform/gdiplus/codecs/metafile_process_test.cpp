// The host's side of the renderer program: whatever the program does, the
// host gets a status, keeps running, and keeps no child process or
// descriptor of it. The stand-ins are built for these tests
// (renderer/stand_in_renderer.cpp) and keep the real program's limits.
#include "platform/gdiplus/codecs/metafile_process.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/testing/open_descriptors.h"
#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"
#include "platform/process/request_process.h"
#include "platform/win/testing/scratch_folder.h"

namespace gdiplus::codecs {
namespace {

using files::testing::OpenDescriptors;
using process::BytesOf;

bool noChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

const std::vector<std::uint8_t> kEmf = emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});
const std::string kWmf = wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});

// The three ways the engine reaches the program.
struct Call {
    const char* name;
    std::function<bool()> refused;  // true when answered as a file that cannot be read
};

const Call kDrawEmf{"RenderEmf", [] {
                        std::unique_ptr<Bitmap> bitmap;
                        return RenderEmf(kEmf, 200, 100, MetafileBackground::Transparent, bitmap) ==
                                   UnknownImageFormat &&
                               !bitmap;
                    }};
const Call kDrawWmf{"RenderWmf", [] {
                        std::unique_ptr<Bitmap> bitmap;
                        return RenderWmf(BytesOf(kWmf), 200, 100, MetafileBackground::OpaqueWhite, bitmap) ==
                                   UnknownImageFormat &&
                               !bitmap;
                    }};
const Call kMeasureWmf{"WmfPixelSize", [] {
                           std::int32_t width = 0, height = 0;
                           return !WmfPixelSize(BytesOf(kWmf), 96, width, height);
                       }};

class MetafileProcess : public testing_support::CodecTest {
protected:
    void TearDown() override { SetMetafileRendererProgram(""); }

    // Each call with the stand-in answers as for an unreadable file, within
    // a few seconds, and leaves nothing behind.
    void expectRefused(const char* standIn, std::initializer_list<Call> calls) {
        SetMetafileRendererProgram(standIn);
        for (const Call& call : calls) {
            SCOPED_TRACE(call.name);
            const int before = OpenDescriptors();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(call.refused());
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the wall-time limit";
            EXPECT_EQ(OpenDescriptors(), before) << "no descriptor kept";
            EXPECT_TRUE(noChildLeft()) << "no child process kept";
        }
    }
};

TEST_F(MetafileProcess, TheRealRendererDrawsAndLeavesNothingBehind) {
    const int before = OpenDescriptors();
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(RenderEmf(kEmf, 200, 100, MetafileBackground::Transparent, bitmap), Ok);
    ARGB colour = 0;
    ASSERT_EQ(bitmap->GetPixel(50, 50, colour), Ok);
    EXPECT_EQ(colour, 0xFFFF0000u);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(noChildLeft());
}

// The program draws text with the library's own font configuration, which
// reads the fonts' caches and never writes one: under a configuration whose
// only cache folder is empty, a metafile's text is drawn and no process
// writes a cache, there or in the user's cache folder.
TEST_F(MetafileProcess, TextIsDrawnWithoutWritingAFontCache) {
    win::testing::ScratchFolder scratch;
    const std::filesystem::path caches = scratch.file("fontconfig-cache"), userCaches = scratch.file("user-cache");
    std::filesystem::create_directories(caches);
    std::filesystem::create_directories(userCaches);
    const std::string configuration = scratch.write(
        "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir><cachedir>" + caches.string() +
                          "</cachedir></fontconfig>\n");
    win::testing::ScopedEnvironment file("FONTCONFIG_FILE", configuration.c_str());
    win::testing::ScopedEnvironment user("XDG_CACHE_HOME", userCaches.c_str());
    win::testing::ScopedEnvironment home("HOME", scratch.path().c_str());

    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(RenderEmf(emf_testing::EmfWithText(40), 200, 60, MetafileBackground::OpaqueWhite, bitmap), Ok);
    int inked = 0;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            ARGB colour = 0;
            inked += bitmap->GetPixel(x, y, colour) == Ok && (colour & 0xFFu) < 0x80u;
        }
    EXPECT_GT(inked, 20) << "the text was drawn";
    const auto filesIn = [](const std::filesystem::path& folder) {
        return std::distance(std::filesystem::recursive_directory_iterator(folder), {});
    };
    EXPECT_EQ(filesIn(caches), 0) << "a cache was written in the configuration's cache folder";
    EXPECT_EQ(filesIn(userCaches), 0) << "a cache was written in the user's cache folder";
}

TEST_F(MetafileProcess, ARendererThatCrashesCostsTheFileOnly) {
    expectRefused(METAFILE_STAND_IN_CRASH, {kDrawEmf, kDrawWmf, kMeasureWmf});
}

TEST_F(MetafileProcess, ARendererThatAnswersShortCostsTheFileOnly) {
    expectRefused(METAFILE_STAND_IN_SHORT_REPLY, {kDrawEmf, kDrawWmf, kMeasureWmf});
}

// Ended by its CPU limit.
TEST_F(MetafileProcess, ARendererThatSpinsCostsTheFileOnly) { expectRefused(METAFILE_STAND_IN_SPIN, {kDrawWmf}); }

// Using no CPU time: ended by the host at the wall-time limit.
TEST_F(MetafileProcess, ARendererThatHangsCostsTheFileOnly) { expectRefused(METAFILE_STAND_IN_SLEEP, {kMeasureWmf}); }

TEST_F(MetafileProcess, ARendererThatAllocatesWithoutEndCostsTheFileOnly) {
    expectRefused(METAFILE_STAND_IN_ALLOCATE, {kDrawEmf});
}

// A placeable WMF of 200 x 100 units at 96 per inch that writes "Hello" in a
// font of the given height.
std::string wmfWithText(std::int16_t fontHeight) {
    std::vector<std::uint16_t> words = {1, 9, 0x0300, 0, 0, 1, 16, 0, 0};  // META_HEADER, size below
    auto record = [&](std::uint16_t function, std::vector<std::uint16_t> params) {
        const auto size = static_cast<std::uint32_t>(3 + params.size());
        words.insert(words.end(), {static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(size >> 16), function});
        words.insert(words.end(), params.begin(), params.end());
    };
    record(0x020B, {0, 0});                                                    // SETWINDOWORG
    record(0x020C, {100, 200});                                                // SETWINDOWEXT
    record(0x02FB, {static_cast<std::uint16_t>(fontHeight), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8,
                    'i' | 'a' << 8, 'l', 0});                                  // CREATEFONTINDIRECT
    record(0x012D, {0});                                                       // SELECTOBJECT
    record(0x0521, {5, 'H' | 'e' << 8, 'l' | 'l' << 8, 'o', 50, 10});         // TEXTOUT
    record(0x0000, {});                                                        // EOF
    words[3] = static_cast<std::uint16_t>(words.size());
    const std::vector<std::uint8_t> header = WmfPlaceableHeader(0, 0, 200, 100, 96);
    std::string bytes(header.begin(), header.end());
    for (std::uint16_t word : words) bytes += {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
    return bytes;
}

// libwmf ends the program drawing text in a font of -30000 units: with the
// real renderer handed the file as it is (the host's own checks, which make
// the font as large as the picture, left aside), the host answers as for an
// unreadable file and goes on; through the engine's member the file is drawn.
TEST_F(MetafileProcess, AWmfThatEndsTheRealRendererCostsTheFileOnly) {
    std::unique_ptr<Bitmap> bitmap;
    metafile_render::RenderRequest request;
    request.kind = metafile_render::Kind::Wmf;
    request.width = 200;
    request.height = 100;
    request.transparent = 1;
    const std::string hostile = wmfWithText(-30000);
    request.byteCount = hostile.size();
    EXPECT_EQ(DrawWithRenderer(request, BytesOf(hostile), bitmap), UnknownImageFormat);
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(RenderWmf(BytesOf(hostile), 200, 100, MetafileBackground::Transparent, bitmap), Ok);
    EXPECT_EQ(RenderWmf(BytesOf(wmfWithText(12)), 200, 100, MetafileBackground::Transparent, bitmap), Ok)
        << "the same text in a font of a sound height";
}

// No verdict on the file: the program could not run.
TEST_F(MetafileProcess, AMissingRendererIsAnErrorOfItsOwn) {
    SetMetafileRendererProgram("/nonexistent/scanvelt-metafile-renderer");
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(RenderEmf(kEmf, 200, 100, MetafileBackground::Transparent, bitmap), GenericError);
    EXPECT_EQ(RenderWmf(BytesOf(kWmf), 200, 100, MetafileBackground::Transparent, bitmap), GenericError);
    EXPECT_TRUE(noChildLeft());
}

// The program loads the libraries of each kind from beside itself: a copy
// without them answers that it could not, as a program that cannot start
// does, never as if the file could not be read.
TEST_F(MetafileProcess, ARendererWithoutItsLibrariesIsAnErrorOfItsOwn) {
    char folder[] = "/tmp/metafile_renderer_alone_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::filesystem::path program = std::filesystem::path(folder) / metafile_render::kProgramName;
    std::filesystem::copy_file(METAFILE_RENDERER_PROGRAM, program);
    SetMetafileRendererProgram(program.string());
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(RenderEmf(kEmf, 200, 100, MetafileBackground::Transparent, bitmap), GenericError);
    EXPECT_EQ(RenderWmf(BytesOf(kWmf), 200, 100, MetafileBackground::Transparent, bitmap), GenericError);
    std::int32_t width = 0, height = 0;
    EXPECT_FALSE(WmfPixelSize(BytesOf(kWmf), 96, width, height));
    EXPECT_FALSE(bitmap);
    EXPECT_TRUE(noChildLeft());
    std::filesystem::remove_all(folder);
}

// A page's pixels cross from the program in many turns of its pipe: they
// arrive whole and in place, as the same drawing makes them in process.
TEST_F(MetafileProcess, APageDrawnByTheProgramIsTheSameAsDrawnInProcess) {
    constexpr std::int32_t kWidth = 620, kHeight = 877;  // A4 at 75 dpi: 2 MiB of pixels
    const std::vector<std::uint8_t> emf = emf_testing::EmfWithRectangles(
        794, 1123, {{0, 0, 397, 561, 0x000000FF}, {397, 561, 794, 1123, 0x0000FF00}, {100, 800, 300, 900, 0x00FF0000}});
    metafile_render::RenderRequest request;
    std::vector<std::uint8_t> prepared;
    ASSERT_TRUE(PrepareEmfRequest(emf, kWidth, kHeight, MetafileBackground::Transparent, request, prepared));
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight);
    ASSERT_EQ(metafile_render::DrawEmf(request, prepared, expected.data()), Ok);

    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(RenderEmf(emf, kWidth, kHeight, MetafileBackground::Transparent, bitmap), Ok);
    std::vector<std::uint32_t> drawn(expected.size());
    ASSERT_EQ(bitmap->CopyPixels({0, 0, kWidth, kHeight}, PixelFormat32bppARGB, kWidth * 4, drawn.data()), Ok);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), 0xFFFF0000u), 0) << "the drawing is there";
}

}  // namespace
}  // namespace gdiplus::codecs
