// Who releases the shown image, and the viewer's temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/temp_files.h"
#include "imaging/engine/testing/test_files.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/safearray.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/win/windows_path.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

// Each test starts with a 100 x 80 image already shown, and counts registered images against the
// number present once that image is up, so registered() reads 0 when the test leaves nothing
// behind.
class ViewerDocuments : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        show(100, 80);
        // Images this test holds besides the viewer's: the engine runs while
        // the viewer lives, so the count is taken with it running.
        baseline = testing_support::RegisteredImageCount();
    }
    // A small PNG file to load.
    std::string pngFile(const std::string& name) {
        // Left half black (columns 0 to 5), right half white; the image is released once saved so
        // that only the viewer's load of the file counts in registered().
        int32_t image = makeImage(12, 8, [](int32_t x, int32_t) { return x < 6 ? 0xFF000000u : 0xFFFFFFFFu; });
        std::string path = (scratch.path() / name).string();
        EXPECT_EQ(SaveImageAsPng(image, path), 0);
        ReleaseImage(image);
        return path;
    }
    // For example, after one DisplayFromFile the viewer holds one more image than the baseline, so
    // this returns 1.
    int32_t registered() { return testing_support::RegisteredImageCount() - baseline; }
    // Casts the dispatch pointer back through DispatchControl to the ViewerObject, so tests can
    // read the control's own state: the shown image's ID without handing it to the host, and the
    // temporary file's name.
    ViewerControl& control() { return static_cast<ViewerObject*>(static_cast<DispatchControl*>(viewer))->control(); }

    files::testing::ScratchFolder scratch;
    int32_t baseline = 0;
};

TEST_F(ViewerDocuments, AnImageTheViewerLoadedGoesWithTheNextDocument) {
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(pngFile("a.png"))}), 0);
    EXPECT_EQ(registered(), 1);
    // The count stays at 1 because loading b released a, the image the viewer itself had loaded.
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(pngFile("b.png"))}), 0);
    EXPECT_EQ(registered(), 1);
    call("ImageClosed");
    EXPECT_EQ(registered(), 0);
}

TEST_F(ViewerDocuments, AnImageTheViewerLoadedGoesWithTheViewer) {
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(pngFile("a.png"))}), 0);
    EXPECT_EQ(registered(), 1);
    // Terminate releases an image the viewer loaded, just as a new document does.
    call("Terminate");
    EXPECT_EQ(registered(), 0);
}

TEST_F(ViewerDocuments, OnceTheHostHasTheIdTheImageIsTheHosts) {
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(pngFile("a.png"))}), 0);
    // Asking for the ID hands the image to the host, so neither replacing it nor Terminate may
    // release it; the test releases it itself.
    int32_t id = callLong("GetNativeImage");
    ASSERT_NE(id, 0);
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(pngFile("b.png"))}), 0);
    EXPECT_NE(FindImageEntry(id), nullptr);
    call("Terminate");
    EXPECT_NE(FindImageEntry(id), nullptr);
    ReleaseImage(id);
    EXPECT_EQ(registered(), 0);
}

TEST_F(ViewerDocuments, ALentImageGoesOnlyThroughCloseImage) {
    int32_t lent = makeImage(10, 10, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    // The same lent image goes through three endings in turn, and each must leave it registered;
    // SCOPED_TRACE names the ending in any failure.
    for (const char* step : {"ImageClosed", "replace", "Terminate"}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(callLong("SetNativeImage", {MakeI4(lent)}), 0);
        if (std::string(step) == "replace")
            ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(pngFile("a.png"))}), 0);
        else
            call(step);
        EXPECT_NE(FindImageEntry(lent), nullptr);
        // The image from the file is the viewer's own; closing it here leaves nothing of the
        // viewer's loaded before the next round lends the image again.
        if (std::string(step) == "replace") call("CloseImageEx");
    }
    ReleaseImage(lent);
}

