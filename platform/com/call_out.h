#pragma once
// Calls out to a host's interface that hold it for the length of the call.
// Host code runs inside such a call and may let go of the interface there (a
// window detaching from its control while a menu is up): the interface must
// still be alive when the call returns into it. COM's rule for a caller.
//
//   CallOut(site)->ShowPopupMenu(...)       one call, the site held throughout
//   HostPointer<IControlSite> site_;        every `site_->X(...)` held the same way
#include "platform/com/connection_points.h"
#include "platform/com/interfaces.h"

namespace com {

// Holds `target` (not null) from its construction to its destruction; as a
// temporary of a full expression, for the call the expression makes.
template <class Interface>
class HeldCall {
public:
    COM_CALLS_HOST_SINKS explicit HeldCall(Interface* target) : target_(target) { target_->AddRef(); }
    COM_CALLS_HOST_SINKS ~HeldCall() { target_->Release(); }
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;
    Interface* operator->() const { return target_; }

private:
    Interface* target_;
};

template <class Interface>
HeldCall<Interface> CallOut(Interface* target) {
    return HeldCall<Interface>(target);
}

// A host interface that someone else keeps a reference to (the object that
// owns the connection), called through `->` with each call held.
template <class Interface>
class HostPointer {
public:
    HostPointer& operator=(Interface* target) {
        target_ = target;
        return *this;
    }
    explicit operator bool() const { return target_ != nullptr; }
    Interface* get() const { return target_; }
    HeldCall<Interface> operator->() const { return HeldCall<Interface>(target_); }

private:
    Interface* target_ = nullptr;
};

}  // namespace com
