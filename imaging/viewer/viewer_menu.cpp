// The context menu of the right button: its items, the members that rename
// or disable them, and what each item does.
#include "imaging/viewer/viewer_control.h"
#include "platform/com/variant.h"
#include "platform/win/text_encoding.h"

namespace scanvelt {
namespace {

// Items are numbered 1 to 38, and kMenuTemplate holds one entry more, an empty entry 0. An item's
// number is therefore its index in Menu_, and the parent numbers point straight at their
// sub-menus.
constexpr int32_t kMenuItemCount = 38;
// These are the quality items under "Viewer Quality" (32). Item 33 is "Automatic", and 34 to 38
// are the five qualities, each at kQualityLow plus its ViewerQuality value of 0 to 4.
constexpr int32_t kQualityAutomatic = 33;
constexpr int32_t kQualityLow = 34;  // then Bilinear, Bicubic, Bilinear HQ, Bicubic HQ

struct MenuTemplate {
    const char* caption;
    int32_t parent;
};

// Index order; the parent is the index of the sub-menu holding the item.
constexpr MenuTemplate kMenuTemplate[kMenuItemCount + 1] = {
    {"", 0},
    {"Pages / Frames", 0}, {"Goto First", 1}, {"Goto Previous", 1}, {"Goto Next", 1}, {"Goto Last", 1},
    {"Play Gif", 0}, {"Stop GIF Animation", 0},
    {"Rotations - Flips", 0}, {"Rotate 90\u00b0", 8}, {"Rotate 180\u00b0", 8}, {"Rotate 270\u00b0", 8},
    {"Flip X", 8}, {"RotateFlip 90\u00b0", 8}, {"RotateFlip 180\u00b0", 8}, {"RotateFlip 270\u00b0 ", 8},
    {"ScrollBars", 0}, {"Copy to Clipboard", 0},
    {"Zoom", 0}, {"Zoom in", 18}, {"Zoom out", 18}, {"Zoom 100%", 18}, {"Zoom to selected area", 18},
    {"Fit image to viewer (keep aspect ratio)", 18}, {"Fit image to viewer (don't keep aspect ratio)", 18},
    {"Fit image to viewer width", 18}, {"Fit image to viewer height", 18},
    {"Left Click", 0}, {"Nothing", 27}, {"Hand Pan Tool", 27}, {"Area Selection Tool", 27}, {"Auto Zoom Tool", 27},
    {"Viewer Quality", 0}, {"Automatic", 32}, {"Quality Low", 32}, {"Quality Bilinear", 32},
    {"Quality Bicubic", 32}, {"Quality Bilinear HQ", 32}, {"Quality Bicubic HQ", 32},
};

// The zoom items and the ZoomMode each stands for.
constexpr std::pair<int32_t, int32_t> kZoomItems[] = {{21, 1}, {23, 2}, {24, 6}, {25, 3}, {26, 5}};
// The mouse-mode items and the MouseMode each stands for.
constexpr std::pair<int32_t, int32_t> kModeItems[] = {{28, 0}, {29, 2}, {30, 1}, {31, 3}};

// Only 1 to 38 name an item. The setters, popUpMenu and MenuChosen turn away the empty entry 0,
// the separator's command 0 and anything past the end.
bool validIndex(int32_t index) { return index >= 1 && index <= kMenuItemCount; }

}  // namespace

void ViewerControl::initMenu() {
    // Menu_ is rebuilt from the template on each call, so a caption set earlier through
    // SetItemMenuCaption gives way to the template's own.
    Menu_.clear();
    for (const MenuTemplate& t : kMenuTemplate) Menu_.push_back(MenuEntry{t.caption, t.parent});
    // The checks must come after the entries exist, because each Update member returns at once
    // while Menu_ is empty.
    UpdateMouseModeMenuChecks();
    UpdateZoomMenuChecks();
    Menu_[16].checked = s_.ScrollBars;
    UpdateQualityMenuChecks();
    updateFrameMenu();  // nothing shown: no page to go to, no GIF to play
}

void ViewerControl::SetItemMenuCaption(int32_t index, const std::string& caption) {
    // The caption is kept as UTF-8 and is turned into UTF-16 only when the menu pops up.
    if (validIndex(index)) Menu_[index].caption = caption;
}

void ViewerControl::SetItemMenuEnabled(int32_t index, bool enabled) {
    if (validIndex(index)) Menu_[index].enabled = enabled;
}

void ViewerControl::UpdateMouseModeMenuChecks() {
    if (Menu_.empty()) return;
    // At most one of items 28 to 31 is checked, and a MouseMode outside 0 to 3 leaves all four
    // unchecked.
    for (auto [item, mode] : kModeItems) Menu_[item].checked = s_.MouseMode == mode;
}

void ViewerControl::UpdateZoomMenuChecks() {
    if (Menu_.empty()) return;
    // Item 21 stands for ZoomMode 1, 23 for 2, 24 for 6, 25 for 3 and 26 for 5. Any other ZoomMode
    // leaves all five unchecked.
    for (auto [item, mode] : kZoomItems) Menu_[item].checked = s_.ZoomMode == mode;
}

// The five qualities can be chosen only while the quality is not automatic.
void ViewerControl::UpdateQualityMenuChecks() {
    if (Menu_.empty()) return;
    Menu_[kQualityAutomatic].checked = s_.ViewerQualityAuto;
    for (int32_t q = 0; q <= 4; ++q) {
        // For example, ViewerQuality 2 checks item 36, "Quality Bicubic". While ViewerQualityAuto
        // is on, all five are disabled, whatever their checks.
        Menu_[kQualityLow + q].checked = s_.ViewerQuality == q;
        Menu_[kQualityLow + q].enabled = !s_.ViewerQualityAuto;
    }
}

void ViewerControl::popUpMenu(int32_t x, int32_t y) {
    if (!site_) return;
    // Zoom and scroll bars change in many places; their checks are brought
    // up to date here.
    UpdateZoomMenuChecks();
    Menu_[16].checked = s_.ScrollBars;
    std::vector<std::u16string> captions;
    std::vector<com::ControlMenuItem> items;
    // positionOf maps an item's number to its place in the flat list handed to the site, and past
    // the separator the two differ by one. Parents come before their children in template order,
    // so a parent's place is already set when a child looks it up.
    std::vector<int32_t> positionOf(Menu_.size(), -1);
    captions.reserve(Menu_.size() + 1);
    // Each entry carries its command, its flags, and either the list position of its parent
    // sub-menu or -1 for the top level. The caption pointer is filled in later.
    auto add = [&](const std::string& caption, int32_t command, int32_t parentIndex, uint32_t flags) {
        captions.push_back(win::Utf8ToUtf16(caption));
        items.push_back({nullptr, command, parentIndex > 0 ? positionOf[parentIndex] : -1, flags});
    };
    for (int32_t i = 1; i <= kMenuItemCount; ++i) {
        // The separator sits inside "Viewer Quality", between "Automatic" and the five qualities.
        // Item 33 takes place 32, the separator takes place 33 and item 34 takes place 34.
        if (i == kQualityAutomatic + 1) add("-", 0, 32, com::kControlMenuSeparator);
        const MenuEntry& e = Menu_[i];
        positionOf[i] = static_cast<int32_t>(items.size());
        add(e.caption, i, e.parent, (e.checked ? com::kControlMenuChecked : 0u) |
                                        (e.enabled ? 0u : com::kControlMenuDisabled));
    }
    // Caption pointers are taken only after the last push_back, since growing captions could move
    // the characters of short strings held inside their objects.
    for (size_t i = 0; i < items.size(); ++i) items[i].caption = captions[i].c_str();
    int32_t chosen = 0;
    // Only an S_OK answer with a number from 1 to 38 acts. A dismissed menu, or the separator's
    // command 0, does nothing.
    if (site_->ShowPopupMenu(items.data(), static_cast<uint32_t>(items.size()), x, y, &chosen) == com::S_OK &&
        validIndex(chosen))
        MenuChosen(chosen);
}

void ViewerControl::MenuChosen(int32_t index) {
    if (!validIndex(index)) return;
    // Every valid number, whether acted on or not, goes on to the ClickMenu event raised below.
    switch (index) {
    case 9: case 10: case 11: case 12: case 13: case 14: case 15:
        // Item 9 gives 1 and item 15 gives 7.
        ApplyRotateFlip(index - 8);  // Rotate90 ... FlipX270 in menu order
        break;
    case 2: DisplayFirstFrame(); break;
    case 3: DisplayPreviousFrame(); break;
    case 4: DisplayNextFrame(); break;
    case 5: DisplayLastFrame(); break;
    case 6: PlayGif(); break;
    case 7: StopGif(); break;
    case 16:
        // The check is flipped first and the setting then follows it, so the item and the scroll
        // bars agree.
        Menu_[16].checked = !Menu_[16].checked;
        setScrollBars(Menu_[16].checked);
        UpdateScrollBarVisibility();
        break;
    case 17:
        // With a selection drawn, only that region is copied; otherwise the whole image is copied.
        if (isRectDrawed()) {
            int32_t left = 0, top = 0, width = 0, height = 0;
            GetRectValues(left, top, width, height);
            CopyRegion2Clipboard(left, top, width, height);
        } else {
            Copy2Clipboard();
        }
        break;
    case 19: ZoomIN(); break;
    case 20: ZoomOUT(); break;
    case 21: case 23: case 24: case 25: case 26:
        // The checks are refreshed first so that choosing the mode already in force does nothing.
        // For example, item 24 under ZoomMode 6 neither sets the mode nor re-checks.
        UpdateZoomMenuChecks();
        if (!Menu_[index].checked) {
            for (auto [item, mode] : kZoomItems)
                if (item == index) SetZoomMode(mode);
            UpdateZoomMenuChecks();
        }
        break;
    case 22: ZoomRect(); break;
    case 28: case 29: case 30: case 31:
        for (auto [item, mode] : kModeItems)
            if (item == index) setMouseMode(mode);
        break;
    case kQualityAutomatic:
        // Automatic is toggled on the settings directly and the view is laid out again, rather
        // than going through setViewerQualityAuto.
        s_.ViewerQualityAuto = !s_.ViewerQualityAuto;
        UpdateLayout(0);
        break;
    case 34: case 35: case 36: case 37: case 38:
        // Picking one of the five qualities turns Automatic off. For example, item 36 sets quality
        // 2.
        setViewerQualityAuto(false);
        setViewerQuality(index - 34);
        break;
    default: break;  // sub-menu titles and the clipboard items, which act through their own members
    }
    // The host gets the number by reference through a local copy, and a value it writes back is
    // not read.
    int32_t item = index;
    std::vector<com::VARIANT> args(1);
    com::VariantInit(&args[0]);
    args[0].vt = com::VT_I4 | com::VT_BYREF;
    args[0].plVal = &item;
    raise_(kEventClickMenu, args);
}

}  // namespace scanvelt
