/*
 * Builds the COM face of the Twain control: the constructor registers each member family's
 * handlers by dispatch ID from the _Twain interface, and each handler unpacks its arguments, calls
 * the matching TwainControl method on control_ and packs the answer into the result VARIANT. Every
 * registration goes through Bind, which wraps the handler so that running out of memory becomes
 * that member's answer. Create makes an instance and hands back the interface asked for.
 */
#include "imaging/twain/member_binder.h"
#include "imaging/twain/twain_object.h"

#include "imaging/typelib/scanvelt_typelib.h"
#include "platform/com/bstr.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {
namespace {

using namespace com;

// Arguments arrive as UTF-16 text, while the control's methods take UTF-8.
std::string utf8(std::u16string_view text) { return win::Utf16ToUtf8(text); }

// Members by name, arguments as UTF-8: the binder's look-ups.
const auto idOf = &MemberBinder::IdOf;

}  // namespace

TwainObject::TwainObject()
    : DispatchControl(typelib::ScanveltTypeLib(), "_Twain", typelib::TwainInterfaceIds(),
                      typelib::TwainSourceInterfaceIds()) {
    bindFrameMembers();
    bindPdfMembers();
    bindColourMembers();
    bindConversionMembers();
    bindFileOutputMembers();
    bindImageInfoMembers();
    bindTextMembers();
    bindDeskewMembers();
    bindOcrMembers();
    bindBarcodeMembers();
    bindFormatsMembers();
    bindAcquisitionMembers();
    bindCapabilityMembers();
    bindFeatureMembers();
}

// QueryInterface takes the caller's reference before Release drops the one the object was made
// with; reversing them could destroy the object before it is queried, and for an interface it does
// not answer, nothing is left held.
HRESULT TwainObject::Create(REFIID iid, void** object) {
    auto* made = new TwainObject();
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

void TwainObject::Bind(DISPID id, MemberHandler handler, INVOKEKIND kind) {
    DispatchControl::Bind(id, AnsweringOutOfMemory(id, kind, std::move(handler), control_), kind);
}

void TwainObject::bindFrameMembers() {
    Bind(idOf("GetVersion"), [this](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        // The version goes back as a double (R8), not as an integer.
        result = MakeR8(control_.GetVersion());
        return S_OK;
    });
    Bind(idOf("GetStat"), [this](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        result = MakeI4(control_.GetStat());
        return S_OK;
    });
    Bind(idOf("SetROI"), [this](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
        // Arguments by position: a.i4(0) to a.i4(3) are the four ROI values in declaration order.
        control_.SetROI(a.i4(0), a.i4(1), a.i4(2), a.i4(3));
        return S_OK;
    });
    Bind(idOf("ResetROI"), [this](const BoundArguments&, VARIANT&, EXCEPINFO*) {
        control_.ResetROI();
        return S_OK;
    });
    Bind(idOf("IsBlank"), [this](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        result = MakeBool(control_.IsBlank(a.r4(0)));
        return S_OK;
    });
    Bind(idOf("Encode64String"), [this](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        // Text goes to the control as UTF-8, and its UTF-8 answer comes back as a BSTR.
        result = MakeBstrUtf8(control_.Encode64String(utf8(a.text(0))));
        return S_OK;
    });
    Bind(idOf("Decode64String"), [this](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        result = MakeBstrUtf8(control_.Decode64String(utf8(a.text(0))));
        return S_OK;
    });
    Bind(idOf("SetHttpTransfertBufferSize"), [this](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
        control_.SetHttpTransfertBufferSize(a.i4(0));
        return S_OK;
    });
    Bind(idOf("SetFtpPassiveMode"), [this](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
        control_.SetFtpPassiveMode(a.boolean(0));
        return S_OK;
    });
    Bind(idOf("GetDesktopHwnd"), [this](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        result = MakeI4(control_.GetDesktopHwnd());
        return S_OK;
    });
}

}  // namespace scanvelt
