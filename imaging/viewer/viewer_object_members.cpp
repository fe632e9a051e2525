// The members of _MvViewer bound to their dispatch IDs.
#include <type_traits>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_loading_creators.h"
#include "imaging/engine/temp_files.h"
#include "imaging/typelib/scanvelt_typelib.h"
#include "imaging/viewer/viewer_object.h"
#include "platform/com/safearray.h"
#include "platform/com/stream_object.h"
#include "platform/com/variant.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {
namespace {

// The most a host's stream object may hold for the viewer to read it whole.
constexpr uint64_t kMaxStreamBytes = uint64_t{512} << 20;

using namespace com;
using typelib::MvViewerMemberId;
using S = ViewerSettings;

// Picks the VARIANT maker from the exact type: bool, int16_t, int32_t and float each have their
// own, and any other type becomes an R8. For example, a double Zoom setting would be answered as
// VT_R8.
template <class T>
VARIANT variantOf(T value) {
    if constexpr (std::is_same_v<T, bool>) return MakeBool(value);
    else if constexpr (std::is_same_v<T, int16_t>) return MakeI2(value);
    else if constexpr (std::is_same_v<T, int32_t>) return MakeI4(value);
    else if constexpr (std::is_same_v<T, float>) return MakeR4(value);
    else return MakeR8(value);
}

// The reverse of variantOf, for argument i. For int16_t, iVal is read straight from the VARIANT,
// while the other types go through the BoundArguments readers.
template <class T>
T argumentOf(const BoundArguments& a, size_t i) {
    if constexpr (std::is_same_v<T, bool>) return a.boolean(i);
    else if constexpr (std::is_same_v<T, int16_t>) return a[i].iVal;
    else if constexpr (std::is_same_v<T, int32_t>) return a.i4(i);
    else if constexpr (std::is_same_v<T, float>) return a.r4(i);
    else return a.r8(i);
}

// The bytes of a one-dimensional array argument of bytes.
std::vector<uint8_t> bytesOf(const VARIANT& v) {
    // A by-reference argument is followed through pparray, and a null pparray gives no array.
    const SAFEARRAY* array = v.vt & VT_BYREF ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    // Anything but a one-dimensional array of one-byte elements with data gives an empty vector.
    if (!array || array->cDims != 1 || array->cbElements != 1 || !array->pvData) return {};
    const auto* data = static_cast<const uint8_t*>(array->pvData);
    // Copies cElements bytes from the start of the data, whatever the lower bound. An array of 3
    // bytes gives a vector of 3.
    return std::vector<uint8_t>(data, data + array->rgsabound[0].cElements);
}

}  // namespace

