// libEMF plays the part of a program that records its drawing as an EMF: it
// takes the GDI calls and writes their records. Its headers declare the GDI
// API as C functions and macros, so they stay inside this file.
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Last: its headers define min and max as macros.
#include <libEMF/emf.h>

namespace gdiplus::codecs::emf_testing {
namespace {

// A metafile on a temporary file: `draw` records into it; its bytes or empty.
template <typename Draw>
std::vector<std::uint8_t> Recorded(std::int32_t width, std::int32_t height, Draw draw) {
    std::FILE* file = std::tmpfile();
    if (!file) return {};
    // The frame in hundredths of a millimetre: one device pixel is 31.25 of them.
    const RECT frame{0, 0, static_cast<LONG>(std::lround(width * 31.25)), static_cast<LONG>(std::lround(height * 31.25))};
    // The frame is in hundredths of a millimetre, so a width of 120 pixels gives 120 × 31.25 =
    // 3750; with no reference device given, libEMF records against its own reference device, the
    // one kFixtureDpi describes.
    HDC dc = CreateEnhMetaFileWithFILEA(0, file, &frame, nullptr);
    if (!dc) {
        std::fclose(file);
        return {};
    }
    // The window and viewport extents are set equal, so one logical unit maps to one device pixel
    // and callers can draw in pixel coordinates.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, width, height, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
    draw(dc);
    // Closing the metafile is what completes the file; the bytes are read only after it.
    DeleteEnhMetaFile(CloseEnhMetaFileWithFILE(dc));
    std::vector<std::uint8_t> bytes;
    // Recording leaves the position at the end of the file, so it goes back to the start before
    // reading.
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    return bytes;
}

// A 4 x 2 bitmap of 24 bits, a colour in each pixel.
struct SmallDib {
    BITMAPINFO info{};
    // Each row of 4 pixels at 3 bytes is 12 bytes, already a multiple of 4, so the 2 rows need no
    // padding.
    unsigned char bits[2 * 12]{};
    SmallDib() {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 4;
        info.bmiHeader.biHeight = 2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // Fills the bytes with 0, 10, …, 230, which all fit in an unsigned char and give each
        // pixel its own colour.
        for (int i = 0; i < 24; ++i) bits[i] = static_cast<unsigned char>(i * 10);
    }
};

}  // namespace

std::vector<std::uint8_t> EmfWithRectangles(std::int32_t width, std::int32_t height,
                                            const std::vector<EmfRectangle>& rectangles) {
    return Recorded(width, height, [&](HDC dc) {
        // The null pen leaves each rectangle filled but with no outline.
        SelectObject(dc, GetStockObject(NULL_PEN));
        for (const EmfRectangle& r : rectangles) {
            HBRUSH brush = CreateSolidBrush(r.color);
            // The previous object is put back before the brush is deleted, so the brush is never
            // deleted while it is selected in the DC.
            HGDIOBJ before = SelectObject(dc, brush);
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
            SelectObject(dc, before);
            DeleteObject(brush);
        }
    });
}

std::vector<std::uint8_t> EmfOfManyRecords() {
    return Recorded(120, 90, [](HDC dc) {
        HPEN pen = CreatePen(PS_DASH, 2, RGB(0, 0, 128));
        SelectObject(dc, pen);
        MoveToEx(dc, 5, 5, nullptr);
        LineTo(dc, 60, 20);
        const POINT curve[4] = {{5, 30}, {20, 10}, {40, 50}, {60, 30}};
        PolyBezier(dc, curve, 4);
        HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
        SelectObject(dc, brush);
        Ellipse(dc, 70, 5, 110, 35);
        const POINT triangle[3] = {{10, 80}, {30, 50}, {50, 80}};
        Polygon(dc, triangle, 3);
        const POINT twoSquares[8] = {{60, 50}, {80, 50}, {80, 70}, {60, 70}, {85, 50}, {100, 50}, {100, 65}, {85, 65}};
        // The counts split the 8 points into two polygons of 4 points each; the counts must add up
        // to the number of points.
        const INT counts[2] = {4, 4};
        PolyPolygon(dc, twoSquares, counts, 2);
        // The figure between BeginPath and EndPath is recorded as a path, then stroked with the
        // dashed pen and filled with the green brush.
        BeginPath(dc);
        MoveToEx(dc, 100, 70, nullptr);
        LineTo(dc, 115, 85);
        LineTo(dc, 100, 85);
        CloseFigure(dc);
        EndPath(dc);
        StrokeAndFillPath(dc);
        SetTextColor(dc, RGB(200, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        HFONT font = CreateFontA(12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Liberation Sans");
        SelectObject(dc, font);
        TextOutA(dc, 10, 40, "Bill 42", 7);
        SmallDib dib;
        // This scales the 4 × 2 source up to 16 × 8 on the device, four times each way;
        // SetDIBitsToDevice below copies it at its own size.
        StretchDIBits(dc, 60, 75, 16, 8, 0, 0, 4, 2, dib.bits, &dib.info, DIB_RGB_COLORS, SRCCOPY);
        SetDIBitsToDevice(dc, 40, 85, 4, 2, 0, 0, 0, 2, dib.bits, &dib.info, DIB_RGB_COLORS);
        // Stock objects are selected back in before the created pen, brush and font are deleted.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(font);
        DeleteObject(brush);
        DeleteObject(pen);
    });
}

std::vector<std::uint8_t> EmfWithGlyphIndexText() {
    return Recorded(120, 40, [](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        SelectObject(dc, brush);
        Rectangle(dc, 0, 0, 60, 40);
        HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Liberation Sans");
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const WCHAR glyphs[4] = {37, 76, 79, 79};
        // With ETO_GLYPH_INDEX, the four values are indices into the font's glyphs, not
        // characters; x 64 places the text just right of the rectangle, which ends at 60.
        ExtTextOutW(dc, 64, 10, ETO_GLYPH_INDEX, nullptr, glyphs, 4, nullptr);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(font);
        DeleteObject(brush);
    });
}

std::vector<std::uint8_t> EmfWithDashedLine() {
    return Recorded(100, 20, [](HDC dc) {
        HPEN pen = CreatePen(PS_DASH, 4, RGB(0, 0, 0));
        SelectObject(dc, pen);
        MoveToEx(dc, 0, 10, nullptr);
        LineTo(dc, 100, 10);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    });
}

std::vector<std::uint8_t> EmfWithText(std::int32_t fontHeight, const char* fontName, const std::string& text,
                                      bool utf16) {
    return Recorded(200, 60, [&](HDC dc) {
        HFONT font = CreateFontA(fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, fontName);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        if (utf16) {
            // Each byte of the text becomes one UTF-16 code unit, with no decoding of multibyte
            // sequences.
            const std::vector<WCHAR> wide(text.begin(), text.end());
            ExtTextOutW(dc, 10, 10, 0, nullptr, wide.data(), static_cast<UINT>(wide.size()), nullptr);
        } else {
            TextOutA(dc, 10, 10, text.data(), static_cast<int>(text.size()));
        }
        DeleteObject(font);
    });
}

std::vector<std::uint8_t> EmfPageOfText(std::int32_t width, std::int32_t height, std::int32_t lines) {
    return Recorded(width, height, [&](HDC dc) {
        HBRUSH band = CreateSolidBrush(RGB(220, 230, 250));
        SelectObject(dc, band);
        SelectObject(dc, GetStockObject(NULL_PEN));
        // The shaded band takes the top twelfth of the page, drawn without an outline.
        Rectangle(dc, 0, 0, width, height / 12);
        // Sizes the font from the page height and the line count: height 1100 with 30 lines gives
        // 1100 / 50 = 22.
        HFONT font = CreateFontA(height / (lines + 20), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                 "Liberation Sans");
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        // Lines start below the top eighth of the page and share the rest evenly: 1100 and 30
        // lines give (1100 − 137) / 30 = 32.
        const std::int32_t step = (height - height / 8) / lines;
        for (std::int32_t line = 0; line < lines; ++line) {
            char text[96];
            const int length = std::snprintf(text, sizeof text, "%3d  Office supplies, item %d  ...........  %d.%02d",
                                             line + 1, line * 7 + 3, 10 + line * 3, (line * 37) % 100);
            TextOutA(dc, width / 12, height / 8 + line * step, text, length);
        }
        DeleteObject(font);
        DeleteObject(band);
    });
}

// Requires a metafile whose last record is a 20-byte EMR_EOF, such as the ones Recorded returns.
std::vector<std::uint8_t> WithRecordBeforeEof(std::vector<std::uint8_t> emf, const std::vector<std::uint8_t>& record) {
    std::uint32_t total = 0, records = 0;
    // Offsets 48 and 52 in the EMR_HEADER record hold the file's total byte count and its record
    // count.
    std::memcpy(&total, emf.data() + 48, 4);
    std::memcpy(&records, emf.data() + 52, 4);
    // The EOF record starts 20 bytes before the end: a 400-byte file gets the new record inserted
    // at 380.
    emf.insert(emf.begin() + (total - 20), record.begin(), record.end());
    total += static_cast<std::uint32_t>(record.size());
    ++records;
    std::memcpy(emf.data() + 48, &total, 4);
    std::memcpy(emf.data() + 52, &records, 4);
    return emf;
}

std::size_t RecordAt(std::span<const std::uint8_t> emf, std::uint32_t type) {
    // Walks the records by their size fields, each record starting with a 4-byte type and a 4-byte
    // size.
    for (std::size_t at = 0; at + 8 <= emf.size();) {
        std::uint32_t found = 0, size = 0;
        std::memcpy(&found, emf.data() + at, 4);
        std::memcpy(&size, emf.data() + at + 4, 4);
        if (found == type) return at;
        // A size below 8 stops the walk, so a zero size cannot loop for ever at one offset.
        if (size < 8) break;
        at += size;
    }
    // A match at offset 0 also returns 0, so finding the header record cannot be told apart from
    // finding nothing.
    return 0;
}

}  // namespace gdiplus::codecs::emf_testing
