/*
 * Wraps a ViewerControl as a COM object. The constructor hands the control two callbacks, one that
 * fires dispatch events and one that reports changed properties to the host site, and then binds
 * the member groups to their dispatch IDs. QueryInterface answers the surface and property-bag
 * interfaces itself and passes every other IID to DispatchControl. The surface methods pass host
 * input, sizing, timers and dropped files on to the control, and most of them keep the object
 * alive for the whole call. The property-bag methods read and write the control's settings. The
 * site pointer is counted here and is also given to the control, so SetSite and the destructor
 * change both together.
 */
#include "imaging/viewer/viewer_object.h"

#include <new>

#include "imaging/typelib/scanvelt_typelib.h"
#include "imaging/viewer/viewer_property_bag.h"
#include "platform/com/call_out.h"
#include "platform/com/variant.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {

using namespace com;

ViewerObject::ViewerObject()
    : DispatchControl(typelib::ScanveltTypeLib(), "_MvViewer", typelib::MvViewerInterfaceIds(),
                      typelib::MvViewerSourceInterfaceIds()),
      control_([this](DISPID id, std::vector<VARIANT>& args) {
          // Events leave through DispatchControl::FireEvent, and then each argument VARIANT is
          // cleared here, so whatever the control put into the arguments is released after the
          // event is fired.
          FireEvent(id, args);
          for (auto& a : args) VariantClear(&a);
      },
               [this](const std::string& key) { propertyChanged(key); }) {
    // Binding happens in the body, after control_ is built, because every binder captures a
    // reference to control_.
    bindFrameMembers();
    bindDocumentMembers();
    bindViewMembers();
    bindPictureMembers();
    bindSelectionMembers();
    bindPdfAndFrameMembers();
    bindInternetMembers();
    bindPrintingMembers();
}

ViewerObject::~ViewerObject() {
    // The control is stopped and detached from the site before this object's own reference to the
    // site is released, so the control is finished with the site by the time that reference goes.
    control_.Terminate();
    control_.setSite(nullptr);
    if (site_) site_->Release();
}

HRESULT ViewerObject::Create(REFIID iid, void** object) {
    auto* made = new ViewerObject();
    // The caller keeps the reference that QueryInterface adds. The reference made holds from
    // construction is dropped on the next line, so if QueryInterface fails, nothing keeps the new
    // object.
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

HRESULT ViewerObject::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // Only these two interfaces are answered here, and a second IID also yields
    // IPersistPropertyBag. Any other IID returns straight from DispatchControl, so the AddRef
    // below runs only for the two answered here.
    if (iid == IID_IControlSurface) {
        *object = static_cast<IControlSurface*>(this);
    } else if (iid == IID_IPersistPropertyBag || iid == makeOleGuid(0x0000010C)) {
        *object = static_cast<IPersistPropertyBag*>(this);
    } else {
        return DispatchControl::QueryInterface(iid, object);
    }
    AddRef();
    return S_OK;
}

void ViewerObject::propertyChanged(const std::string& key) {
    // With no site there is nobody to tell, and the change is dropped.
    if (!site_) return;
    // Two keys differ from their member names. "Gamma" looks up the ID of "gamma" and "Zoom" looks
    // up "ZOOM"; any other key is looked up as given.
    DISPID id = typelib::MvViewerMemberId(key == "Gamma" ? "gamma" : key == "Zoom" ? "ZOOM" : key);
    CallOut(site_)->PropertyChanged(id);
}

// --- the face ---
// Each call from the host holds the viewer (KeepAlive): the host's handlers run
// inside it, and one of them may release the viewer.

HRESULT ViewerObject::SetSite(IControlSite* site) {
    KeepAlive self(*this);
    // The new site is counted before the old one is released, so passing the same site again never
    // lets its count fall to zero in between. Passing null detaches both this object and the
    // control.
    if (site) site->AddRef();
    control_.setSite(site);
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
}

HRESULT ViewerObject::Show(int32_t visible) {
    KeepAlive self(*this);
    // A zero visible does nothing and still answers S_OK.
    if (visible) control_.Show();
    return S_OK;
}

