// A host that lets go of a control from inside its own handler (a form closed
// from an event), or calls back into it there: for every event of both
// controls, as the type library in the server library lists them, and for the
// host interfaces the viewer calls. Only the binary interface is used, as a
// host written in C++ would: DllGetClassObject, IConnectionPointContainer,
// a sink of its own implementing IDispatch, the viewer's surface and a site of
// its own. The member that raised the event must return safely, and the
// control must be gone once it has returned (the sanitizer run checks both).
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imaging/typelib/scanvelt_typelib.h"
#include "platform/com/bstr.h"
#include "platform/com/control_site.h"
#include "platform/com/variant.h"
#include "platform/win/message_box.h"
#include "platform/win/pending_messages.h"
#include "platform/win/testing/scratch_folder.h"

namespace scanvelt {
namespace {

using namespace com;

// --- the server library, loaded as a host loads it ---

struct ServerLibrary {
    // Loaded once per process with local symbols, as a host would load it; if dlopen fails the
    // handle stays null, and SetUp reports dlerror.
    ServerLibrary() {
        handle = ::dlopen(SCANVELT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        getClassObject = reinterpret_cast<HRESULT (*)(const CLSID*, const IID*, void**)>(::dlsym(handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllCanUnloadNow"));
    }
    void* handle = nullptr;
    HRESULT (*getClassObject)(const CLSID*, const IID*, void**) = nullptr;
    HRESULT (*canUnloadNow)() = nullptr;
};

ServerLibrary& Server() {
    static ServerLibrary library;
    return library;
}

// Goes through the class factory as a host does, and any failure returns null, which the tests
// check. The factory is released at once, and the caller owns the reference CreateInstance gave.
IDispatch* CreateControl(const CLSID& clsid) {
    IClassFactory* factory = nullptr;
    if (Server().getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) return nullptr;
    IDispatch* control = nullptr;
    factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&control));
    factory->Release();
    return control;
}

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII names of the type library;
// a null pointer gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

struct EventInfo {
    DISPID id;
    std::string name;
};

// The events of the control's class: its default source interface, read from
// the type library the control answers with.
std::vector<EventInfo> EventsOf(IDispatch* control, const CLSID& clsid) {
    std::vector<EventInfo> events;
    ITypeInfo* face = nullptr;
    ITypeLib* library = nullptr;
    ITypeInfo* coclass = nullptr;
    uint32_t index = 0;
    EXPECT_EQ(control->GetTypeInfo(0, 0, &face), S_OK);
    EXPECT_EQ(face->GetContainingTypeLib(&library, &index), S_OK);
    EXPECT_EQ(library->GetTypeInfoOfGuid(clsid, &coclass), S_OK);
    TYPEATTR* attributes = nullptr;
    coclass->GetTypeAttr(&attributes);
    // Only implemented interfaces flagged as sources are read, and each of their functions is one
    // event.
    for (uint32_t i = 0; i < attributes->cImplTypes; ++i) {
        int32_t flags = 0;
        coclass->GetImplTypeFlags(i, &flags);
        if (!(flags & IMPLTYPEFLAG_FSOURCE)) continue;
        HREFTYPE reference = 0;
        ITypeInfo* source = nullptr;
        coclass->GetRefTypeOfImplType(i, &reference);
        EXPECT_EQ(coclass->GetRefTypeInfo(reference, &source), S_OK);
        TYPEATTR* sourceAttributes = nullptr;
        source->GetTypeAttr(&sourceAttributes);
        for (uint32_t f = 0; f < sourceAttributes->cFuncs; ++f) {
            FUNCDESC* function = nullptr;
            source->GetFuncDesc(f, &function);
            BSTR name = nullptr;
            uint32_t count = 0;
            // Asking for a single name returns only the member's own name, without its parameter
            // names.
            source->GetNames(function->memid, &name, 1, &count);
            events.push_back({function->memid, Narrow(name)});
            SysFreeString(name);
            source->ReleaseFuncDesc(function);
        }
        source->ReleaseTypeAttr(sourceAttributes);
        source->Release();
    }
    coclass->ReleaseTypeAttr(attributes);
    coclass->Release();
    library->Release();
    face->Release();
    return events;
}

// --- the host's objects ---

template <class Interface>
class HostObject : public Interface {
public:
    // References start at 1, the one owned by whoever created the object with new; the last
    // Release deletes it.
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override {
        uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~HostObject() = default;
    // Answers only IUnknown and the one interface given, and adds a reference for the caller as
    // QueryInterface requires.
    HRESULT answer(REFIID iid, const IID& own, void** object) {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != own) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

private:
    uint32_t references_ = 1;
};

class Sink final : public HostObject<IDispatch> {
public:
    std::function<void(DISPID)> handler;
    std::vector<DISPID> seen;

