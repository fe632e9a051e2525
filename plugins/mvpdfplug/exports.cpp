// The plug-in's exports. Every piece of poppler's work runs in the plug-in's
// renderer program (pdf_renderer.h), a process for each request; a failure
// for want of memory, the host's or the program's, leaves errno at ENOMEM,
// one for want of the program at ENOENT.
#include <fcntl.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/gdiplus/pixel_ceiling.h"
#include "platform/win/text_encoding.h"
#include "plugins/mvpdfplug/mvpdfplug.h"
#include "plugins/mvpdfplug/object_numbers.h"
#include "plugins/mvpdfplug/pdf_documents.h"
#include "plugins/mvpdfplug/pdf_renderer.h"

using mvpdfplug::Document;
using mvpdfplug::Documents;
using mvpdfplug::Outcome;
namespace render = mvpdfplug::render;

namespace {

constexpr int32_t kVersion = 100;
// The engine's pixel ceiling: an A4 or letter page at 1200 dpi renders, a
// poster of 200 x 200 inches at 600 dpi (14 billion) is refused before any
// allocation.
constexpr int64_t kMaxPixels = static_cast<int64_t>(gdiplus::kMaxPicturePixels);

// A null path or password becomes the empty string.
std::string utf8(const char16_t* text) { return text ? win::Utf16ToUtf8(text) : std::string(); }

// The answer of an export whose work was not done: errno tells the caller
// whether memory ran out or the renderer program is missing.
int32_t failed(Outcome outcome) {
    // Refused, and any outcome that is neither out of memory nor unavailable, leaves EIO.
    errno = outcome == Outcome::OutOfMemory ? ENOMEM : outcome == Outcome::Unavailable ? ENOENT : EIO;
    return 0;
}

// The export's work, whose allocations may fail: as out of memory.
template <class Work>
int32_t orOutOfMemory(Work&& work) {
    // Only std::bad_alloc is turned into a failed answer.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return failed(Outcome::OutOfMemory);
    }
}

// The returned pointer stays valid until the next text handed out for the same document replaces
// it.
const char16_t* handOut(Document& document, const std::string& text) {
    document.text = win::Utf8ToUtf16(text);
    return document.text.c_str();
}

// Asks the program whether the document opens with its name (and password).
Outcome openDocument(Document& document) {
    render::Request request;
    request.operation = render::Operation::Open;
    render::Reply reply;
    const Outcome outcome = RunRenderer(request, document.name, reply);
    if (outcome != Outcome::Done) return outcome;
    document.locked = reply.locked != 0;
    // A locked document counts no pages, so PageCount answers 0 and SelectPage refuses until a
    // password opens it.
    document.pages = document.locked ? 0 : reply.pages;
    // The whole reply is kept so SelectPage can reuse page 1's measures without another renderer
    // run.
    document.first = reply;
    return Outcome::Done;
}

// The descriptions and the metadata, asked for once a document.
Outcome describe(Document& document) {
    // Empty texts mean not yet described; a successful run stores all of them at once.
    if (!document.texts.empty()) return Outcome::Done;
    render::Request request;
    request.operation = render::Operation::Describe;
    render::Reply reply;
    std::string texts;
    const Outcome outcome =
        RunRenderer(request, document.name, reply, [&](process::RequestProcess& program, const render::Reply& answer) {
            // The announced size is checked before the resize, so the renderer can never make the
            // host allocate more than kMaxTextBytes.
            if (answer.textBytes > render::kMaxTextBytes) {
                program.Stop();  // no sound reply: not waited for
                return Outcome::Refused;
            }
            texts.resize(answer.textBytes);
            return program.Read(texts.data(), texts.size()) ? Outcome::Done : Outcome::Refused;
        });
    if (outcome != Outcome::Done) return outcome;
    std::vector<std::string> split;
    // The texts arrive as NUL-terminated strings back to back: "a\0\0b\0" splits into "a", "" and
    // "b". Bytes after the last NUL are dropped.
    for (size_t at = 0; at < texts.size() && split.size() < render::kDescribedTexts;) {
        const size_t end = texts.find('\0', at);
        if (end == std::string::npos) break;
        split.push_back(texts.substr(at, end - at));
        at = end + 1;
    }
    // A reply with too few strings is refused and texts stay empty, so the next call asks the
    // renderer again.
    if (split.size() != render::kDescribedTexts) return Outcome::Refused;
    document.texts = std::move(split);
    return Outcome::Done;
}

