/*
 * Adapts libsane to the engine's DeviceProvider and ScanDevice interfaces. SaneProvider starts and
 * ends a SANE session, lists devices as SourceEntry values and opens them as SaneDevice objects.
 * Each SaneDevice owns one SANE handle and translates options, values, frame parameters and reads.
 * Helpers turn SANE statuses, types, units and option descriptors into the engine's own enums and
 * OptionInfo records, so SANE types stay inside this file. A process-wide flag is set by an exit
 * handler that is registered after each device listing or open, and once set it turns later
 * sane_close and sane_exit calls into no-ops.
 */
#include "plugins/mvtwain/sane_devices.h"

#include <sane/sane.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace mvtwain {
namespace {

// Set once the process runs its exit handlers, from where SANE is never
// called again: the handlers destroy the static objects of SANE's backends
// (genesys, among those every Debian ships), whose exit crashes without them.
// A host that releases its last control from an exit handler (a static
// object's destructor) would otherwise close SANE then.
std::atomic<bool> processExiting{false};

// Runs as an exit handler. From then on the SaneDevice destructor and SaneProvider::shutdown skip
// their SANE calls.
void markProcessExiting() { processExiting = true; }

// Registers the mark after SANE loaded its backends (device listing, open),
// once per SANE session: exit handlers run in reverse order of registration,
// so it runs before the static objects of every backend loaded so far are
// destroyed.
void watchForExit(bool& watched) {
    // The flag belongs to one session: initialise clears it, so a new session registers again once
    // its backends are loaded. A failed std::atexit (non-zero) leaves it false, so the next
    // listing or open tries again.
    if (watched) return;
    watched = std::atexit(markProcessExiting) == 0;
}

DeviceStatus statusOf(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_GOOD: return DeviceStatus::Good;
    case SANE_STATUS_UNSUPPORTED: return DeviceStatus::Unsupported;
    case SANE_STATUS_CANCELLED: return DeviceStatus::Cancelled;
    case SANE_STATUS_DEVICE_BUSY: return DeviceStatus::Busy;
    case SANE_STATUS_INVAL: return DeviceStatus::Invalid;
    case SANE_STATUS_EOF: return DeviceStatus::Eof;
    case SANE_STATUS_JAMMED: return DeviceStatus::Jammed;
    case SANE_STATUS_NO_DOCS: return DeviceStatus::NoDocs;
    case SANE_STATUS_COVER_OPEN: return DeviceStatus::CoverOpen;
    case SANE_STATUS_IO_ERROR: return DeviceStatus::IoError;
    case SANE_STATUS_NO_MEM: return DeviceStatus::NoMemory;
    case SANE_STATUS_ACCESS_DENIED: return DeviceStatus::AccessDenied;
    }
    // Any status not listed above, such as one added by a newer SANE, is reported as an I/O error.
    return DeviceStatus::IoError;
}

OptionType typeOf(SANE_Value_Type type) {
    switch (type) {
    case SANE_TYPE_BOOL: return OptionType::Bool;
    case SANE_TYPE_INT: return OptionType::Int;
    case SANE_TYPE_FIXED: return OptionType::Fixed;
    case SANE_TYPE_STRING: return OptionType::String;
    case SANE_TYPE_BUTTON: return OptionType::Button;
    case SANE_TYPE_GROUP: return OptionType::Group;
    }
    // An unknown type is treated as a group, a heading that carries no value.
    return OptionType::Group;
}

OptionUnit unitOf(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_NONE: return OptionUnit::None;
    case SANE_UNIT_PIXEL: return OptionUnit::Pixel;
    case SANE_UNIT_BIT: return OptionUnit::Bit;
    case SANE_UNIT_MM: return OptionUnit::Mm;
    case SANE_UNIT_DPI: return OptionUnit::Dpi;
    case SANE_UNIT_PERCENT: return OptionUnit::Percent;
    case SANE_UNIT_MICROSECOND: return OptionUnit::Microsecond;
    }
    return OptionUnit::None;
}

// SANE_Fixed words carry 16 fractional bits, so they are unfixed to a double. Every other type's
// word is taken as a plain integer.
double numberOf(SANE_Word word, OptionType type) {
    return type == OptionType::Fixed ? SANE_UNFIX(word) : static_cast<double>(word);
}

SANE_Word wordOf(double value, OptionType type) {
    if (type == OptionType::Fixed) return SANE_FIX(value);
    // Non-fixed values round half away from zero: 2.5 becomes 3.0 and is cast to 3, and -2.5
    // becomes -3.0 and is cast to -3.
    return static_cast<SANE_Word>(value < 0 ? value - 0.5 : value + 0.5);
}