    HRESULT QueryInterface(REFIID iid, void** object) override { return answer(iid, IID_IDispatch, object); }
    HRESULT GetTypeInfoCount(uint32_t* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    // Every event is recorded in seen whether or not a handler is set; the handler is how the
    // tests react from inside an event.
    HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
        seen.push_back(id);
        if (handler) handler(id);
        return S_OK;
    }
};

// A window for the viewer's face; a call to it may run host code as well.
class Site final : public HostObject<IControlSite> {
public:
    int32_t menuAnswer = 0;
    std::function<void()> duringMenu;
    std::function<void()> duringPropertyChanged;

    HRESULT QueryInterface(REFIID iid, void** object) override { return answer(iid, IID_IControlSite, object); }
    HRESULT InvalidateRect(const ControlRect*) override { return S_OK; }
    HRESULT SetTimer(uint32_t, uint32_t) override { return S_OK; }
    HRESULT KillTimer(uint32_t) override { return S_OK; }
    HRESULT SetCapture(int32_t) override { return S_OK; }
    HRESULT SetCursor(int32_t, const ControlCursorImage*) override { return S_OK; }
    HRESULT SetFocus() override { return S_OK; }
    HRESULT AcceptFiles(int32_t) override { return S_OK; }
    // The host code runs before the answer is filled in, so a release made here happens while the
    // viewer is still inside its menu call; menuAnswer picks the item.
    HRESULT ShowPopupMenu(const ControlMenuItem*, uint32_t, int32_t, int32_t, int32_t* chosen) override {
        if (duringMenu) duringMenu();
        *chosen = menuAnswer;
        return S_OK;
    }
    HRESULT PropertyChanged(DISPID) override {
        if (duringPropertyChanged) duringPropertyChanged();
        return S_OK;
    }
    HRESULT GetBackdrop(const ControlBackBuffer*) override { return E_NOTIMPL; }
};

// What a host holds of one control: its references, its sink's connection
// and the site of its window. Every call goes through `control` or `surface`
// and is skipped once the host has let the control go.
struct Host {
    IDispatch* control = nullptr;
    IControlSurface* surface = nullptr;
    IConnectionPoint* point = nullptr;
    uint32_t cookie = 0;
    Sink* sink = nullptr;
    Site* site = nullptr;

    // Controls without the surface interface get no site. A failed creation leaves every member
    // null, so the destructor has nothing to release.
    explicit Host(const CLSID& clsid) {
        control = CreateControl(clsid);
        if (!control) return;
        if (control->QueryInterface(IID_IControlSurface, reinterpret_cast<void**>(&surface)) == S_OK) {
            site = new Site;
            surface->SetSite(site);
            surface->Resize(240, 180);
            surface->Show(1);
        }
    }
    // A close that already ran from a handler leaves nothing further to do, because close works
    // only through members it resets to null or 0; the site goes last, after the control has been
    // detached from it.
    ~Host() {
        close();
        if (site) site->Release();
    }

    void advise(std::function<void(DISPID)> handler) {
        IConnectionPointContainer* container = nullptr;
        // A failed ASSERT returns from advise alone and leaves point or sink unset.
        ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(typelib::MvViewerEventsId(), &point), S_OK);
        container->Release();
        sink = new Sink;
        sink->handler = std::move(handler);
        ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    }

