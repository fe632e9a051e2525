#include "plugins/mvpdfplug/pdf_renderer.h"

#include <span>

#include "platform/process/program_beside.h"
#include "platform/process/request_process.h"

namespace mvpdfplug {
namespace {

using process::BytesOf;
using render::Reply;
using render::Request;

// A program that ended at its memory limit ran out of memory, whatever it
// managed to write before; any other end of a request not done is the file's.
Outcome ended(process::RequestProcess& program, bool stop) {
    const process::Ending ending = stop ? program.Stop() : program.Finish();
    return ending == process::Ending::OutOfMemory ? Outcome::OutOfMemory : Outcome::Refused;
}

}  // namespace

Outcome RunRenderer(Request request, const DocumentName& document, Reply& reply, const ReadAfterReply& readAfter) {
    if (document.file < 0 || document.password.size() > render::kMaxNameBytes) return Outcome::Refused;
    const std::string program = process::ProgramBeside(render::kProgramName);
    if (program.empty()) return Outcome::Unavailable;
    request.magic = render::kRequestMagic;
    request.withPassword = document.withPassword ? 1 : 0;
    request.passwordBytes = static_cast<std::uint32_t>(document.password.size());
    const std::uint64_t pixels = request.operation == render::Operation::Render
                                     ? static_cast<std::uint64_t>(request.width) * static_cast<std::uint64_t>(request.height)
                                     : 0;
    const process::Limits limits{render::kCpuSeconds, render::MemoryLimitFor(pixels), render::kWallMilliseconds};

    process::RequestProcess renderer;
    const process::Start started = renderer.Begin(
        program,
        {{reinterpret_cast<const std::uint8_t*>(&request), sizeof request}, BytesOf(document.password)}, limits,
        pixels > 0, document.file);
    if (started == process::Start::OutOfMemory) return Outcome::OutOfMemory;
    if (started != process::Start::Started) return Outcome::Unavailable;

    Reply answer;
    // A program that wrote no whole reply has ended, or ends now: how it ended tells why.
    if (!renderer.Read(&answer, sizeof answer)) return ended(renderer, false);
    if (answer.magic != render::kReplyMagic) return ended(renderer, true);
    if (answer.status == render::Status::OutOfMemory) {
        renderer.Stop();
        return Outcome::OutOfMemory;
    }
    if (answer.status != render::Status::Ok) {
        renderer.Stop();
        return Outcome::Refused;
    }
    if (readAfter) {
        if (const Outcome read = readAfter(renderer, answer); read != Outcome::Done) {
            // Pixels or texts cut short: how the program ended tells why.
            if (read == Outcome::Refused) return ended(renderer, false);
            renderer.Stop();
            return read;
        }
    }
    // The answer is kept only if the program then ends of itself and well.
    const process::Ending ending = renderer.Finish();
    if (ending != process::Ending::Finished)
        return ending == process::Ending::OutOfMemory ? Outcome::OutOfMemory : Outcome::Refused;
    reply = answer;
    return Outcome::Done;
}

}  // namespace mvpdfplug
