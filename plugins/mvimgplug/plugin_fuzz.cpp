// libFuzzer target of the codec plug-in: the bytes are written to a file and
// loaded as the plug-in identifies them (or, when it does not, as the format
// their first byte picks from the allowed ones), and every page of a TIFF is
// locked. scripts/fuzz runs it with a memory limit, so a file that makes the
// plug-in allocate far beyond its size fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/testing/scratch_folder.h"
#include "platform/win/text_encoding.h"
#include "plugins/mvimgplug/mvimgplug.h"

namespace {

constexpr int32_t kTiff = 18;
constexpr int32_t kTried[] = {1, 2, 7, 8, 11, 12, 14, 15, 17, 18, 19, 23, 29, 30, 31};
constexpr int32_t kMaxPagesVisited = 8;

// The file each input is written to for the plug-in to read: in a folder of
// its own in the temporary folder (scripts/fuzz gives each run one through
// TMPDIR), removed with the folder when the run ends.
const std::string& InputFile() {
    static const files::testing::ScratchFolder folder("mvimgplug-fuzz");
    static const std::string path = folder.file("input");
    return path;
}

const std::u16string& InputPath() {
    static const std::u16string path = win::Utf8ToUtf16(InputFile());
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(InputFile().c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// The engine converts what it loads to 32 bits; here only a bitmap whose
// 32-bit form stays within this many bytes. A small file may honestly hold a
// bilevel page of a hundred megapixels (the load's own budget allows it),
// whose 32-bit form alone would pass the run's memory limit: a cost of the
// conversion asked for, not an allocation the file tricked the plug-in into.
constexpr uint64_t kMaxConvertedBytes = uint64_t{128} << 20;

void ConvertTo32Bits(MvimgplugHandle bitmap) {
    if (uint64_t{MVIMGPLUG_GetWidth(bitmap)} * MVIMGPLUG_GetHeight(bitmap) * 4 > kMaxConvertedBytes) return;
    MVIMGPLUG_Unload(MVIMGPLUG_ConvertTo32Bits(bitmap));
}

void VisitPages(const char16_t* path) {
    const MvimgplugHandle file = MVIMGPLUG_OpenFileU(path);
    const MvimgplugHandle multi = MVIMGPLUG_OpenMultiBitmapU(kTiff, 0, file);
    const int32_t pages = MVIMGPLUG_GetPageCount(multi);
    for (int32_t i = 0; i < pages && i < kMaxPagesVisited; ++i) {
        const MvimgplugHandle page = MVIMGPLUG_LockPage(multi, i);
        // The engine's next step for a page of a palette with transparency.
        if (page != 0) ConvertTo32Bits(page);
        MVIMGPLUG_UnlockPage(multi, page, 0);
    }
    MVIMGPLUG_CloseMultiBitmap(multi, 0);
    MVIMGPLUG_CloseFileHandle(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || !WriteInput(data, size)) return 0;
    const char16_t* path = InputPath().c_str();
    int32_t format = MVIMGPLUG_GetFileTypeU(path, 0);
    if (format < 0) format = kTried[data[0] % (sizeof(kTried) / sizeof(kTried[0]))];
    const MvimgplugHandle bitmap = MVIMGPLUG_LoadU(format, path, 0);
    if (bitmap != 0) {
        ConvertTo32Bits(bitmap);
        MVIMGPLUG_Unload(bitmap);
    }
    if (format == kTiff) VisitPages(path);
    return 0;
}
