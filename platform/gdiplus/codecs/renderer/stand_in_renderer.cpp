// For the engine's tests: a renderer program that keeps the real one's
// limits (process_limits.h) and then misbehaves as STAND_IN_FAULT says, as
// the libraries behind the real one might on a hostile file.
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gdiplus/codecs/metafile_render_protocol.h"
#include "platform/process/process_limits.h"
#include "platform/process/testing/allocate_without_end.h"

int main(int argc, char** argv) {
    using namespace gdiplus::codecs::metafile_render;
    using namespace process;
    if (!ApplyProcessLimits(argc, argv)) return 2;
    const char* fault = STAND_IN_FAULT;
    if (std::strcmp(fault, "crash") == 0) std::abort();
    if (std::strcmp(fault, "spin") == 0)
        for (volatile unsigned long n = 0;; n = n + 1) {
        }
    if (std::strcmp(fault, "sleep") == 0)
        for (;;) ::pause();
    if (std::strcmp(fault, "allocate") == 0) process::testing::AllocateWithoutEnd();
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
    // Allocates from four threads at once, then answers a measure with the
    // number of heaps the C library made for them (malloc_info's <heap>s).
    if (std::strcmp(fault, "thread_heaps") == 0) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([] {
                std::vector<void*> blocks;
                for (int n = 0; n < 1000; ++n) blocks.push_back(std::malloc(64));
                for (void* block : blocks) std::free(block);
            });
        for (std::thread& thread : threads) thread.join();
        char* info = nullptr;
        std::size_t length = 0;
        FILE* out = ::open_memstream(&info, &length);
        if (!out || ::malloc_info(0, out) != 0) return 2;
        std::fclose(out);
        RenderReply reply;
        for (const char* at = info; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++reply.width;
        (void)!::write(kReplyFd, &reply, sizeof reply);
        ::_exit(0);
    }
    return 3;
}
