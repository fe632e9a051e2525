#pragma once
// What the plug-in and its renderer program (renderer_main.cpp) say to each
// other. poppler runs only in that program, a process for each request
// (platform/process/request_process.h): its allocators end the process in
// which an allocation fails, and a damaged file may crash or spin it; that
// costs one request, never the host that loaded the plug-in.
//
// The request file holds a Request, then the password (UTF-8, of the length
// the request gives). The document is the file the plug-in opened as it
// loaded it, handed to the program as process::kDocumentFd: every request
// reads that file, even once another has taken its name. The answer is a Reply
// and, after a Reply of status Ok, for a rendering width * height * 4 bytes of
// pixels (B, G, R, A, rows without padding), for a description the texts.
#include <cstdint>

namespace mvpdfplug::render {

constexpr std::uint32_t kRequestMagic = 0x3151504Du;  // "MPQ1"
constexpr std::uint32_t kReplyMagic = 0x3152504Du;    // "MPR1"

enum class Operation : std::uint32_t {
    Open = 1,      // whether the document opens, needs a password, its pages and the first one's size
    Page = 2,      // the page's size and rotation
    Render = 3,    // the page's pixels
    Describe = 4,  // the document's descriptions and metadata
};

struct Request {
    std::uint32_t magic = kRequestMagic;
    Operation operation = Operation::Open;
    std::int32_t page = 0;                // from 1, for Page and Render
    std::int32_t width = 0, height = 0;   // of a rendering
    double dpi = 0;                       // of a rendering
    std::uint32_t formFields = 0;         // 1: a rendering draws the form fields
    std::uint32_t withPassword = 0;       // 1: the password is given (it may be empty)
    std::uint32_t passwordBytes = 0;
};

// A reply's status: what the program found.
enum class Status : std::int32_t {
    Ok = 0,
    Refused = 1,      // no PDF it can read, no such page, or a page it cannot draw
    OutOfMemory = 3,  // memory for the work could not be had within the limit
};

struct Reply {
    std::uint32_t magic = kReplyMagic;
    Status status = Status::Refused;
    std::uint32_t locked = 0;         // Open: a password is wanted that was not given
    std::int32_t pages = 0;           // Open
    std::uint32_t measured = 0;       // Open: 1 when the first page's size and rotation follow here
    double width = 0, height = 0;     // Page (Open's first page): in points, before the page's rotation
    std::int32_t rotation = 0;        // Page (Open's first page): 0, 90, 180 or 270
    std::uint32_t textBytes = 0;      // Describe: the texts that follow
};

// Describe's texts, each ended by a NUL: the descriptions 0 to 8 of
// MVPDFPLUG_GetDescriptionW, then the metadata.
constexpr int kDescriptionCount = 9;
constexpr int kDescribedTexts = kDescriptionCount + 1;
// The most bytes the texts may take: more is no sound reply.
constexpr std::uint32_t kMaxTextBytes = 64u << 20;

// The longest password a request carries.
constexpr std::uint32_t kMaxNameBytes = 1u << 16;

// The limits of a request: a page renders in a few seconds; memory for the
// document and, for a rendering, for its pixels a few times over.
constexpr int kCpuSeconds = 30;
constexpr int kWallMilliseconds = 40'000;
constexpr std::uint64_t kBaseMemoryBytes = 1ull << 30;
constexpr std::uint64_t MemoryLimitFor(std::uint64_t pixels) { return kBaseMemoryBytes + 3 * 4 * pixels; }

// The program's name; it lies beside the plug-in's shared object.
constexpr const char* kProgramName = "mvpdfplug-renderer";

}  // namespace mvpdfplug::render
