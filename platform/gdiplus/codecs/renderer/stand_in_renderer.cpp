// For the engine's tests: a renderer program that keeps the real one's
// limits (process_limits.h) and then misbehaves as STAND_IN_FAULT says, as
// the libraries behind the real one might on a hostile file.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/gdiplus/codecs/renderer/process_limits.h"

int main(int argc, char** argv) {
    using namespace gdiplus::codecs::metafile_render;
    if (!ApplyProcessLimits(argc, argv)) return 2;
    const char* fault = STAND_IN_FAULT;
    if (std::strcmp(fault, "crash") == 0) std::abort();
    if (std::strcmp(fault, "spin") == 0)
        for (volatile unsigned long n = 0;; n = n + 1) {
        }
    if (std::strcmp(fault, "sleep") == 0)
        for (;;) ::pause();
    if (std::strcmp(fault, "allocate") == 0) {
        std::vector<char*> held;
        for (;;) {
            char* block = static_cast<char*>(std::malloc(64u << 20));
            if (!block) std::abort();
            std::memset(block, 1, 64u << 20);
            held.push_back(block);
        }
    }
    if (std::strcmp(fault, "short_reply") == 0) {
        const RenderReply reply;
        (void)!::write(kReplyFd, &reply, sizeof reply / 2);
        ::_exit(0);
    }
    // Answers as the real program does when the file needs more memory than
    // its limit leaves.
    if (std::strcmp(fault, "out_of_memory") == 0) {
        RenderReply reply;
        reply.status = 3;  // OutOfMemory
        (void)!::write(kReplyFd, &reply, sizeof reply);
        ::_exit(0);
    }
    return 3;
}
