/*
 * Emulates GDI bitmaps and device contexts in process memory, using one handle table for each.
 * Under a single selection mutex, a bitmap's selectedInto holds the handle value of the context it
 * sits in, and the context's selected holds that bitmap. A memory context starts with a 1 x 1
 * monochrome bitmap, SelectObject swaps bitmaps in, and DeleteDC frees the starting bitmap only if
 * no context holds it. A context from GetDC for a host window holds a copy of the window's client
 * pixels, and ReleaseDC writes back only the rectangle that changed. A bitmap selected into a
 * context cannot be deleted.
 */
#include "platform/win/gdi_bitmap.h"

#include "platform/win/handle_table.h"
#include "platform/win/window_surfaces.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

namespace win {
namespace {

// Largest pixel memory one bitmap may hold.
constexpr uint64_t kMaxBitmapBytes = 1ull << 31;

// State of one HDC, changed only under selectionMutex.
struct DeviceContext {
    // Only memory contexts accept SelectObject and DeleteDC; window contexts go through ReleaseDC.
    bool memory = false;
    // ReleaseDC refuses a context unless the window passed matches this one.
    uint32_t window = 0;
    HBITMAP selected{};
    // Kept apart from selected so that DeleteDC can free it even after other bitmaps were swapped
    // in.
    HBITMAP starting{};  // the 1 x 1 bitmap a memory context is born with
    DeviceCaps caps;
    // A host window's context: its bitmap of the client area, and the pixels
    // it started with, so that only what was drawn goes back to the window.
    HBITMAP windowBitmap{};
    std::vector<uint8_t> windowPixelsAtStart;
};

HandleTable<HBITMAP, GdiBitmap>& bitmaps() {
    // Never destroyed (handle_table.h).
    static auto* table = new HandleTable<HBITMAP, GdiBitmap>(HandleKind::Bitmap);
    return *table;
}

HandleTable<HDC, DeviceContext>& contexts() {
    // Never destroyed (handle_table.h).
    static auto* table = new HandleTable<HDC, DeviceContext>(HandleKind::DeviceContext);
    return *table;
}

// Guards which bitmap sits in which context.
std::mutex& selectionMutex() {
    static std::mutex mutex;
    return mutex;
}

bool supportedDepth(uint16_t bits) {
    // Depths a DIB can have; makeBitmap and AddBitmap refuse any other.
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A zero-filled bitmap of that shape; nullopt when the shape is not one a
// bitmap can have or the memory cannot be had.
std::optional<GdiBitmap> makeBitmap(int32_t width, int32_t height, uint16_t bitsPerPixel, bool topDown) {
    if (width <= 0 || height <= 0 || !supportedDepth(bitsPerPixel)) return std::nullopt;
    uint32_t stride = DibStride(width, bitsPerPixel);
    // A stride of 0 means DibStride found the width invalid or too wide for 32 bits.
    if (stride == 0 || static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > kMaxBitmapBytes) return std::nullopt;
    GdiBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    bitmap.topDown = topDown;
    bitmap.stride = stride;
    // Refuses a failed allocation as a shape it cannot make, so callers return a null handle
    // instead of throwing.
    try {
        bitmap.bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace

uint32_t DibStride(int32_t width, uint16_t bitsPerPixel) {
    // Rows are padded to whole 32-bit words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes; width 1 at 1 bit still takes 4 bytes.
    if (width <= 0) return 0;
    uint64_t bits = static_cast<uint64_t>(width) * bitsPerPixel;
    uint64_t stride = (bits + 31) / 32 * 4;
    return stride > UINT32_MAX ? 0 : static_cast<uint32_t>(stride);
}

HBITMAP CreateDIBSection(HDC /*dc*/, const BitmapInfoHeader& header, std::span<const uint32_t> colorTable, void** bits) {
    if (bits) *bits = nullptr;
    // A negative height means a top-down DIB; INT32_MIN is refused because its negation does not
    // fit in int32_t.
    if (header.compression != BI_RGB || header.planes != 1 || header.height == 0 ||
        header.height == INT32_MIN) {
        return HBITMAP{};
    }
    auto bitmap = makeBitmap(header.width, header.height < 0 ? -header.height : header.height, header.bitCount,
                             header.height < 0);
    if (!bitmap) return HBITMAP{};
    // Only depths of 8 bits or fewer carry a colour table: at 8 bits with clrUsed 16 it holds 16
    // entries, and with clrUsed 0 it holds all 256. Entries the caller's table lacks stay 0.
    if (header.bitCount <= 8) {
        uint32_t full = 1u << header.bitCount;
        uint32_t entries = header.clrUsed == 0 ? full : std::min(header.clrUsed, full);
        bitmap->colorTable.assign(entries, 0);
        std::copy_n(colorTable.begin(), std::min<size_t>(entries, colorTable.size()), bitmap->colorTable.begin());
    }
    bitmap->xPelsPerMeter = header.xPelsPerMeter;
    bitmap->yPelsPerMeter = header.yPelsPerMeter;
    auto object = std::make_shared<GdiBitmap>(std::move(*bitmap));
    HBITMAP handle = bitmaps().add(object);
    // The caller's pointer goes into the bitmap's own pixel vector, and it is set only when a
    // handle was given.
    if (bits && handle != HBITMAP{}) *bits = object->bits.data();
    return handle;
}

HBITMAP CreateCompatibleBitmap(HDC /*dc*/, int32_t width, int32_t height) {
    // A compatible bitmap always has the screen depth and runs top-down, whatever the context.
    auto bitmap = makeBitmap(width, height, kScreenBitsPerPixel, true);
    if (!bitmap) return HBITMAP{};
    return bitmaps().add(std::make_shared<GdiBitmap>(std::move(*bitmap)));
}

int32_t SetDIBits(HDC /*dc*/, HBITMAP handle, uint32_t startScan, uint32_t lines, const void* dibBits,
                  const BitmapInfoHeader& header) {
    auto bitmap = bitmaps().find(handle);
    // The source must match the bitmap's width and depth, so each source row fits a bitmap row
    // byte for byte.
    if (!bitmap || !dibBits || header.compression != BI_RGB || header.width != bitmap->width ||
        header.bitCount != bitmap->bitsPerPixel || header.height == 0 || header.height == INT32_MIN) {
        return 0;
    }
    bool sourceTopDown = header.height < 0;
    int64_t sourceHeight = sourceTopDown ? -static_cast<int64_t>(header.height) : header.height;
    if (startScan >= sourceHeight) return 0;
    // Lines are clamped to those the source has past startScan, then to the bitmap's height.
    uint32_t count = static_cast<uint32_t>(std::min<int64_t>(lines, sourceHeight - startScan));
    count = static_cast<uint32_t>(std::min<int64_t>(count, bitmap->height));
    uint32_t sourceStride = DibStride(header.width, header.bitCount);
    uint32_t rowBytes = std::min(sourceStride, bitmap->stride);
    const auto* source = static_cast<const uint8_t*>(dibBits);
    int32_t copied = 0;
    for (uint32_t k = 0; k < count; ++k) {
        int64_t scan = static_cast<int64_t>(startScan) + k;
        // Scan lines count from the top of a top-down DIB and from the bottom of a bottom-up one.
        int64_t y = sourceTopDown ? scan : sourceHeight - 1 - scan;
        if (y < 0 || y >= bitmap->height) continue;
        std::memcpy(bitmap->row(static_cast<int32_t>(y)), source + static_cast<size_t>(k) * sourceStride, rowBytes);
        ++copied;
    }
    // Counts only the rows actually copied, so 0 means nothing changed.
    return copied;
}

std::shared_ptr<GdiBitmap> FindBitmap(HBITMAP bitmap) { return bitmaps().find(bitmap); }

HBITMAP AddBitmap(GdiBitmap bitmap) {
    // Refuses pixels shorter than stride times height, which later row access would overrun.
    if (bitmap.width <= 0 || bitmap.height <= 0 || !supportedDepth(bitmap.bitsPerPixel) ||
        bitmap.stride < DibStride(bitmap.width, bitmap.bitsPerPixel) ||
        bitmap.bits.size() < static_cast<size_t>(bitmap.stride) * static_cast<size_t>(bitmap.height)) {
        return HBITMAP{};
    }
    // A newly registered bitmap sits in no context, whatever the copy it came from held.
    bitmap.selectedInto = 0;
    return bitmaps().add(std::make_shared<GdiBitmap>(std::move(bitmap)));
}

size_t LiveBitmapCount() { return bitmaps().size(); }

bool DeleteObject(HBITMAP handle) {
    // Holding the selection lock keeps a SelectObject from putting the bitmap into a context
    // between the check and the removal.
    std::lock_guard lock(selectionMutex());
    auto bitmap = bitmaps().find(handle);
    if (!bitmap || bitmap->selectedInto != 0) return false;
    return bitmaps().remove(handle) != nullptr;
}

namespace {

// The context of a host window holds a bitmap of the window's client area,
// filled with what the window shows (black when the host cannot tell). A
// window without a size gets a context without a bitmap, as any other window.
void giveWindowItsPixels(DeviceContext& context, uint32_t window) {
    WindowSize size;
    if (!HostWindowSize(window, size)) return;
    auto bitmap = makeBitmap(size.width, size.height, kScreenBitsPerPixel, true);
    if (!bitmap) return;
    ReadHostWindow(window, WindowPixels{bitmap->bits.data(), bitmap->bits.size(), bitmap->width, bitmap->height,
                                        bitmap->stride});
    // A window's pixels carry no alpha; their fourth byte starts at 0 here,
    // and whatever draws sets it, so every pixel drawn tells from those left
    // alone, even one drawn in the colour that was there.
    for (int32_t y = 0; y < bitmap->height; ++y) {
        uint8_t* row = bitmap->row(y);
        // Offset x * 4 assumes 32-bit pixels, which the screen-depth bitmap made above has.
        for (int32_t x = 0; x < bitmap->width; ++x) row[x * 4 + 3] = 0;
    }
    // Without a start copy nothing could be compared later, so the context is left without a
    // window bitmap.
    try {
        context.windowPixelsAtStart = bitmap->bits;
    } catch (const std::bad_alloc&) {
        return;
    }
    context.windowBitmap = bitmaps().add(std::make_shared<GdiBitmap>(std::move(*bitmap)));
    context.selected = context.windowBitmap;
}

// The smallest rectangle holding every pixel that differs from the start;
// nothing when none does.
std::optional<PixelRect> drawnPart(const GdiBitmap& bitmap, const std::vector<uint8_t>& start) {
    // Only the width * 4 pixel bytes of each row are compared, so stride padding never counts as
    // drawn.
    if (start.size() != bitmap.bits.size()) return std::nullopt;
    int32_t left = bitmap.width, right = -1, top = -1, bottom = -1;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        const size_t offset = static_cast<size_t>(y) * bitmap.stride;
        const uint8_t* now = bitmap.bits.data() + offset;
        const uint8_t* before = start.data() + offset;
        // Equal rows are skipped whole; only a changed row is scanned pixel by pixel.
        if (std::memcmp(now, before, static_cast<size_t>(bitmap.width) * 4) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        for (int32_t x = 0; x < bitmap.width; ++x) {
            if (std::memcmp(now + x * 4, before + x * 4, 4) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (top < 0) return std::nullopt;
    // Changes at (2, 1) and (5, 3) give left 2, top 1, width 4, height 3.
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

HDC GetDC(uint32_t window) {
    auto context = std::make_shared<DeviceContext>();
    context->window = window;
    // Any other window gets a context with no bitmap, and the find below then finds nothing.
    if (IsHostWindow(window)) giveWindowItsPixels(*context, window);
    std::lock_guard lock(selectionMutex());
    const HDC dc = contexts().add(context);
    if (auto bitmap = bitmaps().find(context->windowBitmap)) {
        // With no context handle, the window bitmap would belong to nothing, so it is taken out
        // again.
        if (dc == HDC{}) {
            bitmaps().remove(context->windowBitmap);
        } else {
            // Set only once the context has a handle, under the same lock that added it.
            bitmap->selectedInto = handleValue(dc);
        }
    }
    return dc;
}

int ReleaseDC(uint32_t window, HDC dc) {
    std::shared_ptr<DeviceContext> context;
    std::shared_ptr<GdiBitmap> bitmap;
    {
        std::lock_guard lock(selectionMutex());
        context = contexts().find(dc);
        // Memory contexts are refused here; they end through DeleteDC.
        if (!context || context->memory || context->window != window) return 0;
        contexts().remove(dc);
        bitmap = bitmaps().remove(context->windowBitmap);
    }
    // What was drawn reaches the window after the context is gone, as the
    // host may repaint at once.
    if (bitmap) {
        if (const auto part = drawnPart(*bitmap, context->windowPixelsAtStart)) {
            WriteHostWindow(window,
                            ConstWindowPixels{bitmap->bits.data(), bitmap->bits.size(), bitmap->width,
                                              bitmap->height, bitmap->stride},
                            *part);
        }
    }
    return 1;
}

HDC CreateCompatibleDC(HDC /*dc*/) {
    // A memory context is born with a 1 x 1 monochrome bitmap whose two colours are black and
    // white.
    auto starting = makeBitmap(1, 1, 1, true);
    if (!starting) return HDC{};
    starting->colorTable = {0x00000000, 0x00FFFFFF};
    auto startingObject = std::make_shared<GdiBitmap>(std::move(*starting));
    HBITMAP startingHandle = bitmaps().add(startingObject);
    if (startingHandle == HBITMAP{}) return HDC{};
    auto context = std::make_shared<DeviceContext>();
    context->memory = true;
    context->selected = startingHandle;
    context->starting = startingHandle;
    std::lock_guard lock(selectionMutex());
    HDC dc = contexts().add(context);
    // If the context cannot be registered, its starting bitmap is freed so it does not linger
    // unowned.
    if (dc == HDC{}) {
        bitmaps().remove(startingHandle);
        return HDC{};
    }
    startingObject->selectedInto = handleValue(dc);
    return dc;
}

bool DeleteDC(HDC dc) {
    std::lock_guard lock(selectionMutex());
    auto context = contexts().find(dc);
    if (!context || !context->memory) return false;
    // Clearing the selection lets the bitmap that was in the context be deleted afterwards.
    if (auto selected = bitmaps().find(context->selected)) selected->selectedInto = 0;
    // The starting bitmap is freed only when it is in no context now; one a caller selected into
    // another context stays.
    if (auto starting = bitmaps().find(context->starting); starting && starting->selectedInto == 0) {
        bitmaps().remove(context->starting);
    }
    contexts().remove(dc);
    return true;
}

HBITMAP SelectObject(HDC dc, HBITMAP handle) {
    std::lock_guard lock(selectionMutex());
    auto context = contexts().find(dc);
    auto bitmap = bitmaps().find(handle);
    if (!context || !context->memory || !bitmap) return HBITMAP{};
    // Refuses a bitmap held by another context; reselecting into the same context clears and sets
    // the same mark.
    if (bitmap->selectedInto != 0 && bitmap->selectedInto != handleValue(dc)) return HBITMAP{};
    HBITMAP previous = context->selected;
    if (auto old = bitmaps().find(previous)) old->selectedInto = 0;
    bitmap->selectedInto = handleValue(dc);
    context->selected = handle;
    // Returns the bitmap that was in the context, so the caller can select it back before
    // DeleteDC.
    return previous;
}

HBITMAP SelectedBitmap(HDC dc) {
    std::lock_guard lock(selectionMutex());
    auto context = contexts().find(dc);
    return context ? context->selected : HBITMAP{};
}

bool SetDeviceCaps(HDC dc, const DeviceCaps& caps) {
    std::lock_guard lock(selectionMutex());
    auto context = contexts().find(dc);
    if (!context) return false;
    context->caps = caps;
    return true;
}

int32_t GetDeviceCaps(HDC dc, int32_t index) {
    std::lock_guard lock(selectionMutex());
    auto context = contexts().find(dc);
    if (!context) return 0;
    const DeviceCaps& caps = context->caps;
    const auto selected = bitmaps().find(context->selected);
    // Without physical sizes set, the size comes from the selected bitmap, and 0 when there is
    // none.
    const int32_t width = caps.physicalWidth > 0 ? caps.physicalWidth : (selected ? selected->width : 0);
    const int32_t height = caps.physicalHeight > 0 ? caps.physicalHeight : (selected ? selected->height : 0);
    switch (index) {
    case LOGPIXELSX: return caps.dpiX;
    case LOGPIXELSY: return caps.dpiY;
    case PHYSICALWIDTH: return width;
    case PHYSICALHEIGHT: return height;
    case PHYSICALOFFSETX: return caps.offsetX;
    case PHYSICALOFFSETY: return caps.offsetY;
    // Printable size falls back to the physical size, which itself may come from the bitmap.
    case HORZRES: return caps.printableWidth > 0 ? caps.printableWidth : width;
    case VERTRES: return caps.printableHeight > 0 ? caps.printableHeight : height;
    // Any index this code does not handle reads as 0.
    default: return 0;
    }
}

}  // namespace win
