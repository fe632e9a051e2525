// The host's window site while the viewer calls it. A host may keep no
// reference of its own to the site it gave the viewer, and may detach it from
// inside a call the viewer makes to it (the window closing from its context
// menu, or when told a property changed): the site must live until that call
// has returned into it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/viewer/testing/viewer_fixture.h"

namespace scanvelt::testing {
namespace {

using namespace com;

// What a site leaves behind, kept by the test: the site itself may be gone.
struct SiteRecord {
    bool gone = false;
    std::vector<bool> aliveAfterHostCode;  // per call that ran host code
};

// The test site on the heap, going with its last reference; it runs host
// code inside its context menu and its property-changed notice.
class HeapSite final : public TestSite {
public:
    explicit HeapSite(std::shared_ptr<SiteRecord> record) : record_(std::move(record)) { references = 1; }

    uint32_t Release() override {
        const uint32_t left = --references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT ShowPopupMenu(const ControlMenuItem*, uint32_t, int32_t, int32_t, int32_t* chosen) override {
        *chosen = 0;
        return runHostCode();
    }
    HRESULT PropertyChanged(DISPID) override { return runHostCode(); }

    std::function<void()> hostCode;

private:
    ~HeapSite() { record_->gone = true; }

    // The host code runs; whether this site outlived it is noted through
    // copies on the stack, as its members may be gone with it.
    HRESULT runHostCode() {
        const std::shared_ptr<SiteRecord> record = record_;
        const std::function<void()> code = hostCode;
        if (code) code();
        record->aliveAfterHostCode.push_back(!record->gone);
        return S_OK;
    }

    std::shared_ptr<SiteRecord> record_;
};

class ViewerSite : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        show(200, 150);
        image_ = makeImage(40, 30, [](int32_t, int32_t) { return 0xFF336699u; });
        ASSERT_EQ(callLong("SetNativeImage", {MakeI4(image_)}), 0);
    }
    void TearDown() override {
        if (image_) ReleaseImage(image_);
        ViewerFixture::TearDown();
    }
    int32_t image_ = 0;
};

TEST_F(ViewerSite, AHostMayDetachTheOnlyReferenceToItsSiteFromInsideTheSitesCall) {
    struct CallOut {
        std::string name;
        std::function<void()> raise;
    };
    const std::vector<CallOut> callOuts = {
        {"the context menu", [this] { surface->MouseDown(kControlButtonRight, 0, 100, 75); }},
        {"the property-changed notice", [this] { put("EnableMouseWheel", MakeBool(true)); }},
    };
    for (const CallOut& callOut : callOuts) {
        SCOPED_TRACE(callOut.name);
        auto record = std::make_shared<SiteRecord>();
        auto* window = new HeapSite(record);
        window->hostCode = [this] { surface->SetSite(nullptr); };
        ASSERT_EQ(surface->SetSite(window), S_OK);
        window->Release();  // the host keeps no reference of its own
        callOut.raise();
        EXPECT_EQ(record->aliveAfterHostCode, std::vector<bool>{true}) << "the site died inside its own call";
        EXPECT_TRUE(record->gone) << "the detached site outlived the call";
        surface->MouseUp(kControlButtonRight, 0, 100, 75);
        ASSERT_EQ(surface->SetSite(&site), S_OK);
    }
}

}  // namespace
}  // namespace scanvelt::testing
