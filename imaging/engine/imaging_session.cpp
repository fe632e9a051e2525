#include "imaging/engine/imaging_session.h"

#include <exception>
#include <iostream>
#include <mutex>
#include <new>

#include "imaging/engine/encoder_table.h"
#include "imaging/engine/engine_numeric.h"
#include "imaging/engine/file_version.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/leading_number.h"
#include "imaging/engine/page_folder.h"
#include "imaging/engine/plugin_loader.h"
#include "imaging/engine/thread_state.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/builtin_codecs.h"
#include "platform/gdiplus/startup.h"
#include "platform/win/file_version.h"
#include "platform/win/thread_local_data.h"

namespace scanvelt {

namespace {

struct SessionHooks {
    std::function<std::string(std::string_view)> versionReader;
    std::function<std::shared_ptr<CodecPlugin>()> pluginLoader;
    std::function<void(const std::string&)> messageHandler;
};

ImagingSession& Session() { return ThreadState<ImagingSession>(); }
SessionHooks& Hooks() { return ThreadState<SessionHooks>(); }

// Our GDI+ layer is built into the library, so it declares its version under
// the DLL name the engine asks for.
void RegisterGdiplusVersion() {
    static std::once_flag once;
    std::call_once(once, [] {
        win::FileVersion version{};
        std::string_view text = gdiplus::kLibraryFileVersion;
        for (uint16_t& part : version) {
            const size_t dot = text.find('.');
            part = static_cast<uint16_t>(LeadingNumberOf(text.substr(0, dot)));
            text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
        }
        win::RegisterBuiltinModuleVersion("gdiplus.dll", version);
    });
}

std::string ModuleVersion(std::string_view dllName) {
    if (const auto& reader = Hooks().versionReader) return reader(dllName);
    RegisterGdiplusVersion();
    return GetFileVersionString(dllName);
}

void ShowMessage(const std::string& text) {
    if (const auto& handler = Hooks().messageHandler) {
        handler(text);
    } else {
        std::cerr << text << '\n';
    }
}

// The error number and text of a failure, as the messages show them.
std::string FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "7. Error: Out of memory";
    } catch (const EngineFailure& e) {
        return "6. Error: " + std::string(e.what());
    } catch (const std::exception& e) {
        return "51. Error: " + std::string(e.what());
    } catch (...) {
        return "51. Error: Internal error";
    }
}

// The encoders listed in the encoder table must be there before it is built.
// Registering is idempotent, so every thread's first start may do it.
void RegisterCodecs() { gdiplus::RegisterBuiltinCodecs(); }

// Its version only: the shared object is loaded when it is first asked for.
void LookForPlugin() {
    ImagingSession& session = Session();
    session.PluginVersion = ModuleVersion(kCodecPluginDll);
    session.PluginUnbound = LeadingNumberOf(session.PluginVersion) != 0;
}

void BindPlugin() {
    ImagingSession& session = Session();
    const auto& loader = Hooks().pluginLoader;
    // A load cut short for want of memory throws, and leaves the binding for
    // the next call; one that loaded has what it brought in ready in this
    // thread (win::OpenRuntimeLibrary).
    std::shared_ptr<CodecPlugin> plugin = loader ? loader() : LoadCodecPlugin(kCodecPluginDll);
    session.Plugin = std::move(plugin);
    session.PluginUnbound = false;
}

}  // namespace

bool StartImaging() {
    ImagingSession& session = Session();
    ++session.StartCount;
    try {
        if (!session.GdiplusReady) {
            session.GdiplusReady = true;
            gdiplus::Status status = gdiplus::Ok;
            if (GdiplusNotRunning()) status = gdiplus::Startup(session.GdiplusToken);
            if (status == gdiplus::Ok) {
                // Page files a killed host left behind go before any new ones are made.
                RemoveAbandonedPageFolders();
                RegisterCodecs();
                BuildEncoderTable();
                // The libraries' thread-local data likewise: pixman's, libjpeg's
                // and the C++ runtime's would otherwise be taken at their first
                // use in the middle of a member, and not having it ends the host.
                if (!win::ReserveThreadLocalData()) throw std::bad_alloc();
                session.GdiplusVersion = ModuleVersion("gdiplus.dll");
            } else {
                session.GdiplusReady = false;
            }
        }
        if (session.Plugin == nullptr) LookForPlugin();
    } catch (...) {
        session.GdiplusReady = false;
        ShowMessage("Error starting GDI+. Err no: " + FailureText(std::current_exception()));
    }
    return session.GdiplusReady;
}

void StopImaging() {
    ImagingSession& session = Session();
    --session.StartCount;
    if (!session.GdiplusReady || session.StartCount != 0) return;
    try {
        session.GdiplusReady = false;
        ReleaseAllImages();
        // The next first start looks for the plug-in afresh (the shared object
        // itself stays loaded; only this session's binding ends).
        session.Plugin.reset();
        session.PluginUnbound = false;
        session.PluginVersion.clear();
        if (session.GdiplusToken != 0) gdiplus::Shutdown(session.GdiplusToken);
        session.GdiplusToken = 0;
    } catch (...) {
        session.GdiplusReady = false;
        ShowMessage("Error shutting down GDI+. Err no: " + FailureText(std::current_exception()));
    }
}

bool GdiplusNotRunning() {
    std::unique_ptr<gdiplus::Bitmap> probe;
    return gdiplus::Bitmap::Create(1, 1, gdiplus::PixelFormat24bppRGB, probe) != gdiplus::Ok;
}

bool PluginAvailable() {
    if (Session().PluginUnbound) BindPlugin();
    return BoundCodecPlugin() != nullptr;
}

CodecPlugin* ActiveCodecPlugin() { return PluginAvailable() ? Session().Plugin.get() : nullptr; }

CodecPlugin* BoundCodecPlugin() {
    const ImagingSession& session = Session();
    return LeadingNumberOf(session.PluginVersion) != 0 ? session.Plugin.get() : nullptr;
}

const ImagingSession& CurrentImagingSession() { return Session(); }

const std::string& GdiplusVersion() { return Session().GdiplusVersion; }

bool GdiplusBelowVersion6() { return LeadingNumberOf(Session().GdiplusVersion) < 6; }

void SetModuleVersionReader(std::function<std::string(std::string_view)> reader) {
    Hooks().versionReader = std::move(reader);
}

void SetCodecPluginLoader(std::function<std::shared_ptr<CodecPlugin>()> loader) {
    Hooks().pluginLoader = std::move(loader);
}

void SetEngineMessageHandler(std::function<void(const std::string&)> handler) {
    Hooks().messageHandler = std::move(handler);
}

}  // namespace scanvelt
