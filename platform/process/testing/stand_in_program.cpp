// For tests: a program started for one request (request_process.h) that
// keeps the limits and the fault handling of a real one (process_limits.h)
// and then does as STAND_IN_FAULT says, as a library behind a real one might
// on a hostile file or a short machine.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process/descriptor_io.h"
#include "platform/process/process_limits.h"
#include "platform/process/request_process.h"
#include "platform/process/testing/allocate_without_end.h"

int main(int argc, char** argv) {
    if (!process::ApplyProcessLimits(argc, argv) || !process::EndAtMemoryLimitOnFault()) return 2;
    const char* fault = STAND_IN_FAULT;
    // Answers with the request it was given, and ends well.
    if (std::strcmp(fault, "echo") == 0) {
        std::string request;
        char byte = 0;
        while (process::ReadAll(process::kRequestFd, &byte, 1)) request += byte;
        return process::WriteAll(process::kReplyFd, request.data(), request.size()) ? 0 : 2;
    }
    // Answers with the descriptors it holds, then what the document's
    // (kDocumentFd) holds, when it holds that one: "0 1 2 3 :contents".
    if (std::strcmp(fault, "descriptors") == 0) {
        std::string answer;
        for (int fd = 0; fd < 1024; ++fd)
            if (::fcntl(fd, F_GETFD) != -1) answer += std::to_string(fd) + ' ';
        answer += ':';
        const bool held = ::fcntl(process::kDocumentFd, F_GETFD) != -1;
        char byte = 0;
        for (off_t at = 0; held && ::pread(process::kDocumentFd, &byte, 1, at) == 1; ++at) answer += byte;
        return process::WriteAll(process::kReplyFd, answer.data(), answer.size()) ? 0 : 2;
    }
    // A fault of the library's own with memory to spare: an assertion, a bad access.
    if (std::strcmp(fault, "crash") == 0) std::abort();
    // Allocates until its memory runs out, then aborts, as poppler's allocator does.
    if (std::strcmp(fault, "allocate") == 0) process::testing::AllocateWithoutEnd();
    // Asks for one block far beyond its limit, as a file that claims a huge
    // size makes a library ask, and aborts when refused, with memory to spare.
    if (std::strcmp(fault, "allocate_huge") == 0) {
        void* block = std::malloc(std::size_t{1} << 40);
        if (!block) std::abort();
        std::free(block);
    }
    return 2;
}
