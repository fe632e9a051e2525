#include "platform/gdiplus/codecs/jpeg_restart_bands.h"

#include <algorithm>
#include <cstddef>


namespace gdiplus::codecs {
namespace {

constexpr std::uint32_t kDctSize = 8;
constexpr std::uint32_t kMaxRestartInterval = 0xFFFF;
constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kRst0 = 0xD0;

// Frame headers are SOF0..SOF15 but for DHT, JPG and DAC, which share the range.
bool IsFrameHeader(std::uint8_t code) { return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC; }

// The marker segments of a file before its scan, as libjpeg writes them (no
// fill bytes): `headerEnd` is just past the SOS segment, `frame` the offset of
// the frame header's marker.
struct Layout {
    std::size_t headerEnd = 0;
    std::size_t frame = 0;
};

bool LayOut(std::span<const std::uint8_t> file, Layout& layout) {
    if (file.size() < 4 || file[0] != kMarker || file[1] != kSoi) return false;
    if (file[file.size() - 2] != kMarker || file[file.size() - 1] != kEoi) return false;
    bool sawFrame = false;
    for (std::size_t at = 2; at + 4 <= file.size();) {
        if (file[at] != kMarker) return false;
        const std::uint8_t code = file[at + 1];
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > file.size() - 2) return false;
        if (IsFrameHeader(code)) {
            if (length < 8 || sawFrame) return false;
            sawFrame = true;
            layout.frame = at;
        }
        at += 2 + length;
        if (code == kSos) {
            layout.headerEnd = at;
            return sawFrame;
        }
    }
    return false;
}

}  // namespace

JpegMcuGeometry DefaultMcuGeometry(std::uint32_t width, int components) {
    // Grey is one component sampled 1x1 in a scan of its own (an MCU is one
    // block); YCbCr samples luma 2x2 against chroma, so an MCU is 2x2 blocks.
    const std::uint32_t mcuSize = components == 1 ? kDctSize : 2 * kDctSize;
    return {mcuSize, (width + mcuSize - 1) / mcuSize};
}

JpegBandPlan PlanJpegBands(std::uint32_t width, std::uint32_t height, std::uint64_t bytesPerRow, const JpegMcuGeometry& mcu) {
    JpegBandPlan plan;
    plan.rowsPerBand = height;
    if (width == 0 || height == 0 || mcu.mcuHeight == 0 || mcu.mcusPerRow == 0 || mcu.mcusPerRow > kMaxRestartInterval)
        return plan;
    const std::uint64_t mcuRowBytes = bytesPerRow * mcu.mcuHeight;
    const std::uint64_t mcuRowsPerBand =
        std::clamp<std::uint64_t>(kJpegBandBytes / std::max<std::uint64_t>(mcuRowBytes, 1), 1, kMaxRestartInterval / mcu.mcusPerRow);
    const std::uint64_t rowsPerBand = mcuRowsPerBand * mcu.mcuHeight;
    if (rowsPerBand >= height) return plan;
    plan.rowsPerBand = static_cast<std::uint32_t>(rowsPerBand);
    plan.bands = static_cast<std::uint32_t>((std::uint64_t{height} + rowsPerBand - 1) / rowsPerBand);
    plan.restartInterval = static_cast<std::uint32_t>(mcuRowsPerBand * mcu.mcusPerRow);
    return plan;
}

bool JoinJpegBands(const std::vector<std::vector<std::uint8_t>>& bands, std::uint32_t height, std::vector<std::uint8_t>& joined) {
    if (bands.empty() || height == 0 || height > 0xFFFF) return false;
    std::vector<Layout> layouts(bands.size());
    std::size_t size = 0;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        if (!LayOut(bands[k], layouts[k])) return false;
        size += bands[k].size() - layouts[k].headerEnd;  // the entropy-coded data and two bytes of EOI or RSTn
    }
    size += layouts[0].headerEnd;
    std::vector<std::uint8_t> out;
    out.reserve(size);
    out.insert(out.end(), bands[0].begin(), bands[0].begin() + static_cast<std::ptrdiff_t>(layouts[0].headerEnd));
    // The frame header: marker, length, precision, then the number of lines.
    out[layouts[0].frame + 5] = static_cast<std::uint8_t>(height >> 8);
    out[layouts[0].frame + 6] = static_cast<std::uint8_t>(height);
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const std::vector<std::uint8_t>& band = bands[k];
        out.insert(out.end(), band.begin() + static_cast<std::ptrdiff_t>(layouts[k].headerEnd), band.end() - 2);
        out.push_back(kMarker);
        out.push_back(k + 1 < bands.size() ? static_cast<std::uint8_t>(kRst0 + k % 8) : kEoi);
    }
    joined = std::move(out);
    return true;
}

}  // namespace gdiplus::codecs
