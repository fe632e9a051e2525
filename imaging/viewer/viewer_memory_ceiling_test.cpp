// The viewer's members through its binary interface in a child process whose
// address space is capped, from no headroom at all to enough: every member
// answers 0, having done its work (the face shows what it shows with no
// ceiling), or 3 (OutOfMemory); never an exception, never Ok for a face left
// without its back buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/engine/pdf_plugin.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/twain/testing/address_space_ceiling.h"
#include "imaging/viewer/testing/document_bytes.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "plugins/mvpdfplug/testing/sample_pdfs.h"

namespace scanvelt::testing {
namespace {

using testing_support::ChildEnd;
using testing_support::RunUnderAddressSpaceCeiling;

// What a call that did not answer through its result gives the parent.
constexpr int kNoAnswer = -1;

// The face a host shows full screen, and an A4 scan at 150 dpi.
constexpr int32_t kFaceWidth = 1600, kFaceHeight = 1000;
constexpr int32_t kPageWidth = 1240, kPageHeight = 1754;
constexpr std::size_t kFaceBytes = std::size_t{kFaceWidth} * kFaceHeight * 4;
// Headroom over what the child has mapped, in faces' back buffers.
constexpr double kHeadroomInFaces[] = {0, 0.05, 0.2, 0.5, 0.9, 1.1, 1.5, 2, 3, 4.5, 7, 12, 24};

class ViewerMemoryCeiling : public ViewerFixture {
public:
    void SetUp() override {
        SetPdfPluginFile(MVPDFPLUG_LIBRARY);
        ViewerFixture::SetUp();
        show(64, 48);
        page = makeImage(kPageWidth, kPageHeight, [](int32_t x, int32_t y) {
            return (x / 40 + y / 40) % 2 ? 0xFF204080u : 0xFFF0E0C0u;
        });
        pageFile = scratch.file("page.png");
        ASSERT_EQ(SaveImageAsPng(page, pageFile), 0);
        // A bill drawn as an EMF, its left half red.
        emfFile = scratch.file("bill.emf");
        std::ofstream(emfFile, std::ios::binary)
            << gdiplus::codecs::emf_testing::AsText(
                   gdiplus::codecs::emf_testing::EmfWithRectangles(400, 200, {{0, 0, 200, 200, 0x000000FF}}));
        // A bill as a PDF of one letter page, rendered at the viewer's 200 dpi.
        pdfFile = scratch.file("bill.pdf");
        mvpdfplug::testing::writeBoxPages(pdfFile, {{612, 792}});
    }
    void TearDown() override {
        ReleaseImage(page);
        ViewerFixture::TearDown();
        SetPdfPluginFile("");
    }

    // A member's status, or kNoAnswer when the call itself failed (an exception).
    int statusOf(const char* name, std::vector<com::VARIANT> args = {}) {
        std::vector<com::VARIANT> reversed(args.rbegin(), args.rend());
        com::DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                               static_cast<uint32_t>(reversed.size()), 0};
        com::VARIANT result;
        com::VariantInit(&result);
        const com::HRESULT hr =
            viewer->Invoke(id(name), com::IID_IUnknown, 0, com::DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        for (auto& a : args) com::VariantClear(&a);
        return hr == com::S_OK && result.vt == com::VT_I4 ? result.lVal : kNoAnswer;
    }
    // DisplayFromStream handed a host's stream of the bytes.
    int fromStream(const std::string& bytes) { return displayFromStream("DisplayFromStream", bytes); }
    // The face's new size, answered as a member would: 0, or 3 for E_OUTOFMEMORY.
    int resize(int32_t width, int32_t height) {
        const com::HRESULT hr = surface->Resize(width, height);
        return hr == com::S_OK ? 0 : hr == com::E_OUTOFMEMORY ? 3 : kNoAnswer;
    }
    // The face's size and every pixel of it.
    std::uint64_t faceFingerprint() {
        com::ControlBackBuffer buffer{};
        surface->GetBackBuffer(&buffer);
        std::uint64_t hash = 14695981039346656037ull;
        const auto mix = [&hash](std::uint32_t word) { hash = (hash ^ word) * 1099511628211ull; };
        for (int32_t y = 0; buffer.pixels && y < buffer.height; ++y)
            for (int32_t x = 0; x < buffer.width; ++x)
                mix(buffer.pixels[static_cast<std::size_t>(y) * (buffer.stride / 4) + x]);
        mix(static_cast<std::uint32_t>(buffer.width));
        mix(static_cast<std::uint32_t>(buffer.height));
        return hash;
    }

