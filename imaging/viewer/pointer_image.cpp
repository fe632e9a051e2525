/*
 * Turns a loaded image into premultiplied ARGB pixels for a mouse pointer: PointerPixels copies an
 * image that already fits within kMaxPointerSide as it is, and otherwise makes a scaled thumbnail,
 * copies that through CopyPixels and releases it.
 */
#include "imaging/viewer/pointer_image.h"

#include <algorithm>
#include <cmath>

#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_table.h"
#include "platform/gdiplus/bitmap.h"

namespace scanvelt {
namespace {

int32_t CopyPixels(gdiplus::Bitmap& bitmap, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    const auto w = static_cast<int32_t>(bitmap.GetWidth()), h = static_cast<int32_t>(bitmap.GetHeight());
    if (w <= 0 || h <= 0) return GenericError;
    gdiplus::BitmapData data;
    if (bitmap.LockBits(gdiplus::Rect{0, 0, w, h}, gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppPARGB,
                        data) != gdiplus::Ok)
        return GenericError;
    // Copied row by row with Stride, since a locked row may be longer than w pixels.
    pixels.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) +
                                                             static_cast<ptrdiff_t>(y) * data.Stride);
        std::copy(row, row + w, pixels.begin() + static_cast<ptrdiff_t>(y) * w);
    }
    bitmap.UnlockBits(data);
    width = w;
    height = h;
    return OK;
}

}  // namespace

int32_t PointerPixels(int32_t imageId, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    gdiplus::Bitmap* bitmap = NativeBitmapOf(imageId);
    if (!bitmap) return GenericError;
    const double w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (w <= kMaxPointerSide && h <= kMaxPointerSide) return CopyPixels(*bitmap, pixels, width, height);
    // E.g. 1000 x 500: scale = min(0.256, 0.512) = 0.256, giving 256 x 128; the clamp keeps a very
    // thin side at 1 or more, as 10000 x 1 rounds to 0.
    const double scale = std::min(kMaxPointerSide / w, kMaxPointerSide / h);
    const auto side = [&](double length) {
        return std::clamp(static_cast<int32_t>(std::lround(length * scale)), 1, kMaxPointerSide);
    };
    int32_t small = 0;
    if (const int32_t s = CreateImageThumbnail(imageId, side(w), side(h), small); s != OK) return s;
    gdiplus::Bitmap* scaled = NativeBitmapOf(small);
    const int32_t status = scaled ? CopyPixels(*scaled, pixels, width, height) : GenericError;
    // The thumbnail is released whether or not the copy succeeded.
    ReleaseImage(small);
    return status;
}

}  // namespace scanvelt