void ViewerObject::bindFrameMembers() {
    ViewerControl& c = control_;
    // The getter and the setter of a property are bound under the same dispatch ID but with
    // different invoke kinds, PROPERTYGET and PROPERTYPUT.
    auto get = [&](const char* name, auto read) {
        Bind(MvViewerMemberId(name), [&c, read](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
            // The value read from the control is turned into a VARIANT by its C++ type through
            // variantOf.
            result = variantOf(read(c));
            return S_OK;
        }, INVOKE_PROPERTYGET);
    };
    auto put = [&](const char* name, auto write) {
        Bind(MvViewerMemberId(name), [&c, write](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
            // A put gives the host no result and always answers S_OK.
            write(c, a);
            return S_OK;
        }, INVOKE_PROPERTYPUT);
    };
    // A property kept in the settings: get reads it, put stores and notifies.
    auto stored = [&](const char* name, auto S::*field, const char* key = nullptr) {
        using T = std::remove_cvref_t<decltype(std::declval<S&>().*field)>;
        get(name, [field](ViewerControl& v) { return v.settings().*field; });
        // The notice key is the member name unless a key is given. For example, "gamma" sends the
        // notice "Gamma" and "PdfForceTemporaryMode" sends "pdfForceTemporaryMode".
        std::string notice = key ? key : name;
        put(name, [field, notice](ViewerControl& v, const BoundArguments& a) {
            // T is the field's own type, so argument 0 is read with the matching argumentOf. For
            // example, a bool field goes through a.boolean(0).
            v.settings().*field = argumentOf<T>(a, 0);
            v.notify(notice);
        });
    };
    // A property whose put has no effect.
    auto fixed = [&](const char* name, auto S::*field) {
        get(name, [field](ViewerControl& v) { return v.settings().*field; });
        // The write is accepted and ignored, so a host that sets a read-only value gets no error.
        put(name, [](ViewerControl&, const BoundArguments&) {});
    };
    // A property whose put goes through the control.
    auto through = [&](const char* name, auto S::*field, auto setter) {
        using T = std::remove_cvref_t<decltype(std::declval<S&>().*field)>;
        get(name, [field](ViewerControl& v) { return v.settings().*field; });
        // The argument is converted to the field's type and given to the setter. This put does not
        // call notify itself.
        put(name, [setter](ViewerControl& v, const BoundArguments& a) { (v.*setter)(argumentOf<T>(a, 0)); });
    };

    // The choice of stored, fixed or through decides what a put does: store and notify, do
    // nothing, or call the control's setter.
    through("ScrollBars", &S::ScrollBars, &ViewerControl::setScrollBars);
    stored("EnableMenu", &S::EnableMenu);
    through("ZOOM", &S::Zoom, &ViewerControl::setZoom);
    fixed("ImageWidth", &S::ImageWidth);
    fixed("ImageHeight", &S::ImageHeight);
    through("MouseMode", &S::MouseMode, &ViewerControl::setMouseMode);
    through("ZoomStep", &S::ZoomStep, &ViewerControl::setZoomStep);
    through("ScrollSmallChange", &S::ScrollSmallChange, &ViewerControl::setScrollSmallChange);
    through("ScrollLargeChange", &S::ScrollLargeChange, &ViewerControl::setScrollLargeChange);
    fixed("VerticalResolution", &S::VerticalResolution);
    fixed("HorizontalResolution", &S::HorizontalResolution);
    fixed("PageCount", &S::PageCount);
    fixed("CurrentPage", &S::CurrentPage);
    stored("SilentMode", &S::SilentMode);
    through("PdfDpiRendering", &S::PdfDpiRendering, &ViewerControl::setPdfDpiRendering);
    // This is the one stored property whose notice key differs from its member name only in case.
    stored("PdfForceTemporaryMode", &S::PdfForceTemporaryMode, "pdfForceTemporaryMode");
    stored("ImageForceTemporaryMode", &S::ImageForceTemporaryMode);
    stored("SkipImageResolution", &S::SkipImageResolution);
    stored("LockControl", &S::LockControl);
    through("ZoomMode", &S::ZoomMode, &ViewerControl::setZoomMode);
    get("PdfRenderingMode", [](ViewerControl& v) { return v.settings().PdfRenderingMode; });  // put: view members
    get("RectBorderStyle", [](ViewerControl& v) { return v.settings().RectBorderStyle; });  // put: view members
    get("RectDrawMode", [](ViewerControl& v) { return v.settings().RectDrawMode; });  // put: view members
    through("Enabled", &S::Enabled, &ViewerControl::setEnabled);
    through("EnableMouseWheel", &S::EnableMouseWheel, &ViewerControl::setEnableMouseWheel);
    through("ImageAlignment", &S::ImageAlignment, &ViewerControl::setImageAlignment);
    through("ImagePosition", &S::ImagePosition, &ViewerControl::setImagePosition);
    get("RectBorderSize", [](ViewerControl& v) { return v.settings().RectBorderSize; });  // put: view members
    get("RectBorderColor", [](ViewerControl& v) { return v.settings().RectBorderColor; });  // put: view members
    through("AnimateGIF", &S::AnimateGIF, &ViewerControl::setAnimateGIF);
    get("BorderStyle", [](ViewerControl& v) { return static_cast<int32_t>(v.settings().BorderStyle); });
    // The value is read as an I4 and cut down to int16_t, so values outside the int16_t range are
    // not kept as given.
    put("BorderStyle", [](ViewerControl& v, const BoundArguments& a) { v.setBorderStyle(static_cast<int16_t>(a.i4(0))); });
    get("Appearance", [](ViewerControl& v) { return static_cast<int32_t>(v.settings().Appearance); });
    // Stores the value and notifies directly; it does not call a setter.
    put("Appearance", [](ViewerControl& v, const BoundArguments& a) {
        v.settings().Appearance = static_cast<int16_t>(a.i4(0));
        v.notify("Appearance");
    });
    get("BackStyle", [](ViewerControl& v) { return static_cast<int32_t>(v.settings().BackStyle); });
    // Same as Appearance: the value is narrowed, stored and then notified under its own name.
    put("BackStyle", [](ViewerControl& v, const BoundArguments& a) {
        v.settings().BackStyle = static_cast<int16_t>(a.i4(0));
        v.notify("BackStyle");
    });
    through("BackColor", &S::BackColor, &ViewerControl::setBackColor);
    through("ScrollOptimization", &S::ScrollOptimization, &ViewerControl::setScrollOptimization);
    through("ViewerQuality", &S::ViewerQuality, &ViewerControl::setViewerQuality);
    through("ViewerQualityAuto", &S::ViewerQualityAuto, &ViewerControl::setViewerQualityAuto);
    stored("ForcePictureMode", &S::ForcePictureMode);
    stored("KeepImagePosition", &S::KeepImagePosition);
    stored("MouseWheelMode", &S::MouseWheelMode);
    through("ViewerDrop", &S::ViewerDrop, &ViewerControl::setViewerDrop);
    stored("DisableAutoFocus", &S::DisableAutoFocus);
    through("MousePointer", &S::MousePointer, &ViewerControl::setMousePointer);
    stored("PdfDisplayFormField", &S::PdfDisplayFormField);
    through("ForceScrollBars", &S::ForceScrollBars, &ViewerControl::setForceScrollBars);
    fixed("PdfEnablePageCash", &S::PdfEnablePageCash);
    stored("ImageMaskColor", &S::ImageMaskColor);
    stored("gamma", &S::Gamma, "Gamma");
    stored("RectIsEditable", &S::RectIsEditable);
    stored("ContinuousViewMode", &S::ContinuousViewMode);
    stored("OptimizeDrawingSpeed", &S::OptimizeDrawingSpeed);
    get("PDFShowDialogForPassword", [](ViewerControl& v) { return v.settings().PDFShowDialogForPassword; });  // put: view members

    get("hwnd", [](ViewerControl& v) { return v.hwnd(); });
    get("hdc", [](ViewerControl& v) { return v.hdc(); });
    get("VScrollVisible", [](ViewerControl& v) { return v.vScroll().visible; });
    // The scroll-bar visibility is read from the control's scroll state, and a write to it is
    // ignored.
    put("VScrollVisible", [](ViewerControl&, const BoundArguments&) {});
    get("HScrollVisible", [](ViewerControl& v) { return v.hScroll().visible; });
    // Same as VScrollVisible: a write is accepted and has no effect.
    put("HScrollVisible", [](ViewerControl&, const BoundArguments&) {});

    // The version is answered as a double (R8).
    Bind(MvViewerMemberId("GetVersion"), [&c](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        result = MakeR8(c.GetVersion());
        return S_OK;
    });
    Bind(MvViewerMemberId("Terminate"), [&c](const BoundArguments&, VARIANT&, EXCEPINFO*) {
        c.Terminate();
        return S_OK;
    });
    // GetStat is also where an OutOfMemory caught by StatusOfMember can later be read back.
    Bind(MvViewerMemberId("GetStat"), [&c](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        result = MakeI4(c.GetStat());
        return S_OK;
    });
    Bind(MvViewerMemberId("Refresh"), [&c](const BoundArguments&, VARIANT&, EXCEPINFO*) {
        c.Refresh();
        return S_OK;
    });
    Bind(MvViewerMemberId("Redraw"), [&c](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        // Redraw's own integer result is passed to the host as an I4.
        result = MakeI4(c.Redraw());
        return S_OK;
    });
}

