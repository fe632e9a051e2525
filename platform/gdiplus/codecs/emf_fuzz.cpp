// libFuzzer target of the EMF reader: the bytes are measured and drawn over
// both backgrounds as they are, and once more with a sound header written
// over their start (type, signature and a byte count that fits), so that the
// record walk and the libraries behind it see more than refused headers.
// The engine draws in the renderer program, under its limits, where a fault
// of the libraries costs only the file; here each drawing runs in a process
// of its own under the same limits, behind the same reading and trimming, so
// that a file the program stops at a limit passes and a fault that gets past
// our checks is found. libemf2svg is not built with the sanitizer: a read
// past the file it is handed is seen only when it faults, so it first reads
// a copy that ends where memory that cannot be read begins.
#include <emf2svg.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/renderer/emf_drawing.h"
#include "platform/gdiplus/codecs/testing/metafile_fuzzing.h"
#include "platform/gdiplus/codecs/testing/renderer_limits_child.h"

namespace {

using namespace gdiplus;
using namespace gdiplus::codecs;

// libemf2svg over a copy of the bytes whose last byte is followed by a page
// that cannot be read: a read past the file faults (a finding) instead of
// taking whatever lies beyond.
void ConvertWithNothingReadableBeyond(std::span<const std::uint8_t> emf) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t readable = (emf.size() + page - 1) / page * page;
    void* mapped = ::mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED || ::mprotect(static_cast<char*>(mapped) + readable, page, PROT_NONE) != 0) std::abort();
    char* copy = static_cast<char*>(mapped) + readable - emf.size();
    std::memcpy(copy, emf.data(), emf.size());
    generatorOptions options{};  // as the renderer converts (emf_drawing.cpp)
    options.svgDelimiter = true;
    char* svg = nullptr;
    std::size_t length = 0;
    emf2svg(copy, emf.size(), &svg, &length, &options);
    std::free(svg);
    ::munmap(mapped, readable + page);
}

// A drawing's detail: libemf2svg converts the bytes first, once an input.
constexpr std::uint32_t kConvertFirst = 1;

void DrawEverything(const std::vector<std::uint8_t>& bytes) {
    std::int32_t width = 0, height = 0;
    double dpiX = 0, dpiY = 0;
    EmfPixelSize(bytes, width, height, dpiX, dpiY);
    bool converted = false;
    for (MetafileBackground background : {MetafileBackground::Transparent, MetafileBackground::OpaqueWhite}) {
        metafile_render::RenderRequest request;
        std::vector<std::uint8_t> trimmed;
        if (!PrepareEmfRequest(bytes, 48, 32, background, request, trimmed)) continue;
        const bool convert = !std::exchange(converted, true);
        metafile_fuzzing::DrawUnderRendererLimits(request, trimmed, convert ? kConvertFirst : 0);
    }
}

void SetU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

}  // namespace

namespace gdiplus::codecs::metafile_fuzzing {

void DrawInput(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
               std::uint32_t detail) {
    if (detail & kConvertFirst) ConvertWithNothingReadableBeyond(bytes);
    std::vector<std::uint32_t> pixels(48 * 32);
    metafile_render::DrawEmf(request, bytes, pixels.data());
}

}  // namespace gdiplus::codecs::metafile_fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    DrawEverything(bytes);
    if (bytes.size() < 88) bytes.resize(88, 0);
    SetU32(bytes, 0, 1);             // EMR_HEADER
    SetU32(bytes, 40, 0x464D4520);   // " EMF"
    SetU32(bytes, 48, static_cast<std::uint32_t>(bytes.size()));
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, bytes.data() + 4, 4);
    if (headerSize < 88 || headerSize > bytes.size()) SetU32(bytes, 4, 88);
    DrawEverything(bytes);
    return 0;
}