    files::testing::ScratchFolder scratch{"viewer-memory-ceiling"};
    int32_t page = 0;
    std::string pageFile, emfFile, pdfFile;
};

struct CeilingCase {
    const char* member;
    void (*prepare)(ViewerMemoryCeiling&);
    int (*act)(ViewerMemoryCeiling&);
};

const CeilingCase kCases[] = {
    {"Resize", [](ViewerMemoryCeiling& t) { t.statusOf("DisplayFromMorvalenImage", {com::MakeI4(t.page)}); },
     [](ViewerMemoryCeiling& t) { return t.resize(kFaceWidth, kFaceHeight); }},
    // The face sized where its back buffer may not be had, then the member.
    {"DisplayFromMorvalenImage", [](ViewerMemoryCeiling&) {},
     [](ViewerMemoryCeiling& t) {
         t.resize(kFaceWidth, kFaceHeight);
         return t.statusOf("DisplayFromMorvalenImage", {com::MakeI4(t.page)});
     }},
    {"SetZoomFitControl",
     [](ViewerMemoryCeiling& t) {
         t.statusOf("DisplayFromMorvalenImage", {com::MakeI4(t.page)});
         t.statusOf("SetZoom100");
     },
     [](ViewerMemoryCeiling& t) {
         t.resize(kFaceWidth, kFaceHeight);
         return t.statusOf("SetZoomFitControl");
     }},
    {"DisplayFromFile", [](ViewerMemoryCeiling& t) { t.resize(kFaceWidth, kFaceHeight); },
     [](ViewerMemoryCeiling& t) { return t.statusOf("DisplayFromFile", {com::MakeBstrUtf8(t.pageFile)}); }},
    // The metafile renderer is a program of its own: started for want of
    // memory or not, never a verdict on the file.
    {"DisplayFromFile of an EMF", [](ViewerMemoryCeiling& t) { t.resize(kFaceWidth, kFaceHeight); },
     [](ViewerMemoryCeiling& t) { return t.statusOf("DisplayFromFile", {com::MakeBstrUtf8(t.emfFile)}); }},
    {"DisplayFromMetaFile of an EMF", [](ViewerMemoryCeiling& t) { t.resize(kFaceWidth, kFaceHeight); },
     [](ViewerMemoryCeiling& t) {
         return t.statusOf("DisplayFromMetaFile", {com::MakeBstrUtf8(t.emfFile), com::MakeR4(1.0f)});
     }},
    // poppler runs in a program of the plug-in's own: its allocators end the
    // process they fail in, which must never be the host.
    {"DisplayFromPdfFile", [](ViewerMemoryCeiling& t) { t.resize(kFaceWidth, kFaceHeight); },
     [](ViewerMemoryCeiling& t) {
         return t.statusOf("DisplayFromPdfFile", {com::MakeBstrUtf8(t.pdfFile), com::MakeBstrUtf8("")});
     }},
    {"DisplayFromByteArray", [](ViewerMemoryCeiling& t) { t.resize(kFaceWidth, kFaceHeight); },
     [](ViewerMemoryCeiling& t) { return t.statusOf("DisplayFromByteArray", {byteArray(contentOf(t.pageFile))}); }},
    {"DisplayFromStream", [](ViewerMemoryCeiling& t) { t.resize(kFaceWidth, kFaceHeight); },
     [](ViewerMemoryCeiling& t) { return t.fromStream(contentOf(t.pageFile)); }},
};

TEST_F(ViewerMemoryCeiling, EveryMemberAnswersOkHavingDoneItsWorkOrOutOfMemory) {
    for (const CeilingCase& c : kCases) {
        const auto run = [&](std::optional<std::size_t> headroom) {
            return RunUnderAddressSpaceCeiling(
                headroom, [&] { c.prepare(*this); }, [&] { return c.act(*this); },
                [&] { return faceFingerprint(); });
        };
        const ChildEnd unlimited = run(std::nullopt);
        ASSERT_EQ(unlimited.answer, std::optional<int>(0)) << c.member << " with no ceiling: " << unlimited.describe();
        bool sawOk = false, sawOutOfMemory = false;
        std::string answers;
        for (double faces : kHeadroomInFaces) {
            const ChildEnd end = run(static_cast<std::size_t>(faces * kFaceBytes));
            const std::string where = std::string(c.member) + " with " + std::to_string(faces) + " faces of headroom: ";
            const bool answered = end.signal == 0 && end.answer && (*end.answer == 0 || *end.answer == 3);
            EXPECT_TRUE(answered) << where << end.describe();
            if (answered && *end.answer == 0) {
                sawOk = true;
                EXPECT_EQ(end.fingerprint, unlimited.fingerprint) << where << "answered Ok, but the face is not as shown with no ceiling";
            }
            if (answered && *end.answer == 3) sawOutOfMemory = true;
            answers += " " + end.describe();
        }
        EXPECT_TRUE(sawOk) << c.member << " never had room enough:" << answers;
        EXPECT_TRUE(sawOutOfMemory) << c.member << " never ran short, so the ceilings test nothing:" << answers;
    }
}

}  // namespace
}  // namespace scanvelt::testing