void ViewerObject::bindDocumentMembers() {
    ViewerControl& c = control_;
    // Wraps each call in StatusOfMember, so running out of memory comes back as a status in an I4,
    // not as an exception.
    auto status = [&](const char* name, auto call) {
        Bind(MvViewerMemberId(name), [&c, call](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
            result = MakeI4(StatusOfMember(c, [&] { return call(c, a); }));
            return S_OK;
        });
    };
    // For members that take no arguments and return nothing: the member function pointer is called
    // on the control.
    auto action = [&](const char* name, void (ViewerControl::*member)()) {
        Bind(MvViewerMemberId(name), [&c, member](const BoundArguments&, VARIANT&, EXCEPINFO*) {
            (c.*member)();
            return S_OK;
        });
    };
    // Each ICM variant is the same call with the second argument set to true.
    status("DisplayFromFile", [](ViewerControl& v, const BoundArguments& a) { return v.DisplayFromFile(a.utf8(0), false); });
    status("DisplayFromFileICM", [](ViewerControl& v, const BoundArguments& a) { return v.DisplayFromFile(a.utf8(0), true); });
    // The byte array is copied out of the argument by bytesOf, so an unfit array reaches the
    // control as an empty vector.
    status("DisplayFromByteArray", [](ViewerControl& v, const BoundArguments& a) { return v.DisplayFromByteArray(bytesOf(a[0]), false); });
    status("DisplayFromByteArrayICM", [](ViewerControl& v, const BoundArguments& a) { return v.DisplayFromByteArray(bytesOf(a[0]), true); });
    status("DisplayFromMemory", [](ViewerControl& v, const BoundArguments& a) {
        // The first argument is reinterpreted as an unsigned value before it is passed on.
        return v.DisplayFromMemory(static_cast<uint32_t>(a.i4(0)), a.i4(1));
    });
    status("DisplayFromString", [](ViewerControl& v, const BoundArguments& a) { return v.DisplayFromString(a.text(0)); });
    status("DisplayFromStdPicture", [](ViewerControl& v, const BoundArguments& a) {
        // The handle comes from a 32-bit integer argument. The loader gets the image ID slot to
        // fill in and returns its status, which DisplayFromSource passes back.
        auto picture = static_cast<win::HPICTURE>(a.i4(0));
        return v.DisplayFromSource([picture](int32_t& id) { return static_cast<int32_t>(LoadImageFromPicture(id, picture)); });
    });
    // Drawn on white, as DisplayFromFile draws a metafile: a drawing of dark
    // strokes on nothing would vanish into a dark back colour.
    status("DisplayFromMetaFile", [](ViewerControl& v, const BoundArguments& a) {
        // The path is normalized once and captured by value, so the loader does not depend on the
        // arguments after this call.
        std::string path = NormalizePath(a.utf8(0));
        float scale = a.r4(1);
        return v.DisplayFromSource(
            [path, scale](int32_t& id) { return static_cast<int32_t>(LoadMetafileImage(id, path, scale, true, true)); });
    });
    status("DisplayFromHBitmap", [](ViewerControl& v, const BoundArguments& a) {
        auto bitmap = static_cast<win::HBITMAP>(a.i4(0));
        // The bitmap is loaded without a palette.
        return v.DisplayFromSource([bitmap](int32_t& id) { return static_cast<int32_t>(ImageFromHBitmap(bitmap, win::HPALETTE{}, id)); });
    });
    status("DisplayFromHICON", [](ViewerControl& v, const BoundArguments& a) {
        auto icon = static_cast<win::HICON>(a.i4(0));
        return v.DisplayFromSource([icon](int32_t& id) { return static_cast<int32_t>(ImageFromHIcon(icon, id)); });
    });
    status("DisplayFromClipboardData", [](ViewerControl& v, const BoundArguments&) {
        // The clipboard member takes no arguments.
        return v.DisplayFromSource([](int32_t& id) { return static_cast<int32_t>(LoadImageFromClipboard(id)); });
    });
    status("DisplayFromGdiDib", [](ViewerControl& v, const BoundArguments& a) {
        auto dib = static_cast<win::HGLOBAL>(a.i4(0));
        return v.DisplayFromSource([dib](int32_t& id) { return static_cast<int32_t>(LoadImageFromDib(id, dib, false, false)); });
    });
    // A stream object of ours, or a host's read into memory; at most what a decoder would take.
    auto fromStream = [](bool icm) {
        return [icm](ViewerControl& v, const BoundArguments& a) {
            const VARIANT& given = a[0];
            // Only VT_UNKNOWN and VT_DISPATCH arguments are taken as objects; any other type is
            // passed on as null.
            IUnknown* object = given.vt == VT_UNKNOWN || given.vt == VT_DISPATCH ? given.punkVal : nullptr;
            // Reading is capped at kMaxStreamBytes, 512 << 20, which is 536,870,912 bytes.
            std::shared_ptr<win::Stream> stream = ReadStreamObject(object, kMaxStreamBytes);
            return v.DisplayFromSource([stream, icm](int32_t& id) {
                // When no stream comes back, the loader answers InvalidParameter and does not try
                // to load.
                return static_cast<int32_t>(stream ? LoadImageFromStream(id, stream, icm) : InvalidParameter);
            });
        };
    };
    // The two stream members differ only in the ICM flag that is captured.
    status("DisplayFromStream", fromStream(false));
    status("DisplayFromStreamICM", fromStream(true));
    Bind(MvViewerMemberId("GetHBitmap"), [&c](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        result = MakeI4(static_cast<int32_t>(c.GetHBitmap()));
        return S_OK;
    });
    Bind(MvViewerMemberId("DeleteHBitmap"), [](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
        // DeleteHBitmap is static on ViewerControl, so this binding captures no control.
        ViewerControl::DeleteHBitmap(static_cast<uint32_t>(a.i4(0)));
        return S_OK;
    });
    status("SetNativeImage", [](ViewerControl& v, const BoundArguments& a) { return v.SetNativeImage(a.i4(0)); });
    // DisplayFromMorvalenImage does exactly what SetNativeImage does.
    status("DisplayFromMorvalenImage", [](ViewerControl& v, const BoundArguments& a) { return v.SetNativeImage(a.i4(0)); });
    action("ImageClosed", &ViewerControl::ImageClosed);
    action("CloseImage", &ViewerControl::CloseImage);
    action("CloseImageEx", &ViewerControl::CloseImageEx);
    status("GetNativeImage", [](ViewerControl& v, const BoundArguments&) { return v.GetNativeImage(); });
    status("GetDocumentType", [](ViewerControl& v, const BoundArguments&) { return v.GetDocumentType(); });
    Bind(MvViewerMemberId("GetImageFormat"), [&c](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        // The format string is UTF-8 and is converted into a BSTR for the host.
        result = MakeBstrUtf8(c.GetImageFormat());
        return S_OK;
    });
}

