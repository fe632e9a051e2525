/*
 * Keeps palettes in a handle table, each one as its own copy of the entries it was created from.
 * GetPaletteEntries reads a slice of that copy, or the entry count when given no room.
 */
#include "platform/win/gdi_palette.h"

#include "platform/win/handle_table.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace win {
namespace {

struct GdiPalette {
    std::vector<PaletteEntry> entries;
};

HandleTable<HPALETTE, GdiPalette>& palettes() {
    // Never destroyed (handle_table.h).
    static auto* table = new HandleTable<HPALETTE, GdiPalette>(HandleKind::Palette);
    return *table;
}

}  // namespace

HPALETTE CreatePalette(std::span<const PaletteEntry> entries) {
    // Empty palettes and ones larger than kMaxPaletteEntries get no handle.
    if (entries.empty() || entries.size() > kMaxPaletteEntries) return HPALETTE{};
    auto palette = std::make_shared<GdiPalette>();
    palette->entries.assign(entries.begin(), entries.end());
    return palettes().add(std::move(palette));
}

uint32_t GetPaletteEntries(HPALETTE handle, uint32_t start, std::span<PaletteEntry> out) {
    auto palette = palettes().find(handle);
    if (!palette) return 0;
    // An empty output asks only for the number of entries.
    if (out.empty()) return static_cast<uint32_t>(palette->entries.size());
    if (start >= palette->entries.size()) return 0;
    // Copies what fits from start on: 16 entries, start 10, room for 8 gives 6.
    size_t count = std::min(out.size(), palette->entries.size() - start);
    std::copy_n(palette->entries.begin() + start, count, out.begin());
    return static_cast<uint32_t>(count);
}

bool DeleteObject(HPALETTE palette) { return palettes().remove(palette) != nullptr; }

}  // namespace win
