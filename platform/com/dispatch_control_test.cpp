/*
 * Tests that a DispatchControl stays usable while it raises events to connected sinks. Raiser
 * binds one dispatch member that fires an event and then touches its own counter. Sink is a
 * stack-held IDispatch that counts event calls and references, and it may run a handler inside its
 * Invoke. Advise connects a sink through the control's connection point container. Each test then
 * drives an event and checks the call counts, the reference counts and the member's result.
 */
#include "platform/com/dispatch_control.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/com/server_objects.h"
#include "platform/com/testing/sample_typelib.h"
#include "platform/com/variant.h"

namespace com {
namespace {

constexpr IID kEvents = {3, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
constexpr DISPID kRaise = 0x60030000;  // GetVersion of the sample: raises event 7
// The one event id the sink counts; Invoke with any other id is answered S_OK and not counted.
constexpr DISPID kEvent = 7;

// A control whose one member raises an event and then reads its own state,
// as a member that goes on after its event does.
class Raiser final : public DispatchControl {
public:
    Raiser() : DispatchControl(testing::SampleTypeLib(), "_Widget", {}, {kEvents}) {
        Bind(kRaise, [this](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
            std::vector<VARIANT> none;
            FireEvent(kEvent, none);
            // This runs after FireEvent has returned, so it reads the control's state after every
            // handler ran; the first call turns raised_ from 0 to 1 and yields 1.0.
            result = MakeR8(static_cast<double>(++raised_));
            return S_OK;
        });
    }
    void raiseFromOutside() {
        std::vector<VARIANT> none;
        FireEvent(kEvent, none);
    }

private:
    // The destructor is private, so a Raiser made with new can be destroyed only through its
    // reference count.
    ~Raiser() override = default;
    int raised_ = 0;
};

class Sink final : public IDispatch {
public:
    explicit Sink(std::function<void()> handler = {}) : handler_(std::move(handler)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++references; }
    // Release never deletes, because the sink lives on the test's stack; references only counts
    // what others still hold, so 0 at the end means every AddRef was matched.
    uint32_t Release() override { return --references; }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
        if (id != kEvent) return S_OK;
        ++calls;
        if (handler_) handler_();
        return S_OK;
    }
    int calls = 0;
    int references = 0;

private:
    std::function<void()> handler_;
};

struct Connection {
    IConnectionPoint* point = nullptr;
    uint32_t cookie = 0;
};

// Connects `sink` to the control's kEvents point. The container is released at once, but the point
// is kept in the result, so the caller owes one Release on c.point.
Connection Advise(IDispatch* control, Sink& sink) {
    IConnectionPointContainer* container = nullptr;
    Connection c;
    EXPECT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    EXPECT_EQ(container->FindConnectionPoint(kEvents, &c.point), S_OK);
    container->Release();
    EXPECT_EQ(c.point->Advise(&sink, &c.cookie), S_OK);
    return c;
}

HRESULT CallRaise(IDispatch* control, VARIANT& result) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return control->Invoke(kRaise, IID_IUnknown, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
}

TEST(DispatchControl, AHandlerMayReleaseTheControlAndTheMemberStillReturns) {
    // ServerCanUnloadNow answers S_OK both before and after, which shows the test leaves no server
    // object alive.
    ASSERT_EQ(ServerCanUnloadNow(), S_OK);
    IDispatch* control = new Raiser();
    Connection c;
    // The handler runs inside the event: it disconnects, drops the point and drops the control's
    // only reference while Invoke of kRaise is still running, so the member's later ++raised_ is
    // the case under test.
    Sink sink([&] {
        c.point->Unadvise(c.cookie);
        c.point->Release();
        control->Release();  // the host's last reference
    });
    c = Advise(control, sink);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(CallRaise(control, result), S_OK);
    // The member went on after the event, on a live control; then it was freed.
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_EQ(result.dblVal, 1.0);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(sink.references, 0);
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST(DispatchControl, ASinkDisconnectedByAnotherDuringAnEventIsNotCalled) {
    auto* raiser = new Raiser();
    IDispatch* control = raiser;
    Connection second;
    // first's handler unadvises `other` while the control is still delivering this event, so other
    // must get no call and hold no reference.
    Sink first([&] { second.point->Unadvise(second.cookie); });
    Sink other;
    Connection c = Advise(control, first);
    second = Advise(control, other);
    // The event is fired directly here, not through Invoke.
    raiser->raiseFromOutside();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(other.calls, 0);
    EXPECT_EQ(other.references, 0);
    c.point->Release();
    second.point->Release();
    EXPECT_EQ(control->Release(), 0u);
    EXPECT_EQ(first.references, 0);  // the control released the sink it still had
}

}  // namespace
}  // namespace com
