// Every route by which the engine draws a metafile (the main loader, the
// metafile loader at scale 1, the picture loaders, the creators of metafile
// handles) gives one file one answer: it starts the renderer program once,
// with the same limits, and answers alike when the program cannot be run or
// the file runs out of its limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_loading_creators.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/metafile_pictures.h"
#include "imaging/engine/testing/test_files.h"
#include "platform/gdiplus/codecs/metafile_process.h"
#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/ole_picture.h"
#include "platform/win/testing/global_block.h"

namespace scanvelt {
namespace {

using namespace testing_support;
using gdiplus::codecs::SetMetafileRendererProgram;

// Two inches by one in twips, the left inch red: as a WMF's records, as a
// placeable WMF file and as an EMF.
const std::string kWmfRecords = gdiplus::codecs::wmf_testing::wmfRecords(2880, 1440, {0, 0, 1440, 1440, 0x000000FF});
const std::string kWmf = gdiplus::codecs::wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});
const std::vector<uint8_t> kEmf =
    gdiplus::codecs::emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

class MetafileRoutes : public EngineTest {
protected:
    void TearDown() override {
        SetMetafileRendererProgram("");
        EngineTest::TearDown();
    }

    // A route: one load of a metafile, its status; the image it made, if
    // any, released.
    struct Route {
        std::string name;
        std::function<MorvalenStatus(int32_t&)> load;
    };

    // Each route the engine has to a WMF and to an EMF.
    std::vector<Route> routes() {
        const std::string wmfFile = folder_.Write("drawing.wmf", BytesOf(kWmf));
        const std::string emfFile = folder_.Write("drawing.emf", kEmf);
        std::vector<Route> all;
        for (const auto& [kindName, fileName] : {std::pair{"WMF", wmfFile}, std::pair{"EMF", emfFile}}) {
            const std::string kind = kindName, file = fileName;
            all.push_back({"main loader, " + kind,
                           [file](int32_t& id) { return LoadImageFromFile(id, file, false, false, true, 0, true, true); }});
            all.push_back({"metafile loader at scale 1, " + kind,
                           [file](int32_t& id) { return LoadMetafileImage(id, file, 1.0f, true); }});
            all.push_back({"picture loader of files, " + kind,
                           [file](int32_t& id) { return LoadMetafilePicture(file, id); }});
        }
        all.push_back({"picture of a WMF", [](int32_t& id) {
                           const win::HGLOBAL block = win::testing::GlobalBlockWith(kWmfRecords);
                           const win::HPICTURE picture = MetafilePicture(win::PictureType::Metafile, block, 2880, 1440);
                           const MorvalenStatus status = LoadImageFromPicture(id, picture);
                           win::PictureRelease(picture);
                           win::GlobalFree(block);
                           return status;
                       }});
        all.push_back({"picture of an EMF", [](int32_t& id) {
                           const win::HGLOBAL block = win::testing::GlobalBlockWith(kEmf);
                           const win::HPICTURE picture =
                               MetafilePicture(win::PictureType::EnhancedMetafile, block, 6250, 3125);
                           const MorvalenStatus status = LoadImageFromPicture(id, picture);
                           win::PictureRelease(picture);
                           win::GlobalFree(block);
                           return status;
                       }});
        all.push_back({"WMF handle", [](int32_t& id) {
                           WmfPlaceableHeader header;
                           header.right = 2880;
                           header.bottom = 1440;
                           return ImageFromWmf(win::testing::GlobalBlockWith(kWmfRecords), true, header, id);
                       }});
        all.push_back({"EMF handle",
                       [](int32_t& id) { return ImageFromEmf(win::testing::GlobalBlockWith(kEmf), true, id); }});
        return all;
    }

    // Loads by every route, expecting the status; nothing is kept.
    void expectEveryRoute(MorvalenStatus expected) {
        const int32_t before = RegisteredImageCount();
        for (const Route& route : routes()) {
            SCOPED_TRACE(route.name);
            int32_t id = 0;
            EXPECT_EQ(route.load(id), expected);
            if (id != 0) ReleaseImage(id);
        }
        EXPECT_EQ(RegisteredImageCount(), before);
    }

    ScopedTestFolder folder_{"scanvelt_metafile_routes"};
};

// Without its modules the program cannot draw either kind: every route says
// so as README says, GenericError, never as if the file were unreadable.
TEST_F(MetafileRoutes, WithoutTheRenderersModulesEveryRouteAnswersGenericError) {
    const std::filesystem::path program = folder_.path() / gdiplus::codecs::metafile_render::kProgramName;
    std::filesystem::copy_file(METAFILE_RENDERER_PROGRAM, program);
    SetMetafileRendererProgram(program.string());
    expectEveryRoute(GenericError);
}

// The file needs more memory than the program's limit leaves: every route
// refuses it as a file that cannot be read, as when the limit ends the
// program, never as the host's own lack of memory.
TEST_F(MetafileRoutes, AFileThatRunsOutOfTheRenderersMemoryIsRefusedAlikeByEveryRoute) {
    SetMetafileRendererProgram(METAFILE_STAND_IN_OUT_OF_MEMORY);
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        int32_t id = 0;
        const MorvalenStatus status = route.load(id);
        // The main loader answers what it answers for any file no route
        // reads: its plug-in's status (Aborted, there being none here).
        EXPECT_EQ(status, route.name.rfind("main loader", 0) == 0 ? Aborted : UnknownImageFormat);
        EXPECT_EQ(id, 0);
    }
}

// The real program behind a wrapper that notes each start and its limits:
// every load starts it once, and every route asks the same limits of it.
TEST_F(MetafileRoutes, EveryLoadStartsTheRendererOnceWithTheSameLimits) {
    const std::filesystem::path starts = folder_.path() / "starts";
    const std::filesystem::path wrapper = folder_.path() / "counting-renderer";
    {
        std::ofstream script(wrapper);
        script << "#!/bin/sh\necho \"$1 $2\" >> '" << starts.string() << "'\nexec '" << METAFILE_RENDERER_PROGRAM
               << "' \"$@\"\n";
    }
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    SetMetafileRendererProgram(wrapper.string());
    std::string wmfLimits, emfLimits;
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        std::filesystem::remove(starts);
        int32_t id = 0;
        EXPECT_EQ(route.load(id), OK);
        if (id != 0) ReleaseImage(id);
        std::ifstream noted(starts);
        std::vector<std::string> lines;
        for (std::string line; std::getline(noted, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 1u) << "renderer starts for one load";
        // The routes draw two metafiles of the same size, a WMF and an EMF.
        std::string& limits = route.name.find("WMF") != std::string::npos ? wmfLimits : emfLimits;
        if (limits.empty()) limits = lines[0];
        EXPECT_EQ(lines[0], limits) << "the limits of the first route of its kind";
    }
}

}  // namespace
}  // namespace scanvelt