// Copies a descriptor into an OptionInfo and replaces null texts with empty strings. A constraint
// kind whose pointer is null leaves the info's constraint fields untouched.
OptionInfo infoOf(int index, const SANE_Option_Descriptor& d) {
    OptionInfo info;
    info.index = index;
    info.name = d.name ? d.name : "";
    info.title = d.title ? d.title : "";
    info.description = d.desc ? d.desc : "";
    info.type = typeOf(d.type);
    info.unit = unitOf(d.unit);
    // Numeric and boolean options may be arrays. Size is in bytes, so a 12-byte int option holds 3
    // values, and a size under one word still counts as 1. Strings and buttons count as one value.
    info.valueCount =
        (d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED || d.type == SANE_TYPE_BOOL)
            ? std::max<int>(1, d.size / static_cast<int>(sizeof(SANE_Word)))
            : 1;
    info.active = SANE_OPTION_IS_ACTIVE(d.cap);
    info.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    // Readability comes from the SANE_CAP_SOFT_DETECT bit, which marks a value that software can
    // read.
    info.readable = (d.cap & SANE_CAP_SOFT_DETECT) != 0;
    info.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
    info.automatic = (d.cap & SANE_CAP_AUTOMATIC) != 0;
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        if (d.constraint.range) {
            info.constraint = ConstraintKind::Range;
            info.minimum = numberOf(d.constraint.range->min, info.type);
            info.maximum = numberOf(d.constraint.range->max, info.type);
            info.quantum = numberOf(d.constraint.range->quant, info.type);
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d.constraint.word_list) {
            info.constraint = ConstraintKind::WordList;
            // A SANE word list holds its own length in element 0, followed by that many values.
            const SANE_Word count = d.constraint.word_list[0];
            for (SANE_Word i = 1; i <= count; ++i) info.numbers.push_back(numberOf(d.constraint.word_list[i], info.type));
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d.constraint.string_list) {
            info.constraint = ConstraintKind::StringList;
            // The string list ends at a null pointer.
            for (auto* s = d.constraint.string_list; *s; ++s) info.strings.emplace_back(*s);
        }
        break;
    default: break;
    }
    return info;
}

// Owns one open SANE handle for its whole lifetime. The destructor closes it unless the process is
// already exiting.
class SaneDevice final : public ScanDevice {
public:
    explicit SaneDevice(SANE_Handle handle) : handle_(handle) {}
    ~SaneDevice() override {
        if (!processExiting) sane_close(handle_);
    }

    std::vector<OptionInfo> options() override {
        std::vector<OptionInfo> list;
        // Option 0 of a SANE device is the option count, so listing starts at 1. It stops at the
        // first index for which SANE has no descriptor.
        for (int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
            if (!d) break;
            list.push_back(infoOf(i, *d));
        }
        return list;
    }

    DeviceStatus getOption(const OptionInfo& option, OptionValue& value) override {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option.index);
        if (!d) return DeviceStatus::Invalid;
        // The buffer rounds the byte size down to whole words and adds two. A string whose size is
        // not a multiple of the word still fits whole (size 5 gives 3 words, 12 bytes), and a zero
        // size still gets room.
        std::vector<SANE_Word> buffer(static_cast<size_t>(std::max<SANE_Int>(d->size, 1)) / sizeof(SANE_Word) + 2, 0);
        SANE_Status status = sane_control_option(handle_, option.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
        if (status != SANE_STATUS_GOOD) return statusOf(status);
        value = {};
        if (option.type == OptionType::String) {
            const char* text = reinterpret_cast<const char*>(buffer.data());
            // The text ends at its first nul but is never read past the descriptor's size, so an
            // unterminated value stays bounded.
            value.text.assign(text, strnlen(text, static_cast<size_t>(std::max<SANE_Int>(d->size, 0))));
        } else {
            for (int i = 0; i < option.valueCount; ++i) value.numbers.push_back(numberOf(buffer[i], option.type));
        }
        return DeviceStatus::Good;
    }

