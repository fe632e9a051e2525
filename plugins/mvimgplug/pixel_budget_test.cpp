// The budget's verdict on the committed inputs of the plug-in's fuzz target,
// each a file whose header the library read past the file's end, or trusted
// for a picture it then made or wrote past: judged from the header alone,
// before the library allocates anything for it. The loads behind the verdict
// are in malformed_files_test.cpp and wbmp_header_test.cpp; what the library
// does past a header cut short depends on the memory it reads, so only here
// does each verdict show every time.
#include "plugins/mvimgplug/pixel_budget.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/files/testing/fault_inputs.h"
#include "plugins/mvimgplug/input_file.h"

namespace mvimgplug {
namespace {

TEST(PixelBudget, TheFuzzTargetsInputsAreRefusedFromTheirHeaders) {
    const struct {
        const char* name;
        FREE_IMAGE_FORMAT format;
    } rows[] = {
        {"targa-header-cut-before-its-depth.tga", FIF_TARGA},
        {"icon-header-cut-by-the-end.ico", FIF_ICO},
        {"icon-claiming-a-large-bilevel-picture.ico", FIF_ICO},
        {"icon-of-negative-width.ico", FIF_ICO},
        {"wbmp-extension-header-cut-by-the-end.wbmp", FIF_WBMP},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<InputFile> file =
            InputFile::Open(files::testing::FaultInputPath("plugins_mvimgplug_fuzz", row.name));
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(FitsPixelBudget(row.format, *file));
    }
}

}  // namespace
}  // namespace mvimgplug