// The text `item` of the described texts; "" when there is none to be had.
const char16_t* describedText(int32_t handle, int32_t item) {
    // The lock is held through describe, so other exports wait while the renderer runs.
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    if (!document) return u"";
    try {
        // These cases go through handOut too, so the document's previous text is replaced by "".
        if (document->locked || item < 0 || item >= render::kDescribedTexts || describe(*document) != Outcome::Done)
            return handOut(*document, {});
        return handOut(*document, document->texts[static_cast<size_t>(item)]);
    } catch (const std::bad_alloc&) {
        // The literal "" is returned rather than document->text, whose conversion may have failed
        // partway.
        document->text.clear();
        return u"";
    }
}

}  // namespace

extern "C" {

MVPDFPLUG_API int32_t MVPDFPLUG_GetVersion(void) { return kVersion; }
MVPDFPLUG_API int64_t MVPDFPLUG_MaxPixels(void) { return kMaxPixels; }

MVPDFPLUG_API int32_t MVPDFPLUG_LoadFromFileW(const char16_t* path) {
    return orOutOfMemory([&] {
        const std::string named = utf8(path);
        if (named.empty()) return failed(Outcome::Refused);
        // The file is opened once, now: every later request reads this very
        // file, whatever the working folder becomes or whatever takes its name.
        auto document = std::make_unique<Document>();
        // The descriptor is owned by document->file and closed with it; O_CLOEXEC keeps it from
        // passing across an exec.
        document->file.reset(::open(named.c_str(), O_RDONLY | O_CLOEXEC));
        // Running out of descriptors (EMFILE, ENFILE) counts as out of memory, like ENOMEM; any
        // other open failure is a refusal.
        if (document->file.get() < 0)
            return failed(errno == ENOMEM || errno == EMFILE || errno == ENFILE ? Outcome::OutOfMemory
                                                                                : Outcome::Refused);
        if (!mvpdfplug::ObjectNumbersWithinReason(document->file.get())) return failed(Outcome::Refused);
        // The renderer is given the open descriptor, not the path.
        document->name.file = document->file.get();
        if (const Outcome opened = openDocument(*document); opened != Outcome::Done) return failed(opened);
        // The lock is taken only for the add; the renderer run above does not block other
        // documents' calls.
        std::lock_guard lock(Documents::instance().mutex());
        return Documents::instance().add(std::move(document));
    });
}

MVPDFPLUG_API int32_t MVPDFPLUG_SetPasswordW(int32_t handle, const char16_t* password) {
    return orOutOfMemory([&] {
        std::lock_guard lock(Documents::instance().mutex());
        Document* document = Documents::instance().find(handle);
        if (!document) return failed(Outcome::Refused);
        // An unlocked document accepts any password without running the renderer.
        if (!document->locked) return 1;
        // The password is tried on a scratch Document, so a wrong password or a failed run leaves
        // the stored name and state as they were; only success copies in.
        Document trial;
        trial.name = {document->name.file, true, utf8(password)};
        if (const Outcome opened = openDocument(trial); opened != Outcome::Done) return failed(opened);
        if (trial.locked) return failed(Outcome::Refused);
        document->name = std::move(trial.name);
        document->locked = false;
        document->pages = trial.pages;
        document->first = trial.first;
        return 1;
    });
}

MVPDFPLUG_API int32_t MVPDFPLUG_HasEncryption(int32_t handle) {
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    return document && document->locked ? 1 : 0;
}

MVPDFPLUG_API int32_t MVPDFPLUG_PageCount(int32_t handle) {
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    return document && !document->locked ? document->pages : 0;
}

MVPDFPLUG_API int32_t MVPDFPLUG_SelectPage(int32_t handle, int32_t page) {
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    // Pages count from 1; a locked document has 0 pages, so every page is refused.
    if (!document || document->locked || page < 1 || page > document->pages) return failed(Outcome::Refused);
    return orOutOfMemory([&] {
        render::Reply reply = document->first;
        // The first page was measured as the document opened; any other is now.
        if (page != 1 || !reply.measured) {
            render::Request request;
            request.operation = render::Operation::Page;
            request.page = page;
            if (const Outcome measured = RunRenderer(request, document->name, reply); measured != Outcome::Done)
                return failed(measured);
        }
        // A nonzero page marks a selection, which PageWidth, PageHeight, PageRotation and
        // Rasterize require; until one succeeds they answer 0 or refuse.
        document->page = page;
        document->width = reply.width;
        document->height = reply.height;
        document->rotation = reply.rotation;
        return 1;
    });
}

MVPDFPLUG_API double MVPDFPLUG_PageWidth(int32_t handle) {
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    return document && document->page ? document->width : 0;
}

MVPDFPLUG_API double MVPDFPLUG_PageHeight(int32_t handle) {
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    return document && document->page ? document->height : 0;
}

MVPDFPLUG_API int32_t MVPDFPLUG_PageRotation(int32_t handle) {
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    return document && document->page ? document->rotation : 0;
}

MVPDFPLUG_API int32_t MVPDFPLUG_Rasterize(int32_t handle, double dpi, MvpdfplugImage** image, int32_t width,
                                          int32_t height, int32_t reserved, int32_t formFields) {
    // *image is cleared first, so every later refusal leaves the caller holding null.
    if (!image) return failed(Outcome::Refused);
    *image = nullptr;
    // !(dpi > 0) also rejects NaN; isfinite rejects infinity.
    if (reserved != 0 || width < 1 || height < 1 || !(dpi > 0) || !std::isfinite(dpi)) return failed(Outcome::Refused);
    // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion, beyond int32_t.
    if (static_cast<int64_t>(width) * height > kMaxPixels) return failed(Outcome::Refused);
    std::lock_guard lock(Documents::instance().mutex());
    Document* document = Documents::instance().find(handle);
    if (!document || !document->page) return failed(Outcome::Refused);

    render::Request request;
    request.operation = render::Operation::Render;
    request.page = document->page;
    request.width = width;
    request.height = height;
    request.dpi = dpi;
    request.formFields = formFields ? 1 : 0;
    render::Reply reply;
    std::unique_ptr<MvpdfplugImage> out;
    std::unique_ptr<uint8_t[]> pixels;
    // Four bytes a pixel, matching the stride of width * 4: 1000 x 1000 needs 4,000,000 bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return orOutOfMemory([&] {
        const Outcome rendered = RunRenderer(
            request, document->name, reply, [&](process::RequestProcess& program, const render::Reply&) {
                // The nothrow allocations report failure as OutOfMemory through RunRenderer rather
                // than by an exception.
                out.reset(new (std::nothrow) MvpdfplugImage{width, height, width * 4, nullptr});
                pixels.reset(new (std::nothrow) uint8_t[bytes]);
                if (!out || !pixels) return Outcome::OutOfMemory;
                // A short read is refused; out and pixels then free themselves when the function
                // returns.
                return program.Read(pixels.get(), bytes) ? Outcome::Done : Outcome::Refused;
            });
        if (rendered != Outcome::Done) return failed(rendered);
        // Ownership of the pixels passes to the image only on success; the caller frees both with
        // MVPDFPLUG_FreeImage.
        out->pixels = pixels.release();
        *image = out.release();
        return 1;
    });
}

// Frees what Rasterize handed out, pixels first, then the image; null is ignored.
MVPDFPLUG_API void MVPDFPLUG_FreeImage(MvpdfplugImage* image) {
    if (!image) return;
    delete[] image->pixels;
    delete image;
}

// Answers 0 for a handle that is not open.
MVPDFPLUG_API int32_t MVPDFPLUG_Close(int32_t handle) {
    std::lock_guard lock(Documents::instance().mutex());
    return Documents::instance().close(handle) ? 1 : 0;
}

MVPDFPLUG_API const char16_t* MVPDFPLUG_GetDescriptionW(int32_t handle, int32_t item) {
    // An item outside the descriptions is passed as -1, which describedText answers with "".
    return item >= 0 && item < render::kDescriptionCount ? describedText(handle, item) : describedText(handle, -1);
}

// Metadata is the described text just past the descriptions, at index kDescriptionCount.
MVPDFPLUG_API const char16_t* MVPDFPLUG_GetMetadataW(int32_t handle) {
    return describedText(handle, render::kDescriptionCount);
}

}  // extern "C"
