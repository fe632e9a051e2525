// The PDF plug-in's renderer program: one request of the plug-in (see
// pdf_render_protocol.h) served by poppler under the limits it was started
// with, then the program ends.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/gdiplus/pixel_ceiling.h"
#include "platform/process/descriptor_io.h"
#include "platform/process/process_limits.h"
#include "platform/process/request_process.h"
#include "plugins/mvpdfplug/pdf_pages.h"
#include "plugins/mvpdfplug/pdf_render_protocol.h"

namespace {

using namespace mvpdfplug;
using render::Operation;
using render::Reply;
using render::Request;
using render::Status;

bool readText(std::uint32_t bytes, std::string& text) {
    text.resize(bytes);
    return process::ReadAll(process::kRequestFd, text.data(), text.size());
}

// A rendering of a size the plug-in renders; the plug-in has refused any
// other before it started the program, which trusts no request.
bool renderingIsSound(const Request& request) {
    return request.width >= 1 && request.height >= 1 && request.dpi > 0 &&
           static_cast<std::uint64_t>(request.width) * static_cast<std::uint64_t>(request.height) <=
               gdiplus::kMaxPicturePixels;
}

// Answers the request; the pixels or the texts follow a reply of status Ok.
// The pixels are lent to the pipe, not copied into it (SpliceAll): they stay
// with the caller, unchanged, until the program ends.
bool serve(const Request& request, const NamedDocument& named, Surface& pixels) {
    Reply reply;
    std::string texts;
    switch (request.operation) {
        case Operation::Open: reply.status = OpenDocument(named, reply); break;
        case Operation::Page: reply.status = MeasurePage(named, request.page, reply); break;
        case Operation::Render:
            reply.status = renderingIsSound(request) ? RenderPage(named, request, pixels) : Status::Refused;
            break;
        case Operation::Describe:
            reply.status = DescribeDocument(named, texts);
            if (texts.size() > render::kMaxTextBytes) reply.status = Status::Refused;
            reply.textBytes = static_cast<std::uint32_t>(texts.size());
            break;
        default: reply.status = Status::Refused;
    }
    if (!process::WriteAll(process::kReplyFd, &reply, sizeof reply)) return false;
    if (reply.status != Status::Ok) return true;
    if (pixels) {
        const std::size_t bytes = static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height) * 4;
        return process::SpliceAll(process::kReplyFd, cairo_image_surface_get_data(pixels.get()), bytes);
    }
    return process::WriteAll(process::kReplyFd, texts.data(), texts.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (!process::ApplyProcessLimits(argc, argv) || !process::EndAtMemoryLimitOnFault()) return 2;
    Request request;
    if (!process::ReadAll(process::kRequestFd, &request, sizeof request) || request.magic != render::kRequestMagic ||
        request.passwordBytes > render::kMaxNameBytes)
        return 2;
    NamedDocument named{process::kDocumentFd, nullptr};
    std::string password;
    if (!readText(request.passwordBytes, password)) return 2;
    if (request.withPassword) named.password = &password;
    Surface pixels;
    const bool sent = serve(request, named, pixels);
    // Ended at once: what poppler holds goes with the process, and nothing it
    // registered to run at exit runs.
    ::_exit(sent ? 0 : 2);
}