HRESULT ViewerObject::Resize(int32_t width, int32_t height) {
    KeepAlive self(*this);
    // A false from Resize and a bad_alloc both become E_OUTOFMEMORY, so no exception reaches the
    // host.
    try {
        // A face without its back buffer shows nothing: the host hears of it.
        return control_.Resize(width, height) ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ViewerObject::GetBackBuffer(ControlBackBuffer* buffer) {
    if (!buffer) return E_POINTER;
    // There is no KeepAlive here because the method only reads. The buffer is filled even when
    // there are no pixels.
    const BackBuffer& b = control_.backBuffer();
    *buffer = ControlBackBuffer{b.pixels(), b.width(), b.height(), b.stride()};
    // S_FALSE tells the host that the control has no back buffer yet.
    return b.pixels() ? S_OK : S_FALSE;
}

HRESULT ViewerObject::MouseDown(int32_t button, int32_t shift, int32_t x, int32_t y) {
    KeepAlive self(*this);
    // The control takes the coordinates before shift, the reverse of the surface's order.
    control_.MouseDown(button, x, y, shift);
    return S_OK;
}
HRESULT ViewerObject::MouseMove(int32_t button, int32_t shift, int32_t x, int32_t y) {
    KeepAlive self(*this);
    control_.MouseMove(button, x, y, shift);
    return S_OK;
}
HRESULT ViewerObject::MouseUp(int32_t button, int32_t shift, int32_t x, int32_t y) {
    KeepAlive self(*this);
    control_.MouseUp(button, x, y, shift);
    return S_OK;
}
HRESULT ViewerObject::DoubleClick(int32_t, int32_t, int32_t, int32_t) {
    KeepAlive self(*this);
    // All four arguments are ignored.
    control_.DoubleClick();
    return S_OK;
}
HRESULT ViewerObject::MouseWheel(int32_t delta, int32_t, int32_t, int32_t) {
    KeepAlive self(*this);
    // Only the delta is passed on; shift and position are dropped.
    control_.MouseWheel(delta);
    return S_OK;
}
HRESULT ViewerObject::KeyDown(int32_t keyCode, int32_t shift) {
    KeepAlive self(*this);
    control_.KeyDown(keyCode, shift);
    return S_OK;
}
HRESULT ViewerObject::KeyUp(int32_t keyCode, int32_t shift) {
    KeepAlive self(*this);
    control_.KeyUp(keyCode, shift);
    return S_OK;
}
HRESULT ViewerObject::KeyPress(int32_t character) {
    KeepAlive self(*this);
    control_.KeyPress(character);
    return S_OK;
}
HRESULT ViewerObject::FocusIn() {
    KeepAlive self(*this);
    control_.FocusIn();
    return S_OK;
}
HRESULT ViewerObject::FocusOut() {
    KeepAlive self(*this);
    control_.FocusOut();
    return S_OK;
}
HRESULT ViewerObject::TimerFired(uint32_t id) {
    KeepAlive self(*this);
    control_.TimerFired(id);
    return S_OK;
}
HRESULT ViewerObject::FilesDropped(const OLECHAR* const* paths, uint32_t count, int32_t, int32_t) {
    KeepAlive self(*this);
    // A null list with a zero count is accepted. Null entries are skipped, so list can be shorter
    // than count.
    if (!paths && count) return E_POINTER;
    std::vector<std::string> list;
    for (uint32_t i = 0; i < count; ++i)
        if (paths[i]) list.push_back(win::Utf16ToUtf8(paths[i]));
    control_.FilesDropped(list);
    return S_OK;
}

// --- the property bag (the bag is the caller's for the call; the viewer is held as above) ---

HRESULT ViewerObject::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = typelib::MvViewerClassId();
    return S_OK;
}

HRESULT ViewerObject::InitNew() {
    KeepAlive self(*this);
    // Brings the control's settings to their initial values for a new, unsaved control.
    control_.InitProperties();
    return S_OK;
}

HRESULT ViewerObject::Load(IPropertyBag* bag, IErrorLog*) {
    KeepAlive self(*this);
    if (!bag) return E_POINTER;
    HRESULT hr = ReadViewerSettings(*bag, control_.settings());
    // This runs whatever hr is, so the control takes up the settings as they stand after the read,
    // and the read's result is returned afterwards.
    control_.ApplyReadProperties();
    return hr;
}

HRESULT ViewerObject::Save(IPropertyBag* bag, int32_t, int32_t) {
    KeepAlive self(*this);
    if (!bag) return E_POINTER;
    // The clearDirty and saveAll flags are ignored.
    return WriteViewerSettings(control_.settings(), *bag);
}

}  // namespace scanvelt
