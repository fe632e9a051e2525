// Fuzz target: any bytes as a PDF file, opened, every page (up to a few)
// selected and rendered small, with and without form fields, and the
// document's texts read. poppler runs in the plug-in's renderer program,
// found beside libmvpdfplug.so in the build's lib/, a process for each
// request as in a host: what is fuzzed here is the plug-in's side (its checks
// of a file before poppler reads it, its reading of the program's answers),
// and a fault of poppler's is a file refused.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/testing/scratch_folder.h"
#include "plugins/mvpdfplug/mvpdfplug.h"

namespace {

// The file each input is written to for the plug-in to read: in a folder of
// its own in the temporary folder (scripts/fuzz gives each run one through
// TMPDIR), removed with the folder when the run ends.
const std::string& InputFile() {
    static const files::testing::ScratchFolder folder("mvpdfplug-fuzz");
    static const std::string path = folder.file("input.pdf");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::u16string wide(path.begin(), path.end());
    const int32_t pdf = MVPDFPLUG_LoadFromFileW(wide.c_str());
    if (pdf == 0) return 0;
    if (MVPDFPLUG_HasEncryption(pdf)) MVPDFPLUG_SetPasswordW(pdf, u"password");
    const int32_t pages = MVPDFPLUG_PageCount(pdf);
    for (int32_t page = 1; page <= pages && page <= 3; ++page) {
        if (MVPDFPLUG_SelectPage(pdf, page) != 1) continue;
        for (int32_t fields : {0, 1}) {
            MvpdfplugImage* image = nullptr;
            MVPDFPLUG_Rasterize(pdf, 18, &image, 64, 64, 0, fields);
            MVPDFPLUG_FreeImage(image);
        }
    }
    for (int32_t item = 0; item <= 8; ++item) MVPDFPLUG_GetDescriptionW(pdf, item);
    MVPDFPLUG_GetMetadataW(pdf);
    MVPDFPLUG_Close(pdf);
    return 0;
}
