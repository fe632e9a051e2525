#include "platform/gdiplus/graphics/font_family.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/gdiplus/graphics/cairo_ptr.h"
#include "platform/gdiplus/graphics/graphics_types.h"
#include "platform/gdiplus/graphics/installed_fonts.h"
#include "platform/gdiplus/graphics/windows_font_names.h"

namespace gdiplus {
namespace {

// From semi-bold on a face counts as bold.
constexpr int kBoldWeight = FC_WEIGHT_DEMIBOLD;

// Reads only the first value of object; FcPatternGetInteger leaves value untouched when the
// pattern lacks the object, so fallback is returned then.
int IntOf(FcPattern* pattern, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// Every scalable installed face whose family (any of its names) is `family`;
// OutOfMemory when fontconfig could not load or list them.
Status InstalledFaces(const std::string& family, std::vector<FontFace>& faces) {
    faces.clear();
    FcConfig* config = nullptr;
    if (const Status status = LoadInstalledFonts(&config); status != Ok) return status;
    FcPatternPtr pattern(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family.c_str(), FC_SCALABLE, FcTypeBool,
                                        FcTrue, static_cast<char*>(nullptr)));
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                            static_cast<char*>(nullptr)));
    if (!pattern || !objects) return OutOfMemory;
    // No set at all is a list that could not be made; no match is an empty set.
    FcFontSetPtr set(FcFontList(config, pattern.get(), objects.get()));
    if (!set) return OutOfMemory;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        // A listed font without a file path is left out of faces.
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FontFace face;
        face.file = reinterpret_cast<const char*>(file);
        face.index = IntOf(font, FC_INDEX, 0);
        face.weight = IntOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
        face.width = IntOf(font, FC_WIDTH, FC_WIDTH_NORMAL);
        // With kBoldWeight at demibold, any weight of 180 or more counts as bold.
        face.bold = face.weight >= kBoldWeight;
        // Any slant other than roman, whether italic or oblique, counts as italic.
        face.italic = IntOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        faces.push_back(std::move(face));
    }
    return Ok;
}

}  // namespace

std::vector<std::string> InstalledFamilyNames() {
    std::vector<std::string> names;
    FcConfig* config = nullptr;
    // Each failure yields an empty list, not a status.
    if (LoadInstalledFonts(&config) != Ok) return names;
    FcPatternPtr pattern(FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, static_cast<char*>(nullptr)));
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects) return names;
    FcFontSetPtr set(FcFontList(config, pattern.get(), objects.get()));
    if (!set) return names;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // Only each font's first family name is read. Every face of a family repeats it, and the
        // sort and unique below remove the repeats.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            names.emplace_back(reinterpret_cast<const char*>(family));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

FaceChoice ChooseFace(const std::vector<FontFace>& faces, std::int32_t style) {
    const bool bold = (style & FontStyleBold) != 0;
    const bool italic = (style & FontStyleItalic) != 0;
    const int targetWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    FaceChoice best;
    // Lower is better: made-up parts, then distance from normal width, then from the weight.
    std::tuple<int, int, int> bestScore{};
    for (const FontFace& face : faces) {
        // A face that has bold or italic the caller did not ask for is skipped, because those
        // cannot be removed. A bold-only family asked for regular therefore ends with no face.
        if ((face.bold && !bold) || (face.italic && !italic)) continue;
        const bool makeBold = bold && !face.bold;
        const bool makeItalic = italic && !face.italic;
        // Asked for bold with a regular face (weight 80, width 100) and a bold one (200, 100): the
        // regular face scores (1, 0, 120) and the bold one (0, 0, 0), so the bold face wins with
        // nothing made up.
        const std::tuple<int, int, int> score{int{makeBold} + int{makeItalic}, std::abs(face.width - FC_WIDTH_NORMAL),
                                              std::abs(face.weight - targetWeight)};
        // The null check takes the first candidate whatever its score. Ties keep the earlier face,
        // since only a strictly lower score replaces it.
        if (best.face == nullptr || score < bestScore) {
            best = FaceChoice{&face, makeBold, makeItalic};
            bestScore = score;
        }
    }
    return best;
}

Status FontFamily::FromName(std::string_view name, std::unique_ptr<FontFamily>& family) {
    std::string found(name);
    std::vector<FontFace> faces;
    if (!name.empty()) {
        if (const Status status = InstalledFaces(found, faces); status != Ok) return status;
    }
    if (faces.empty()) {
        if (const auto standIn = StandInFamily(name)) {
            found = std::string(*standIn);
            if (const Status status = InstalledFaces(found, faces); status != Ok) return status;
        }
    }
    if (faces.empty()) return FontFamilyNotFound;
    family.reset(new FontFamily(std::move(found), std::move(faces)));
    return Ok;
}

}  // namespace gdiplus