    // Lets go of the control as a closing form does: the window detached,
    // the sink disconnected, every reference released.
    void close() {
        // Detaching first means the viewer has no window left to call once its references are
        // gone.
        if (surface) surface->SetSite(nullptr);
        if (point && cookie) point->Unadvise(cookie);
        // cookie is reset so that a second close does not unadvise again.
        cookie = 0;
        dropReferences();
    }
    // Releases every reference and nothing more: the control still holds the
    // site and the sink.
    void dropReferences() {
        if (point) point->Release();
        if (surface) surface->Release();
        if (control) control->Release();
        point = nullptr;
        surface = nullptr;
        control = nullptr;
        // The host's own reference to the sink, taken by new, goes with the others.
        if (sink) sink->Release();
        sink = nullptr;
    }

    // Names are looked up on every call, and arguments are passed in reverse because DISPPARAMS
    // lists them last to first. A property put needs the named argument DISPID_PROPERTYPUT. The
    // caller's VARIANTs are cleared afterwards, so each string argument is freed once. A released
    // host returns an empty VARIANT without calling anything.
    VARIANT invoke(const char* name, std::vector<VARIANT> args, uint16_t flags = DISPATCH_METHOD) {
        VARIANT result;
        VariantInit(&result);
        if (!control) return result;
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        OLECHAR* names[] = {wide.data()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(control->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id), S_OK) << name;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                          static_cast<uint32_t>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        EXPECT_EQ(control->Invoke(id, IID_IUnknown, 0, flags, &params, &result, nullptr, nullptr), S_OK) << name;
        for (VARIANT& a : args) VariantClear(&a);
        return result;
    }
    int32_t status(const char* name, std::vector<VARIANT> args = {}) {
        VARIANT result = invoke(name, std::move(args));
        // Members that do not answer with a 4-byte integer give -1, and so does a released host.
        return result.vt == VT_I4 ? result.lVal : -1;
    }
    void put(const char* name, VARIANT value) { invoke(name, {value}, DISPATCH_PROPERTYPUT); }
};

VARIANT Text(const std::string& text) { return MakeBstrUtf8(text); }

// A 24-bit BMP of `width` x `height` pixels at 96 dpi, a grey ramp.
void WriteBitmap(const std::string& path, int32_t width, int32_t height) {
    // Rows are padded to 4 bytes: 5 pixels take 15 bytes and a stride of 16, while 64 pixels take
    // 192, which is already aligned.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t size = 54 + stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> bytes(size, 0);
    auto put16 = [&](size_t at, uint16_t v) { bytes[at] = v & 0xFF, bytes[at + 1] = v >> 8; };
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = (v >> (8 * i)) & 0xFF; };
    bytes[0] = 'B', bytes[1] = 'M';
    // The header fields sit at their BMP offsets: file size, pixel data at 54, a 40-byte info
    // header, then width and a positive height, so rows run bottom-up; after them come 1 plane, 24
    // bits, the image size, and 3780 pixels per metre, about 96 dpi.
    put32(2, size), put32(10, 54), put32(14, 40), put32(18, width), put32(22, height);
    put16(26, 1), put16(28, 24), put32(34, stride * height), put32(38, 3780), put32(42, 3780);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width * 3; ++x) bytes[54 + y * stride + x] = static_cast<uint8_t>((x + y) * 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
}

// Serves one file to one request on 127.0.0.1, then stops (or after 20 s).
class OneShotHttpServer {
public:
    explicit OneShotHttpServer(std::string body) {
        // The address leaves the port at 0, so bind picks a free one and getsockname reads it
        // back; if any step fails, no thread starts and port() stays 0.
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // The body is moved into the thread, which serves exactly one connection and then closes
        // it.
        thread_ = std::thread([this, body = std::move(body)] {
            pollfd waiting{listener_, POLLIN, 0};
            // The thread gives up after 20 s without a connection, so the destructor's join does
            // not wait for ever on a client that never came.
            if (::poll(&waiting, 1, 20000) != 1) return;
            int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[1024];
            // Reading stops at the blank line that ends the headers; the request itself is not
            // checked.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd reading{connection, POLLIN, 0};
                if (::poll(&reading, 1, 20000) != 1) break;
                ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: image/bmp\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
            for (size_t sent = 0; sent < reply.size();) {
                // MSG_NOSIGNAL keeps a client that closed early from raising SIGPIPE in the test
                // process.
                ssize_t n = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(connection);
        });
    }
    // Joining first lets the thread finish with the listener before the listener is closed.
    ~OneShotHttpServer() {
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// --- the sweep ---

enum class Reaction {
    DropReferences,  // the handler releases every reference the host holds
    CloseForm,       // ... after detaching the window and the sink
    CallBack,        // the handler calls members of the control
};

const char* NameOf(Reaction r) {
    switch (r) {
    case Reaction::DropReferences: return "drops its references";
    case Reaction::CloseForm: return "closes its form";
    case Reaction::CallBack: return "calls back";
    }
    return "";
}

struct Files {
    win::testing::ScratchFolder folder;
    // Members are initialised in order, so the folder exists before the file names are taken from
    // it.
    std::string page = folder.file("page.bmp");
    std::string other = folder.file("other.bmp");
    std::string secret = folder.file("secret.pdf");
    int32_t lentImage = 0;  // an image the host took from the viewer, to lend it back
    Files() {
        WriteBitmap(page, 64, 48);
        WriteBitmap(other, 48, 64);
    }
};

// How one event is raised: what the host does first, then the one action that
// raises it (the last thing the host does with the control).
struct EventDriver {
    std::string event;
    std::function<void(Host&, Files&)> prepare;
    std::function<void(Host&, Files&)> raise;
};

// A failed ASSERT returns only from Show; callers that must stop check HasFatalFailure.
void Show(Host& host, Files& files) { ASSERT_EQ(host.status("DisplayFromFile", {Text(files.page)}), 0); }

// An encrypted PDF of the page, written by the Twain control.
void WriteSecretPdf(Host& viewer, Files& files) {
    // The viewer's image is handed to the Twain control, which writes it with user and owner
    // passwords. The viewer then closes it and has PDFShowDialogForPassword turned off before the
    // PdfPasswordRequest driver opens the file.
    Show(viewer, files);
    const int32_t image = viewer.status("GetNativeImage");
    Host twain(typelib::TwainClassId());
    std::vector<VARIANT> start{Text(files.secret), Text(""), Text(""), Text(""), Text(""), Text(""),
                               MakeI4(1), MakeI4(-1), Text("user"), Text("owner")};
    ASSERT_EQ(twain.status("TwainPdfStartEx", std::move(start)), 0);
    ASSERT_EQ(twain.status("TwainAddMorvalenImageToPdf", {MakeI4(image)}), 0);
    ASSERT_EQ(twain.status("TwainPdfStop"), 0);
    viewer.invoke("CloseImage", {});
    viewer.put("PDFShowDialogForPassword", MakeBool(false));
}

void Nothing(Host&, Files&) {}

// Shows the page downloaded from a server on 127.0.0.1.
void DownloadPage(Host& h, Files& f) {
    std::ifstream file(f.page, std::ios::binary);
    OneShotHttpServer server{std::string(std::istreambuf_iterator<char>(file), {})};
    ::setenv("no_proxy", "127.0.0.1", 1);
    h.status("DisplayFromURL", {Text("127.0.0.1"), Text("/page.bmp"), MakeI4(server.port())});
}

std::vector<EventDriver> ViewerDrivers() {
    auto display = [](Host& h, Files& f) { h.status("DisplayFromFile", {Text(f.page)}); };
    auto zoomIn = [](Host& h, Files&) { h.status("SetZoom", {MakeR4(250)}); };
    auto dropFile = [](Host& h, Files& f) {
        std::u16string path(f.page.begin(), f.page.end());
        const OLECHAR* paths[] = {path.c_str()};
        if (h.surface) h.surface->FilesDropped(paths, 1, 5, 5);
    };
    auto allowDrop = [](Host& h, Files& f) {
        Show(h, f);
        h.put("ViewerDrop", MakeBool(true));
    };
    // The viewer shows another image than the one the host took from it.
    auto takeImage = [](Host& h, Files& f) {
        Show(h, f);
        f.lentImage = h.status("GetNativeImage");
        h.status("DisplayFromFile", {Text(f.other)});
    };
    // Lending back the image taken earlier is what the Display and PageChange drivers count on to
    // raise their events.
    auto lendImage = [](Host& h, Files& f) { h.status("SetNativeImage", {MakeI4(f.lentImage)}); };
    auto click = [](Host& h, Files&) {
        if (h.surface) h.surface->MouseDown(kControlButtonLeft, 0, 20, 20);
        if (h.surface) h.surface->MouseUp(kControlButtonLeft, 0, 20, 20);
    };
    // An event may have several drivers, and each entry is swept on its own with every reaction.
    return {
        {"DataReceived", Nothing,
         DownloadPage},
        {"ZoomChange", Show, zoomIn},
        {"ScrollControl",
         [](Host& h, Files& f) {
             Show(h, f);
             // At 800 % the 64 x 48 page becomes 512 x 384, larger than the 240 x 180 window, so
             // there is something to scroll.
             h.status("SetZoom", {MakeR4(800)});
         },
         [](Host& h, Files&) { h.invoke("SetHVScrollBarPosition", {MakeI4(20), MakeI4(20)}); }},
        {"Rotation", Show, [](Host& h, Files&) { h.status("Rotate90"); }},
        {"PageChange", Nothing, display},
        {"FileDrop", allowDrop, dropFile},
        {"FilesDrop", allowDrop, dropFile},
        {"PictureChange", Nothing, display},
        {"PictureChanged", Nothing, display},
        {"Display", Nothing, display},
        {"Display", Show, [](Host& h, Files& f) { h.status("DisplayFromFile", {Text(f.other)}); }},
        {"Display", takeImage, lendImage},
        {"PageChange", takeImage, lendImage},
        {"KeyPressControl", Show, [](Host& h, Files&) { if (h.surface) h.surface->KeyPress('a'); }},
        {"KeyUpControl", Show, [](Host& h, Files&) { if (h.surface) h.surface->KeyUp(0x41, 0); }},
        {"KeyDownControl", Show, [](Host& h, Files&) { if (h.surface) h.surface->KeyDown(0x41, 0); }},
        {"MouseMoveControl", Show, [](Host& h, Files&) { if (h.surface) h.surface->MouseMove(0, 0, 30, 30); }},
        {"ClickControl", Show, click},
        {"DblClickControl", Show, [](Host& h, Files&) { if (h.surface) h.surface->DoubleClick(kControlButtonLeft, 0, 20, 20); }},
        {"MouseDownControl", Show, click},
        {"MouseUpControl", Show, click},
        {"ResizeControl", Show, [](Host& h, Files&) { if (h.surface) h.surface->Resize(200, 150); }},
        {"PaintControl", Nothing, display},
        {"ClickMenu",
         [](Host& h, Files& f) {
             Show(h, f);
             h.site->menuAnswer = 9;  // rotate by 90 degrees
         },
         [](Host& h, Files&) {
             if (h.surface) h.surface->MouseDown(kControlButtonRight, 0, 20, 20);
             if (h.surface) h.surface->MouseUp(kControlButtonRight, 0, 20, 20);
         }},
        {"BeforeZoomChange", Show, zoomIn},
        {"MouseWheelControl",
         [](Host& h, Files& f) {
             Show(h, f);
             h.put("EnableMouseWheel", MakeBool(true));
         },
         [](Host& h, Files&) { if (h.surface) h.surface->MouseWheel(120, 0, 20, 20); }},
        {"PdfPasswordRequest", WriteSecretPdf,
         [](Host& h, Files& f) { h.status("DisplayFromPdfFile", {Text(f.secret), Text("")}); }},
    };
}

// Events the sweep cannot raise through the binary interface, and why (the
// viewer's printing tests prove this one in process).
const std::map<std::string, std::string>& ViewerEventsNotRaised() {
    static const std::map<std::string, std::string> events{
        {"PrintPage",
         "printing needs a print system installed in the library's own copy of the platform layer; the page "
         "contexts a host's print system makes are handles of the host's copy, which the library cannot draw on"},
    };
    return events;
}

// DllCanUnloadNow answers S_OK only when the library counts no live objects, which is how the
// tests see that a control was destroyed.
bool Freed() { return Server().canUnloadNow() == S_OK; }

class ControlCallOuts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Server().handle, nullptr) << ::dlerror();
        // The viewer's downloads and temporary files go to the test's folder.
        if (const char* tmp = std::getenv("TMP")) savedTmp_ = tmp;
        ::setenv("TMP", files.folder.path().c_str(), 1);
        // Each test starts with no live objects, so a later Freed() failure belongs to the test
        // that caused it.
        ASSERT_TRUE(Freed()) << "an object of an earlier test is still alive";
    }
    void TearDown() override {
        if (savedTmp_) ::setenv("TMP", savedTmp_->c_str(), 1);
        else ::unsetenv("TMP");
    }
    Files files;
    std::optional<std::string> savedTmp_;
};

TEST_F(ControlCallOuts, EveryViewerEventHasADriverOrAReason) {
    Host viewer(typelib::MvViewerClassId());
    ASSERT_NE(viewer.control, nullptr);
    const std::vector<EventInfo> events = EventsOf(viewer.control, typelib::MvViewerClassId());
    EXPECT_EQ(events.size(), 25u);
    std::set<std::string> driven;
    for (const EventDriver& d : ViewerDrivers()) driven.insert(d.event);
    // The sum must be exactly 1, so an event with neither a driver nor a reason, or with both,
    // fails under its name.
    for (const EventInfo& e : events)
        EXPECT_TRUE(driven.count(e.name) + ViewerEventsNotRaised().count(e.name) == 1) << e.name;
}

TEST_F(ControlCallOuts, TheTwainControlDeclaresNoEvents) {
    // Its event interface is empty, so there is no event a host could let it go
    // from; its members are swept for a release from a host service below.
    Host twain(typelib::TwainClassId());
    ASSERT_NE(twain.control, nullptr);
    EXPECT_TRUE(EventsOf(twain.control, typelib::TwainClassId()).empty());
}

TEST_F(ControlCallOuts, AViewerEventHandlerMayReleaseTheViewerOrCallIntoIt) {
    Host probe(typelib::MvViewerClassId());
    std::map<std::string, DISPID> idOf;
    // The probe only maps event names to ids, and it is closed before the sweep so that Freed()
    // can hold between cases.
    for (const EventInfo& e : EventsOf(probe.control, typelib::MvViewerClassId())) idOf[e.name] = e.id;
    probe.close();

    for (const EventDriver& driver : ViewerDrivers()) {
        for (Reaction reaction : {Reaction::DropReferences, Reaction::CloseForm, Reaction::CallBack}) {
            SCOPED_TRACE(driver.event + ": the handler " + NameOf(reaction));
            // at throws for a driver naming an event that the type library lacks.
            const DISPID target = idOf.at(driver.event);
            {
                Host host(typelib::MvViewerClassId());
                ASSERT_NE(host.control, nullptr);
                driver.prepare(host, files);
                // A prepare step whose ASSERT failed stops the test here rather than raising the
                // event on a half-made host.
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
                int handled = 0;
                int answered = 0;
                bool inside = false;
                host.advise([&](DISPID id) {
                    // inside keeps a call made from the handler from reacting again, and handled
                    // lets only the first matching event react.
                    if (id != target || inside || handled++ > 0) return;
                    inside = true;
                    if (reaction == Reaction::DropReferences) host.dropReferences();
                    if (reaction == Reaction::CloseForm) host.close();
                    if (reaction == Reaction::CallBack) {
                        // Both calls must be answered while the viewer is still inside the member
                        // that raised the event: GetStat with 0 or more, and ImageWidth with an
                        // integer.
                        answered += host.status("GetStat") >= 0;
                        answered += host.invoke("ImageWidth", {}, DISPATCH_PROPERTYGET).vt == VT_I4;
                    }
                    inside = false;
                });
                driver.raise(host, files);
                // A sink still connected hears the event again (a download's next
                // chunk) while the member runs on: only the first one reacts.
                EXPECT_GE(handled, 1) << "the event was not raised";
                if (reaction == Reaction::CallBack) {
                    EXPECT_EQ(answered, 2);
                    EXPECT_NE(host.control, nullptr);
                } else {
                    // After a release from the handler, the member must have returned and the
                    // viewer must already be gone, before Host's destructor runs.
                    EXPECT_EQ(host.control, nullptr);
                    EXPECT_TRUE(Freed()) << "the viewer outlived the member that raised the event";
                }
            }
            // The Host's destructor closes the control and releases the site; in the call-back
            // case, this is what frees the viewer.
            EXPECT_TRUE(Freed());
        }
    }
}

TEST_F(ControlCallOuts, AViewerReleasedBetweenAPressAndItsReleaseLeavesTheWheelToTheOthers) {
    // The wheel is not turned into steps while a viewer of the thread holds a
    // mouse button or a key down: one released in between must not hold it for ever.
    constexpr DISPID kKeyDownControl = 13, kMouseDownControl = 17, kMouseWheelControl = 24;
    struct Press {
        DISPID event;
        std::function<void(IControlSurface*)> press;
    };
    const std::vector<Press> presses{
        {kMouseDownControl, [](IControlSurface* s) { s->MouseDown(kControlButtonLeft, 0, 20, 20); }},
        {kKeyDownControl, [](IControlSurface* s) { s->KeyDown(0x41, 0); }},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.event);
        {
            Host closed(typelib::MvViewerClassId());
            Show(closed, files);
            // The viewer is closed from the press's own event, so the matching release never
            // reaches it.
            closed.advise([&closed, &press](DISPID id) {
                if (id == press.event) closed.close();
            });
            press.press(closed.surface);
            EXPECT_EQ(closed.control, nullptr);
        }
        Host other(typelib::MvViewerClassId());
        Show(other, files);
        other.put("EnableMouseWheel", MakeBool(true));
        int wheelSteps = 0;
        other.advise([&wheelSteps](DISPID id) { wheelSteps += id == kMouseWheelControl; });
        // One wheel notch of 120 must give exactly one wheel event on the other viewer.
        other.surface->MouseWheel(120, 0, 20, 20);
        EXPECT_EQ(wheelSteps, 1);
    }
}

// Host code the viewer runs inside a member besides its events: its window's
// calls and the process's host services. `prepare` makes `release` run there.
struct HostCallOut {
    std::string name;
    std::function<void(Host&, Files&, std::function<void()> release)> prepare;
    std::function<void(Host&, Files&)> raise;
};

std::vector<HostCallOut> ViewerHostCallOuts() {
    return {
        {"the window's context menu",
         [](Host& h, Files& f, std::function<void()> release) {
             Show(h, f);
             h.site->duringMenu = std::move(release);
         },
         [](Host& h, Files&) {
             // Only the press is sent, so the menu must come up from MouseDown, and the host
             // releases the viewer inside that call.
             if (h.surface) h.surface->MouseDown(kControlButtonRight, 0, 20, 20);
         }},
        {"the window's property-changed notice",
         [](Host& h, Files&, std::function<void()> release) { h.site->duringPropertyChanged = std::move(release); },
         [](Host& h, Files&) { h.put("EnableMouseWheel", MakeBool(true)); }},
        {"the message box",
         [](Host&, Files&, std::function<void()> release) {
             // The message box answers OK after releasing; opening a missing PDF is the raise step
             // meant to bring it up.
             win::SetMessageBoxHandler([release](const win::MessageBoxRequest&) {
                 release();
                 return win::IDOK;
             });
         },
         [](Host& h, Files& f) { h.status("DisplayFromPdfFile", {Text(f.folder.file("missing.pdf")), Text("")}); }},
        {"letting pending messages run",
         [](Host&, Files&, std::function<void()> release) { win::SetPendingMessagesHandler(release); },
         DownloadPage},
    };
}

TEST_F(ControlCallOuts, TheHostMayReleaseTheViewerFromItsWindowAndItsServices) {
    for (const HostCallOut& callOut : ViewerHostCallOuts()) {
        for (Reaction reaction : {Reaction::DropReferences, Reaction::CloseForm}) {
            SCOPED_TRACE(callOut.name + ": the host " + NameOf(reaction));
            {
                Host host(typelib::MvViewerClassId());
                ASSERT_NE(host.control, nullptr);
                int released = 0;
                // released guards against a second call, since one member may show several message
                // boxes or run pending messages several times.
                callOut.prepare(host, files, [&host, &released, reaction] {
                    if (released++ > 0) return;
                    if (reaction == Reaction::DropReferences) host.dropReferences();
                    else host.close();
                });
                callOut.raise(host, files);
                // The handlers are reset right after raising because they capture this iteration's
                // host by reference.
                win::SetMessageBoxHandler({});
                win::SetPendingMessagesHandler({});
                EXPECT_GE(released, 1) << "the host was not called";
                EXPECT_EQ(host.control, nullptr);
                EXPECT_TRUE(Freed()) << "the viewer outlived the member that called out";
            }
            EXPECT_TRUE(Freed());
        }
    }
}

TEST_F(ControlCallOuts, TheHostMayReleaseTheTwainControlWhileItScans) {
    // The Twain control raises no events, yet host code runs inside its members:
    // the scan engine lets the host's pending messages run between chunks. The
    // engine's scripted source scans here; SANE sees no backend of the machine.
    const std::string sane = files.folder.file("sane");
    std::filesystem::create_directories(sane);
    // An empty dll.conf in a folder of its own lists no SANE backends, so only the engine's
    // scripted source is found.
    std::ofstream(sane + "/dll.conf").flush();
    ::setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", files.folder.path().c_str(), 1);
    ::setenv("MVTWAIN_SCRIPTED_SOURCE", "feeder=5", 1);
    for (Reaction reaction : {Reaction::DropReferences, Reaction::CloseForm}) {
        SCOPED_TRACE(std::string("the host ") + NameOf(reaction));
        {
            Host twain(typelib::TwainClassId());
            ASSERT_NE(twain.control, nullptr);
            std::string scripted;
            const int32_t sources = twain.status("TwainGetSourceCount");
            // Sources are numbered from 1, and the first whose name begins with "scripted" is
            // used; rfind from position 0 is a prefix test.
            for (int32_t n = 1; n <= sources && scripted.empty(); ++n) {
                VARIANT name = twain.invoke("TwainGetSourceName", {MakeI4(n)});
                const std::string text = name.vt == VT_BSTR ? Narrow(name.bstrVal) : "";
                VariantClear(&name);
                if (text.rfind("scripted", 0) == 0) scripted = text;
            }
            ASSERT_FALSE(scripted.empty()) << "the scripted source is not listed";
            ASSERT_EQ(twain.invoke("TwainOpenSource", {Text(scripted)}).boolVal, VARIANT_TRUE);
            twain.invoke("TwainSetHideUI", {MakeBool(true)});
            int released = 0;
            // The release happens at the first pending-messages call of the scan, and later calls
            // do nothing.
            win::SetPendingMessagesHandler([&twain, &released, reaction] {
                if (released++ > 0) return;
                if (reaction == Reaction::DropReferences) twain.dropReferences();
                else twain.close();
            });
            // The control must return from the acquisition after being released inside it, and
            // must be gone right afterwards.
            twain.invoke("TwainAcquireToMorvalenImage", {MakeI4(0)});
            win::SetPendingMessagesHandler({});
            EXPECT_GE(released, 1) << "no pending messages ran during the scan";
            EXPECT_EQ(twain.control, nullptr);
            EXPECT_TRUE(Freed()) << "the Twain control outlived the scan";
        }
        EXPECT_TRUE(Freed());
    }
    ::unsetenv("MVTWAIN_SCRIPTED_SOURCE");
    ::unsetenv("SANE_CONFIG_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace scanvelt