void ViewerObject::bindViewMembers() {
    ViewerControl& c = control_;
    // Same status wrapper as in bindDocumentMembers.
    auto status = [&](const char* name, auto call) {
        Bind(MvViewerMemberId(name), [&c, call](const BoundArguments& a, VARIANT& result, EXCEPINFO*) {
            result = MakeI4(StatusOfMember(c, [&] { return call(c, a); }));
            return S_OK;
        });
    };
    // Unlike the document action, this one passes the arguments, so the called code can read them
    // and write out-parameters.
    auto action = [&](const char* name, auto call) {
        Bind(MvViewerMemberId(name), [&c, call](const BoundArguments& a, VARIANT&, EXCEPINFO*) {
            call(c, a);
            return S_OK;
        });
    };
    status("SetZoom", [](ViewerControl& v, const BoundArguments& a) { return v.SetZoom(a.r4(0)); });
    status("ZoomIN", [](ViewerControl& v, const BoundArguments&) { return v.ZoomIN(); });
    status("ZoomOUT", [](ViewerControl& v, const BoundArguments&) { return v.ZoomOUT(); });
    // The five zoom members all call SetZoomMode, each with its own fixed mode.
    status("SetZoom100", [](ViewerControl& v, const BoundArguments&) { return v.SetZoomMode(1); });
    status("SetZoomFitControl", [](ViewerControl& v, const BoundArguments&) { return v.SetZoomMode(2); });
    status("SetZoomWidthControl", [](ViewerControl& v, const BoundArguments&) { return v.SetZoomMode(3); });
    status("SetZoomHeightControl", [](ViewerControl& v, const BoundArguments&) { return v.SetZoomMode(5); });
    status("SetZoomControl", [](ViewerControl& v, const BoundArguments&) { return v.SetZoomMode(6); });
    Bind(MvViewerMemberId("GetMaxZoom"), [&c](const BoundArguments&, VARIANT& result, EXCEPINFO*) {
        result = MakeR8(c.GetMaxZoom());
        return S_OK;
    });
    // ZoomArea reads its four integer arguments by position.
    status("ZoomArea", [](ViewerControl& v, const BoundArguments& a) { return v.ZoomArea(a.i4(0), a.i4(1), a.i4(2), a.i4(3)); });
    status("GetImageLeft", [](ViewerControl& v, const BoundArguments&) { return v.GetImageLeft(); });
    status("GetImageTop", [](ViewerControl& v, const BoundArguments&) { return v.GetImageTop(); });
    action("CoordObjectToImage", [](ViewerControl& v, const BoundArguments& a) {
        // Arguments 2 and 3 are in/out. They are read, converted by the control in place and
        // written back through setOut, while arguments 0 and 1 are inputs only.
        int32_t x = a.i4(2), y = a.i4(3);
        v.CoordObjectToImage(a.i4(0), a.i4(1), x, y);
        a.setOut(2, MakeI4(x));
        a.setOut(3, MakeI4(y));
    });
    action("CoordImageToObject", [](ViewerControl& v, const BoundArguments& a) {
        // The reverse conversion, with the same in/out handling of arguments 2 and 3.
        int32_t x = a.i4(2), y = a.i4(3);
        v.CoordImageToObject(a.i4(0), a.i4(1), x, y);
        a.setOut(2, MakeI4(x));
        a.setOut(3, MakeI4(y));
    });
    // The scroll getters read the control's scroll state directly through status, so each answers
    // an I4.
    status("GetHScrollBarMaxPosition", [](ViewerControl& v, const BoundArguments&) { return v.hScroll().max; });
    status("GetVScrollBarMaxPosition", [](ViewerControl& v, const BoundArguments&) { return v.vScroll().max; });
    status("GetHScrollBarPosition", [](ViewerControl& v, const BoundArguments&) { return v.hScroll().value; });
    status("GetVScrollBarPosition", [](ViewerControl& v, const BoundArguments&) { return v.vScroll().value; });
    action("SetHScrollBarPosition", [](ViewerControl& v, const BoundArguments& a) { v.SetHScrollBarPosition(a.i4(0)); });
    action("SetVScrollBarPosition", [](ViewerControl& v, const BoundArguments& a) { v.SetVScrollBarPosition(a.i4(0)); });
    // The combined setter takes the horizontal position as argument 0 and the vertical one as
    // argument 1.
    action("SetHVScrollBarPosition", [](ViewerControl& v, const BoundArguments& a) { v.SetHVScrollBarPosition(a.i4(0), a.i4(1)); });
    status("GetMouseX", [](ViewerControl& v, const BoundArguments&) { return v.GetMouseX(); });
    status("GetMouseY", [](ViewerControl& v, const BoundArguments&) { return v.GetMouseY(); });
    action("SetItemMenuCaption", [](ViewerControl& v, const BoundArguments& a) {
        // The caption is read as text, wrapped in a std::u16string and converted to UTF-8.
        v.SetItemMenuCaption(a.i4(0), win::Utf16ToUtf8(std::u16string(a.text(1))));
    });
    // The enabled flag is read as a boolean from argument 1.
    action("SetItemMenuEnabled", [](ViewerControl& v, const BoundArguments& a) { v.SetItemMenuEnabled(a.i4(0), a.boolean(1)); });
}

}  // namespace scanvelt
