// A page that arrives by file transfer as a metafile, called by dispatch ID
// over the scripted engine: the control loads the transferred file through
// the engine's main loader, which draws WMF and EMF files on white at their
// own size, and refuses a truncated EMF with the loader's status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/morvalen_status.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/twain/testing/scripted_engine_table.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace scanvelt::testing {
namespace {

using namespace com;
using namespace scanvelt::testing_support;

const std::string kWmf = gdiplus::codecs::wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});
const std::vector<uint8_t> kEmf = gdiplus::codecs::emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});

class MetafileTransferTable : public ScriptedEngineTable {
protected:
    // A file transfer whose file holds `bytes`; the page's image ID or 0.
    int32_t acquire(const std::string& bytes) {
        ScriptedEngineScript script;
        script.transferMode = 1;
        script.writeFile = true;
        script.fileBytes = reinterpret_cast<const unsigned char*>(bytes.data());
        script.fileLength = bytes.size();
        play(script);
        VARIANT result = call("TwainAcquireToMorvalenImage", {MakeI4(0)});
        return result.lVal;
    }
};

TEST_F(MetafileTransferTable, AMetafilePageBecomesTheCurrentImageDrawnOnWhite) {
    const struct {
        const char* what;
        std::string bytes;
        int32_t width, height;  // the metafile's own size
    } cases[] = {{"a WMF", kWmf, 192, 96}, {"an EMF", gdiplus::codecs::emf_testing::AsText(kEmf), 200, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t id = acquire(c.bytes);
        ASSERT_NE(id, 0);
        EXPECT_EQ(call("GetStat").lVal, OK);
        EXPECT_EQ(call("GetNativeImage").lVal, id);
        EXPECT_EQ(SizeOf(id), std::make_pair(c.width, c.height));
        const std::vector<uint32_t> pixels = PixelsOf(id);
        const size_t middleRow = static_cast<size_t>(c.height / 2) * c.width;
        EXPECT_EQ(pixels[middleRow + c.width / 4], 0xFFFF0000u);
        EXPECT_EQ(pixels[middleRow + c.width * 3 / 4], 0xFFFFFFFFu) << "on white";
        call("CloseImage", {MakeI4(id)});
    }
}

TEST_F(MetafileTransferTable, ATruncatedEmfPageIsRefusedWithTheLoadersStatus) {
    const int32_t before = RegisteredImageCount();
    const std::string truncated = gdiplus::codecs::emf_testing::AsText(std::span(kEmf).first(kEmf.size() - 12));
    EXPECT_EQ(acquire(truncated), 0);
    // No route reads it: the plug-in's status stands, Aborted without the plug-in.
    EXPECT_EQ(call("GetStat").lVal, PluginAvailable() ? UnknownImageFormat : Aborted);
    EXPECT_EQ(call("GetNativeImage").lVal, 0);
    EXPECT_EQ(RegisteredImageCount(), before);
}

}  // namespace
}  // namespace scanvelt::testing
