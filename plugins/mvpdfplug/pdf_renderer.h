#pragma once
// The plug-in's side of its renderer program (pdf_render_protocol.h): finds
// the program beside the plug-in's shared object, starts it for one request
// under its limits and takes its answer. Whatever poppler does in it (abort
// for want of memory, crash, spin) costs that one request.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/process/request_process.h"
#include "plugins/mvpdfplug/pdf_render_protocol.h"

namespace mvpdfplug {

enum class Outcome {
    Done,         // the program answered Ok, and what followed came whole
    Refused,      // the file's fault: the program refused it, crashed, ran past its time, answered nonsense
    OutOfMemory,  // memory ran out: the host's, or the program's within its limit
    Unavailable,  // the program cannot be found beside the plug-in, or cannot be run
};

// The document of a request: the file the plug-in opened (a descriptor the
// caller keeps open), and its password when one is given.
struct DocumentName {
    int file = -1;
    bool withPassword = false;
    std::string password;
};

// Reads what follows a reply of status Ok (the pixels, the texts); Refused
// when it does not come whole (the program is then waited for, to tell how
// it ended; one that answered nonsense is stopped first), OutOfMemory when
// the host has no room for it.
using ReadAfterReply = std::function<Outcome(process::RequestProcess& program, const render::Reply& reply)>;

// Runs the request (its file and password are the document's) in a new
// renderer process; the reply in `reply` when Done.
Outcome RunRenderer(render::Request request, const DocumentName& document, render::Reply& reply,
                    const ReadAfterReply& readAfter = {});

}  // namespace mvpdfplug
