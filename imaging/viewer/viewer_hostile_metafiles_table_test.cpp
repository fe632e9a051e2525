// Metafiles made to harm the program, each opened through the viewer's
// DisplayFromFile in this process, called by dispatch ID: each of them once
// crashed, aborted or held the host inside the libraries that draw metafiles.
// The host lives on, and every call answers with a status: drawn (0, its
// harm left out) or refused as no file the loaders read (13), the shown
// image standing.
#include <gtest/gtest.h>

#include <fstream>

#include "imaging/viewer/testing/viewer_tables.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/codecs/testing/hostile_metafiles.h"

namespace scanvelt::testing {
namespace {

using namespace com;

class ViewerHostileMetafiles : public ViewerTable {
protected:
    files::testing::ScratchFolder scratch{"viewer-hostile-metafiles"};
};

TEST_F(ViewerHostileMetafiles, EachIsShownOrRefusedWithAStatusAndTheHostLivesOn) {
    int written = 0;
    for (const auto& file : gdiplus::codecs::metafile_testing::HostileMetafiles()) {
        SCOPED_TRACE(file.what);
        const std::string path = scratch.file("hostile" + std::to_string(written++) + (file.emf ? ".emf" : ".wmf"));
        std::ofstream(path, std::ios::binary) << file.bytes;
        const int32_t status = call("DisplayFromFile", {MakeBstrUtf8(path)}).lVal;
        EXPECT_EQ(status, file.drawn ? 0 : 13);
        EXPECT_EQ(callLong("GetStat"), status);
        if (file.drawn) EXPECT_EQ(callLong("GetDocumentType"), 1) << "a document of one image";
    }
    // The host still draws a sound bill after them all.
    const std::string wmf = scratch.file("bill.wmf");
    std::ofstream(wmf, std::ios::binary) << gdiplus::codecs::wmf_testing::placeableWmf(
        200, 100, 100, {0, 0, 100, 100, 0x000000FF});
    EXPECT_EQ(call("DisplayFromFile", {MakeBstrUtf8(wmf)}).lVal, 0);
    EXPECT_EQ(get("ImageWidth").lVal, 192);
}

}  // namespace
}  // namespace scanvelt::testing
