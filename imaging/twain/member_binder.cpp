/*
 * Registers handlers for the members of _Twain. Each typed method looks up the member's dispatch
 * ID in the type library by name. It then hands bind_ a handler that runs the body, wraps its
 * value as a VARIANT of the matching kind (bool, 4-byte integer, double, BSTR from UTF-8, or
 * nothing) and answers S_OK. AnsweringOutOfMemory wraps any handler so that std::bad_alloc becomes
 * an answer instead of an exception.
 */
#include "imaging/twain/member_binder.h"

#include <new>
#include <stdexcept>

#include "imaging/twain/twain_control.h"
#include "imaging/typelib/scanvelt_typelib.h"
#include "platform/com/variant.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {

using namespace com;

DISPID MemberBinder::IdOf(const char* name) {
    const DISPID id = typelib::TwainMemberId(name);
    // An unknown name fails while the table is being bound, not when a host calls the member, so a
    // misspelt name shows up at once.
    if (id == DISPID_UNKNOWN) throw std::logic_error(std::string("no member ") + name + " in _Twain");
    return id;
}

void MemberBinder::Bool(const char* name, std::function<bool(const BoundArguments&)> body) {
    // No try here: anything the body throws leaves this handler unchanged, and only the
    // AnsweringOutOfMemory wrapper turns bad_alloc into an answer.
    bind_(IdOf(name), [body = std::move(body)](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        result = MakeBool(body(a));
        return S_OK;
    });
}

void MemberBinder::Long(const char* name, std::function<int32_t(const BoundArguments&)> body) {
    bind_(IdOf(name), [body = std::move(body)](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        result = MakeI4(body(a));
        return S_OK;
    });
}

void MemberBinder::Double(const char* name, std::function<double(const BoundArguments&)> body) {
    bind_(IdOf(name), [body = std::move(body)](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        result = MakeR8(body(a));
        return S_OK;
    });
}

void MemberBinder::Text(const char* name, std::function<std::string(const BoundArguments&)> body) {
    bind_(IdOf(name), [body = std::move(body)](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
        result = MakeBstrUtf8(body(a));
        return S_OK;
    });
}

void MemberBinder::None(const char* name, std::function<void(const BoundArguments&)> body) {
    bind_(IdOf(name), [body = std::move(body)](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
        body(a);
        return S_OK;
    });
}

MemberHandler AnsweringOutOfMemory(DISPID id, INVOKEKIND kind, MemberHandler handler, TwainControl& control) {
    const TypeInfoModel* twain = FindType(typelib::ScanveltTypeLib(), "_Twain");
    const MemberModel* member = twain ? FindMember(*twain, id, static_cast<uint16_t>(kind)) : nullptr;
    // Decided once, when the handler is wrapped, from the declared result type. A member the model
    // lacks counts as not answering a status.
    const bool answersStatus = member && member->resultTypeName == "MorvalenStatus";
    // The control is captured by reference, so the returned handler must not outlive it.
    return [handler = std::move(handler), answersStatus, &control](const BoundArguments& a, VARIANT& result,
                                                                   EXCEPINFO* exception) -> HRESULT {
        try {
            return handler(a, result, exception);
        } catch (const std::bad_alloc&) {
            // Drops whatever the handler had already stored, so a member that answers no status
            // returns VT_EMPTY rather than a partial value.
            VariantClear(&result);
            control.setLastStatus(OutOfMemory);
            if (answersStatus) result = MakeI4(OutOfMemory);
            return S_OK;
        }
    };
}

std::string Utf8Argument(const BoundArguments& arguments, size_t i) { return arguments.utf8(i); }

}  // namespace scanvelt
