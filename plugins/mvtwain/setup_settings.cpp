/*
 * Bridges a device's options and the setup dialog's ScanSetting list. SettingsOf turns the plain,
 * readable, single-valued options into settings that carry their current values. After the dialog,
 * ApplySettings sets on the device only the settings that differ from the snapshot taken before
 * it. KeepChangedSettings records the same differences in the list that is stored and applied
 * again when the source is next opened.
 */
#include "plugins/mvtwain/setup_settings.h"

#include <cmath>
#include <limits>

namespace mvtwain {
namespace {

const char* unitText(OptionUnit unit) {
    switch (unit) {
    case OptionUnit::Dpi: return "dpi";
    case OptionUnit::Mm: return "mm";
    case OptionUnit::Percent: return "%";
    case OptionUnit::Pixel: return "px";
    case OptionUnit::Bit: return "bit";
    case OptionUnit::Microsecond: return "µs";
    default: return "";
    }
}

bool sameSetting(const win::ScanSetting& a, const win::ScanSetting& b) {
    // The kind is taken from a, the entry from before, so two settings of different kinds with the
    // same name compare by a's kind.
    return a.kind == win::ScanSetting::Kind::TextChoice ? a.text == b.text : a.value == b.value;
}

// Whether `setting` is unchanged from its entry in `before` (one without an entry is a change).
bool unchanged(const win::ScanSetting& setting, const std::vector<win::ScanSetting>& before) {
    // The first entry with the same name decides.
    for (const auto& b : before)
        if (b.name == setting.name) return sameSetting(b, setting);
    return false;
}

// Whether `setting` can be given to option `o` at all: a text to a text
// option, a number the option's type can hold to any other. (A kept choice
// may come from a file, or from a device that has changed since.)
bool fitsOption(const OptionInfo& o, const win::ScanSetting& setting) {
    if ((setting.kind == win::ScanSetting::Kind::TextChoice) != (o.type == OptionType::String)) return false;
    if (o.type == OptionType::String) return true;
    // A fixed-point option holds integer parts up to 32767, and an integer option must fit
    // int32_t.
    const double limit = o.type == OptionType::Fixed ? 32767.0 : double(std::numeric_limits<int32_t>::max());
    return std::isfinite(setting.value) && std::abs(setting.value) <= limit;
}

}  // namespace

std::vector<win::ScanSetting> SettingsOf(ScanDevice& device) {
    std::vector<win::ScanSetting> settings;
    for (const auto& o : device.options()) {
        // Only options a simple dialog can show and set back are offered: active, settable,
        // readable, not advanced, holding one value, and named so they can be stored.
        if (!o.active || !o.settable || !o.readable || o.advanced || o.valueCount != 1 || o.name.empty()) continue;
        win::ScanSetting s;
        s.name = o.name;
        s.title = o.title.empty() ? o.name : o.title;
        s.description = o.description;
        s.unit = unitText(o.unit);
        OptionValue value;
        if (device.getOption(o, value) != DeviceStatus::Good) continue;
        switch (o.type) {
        case OptionType::Bool:
            s.kind = win::ScanSetting::Kind::Toggle;
            s.value = !value.numbers.empty() && value.numbers[0] != 0 ? 1 : 0;
            break;
        case OptionType::String:
            // A text option without a list of choices is not offered.
            if (o.constraint != ConstraintKind::StringList) continue;
            s.kind = win::ScanSetting::Kind::TextChoice;
            s.text = value.text;
            s.choices = o.strings;
            break;
        case OptionType::Int:
        case OptionType::Fixed:
            if (value.numbers.empty()) continue;
            s.value = value.numbers[0];
            s.whole = o.type == OptionType::Int;
            if (o.constraint == ConstraintKind::WordList) {
                s.kind = win::ScanSetting::Kind::NumberChoice;
                s.numbers = o.numbers;
            } else if (o.constraint == ConstraintKind::Range) {
                s.kind = win::ScanSetting::Kind::Number;
                s.minimum = o.minimum;
                s.maximum = o.maximum;
                s.step = o.quantum;
            } else {
                // Without a constraint the whole int32_t range is allowed, even for a fixed
                // option.
                s.kind = win::ScanSetting::Kind::Number;
                s.minimum = std::numeric_limits<int32_t>::min();
                s.maximum = std::numeric_limits<int32_t>::max();
            }
            break;
        default: continue;
        }
        settings.push_back(std::move(s));
    }
    return settings;
}

int ApplySettings(ScanDevice& device, const std::vector<win::ScanSetting>& before,
                  const std::vector<win::ScanSetting>& after) {
    int applied = 0;
    for (const auto& setting : after) {
        if (unchanged(setting, before)) continue;
        // Options are listed afresh for every setting, so the activity checked reflects the
        // settings applied before it in the list.
        for (const auto& o : device.options()) {
            if (o.name != setting.name) continue;
            // The first option with the name decides. An inactive or read-only option, or one the
            // setting cannot fill, is skipped without error.
            if (!o.active || !o.settable || !fitsOption(o, setting)) break;
            OptionValue value;
            if (setting.kind == win::ScanSetting::Kind::TextChoice) value.text = setting.text;
            else value.numbers = {setting.value};
            bool inexact = false;
            // An inexact result still counts, so the count is of the settings the device accepted.
            if (device.setOption(o, value, inexact) == DeviceStatus::Good) ++applied;
            break;
        }
    }
    return applied;
}

// Example: kept [a, b] with a changed gives [b, a]. A changed setting replaces its older entry and
// moves to the end, keeping the order in which changes are applied.
void KeepChangedSettings(std::vector<win::ScanSetting>& kept, const std::vector<win::ScanSetting>& before,
                         const std::vector<win::ScanSetting>& after) {
    for (const auto& setting : after) {
        if (unchanged(setting, before)) continue;
        std::erase_if(kept, [&](const win::ScanSetting& k) { return k.name == setting.name; });
        kept.push_back(setting);
    }
}

}  // namespace mvtwain