    DeviceStatus setOption(const OptionInfo& option, const OptionValue& value, bool& inexact) override {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option.index);
        if (!d) return DeviceStatus::Invalid;
        SANE_Int info = 0;
        SANE_Status status;
        if (option.type == OptionType::String) {
            // The text is copied into a buffer of the option's declared size, and the final byte
            // stays nul. A longer text is cut to size minus one bytes.
            std::vector<char> text(static_cast<size_t>(std::max<SANE_Int>(d->size, 1)), '\0');
            std::strncpy(text.data(), value.text.c_str(), text.size() - 1);
            status = sane_control_option(handle_, option.index, SANE_ACTION_SET_VALUE, text.data(), &info);
        } else {
            // Every element of an array takes the first number unless more are given.
            std::vector<SANE_Word> words(static_cast<size_t>(option.valueCount), 0);
            for (size_t i = 0; i < words.size(); ++i) {
                // Example for a three-element option: numbers {5} give 5, 5, 5; {1, 2} give 1, 2,
                // 2; no numbers give zeros. A boolean becomes SANE_TRUE for any non-zero number.
                double number = value.numbers.empty() ? 0 : value.numbers[std::min(i, value.numbers.size() - 1)];
                words[i] = option.type == OptionType::Bool ? (number != 0 ? SANE_TRUE : SANE_FALSE) : wordOf(number, option.type);
            }
            status = sane_control_option(handle_, option.index, SANE_ACTION_SET_VALUE, words.data(), &info);
        }
        // SANE sets the inexact bit when it stored a value other than the one asked for. info
        // stays 0 if SANE leaves it alone.
        inexact = (info & SANE_INFO_INEXACT) != 0;
        return statusOf(status);
    }

    DeviceStatus setAutomatic(const OptionInfo& option) override {
        return statusOf(sane_control_option(handle_, option.index, SANE_ACTION_SET_AUTO, nullptr, nullptr));
    }

    DeviceStatus start() override { return statusOf(sane_start(handle_)); }

    DeviceStatus parameters(FrameParameters& p) override {
        SANE_Parameters s{};
        SANE_Status status = sane_get_parameters(handle_, &s);
        if (status != SANE_STATUS_GOOD) return statusOf(status);
        switch (s.format) {
        case SANE_FRAME_GRAY: p.format = FrameParameters::Format::Gray; break;
        case SANE_FRAME_RGB: p.format = FrameParameters::Format::Rgb; break;
        case SANE_FRAME_RED: p.format = FrameParameters::Format::Red; break;
        case SANE_FRAME_GREEN: p.format = FrameParameters::Format::Green; break;
        case SANE_FRAME_BLUE: p.format = FrameParameters::Format::Blue; break;
        // Frame formats other than gray and the colour forms are reported as unsupported, and p is
        // left untouched.
        default: return DeviceStatus::Unsupported;
        }
        p.lastFrame = s.last_frame != SANE_FALSE;
        p.bytesPerLine = s.bytes_per_line;
        p.pixelsPerLine = s.pixels_per_line;
        p.lines = s.lines;
        p.depth = s.depth;
        return DeviceStatus::Good;
    }

    DeviceStatus read(uint8_t* buffer, int capacity, int& length) override {
        SANE_Int got = 0;
        SANE_Status status = sane_read(handle_, buffer, capacity, &got);
        // The byte count is passed on even when the status is not good.
        length = got;
        return statusOf(status);
    }

    void cancel() override { sane_cancel(handle_); }

private:
    SANE_Handle handle_;
};

class SaneProvider final : public DeviceProvider {
public:
    bool initialise() override {
        // Calling it again within a session changes nothing. A new session clears the exit
        // registration, so the first listing or open after it registers the mark again.
        if (initialised_) return true;
        SANE_Int version = 0;
        initialised_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        exitWatched_ = false;
        return initialised_;
    }

    // Left open once the process exits (see processExiting): the system
    // frees what SANE holds.
    void shutdown() override {
        if (initialised_ && !processExiting) sane_exit();
        // initialised_ is cleared either way, so a later initialise starts a fresh session.
        initialised_ = false;
    }

    std::vector<SourceEntry> sources() override {
        std::vector<SourceEntry> list;
        if (!initialised_) return list;
        const SANE_Device** devices = nullptr;
        const SANE_Status listed = sane_get_devices(&devices, SANE_FALSE);
        // The mark is registered whether or not the listing succeeded, since the call may already
        // have loaded backends.
        watchForExit(exitWatched_);
        if (listed != SANE_STATUS_GOOD || !devices) return list;
        for (auto** d = devices; *d; ++d) {
            SourceEntry entry;
            entry.device = (*d)->name ? (*d)->name : "";
            std::string maker = (*d)->vendor ? (*d)->vendor : "";
            std::string model = (*d)->model ? (*d)->model : "";
            // Label example: device "d" with vendor "V" and model "M" gives "d (V M)"; a vendor
            // alone gives "d (V)"; neither gives "d". Devices with no name are dropped.
            std::string description = maker.empty() ? model : model.empty() ? maker : maker + " " + model;
            entry.label = description.empty() ? entry.device : entry.device + " (" + description + ")";
            if (!entry.device.empty()) list.push_back(std::move(entry));
        }
        return list;
    }

    std::unique_ptr<ScanDevice> open(const std::string& device, DeviceStatus& status) override {
        SANE_Handle handle = nullptr;
        status = statusOf(sane_open(device.c_str(), &handle));
        // sane_open can load backends as well, so the exit mark is registered after it whether or
        // not the device opened.
        watchForExit(exitWatched_);
        if (status != DeviceStatus::Good || !handle) {
            // A good status without a handle is reported as invalid, so the caller never sees
            // success without a device.
            if (status == DeviceStatus::Good) status = DeviceStatus::Invalid;
            return nullptr;
        }
        return std::make_unique<SaneDevice>(handle);
    }

private:
    bool initialised_ = false;
    bool exitWatched_ = false;
};

}  // namespace

std::unique_ptr<DeviceProvider> MakeSaneProvider() { return std::make_unique<SaneProvider>(); }

}  // namespace mvtwain
