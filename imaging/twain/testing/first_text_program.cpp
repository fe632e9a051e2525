// For the memory-ceiling tests, a host in a process of its own, so that the
// fonts it loads are those of the configuration its environment names
// (FONTCONFIG_FILE). With "draw" it starts the engine, then draws its first
// text in child processes capped at address-space ceilings from no headroom
// to 16 MiB over what it has mapped (address_space_ceiling.h), and prints a
// line for each: "<headroom in KiB> <signal> <answer, or -1 for none>".
// With "faces" it prints how many scalable faces fontconfig itself lists
// with that configuration, as any other program of the machine sees them.
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_resolution.h"
#include "imaging/engine/image_table.h"
#include "imaging/twain/testing/address_space_ceiling.h"
#include "imaging/twain/text_members.h"
#include "imaging/twain/twain_control.h"
#include "platform/gdiplus/pixel_format.h"

namespace {

using namespace scanvelt;

constexpr std::size_t kStepBytes = 256 << 10, kMostHeadroomBytes = 16 << 20;

int ListedFaces() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, static_cast<char*>(nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr));
    FcFontSet* set = config && pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
    const int faces = set ? set->nfont : -1;
    if (set) FcFontSetDestroy(set);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    if (config) FcConfigDestroy(config);
    return faces;
}

int DrawUnderCeilings() {
    TwainControl control;  // starts the engine
    int32_t label = 0;
    if (ImageFromBuffer(900, 240, 0, gdiplus::PixelFormat32bppARGB, static_cast<uint8_t*>(nullptr), label) != OK ||
        SetImageResolution(label, 96.0f, 96.0f, true) != OK)
        return 1;
    control.setCurrentImage(label);
    control.setFontUnit(2);  // pixels
    TextDrawing text;
    text.Text = "Paid in full";
    text.Left = 10;
    text.Top = 10;
    text.FontSize = 150;
    text.FontName = "DejaVu Sans";
    text.AntiAlias = true;
    for (std::size_t headroom = 0; headroom <= kMostHeadroomBytes; headroom += kStepBytes) {
        const testing_support::ChildEnd end = testing_support::RunUnderAddressSpaceCeiling(
            headroom, [] {}, [&] { return static_cast<int>(DrawTextWith(control, text)); }, [] { return 0; });
        std::printf("%zu %d %d\n", headroom >> 10, end.signal, end.answer.value_or(-1));
    }
    control.setCurrentImage(0);
    ReleaseImage(label);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 2;
    if (argc == 2 && std::strcmp(argv[1], "faces") == 0) {
        std::printf("%d\n", ListedFaces());
        status = 0;
    } else if (argc == 2 && std::strcmp(argv[1], "draw") == 0) {
        status = DrawUnderCeilings();
    } else {
        std::fprintf(stderr, "usage: %s draw|faces\n", argv[0]);
    }
    // Ended at once, as a host that drew once may be: what fontconfig and the
    // engine keep for the process is no leak of this run.
    std::fflush(stdout);
    ::_exit(status);
}
