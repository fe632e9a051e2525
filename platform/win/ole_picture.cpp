/*
 * Emulates OLE picture objects that wrap a bitmap, icon or metafile handle along with its size in
 * HIMETRIC units. Pictures live in a handle table, and their reference counts change under one
 * mutex. The last PictureRelease removes the picture, and when it owns its handle, that release
 * also deletes the underlying bitmap or icon; metafile handles are never deleted here.
 */
#include "platform/win/ole_picture.h"

#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_icon.h"
#include "platform/win/handle_table.h"

#include <cmath>
#include <mutex>

namespace win {
namespace {

struct Picture {
    PictureInfo info;
    // When true, the last release deletes the wrapped bitmap or icon.
    bool own = false;
    // Starts at 1 for the creator's reference.
    uint32_t references = 1;
};

HandleTable<HPICTURE, Picture>& pictures() {
    // Never destroyed (handle_table.h).
    static auto* table = new HandleTable<HPICTURE, Picture>(HandleKind::Picture);
    return *table;
}

std::mutex& referenceMutex() {
    static std::mutex mutex;
    return mutex;
}

int32_t pixelsToHimetric(int32_t pixels) {
    // HIMETRIC is hundredths of a millimetre, so one inch's worth of pixels (kScreenDpi of them)
    // gives 2540.
    return static_cast<int32_t>(std::lround(static_cast<double>(pixels) * 2540.0 / kScreenDpi));
}

}  // namespace

HRESULT OleCreatePictureIndirect(const PictureDescription& description, bool own, HPICTURE& picture) {
    // Cleared first, so every failure leaves the caller with a null handle.
    picture = HPICTURE{};
    PictureInfo info;
    info.type = description.type;
    info.handle = description.handle;
    switch (description.type) {
        // A picture of no type is accepted with zero size.
        case PictureType::None:
            break;
        case PictureType::Bitmap: {
            auto bitmap = FindBitmap(HBITMAP{description.handle});
            if (!bitmap) return E_INVALIDARG;
            info.palette = description.palette;
            info.width = pixelsToHimetric(bitmap->width);
            info.height = pixelsToHimetric(bitmap->height);
            break;
        }
        case PictureType::Icon: {
            auto icon = FindIcon(HICON{description.handle});
            if (!icon) return E_INVALIDARG;
            // A monochrome icon's mask holds the AND and XOR halves one above the other.
            int32_t height = icon->color ? icon->color->height : icon->mask.height / 2;
            info.width = pixelsToHimetric(icon->mask.width);
            info.height = pixelsToHimetric(height);
            break;
        }
        case PictureType::Metafile:
        case PictureType::EnhancedMetafile:
            if (description.handle == 0) return E_INVALIDARG;
            // A metafile's size is taken as given, already in HIMETRIC.
            info.width = description.metafileWidth;
            info.height = description.metafileHeight;
            break;
        default:
            return E_INVALIDARG;
    }
    auto object = std::make_shared<Picture>();
    object->info = info;
    object->own = own;
    picture = pictures().add(std::move(object));
    // The table running out of handles is reported as out of memory.
    return picture == HPICTURE{} ? E_OUTOFMEMORY : S_OK;
}

bool GetPictureInfo(HPICTURE handle, PictureInfo& info) {
    auto picture = pictures().find(handle);
    if (!picture) return false;
    info = picture->info;
    return true;
}

uint32_t PictureAddRef(HPICTURE handle) {
    auto picture = pictures().find(handle);
    if (!picture) return 0;
    std::lock_guard lock(referenceMutex());
    // Returns the count after the increment.
    return ++picture->references;
}

uint32_t PictureRelease(HPICTURE handle) {
    auto picture = pictures().find(handle);
    if (!picture) return 0;
    {
        std::lock_guard lock(referenceMutex());
        // The count falls under the lock; removal happens after it, so only the caller that
        // reached zero takes the picture out.
        if (--picture->references > 0) return picture->references;
    }
    pictures().remove(handle);
    if (picture->own) {
        // The handle may already be gone (a host deleted it through the
        // picture's handle); a stale handle is simply refused then.
        if (picture->info.type == PictureType::Bitmap) DeleteObject(HBITMAP{picture->info.handle});
        if (picture->info.type == PictureType::Icon) DestroyIcon(HICON{picture->info.handle});
    }
    return 0;
}

size_t LivePictureCount() { return pictures().size(); }

}  // namespace win
