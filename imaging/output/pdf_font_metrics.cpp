/*
 * Finds an installed font family by a name compared without spaces or case, and measures one of
 * its faces for a PDF font descriptor. MeasureFont resolves the family through the GDI+ layer,
 * picks the face for the bold and italic style, opens that face's file with FreeType, and converts
 * its metrics and the advance widths of codes FirstChar to 255 into thousandths of an em. A face
 * that has a Microsoft symbol character map is measured through that map; any other is measured
 * through its Unicode map, with codes read as Windows-1252.
 */
#include "imaging/output/pdf_font_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "imaging/engine/thread_state.h"
#include "platform/gdiplus/graphics/font_family.h"
#include "platform/gdiplus/graphics/graphics_types.h"
#include "platform/gdiplus/graphics/windows_font_names.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {
namespace {

// Upper-cases and drops spaces only, so "Times New Roman" and "timesnewroman" both become
// "TIMESNEWROMAN"; other punctuation still counts.
std::string Squeezed(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// One FreeType library handle; if FT_Init_FreeType fails the handle stays null, which MeasureFont
// checks before using it.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
};

struct FaceCloser {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};

// The Unicode character of a Windows-1252 code.
char32_t UnicodeOf(uint8_t code) {
    const std::u16string wide = win::Utf8ToUtf16(win::AnsiToUtf8(std::string(1, static_cast<char>(code))));
    return wide.empty() ? 0 : wide[0];
}

}  // namespace

// Windows family names are tried first and return their own spelling, but only when FromName can
// load them; otherwise any installed family whose squeezed name matches is returned as the system
// lists it. A name made only of spaces matches nothing.
std::optional<std::string> FindInstalledFont(std::string_view name) {
    const std::string wanted = Squeezed(name);
    if (wanted.empty()) return std::nullopt;
    for (std::string_view windowsName : gdiplus::WindowsFamilyNames()) {
        if (Squeezed(windowsName) != wanted) continue;
        std::unique_ptr<gdiplus::FontFamily> family;
        if (gdiplus::FontFamily::FromName(windowsName, family) == gdiplus::Ok) return std::string(windowsName);
    }
    for (const std::string& family : gdiplus::InstalledFamilyNames()) {
        if (Squeezed(family) == wanted) return family;
    }
    return std::nullopt;
}

std::optional<PdfFontMetrics> MeasureFont(const std::string& installedName, bool bold, bool italic) {
    std::unique_ptr<gdiplus::FontFamily> family;
    if (gdiplus::FontFamily::FromName(installedName, family) != gdiplus::Ok) return std::nullopt;
    const int32_t style = (bold ? gdiplus::FontStyleBold : 0) | (italic ? gdiplus::FontStyleItalic : 0);
    const gdiplus::FaceChoice choice = gdiplus::ChooseFace(family->Faces(), style);
    if (choice.face == nullptr) return std::nullopt;

    const FreeTypeLibrary& freeType = ThreadState<FreeTypeLibrary>();
    if (!freeType.library) return std::nullopt;
    FT_Face rawFace = nullptr;
    if (FT_New_Face(freeType.library, choice.face->file.c_str(), choice.face->index, &rawFace) != 0) return std::nullopt;
    std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
    // Font units become thousandths of an em: with 2048 units per em, an advance of 1229 units
    // gives lround(600.1) = 600.
    const double scale = face->units_per_EM > 0 ? 1000.0 / face->units_per_EM : 1.0;
    const auto scaled = [scale](double units) { return static_cast<int32_t>(std::lround(units * scale)); };

    PdfFontMetrics m;
    m.BaseFont = installedName + (bold && italic ? ",BoldItalic" : bold ? ",Bold" : italic ? ",Italic" : "");
    // Spaces are removed after the style suffix is added, so "Times New Roman" in bold becomes
    // "TimesNewRoman,Bold".
    m.BaseFont.erase(std::remove(m.BaseFont.begin(), m.BaseFont.end(), ' '), m.BaseFont.end());
    m.FaceFile = choice.face->file;
    m.FaceIndex = choice.face->index;
    const char* format = FT_Get_Font_Format(face.get());
    m.TrueTypeProgram = format != nullptr && std::string_view(format) == "TrueType";

    bool symbol = false;
    // A single symbol map anywhere among the face's maps makes the whole face symbolic, which also
    // decides the character codes and Flags below.
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) symbol = true;
    }
    if (!symbol) FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE);
    else FT_Select_Charmap(face.get(), FT_ENCODING_MS_SYMBOL);

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
    // FreeType reports OS/2 version 0xFFFF when the font has no real OS/2 table, so such faces
    // fall back to the face's own ascender and descender; the descender is negative, hence the
    // sign change.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        m.Ascent = scaled(os2->usWinAscent);
        m.Descent = scaled(os2->usWinDescent);
        m.AvgWidth = scaled(os2->xAvgCharWidth);
        // FirstChar is never above 32: a font whose first character index has low byte 65 still
        // gets widths from 32 onward.
        m.FirstChar = static_cast<uint8_t>(std::min<unsigned>(os2->usFirstCharIndex & 0xFF, 32));
    } else {
        m.Ascent = scaled(face->ascender);
        m.Descent = scaled(-face->descender);
        m.FirstChar = 32;
    }
    m.LastChar = 255;
    m.MaxWidth = scaled(face->max_advance_width);
    m.CapHeight = m.Ascent;
    m.ItalicAngle = italic ? -11 : 0;
    // 4 and 32 are the PDF font descriptor flags for a symbolic and a nonsymbolic font.
    m.Flags = symbol ? 4 : 32;

    const auto widthOf = [&](uint8_t code) {
        // Symbol fonts map their codes from 0xF000 onward, so code 0x41 is looked up as 0xF041;
        // other codes go from Windows-1252 to Unicode. Code 0 always measures glyph 0, and a glyph
        // that fails to load gets width 0.
        const FT_ULong character = symbol ? 0xF000u + code : static_cast<FT_ULong>(UnicodeOf(code));
        const FT_UInt glyph = code == 0 ? 0 : FT_Get_Char_Index(face.get(), character);
        if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE) != 0) return int32_t{0};
        return scaled(face->glyph->metrics.horiAdvance);
    };
    for (int code = m.FirstChar; code <= m.LastChar; ++code) m.Widths[code] = widthOf(static_cast<uint8_t>(code));
    m.MissingWidth = widthOf(m.FirstChar != 0 ? 0 : 255);
    if (m.AvgWidth == 0) m.AvgWidth = m.Widths['x'];
    return m;
}

}  // namespace scanvelt
