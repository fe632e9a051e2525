// The members of _MvViewer for PDF documents, pages and frames, GIF
// animation and the image's tags, bound to their dispatch IDs.
#include "imaging/typelib/scanvelt_typelib.h"
#include "imaging/viewer/viewer_object.h"
#include "platform/com/variant.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {

using namespace com;
using typelib::MvViewerMemberId;

void ViewerObject::bindPdfAndFrameMembers() {
    ViewerControl& c = control_;
    // Binds a member whose result is the int32 the call returns, as a VT_I4 variant; every such
    // member answers S_OK, whatever the call returned.
    auto number = [&](const char* name, auto call) {
        Bind(MvViewerMemberId(name), [&c, call](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
            result = MakeI4(call(c, a));
            return S_OK;
        });
    };
    // Same as number, but the UTF-8 string the call returns reaches the caller as a BSTR.
    auto text = [&](const char* name, auto call) {
        Bind(MvViewerMemberId(name), [&c, call](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
            result = MakeBstrUtf8(call(c, a));
            return S_OK;
        });
    };
    using A = const BoundArguments&;
    // A member that answers a status, OutOfMemory when memory ran out in it.
    auto status = [&](const char* name, auto call) {
        // The call runs inside StatusOfMember, and whatever that gives back becomes the VT_I4
        // result.
        number(name, [call](ViewerControl& v, A a) { return StatusOfMember(v, [&] { return call(v, a); }); });
    };
    status("DisplayFromPdfFile", [](ViewerControl& v, A a) {
        // Both arguments, the path and then the password, arrive as UTF-16 text and are converted
        // to UTF-8 before the control sees them.
        return v.DisplayFromPdfFile(win::Utf16ToUtf8(a.text(0)), win::Utf16ToUtf8(a.text(1)));
    });
    const char* descriptions[] = {"PdfGetVersion", "PdfGetAuthor", "PdfGetTitle", "PdfGetSubject", "PdfGetKeywords",
                                  "PdfGetCreator", "PdfGetProducer", "PdfGetCreationDate", "PdfGetModificationDate"};
    // The position of a name in descriptions is the item number passed to PdfDescription, so the
    // order matters: PdfGetTitle reads item 2 and PdfGetModificationDate item 8; the bound 9 is
    // the list's length.
    for (int32_t item = 0; item < 9; ++item)
        text(descriptions[item], [item](ViewerControl& v, A) { return v.PdfDescription(item); });
    text("PdfGetMetadata", [](ViewerControl& v, A) { return v.PdfMetadata(); });

    // The page or frame number is the first argument, read as an int32.
    status("DisplayFrame", [](ViewerControl& v, A a) { return v.DisplayFrame(a.i4(0)); });
    status("DisplayNextFrame", [](ViewerControl& v, A) { return v.DisplayNextFrame(); });
    status("DisplayPreviousFrame", [](ViewerControl& v, A) { return v.DisplayPreviousFrame(); });
    status("DisplayFirstFrame", [](ViewerControl& v, A) { return v.DisplayFirstFrame(); });
    status("DisplayLastFrame", [](ViewerControl& v, A) { return v.DisplayLastFrame(); });
    status("PlayGif", [](ViewerControl& v, A) { return v.PlayGif(); });
    // StopGif gives no value; the result variant is left as the caller passed it.
    Bind(MvViewerMemberId("StopGif"), [&c](const BoundArguments&, VARIANT&, EXCEPINFO*) {
        c.StopGif();
        return S_OK;
    });
    // The tag members below take the tag's index as their first argument; counts and IDs come back
    // as numbers, names and values as text.
    number("ExifTagCount", [](ViewerControl& v, A) { return v.ExifTagCount(); });
    text("ExifTagGetName", [](ViewerControl& v, A a) { return v.ExifTagGetName(a.i4(0)); });
    text("ExifTagGetValue", [](ViewerControl& v, A a) { return v.ExifTagGetValue(a.i4(0)); });
    number("ExifTagGetID", [](ViewerControl& v, A a) { return v.ExifTagGetID(a.i4(0)); });
    number("IPTCTagCount", [](ViewerControl& v, A) { return v.IPTCTagCount(); });
    number("IPTCTagGetID", [](ViewerControl& v, A a) { return v.IPTCTagGetID(a.i4(0)); });
    text("IPTCTagGetValueString", [](ViewerControl& v, A a) { return v.IPTCTagGetValueString(a.i4(0)); });
}

}  // namespace scanvelt
