// How the renderer program's threads allocate, told by the C library's own
// heaps (malloc_info), which only a build without the sanitizers has: under
// AddressSanitizer its allocator serves every thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/metafile_process.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace gdiplus::codecs {
namespace {

class MetafileRendererHeaps : public testing_support::CodecTest {
protected:
    void TearDown() override { SetMetafileRendererProgram(""); }
};

// Under an address-space limit glibc's reservation of a heap for each new
// thread fails, and is tried again at every allocation of that thread: a
// renderer short of memory spent the host's wall time failing system calls
// instead of answering.
TEST_F(MetafileRendererHeaps, EveryThreadOfTheRendererAllocatesFromOneHeap) {
    SetMetafileRendererProgram(METAFILE_STAND_IN_THREAD_HEAPS);
    const std::string wmf = wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});
    metafile_render::RenderRequest request;
    request.operation = metafile_render::Operation::Measure;
    request.kind = metafile_render::Kind::Wmf;
    request.byteCount = wmf.size();
    metafile_render::RenderReply reply;
    std::unique_ptr<Bitmap> none;
    ASSERT_EQ(RunMetafileRenderer(request, {reinterpret_cast<const std::uint8_t*>(wmf.data()), wmf.size()}, reply, none),
              Ok);
    EXPECT_EQ(reply.width, 1) << "heaps of the stand-in's four threads and its own";
}

}  // namespace
}  // namespace gdiplus::codecs
