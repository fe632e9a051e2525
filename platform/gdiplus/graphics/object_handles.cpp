/*
 * Holds one process-wide handle table for each kind of drawing object, pairing a Gp handle type
 * with its object class and its own HandleKind. Each accessor builds its table on its first call;
 * C++ makes that start-up of a function-local static run once even across threads. The table lives
 * on the heap and is never deleted, so no destructor of it runs at exit.
 */
#include "platform/gdiplus/graphics/object_handles.h"

namespace gdiplus {

win::HandleTable<GpGraphics, Graphics>& GraphicsHandles() {
    // Never destroyed (handle_table.h).
    static auto* table = new win::HandleTable<GpGraphics, Graphics>(win::HandleKind::DrawingGraphics);
    // Every call hands back the same table, so a handle added through one call is found through
    // any later one.
    return *table;
}

win::HandleTable<GpFontFamily, FontFamily>& FontFamilyHandles() {
    // Never destroyed (handle_table.h).
    static auto* table = new win::HandleTable<GpFontFamily, FontFamily>(win::HandleKind::DrawingFontFamily);
    return *table;
}

win::HandleTable<GpFont, Font>& FontHandles() {
    // Never destroyed (handle_table.h).
    static auto* table = new win::HandleTable<GpFont, Font>(win::HandleKind::DrawingFont);
    return *table;
}

win::HandleTable<GpStringFormat, StringFormat>& StringFormatHandles() {
    // Never destroyed (handle_table.h).
    static auto* table = new win::HandleTable<GpStringFormat, StringFormat>(win::HandleKind::DrawingStringFormat);
    return *table;
}

win::HandleTable<GpPen, Pen>& PenHandles() {
    // Never destroyed (handle_table.h).
    static auto* table = new win::HandleTable<GpPen, Pen>(win::HandleKind::DrawingPen);
    return *table;
}

win::HandleTable<GpBrush, Brush>& BrushHandles() {
    // Never destroyed (handle_table.h).
    static auto* table = new win::HandleTable<GpBrush, Brush>(win::HandleKind::DrawingBrush);
    return *table;
}

win::HandleTable<GpImageAttributes, ImageAttributes>& ImageAttributesHandles() {
    // Never destroyed (handle_table.h).
    static auto* table =
        new win::HandleTable<GpImageAttributes, ImageAttributes>(win::HandleKind::DrawingImageAttributes);
    // A reference, not a copy: changes go to the one shared table.
    return *table;
}

}  // namespace gdiplus