TEST_F(ViewerDocuments, CloseImageReleasesTheShownImageWhoeverOwnsIt) {
    int32_t lent = makeImage(10, 10, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    ASSERT_EQ(callLong("SetNativeImage", {MakeI4(lent)}), 0);
    // Unlike ImageClosed, replacement or Terminate, CloseImage releases even an image the host
    // lent.
    call("CloseImage");
    EXPECT_EQ(FindImageEntry(lent), nullptr);
    EXPECT_EQ(callLong("GetNativeImage"), 0);
    EXPECT_EQ(pixel(50, 40), 0xFF000000u);  // the surface is emptied
}

TEST_F(ViewerDocuments, TheSameIdAgainStaysRegisteredAndShown) {
    // Loaded from bytes (a temporary file of the viewer's), then handed to
    // the host by SetNativeImage with the ID already shown.
    std::ifstream in(pngFile("a.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(array->pvData));
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_ARRAY | VT_UI1;
    arg.parray = array;
    ASSERT_EQ(callLong("DisplayFromByteArray", {arg}), 0);
    // Read straight from the control, so the host is not handed the ID before SetNativeImage is
    // given it.
    int32_t id = control().nativeImageId();
    ASSERT_EQ(callLong("SetNativeImage", {MakeI4(id)}), 0);
    EXPECT_NE(FindImageEntry(id), nullptr);
    EXPECT_EQ(callLong("GetNativeImage"), id);
    // The 12 x 8 image is centred: (100 - 12) / 2 = 44 and (80 - 8) / 2 = 36, so x 45 is its
    // column 1 (black) and x 53 its column 9 (white).
    EXPECT_EQ(pixel(45, 40), 0xFF000000u);  // the image from (44, 36), its left half black
    EXPECT_EQ(pixel(53, 40), 0xFFFFFFFFu);
    call("Terminate");
    EXPECT_NE(FindImageEntry(id), nullptr);  // the host's now
    ReleaseImage(id);
}

TEST_F(ViewerDocuments, ForcedTemporaryCopiesHaveFreshNamesAndGoAtTeardown) {
    // In forced temporary mode each load goes through a copy of the file; the test checks that
    // every load gets a new copy, that the old copy goes with the next load, and that the last one
    // goes at Terminate while the source stays.
    put("ImageForceTemporaryMode", MakeBool(true));
    std::string source = pngFile("a.png");
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(source)}), 0);
    const std::string first = control().tempImageFile();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(fs::exists(win::ResolveWindowsPath(first)));
    // Not named after the control's number, which another viewer may share.
    EXPECT_EQ(fs::path(win::ResolveWindowsPath(first)).filename().string().find(std::to_string(get("hwnd").lVal)),
              std::string::npos);
    ASSERT_EQ(callLong("DisplayFromFile", {MakeBstrUtf8(source)}), 0);
    const std::string second = control().tempImageFile();
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(win::ResolveWindowsPath(first)));
    call("Terminate");
    EXPECT_FALSE(fs::exists(win::ResolveWindowsPath(second)));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(registered(), 0);
}

TEST_F(ViewerDocuments, AFailedLoadLeavesNoTemporaryFile) {
    // A temporary folder of the test's own: other tests' files come and go in the shared one.
    files::testing::ScratchFolder temporary;
    // Points the engine's temporary folder at the test's own folder for this scope, so count()
    // sees only files this test makes.
    testing_support::ScopedTempFolderVariable useIt(temporary.path());
    // Counts regular files at any depth under the temporary folder.
    auto count = [] {
        size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(win::ResolveWindowsPath(GetTempFolder())))
            n += entry.is_regular_file() ? 1 : 0;
        return n;
    };
    size_t before = count();
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 16);  // sixteen zero bytes: no image
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_ARRAY | VT_UI1;
    arg.parray = array;
    EXPECT_NE(callLong("DisplayFromByteArray", {arg}), 0);
    // Forced mode is turned on only for the second attempt, so the broken file is copied before
    // its decoding fails, and that copy must be gone too.
    put("ImageForceTemporaryMode", MakeBool(true));
    std::string broken = (scratch.path() / "broken.png").string();
    std::ofstream(broken, std::ios::binary) << "not an image at all";
    EXPECT_NE(callLong("DisplayFromFile", {MakeBstrUtf8(broken)}), 0);
    EXPECT_EQ(count(), before);
    // After both failures no document is open.
    EXPECT_EQ(callLong("GetDocumentType"), 0);
}

TEST_F(ViewerDocuments, StatusesOfTheSmallSources) {
    // A zero ID, an empty string, a one-character string and a null block each give their own
    // nonzero status; GetStat then repeats the status of the last call.
    EXPECT_EQ(callLong("SetNativeImage", {MakeI4(0)}), 2);
    EXPECT_EQ(callLong("DisplayFromString", {MakeBstrUtf8("")}), 1);
    EXPECT_EQ(callLong("DisplayFromString", {MakeBstrUtf8("x")}), 21);
    EXPECT_EQ(callLong("DisplayFromMemory", {MakeI4(0), MakeI4(0)}), 2);
    EXPECT_EQ(callLong("GetStat"), 2);
}

TEST_F(ViewerDocuments, DroppedFilesThatExistAreAnnounced) {
    // Turning on ViewerDrop makes the site accept dropped files.
    put("ViewerDrop", MakeBool(true));
    EXPECT_TRUE(site.acceptsFiles);
    std::string real = pngFile("a.png");
    std::u16string missing = u"/no/such/file.png", found(real.begin(), real.end());
    const OLECHAR* paths[] = {missing.c_str(), found.c_str(), missing.c_str()};
    events.events.clear();
    // Of the three paths only the one that exists is announced, and that drop raises events 6 and
    // 7 once each.
    surface->FilesDropped(paths, 3, 5, 5);
    EXPECT_EQ(events.events, (std::vector<DISPID>{6, 7}));
    events.events.clear();
    // A drop holding only the missing path raises no event.
    surface->FilesDropped(paths, 1, 5, 5);
    EXPECT_TRUE(events.events.empty());
}

}  // namespace
}  // namespace scanvelt::testing
