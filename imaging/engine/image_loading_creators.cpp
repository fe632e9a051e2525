/*
 * Builds a gdiplus image from one source and registers it under a new ID. The sources are a file,
 * bytes held in memory, a packed DIB, a GDI bitmap handle or an icon handle. Each public creator
 * does its work inside StatusOfRun and ends in RegisterDecoded, which registers only when the
 * status is Ok, so a failed decode adds nothing to the image table. The bitmap route makes a view
 * over the GDI bitmap, may give it the palette passed in, then registers a clone of that view. The
 * icon route builds its 32bppARGB pixels itself from the colour bitmap and the mask.
 */
#include "imaging/engine/image_loading_creators.h"

#include <algorithm>
#include <vector>

#include "imaging/engine/engine_numeric.h"
#include "imaging/engine/image_table.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/codecs/bmp_codec.h"
#include "platform/gdiplus/graphics/gdi_bitmap_view.h"
#include "platform/win/gdi_icon.h"
#include "platform/win/gdi_palette.h"
#include "platform/win/windows_path.h"

namespace scanvelt {

namespace {

// Full alpha in the 32bppARGB layout; OR-ed with a 24-bit RGB value it gives an opaque colour.
constexpr uint32_t kOpaque = 0xFF000000u;

// The one registration point for the creators: a failed status is converted with StatusOf and
// returned before RegisterImage runs, so the image is dropped and newId is not written; two empty
// strings go into the entry.
MorvalenStatus RegisterDecoded(gdiplus::Status status, std::unique_ptr<gdiplus::Image> image, int32_t kind,
                               int32_t& newId) {
    if (status != gdiplus::Ok) return StatusOf(status);
    RegisterImage(newId, std::move(image), "", "", kind);
    return OK;
}

MorvalenStatus FromFile(const std::string& path, bool useIcm, int32_t& newId) {
    return StatusOfRun([&] {
        std::unique_ptr<gdiplus::Image> image;
        // The path goes through ResolveWindowsPath before decoding, so the decoder gets the
        // resolved path, not the string as passed.
        const gdiplus::Status status = gdiplus::Image::FromFile(win::ResolveWindowsPath(path), useIcm, image);
        return RegisterDecoded(status, std::move(image), ImageKindFile, newId);
    });
}

// A copy of a bitmap that owns its pixels.
gdiplus::Status OwnCopy(const gdiplus::Bitmap& source, std::unique_ptr<gdiplus::Image>& copy) {
    // ImageFromHBitmap registers this clone rather than the view it made over the GDI bitmap's
    // pixels.
    return source.Clone(copy);
}

// Reads the whole remaining stream.
bool ReadRest(win::Stream& stream, std::vector<uint8_t>& bytes) {
    // Reads 64 KiB at a time into a stack buffer and appends each chunk, so `bytes` keeps anything
    // it held before the call.
    uint8_t chunk[64 * 1024];
    for (;;) {
        uint32_t read = 0;
        // Any result other than S_OK ends the read as a failure, even a read that delivered bytes;
        // whatever was appended before it stays in `bytes`.
        if (stream.Read(chunk, sizeof chunk, &read) != win::S_OK) return false;
        // Only a successful read of zero bytes counts as the end of the stream.
        if (read == 0) return true;
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
}

// The colours of a GDI palette, opaque, as many as `bits` can address.
gdiplus::ColorPalette PaletteOfGdiPalette(win::HPALETTE palette, uint16_t bits) {
    // The first call, with an empty span, asks only for the entry count. The count is capped at
    // what `bits` can address: with 4 bits a 256-entry palette gives 16 entries.
    std::vector<win::PaletteEntry> entries(std::min<uint32_t>(win::GetPaletteEntries(palette, 0, {}), 1u << bits));
    win::GetPaletteEntries(palette, 0, entries);
    gdiplus::ColorPalette colours;
    colours.Count = static_cast<uint32_t>(entries.size());
    for (uint32_t i = 0; i < colours.Count; ++i) {
        // Builds 0xAARRGGBB: an entry with red 0x12, green 0x34 and blue 0x56 becomes 0xFF123456.
        colours.Entries[i] = kOpaque | uint32_t{entries[i].red} << 16 | uint32_t{entries[i].green} << 8 | entries[i].blue;
    }
    return colours;
}

// Pixel (x, y) of a 1-bit GDI bitmap, y from the top.
bool MaskBit(const win::GdiBitmap& mask, int32_t x, int32_t y) {
    // Bits run from the most significant bit of each byte: x = 10 reads byte 1 of the row, shifted
    // right by 7 - 2 = 5.
    return (mask.row(y)[x / 8] >> (7 - x % 8) & 1) != 0;
}

}  // namespace

MorvalenStatus ImageFromFile(const std::string& path, int32_t& newId) { return FromFile(path, false, newId); }

MorvalenStatus ImageFromFileIcm(const std::string& path, int32_t& newId) { return FromFile(path, true, newId); }

MorvalenStatus ReadStreamBytes(win::Stream& stream, std::vector<uint8_t>& bytes) {
    // A false from ReadRest becomes StreamReadFailure.
    return StatusOfRun([&] { return ReadRest(stream, bytes) ? OK : StreamReadFailure; });
}

MorvalenStatus ImageFromBytes(const std::shared_ptr<std::vector<uint8_t>>& bytes, int32_t& newId, bool useIcm) {
    return StatusOfRun([&] {
        std::unique_ptr<gdiplus::Image> image;
        // The shared byte buffer is handed to the decoder as is, and the result is registered as
        // ImageKindMemory.
        const gdiplus::Status status = gdiplus::Image::FromBytes(bytes, useIcm, image);
        return RegisterDecoded(status, std::move(image), ImageKindMemory, newId);
    });
}

MorvalenStatus ImageFromGdiDib(std::span<const uint8_t> packedDib, int32_t& newId) {
    return StatusOfRun([&] {
        std::unique_ptr<gdiplus::Bitmap> bitmap;
        // DecodePackedDib reads the header, masks, colour table and pixels from the span.
        const gdiplus::Status status = gdiplus::codecs::DecodePackedDib(packedDib, bitmap);
        return RegisterDecoded(status, std::move(bitmap), ImageKindGlobalDib, newId);
    });
}

MorvalenStatus ImageFromHBitmap(win::HBITMAP bitmap, win::HPALETTE palette, int32_t& newId) {
    return StatusOfRun([&] {
        // The handle is looked up among known GDI bitmaps; an unknown handle gives
        // InvalidParameter before anything is decoded.
        const std::shared_ptr<win::GdiBitmap> source = win::FindBitmap(bitmap);
        if (!source) return InvalidParameter;
        std::unique_ptr<gdiplus::Bitmap> view;
        gdiplus::Status status = gdiplus::ViewOfGdiBitmap(*source, view);
        // A bitmap without a colour table of its own takes the palette given with it.
        if (status == gdiplus::Ok && source->colorTable.empty() && palette != win::HPALETTE{} &&
            gdiplus::IsIndexedPixelFormat(view->GetPixelFormat())) {
            // The palette is cut to what the bitmap's bit depth addresses, so an 8-bit bitmap
            // takes at most 256 colours.
            status = view->SetPalette(PaletteOfGdiPalette(palette, source->bitsPerPixel));
        }
        std::unique_ptr<gdiplus::Image> image;
        // Skipped when the view or the palette step failed; RegisterDecoded then returns that
        // failure.
        if (status == gdiplus::Ok) status = OwnCopy(*view, image);
        return RegisterDecoded(status, std::move(image), ImageKindHBitmap, newId);
    });
}

MorvalenStatus ImageFromHIcon(win::HICON icon, int32_t& newId) {
    return StatusOfRun([&] {
        const std::shared_ptr<const win::GdiIcon> source = win::FindIcon(icon);
        // Only a 1-bit mask is read; MaskBit addresses it bit by bit.
        if (!source || source->mask.bitsPerPixel != 1) return InvalidParameter;
        const win::GdiBitmap& mask = source->mask;
        // A monochrome icon's mask holds the AND half above the XOR half.
        const bool monochrome = source->color == nullptr;
        const int32_t width = mask.width;
        // A 32 x 64 monochrome mask gives a 32 x 32 icon; an odd mask height loses its last row to
        // the division.
        const int32_t height = monochrome ? mask.height / 2 : source->color->height;
        // A colour icon's mask must be as wide as the colour bitmap and at least as tall;
        // otherwise MaskBit would read rows the mask does not have.
        if (width < 1 || height < 1 || (!monochrome && (source->color->width != width || mask.height < height))) {
            return InvalidParameter;
        }

        // Zero-filled and row-major, one ARGB value per pixel; a monochrome icon fills it from the
        // mask in the loop below.
        std::vector<uint32_t> colours(static_cast<size_t>(CheckedMultiply(width, height)), 0);
        if (!monochrome) {
            win::GdiBitmap copy = *source->color;
            // A 32-bit colour bitmap may carry alpha of its own.
            std::unique_ptr<gdiplus::Bitmap> over;
            // The last argument makes the view read the alpha of a 32-bit colour bitmap; other
            // depths come in opaque.
            const gdiplus::Status status = gdiplus::ViewOfGdiBitmap(copy, over, copy.bitsPerPixel == 32);
            if (status != gdiplus::Ok) return StatusOf(status);
            const gdiplus::Status read = over->CopyPixels(gdiplus::Rect{0, 0, width, height},
                                                          gdiplus::PixelFormat32bppARGB, width * 4, colours.data());
            if (read != gdiplus::Ok) return StatusOf(read);
        }
        // A 32-bit bitmap whose alpha is zero everywhere is treated as having no alpha, and the
        // mask decides transparency instead.
        const bool ownAlpha = !monochrome && source->color->bitsPerPixel == 32 &&
                              std::any_of(colours.begin(), colours.end(), [](uint32_t c) { return (c >> 24) != 0; });
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t& pixel = colours[static_cast<size_t>(y) * width + x];
                // For a monochrome icon the XOR half, rows height to 2 x height - 1, gives white
                // where set and black where clear.
                if (monochrome) pixel = MaskBit(mask, x, y + height) ? 0xFFFFFFu : 0u;
                const bool transparent = MaskBit(mask, x, y);
                // With alpha of its own, a pixel keeps the ARGB value read from the bitmap and the
                // mask is ignored.
                if (ownAlpha) continue;
                // A set AND bit gives transparent black. For a monochrome icon this includes
                // pixels whose XOR bit is also set, which come out transparent too.
                pixel = transparent ? 0u : kOpaque | (pixel & 0x00FFFFFFu);
            }
        }
        std::unique_ptr<gdiplus::Bitmap> bitmap;
        gdiplus::Status status = gdiplus::Bitmap::Create(width, height, gdiplus::PixelFormat32bppARGB, bitmap);
        if (status == gdiplus::Ok) {
            // The stride is width x 4 bytes, the same layout CopyPixels filled.
            status = bitmap->WritePixels(gdiplus::Rect{0, 0, width, height}, gdiplus::PixelFormat32bppARGB, width * 4,
                                         colours.data());
        }
        return RegisterDecoded(status, std::move(bitmap), ImageKindHIcon, newId);
    });
}

}  // namespace scanvelt
