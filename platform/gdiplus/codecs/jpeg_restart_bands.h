#pragma once
// A large page is encoded as bands of whole MCU rows, each by a compressor
// of its own (on threads of their own), and the bands are joined by restart
// markers into one baseline JPEG. A restart marker resets only the DC
// prediction, so with a restart interval of exactly one band the joined file
// is the one a single compressor with that interval writes, and it decodes to
// the same pixels as the file without restarts.
//
// The bands depend on the page alone, never on the machine's CPUs: the same
// page makes the same file everywhere.
#include <cstdint>
#include <span>
#include <vector>

namespace gdiplus::codecs {

// About how many bytes of samples a band holds. A page of no more than one
// band is encoded whole, without restart markers: it is too small for
// threads to pay.
inline constexpr std::uint64_t kJpegBandBytes = std::uint64_t{4} << 20;

// The pixel rows of an MCU row and the MCUs across the page that libjpeg
// uses for a baseline file of these components with its default sampling:
// 16 x 16 pixels for YCbCr 4:2:0, 8 x 8 for one grey component.
struct JpegMcuGeometry {
    std::uint32_t mcuHeight = 8;
    std::uint32_t mcusPerRow = 1;
};
JpegMcuGeometry DefaultMcuGeometry(std::uint32_t width, int components);

struct JpegBandPlan {
    std::uint32_t rowsPerBand = 0;      // a whole number of MCU rows
    std::uint32_t bands = 1;            // 1: the page is encoded whole
    std::uint32_t restartInterval = 0;  // MCUs per band, the DRI value; 0 for one band
};
// Bands of about kJpegBandBytes of samples (`bytesPerRow` a pixel row), whose
// MCUs fit the 16 bits of a restart interval.
JpegBandPlan PlanJpegBands(std::uint32_t width, std::uint32_t height, std::uint64_t bytesPerRow, const JpegMcuGeometry& mcu);

// Each band is a complete JPEG file of its own rows, written with the plan's
// restart interval. The joined file is band 0's headers (its frame header
// stating `height`, the whole page's), the bands' entropy-coded data with
// RST0..RST7 in turn between them, and an EOI. False for a band that is not
// a file of that shape, or a height beyond 16 bits.
bool JoinJpegBands(const std::vector<std::vector<std::uint8_t>>& bands, std::uint32_t height, std::vector<std::uint8_t>& joined);

}  // namespace gdiplus::codecs
