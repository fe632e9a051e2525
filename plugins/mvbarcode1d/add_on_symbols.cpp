#include "plugins/mvbarcode1d/add_on_symbols.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "plugins/mvbarcode1d/linear_types.h"

namespace mvbarcode1d {
namespace {

using ZXing::BarcodeFormat;

// Modules from the main code's first bar to its last.
int mainModules(BarcodeFormat format) {
    switch (format) {
        case BarcodeFormat::EAN13:
        case BarcodeFormat::UPCA:
            return 95;
        case BarcodeFormat::EAN8:
            return 67;
        case BarcodeFormat::UPCE:
            return 51;
        default:
            return 0;
    }
}

constexpr int kNearestGap = 7;
constexpr int kFarthestGap = 12;
// A stretch along the line whose darkest and lightest samples differ by less
// holds no bars.
constexpr int kLeastContrast = 64;
// Light longer than this many modules after a bar ends the add-on: its
// widest space inside is four modules.
constexpr double kWidestSpace = 4.5;

struct Span {
    double first, last;  // modules past the main code's last bar
};

// The add-on's first and last bar along the line from (endX, endY), the
// main code's end, one module (ux, uy) a step: between the nearest gap and
// the farthest end of an add-on `width` modules wide, in modules past the
// main code's end. None without bars there.
std::optional<Span> measuredSpan(const barcode::GreyImage& picture, double endX, double endY, double ux, double uy,
                                 int width) {
    const double length = std::hypot(ux, uy);
    if (length < 0.5) return std::nullopt;
    // Half a pixel a step along the line.
    const double step = 0.5 / length;
    std::vector<std::pair<double, uint8_t>> samples;
    for (double t = kNearestGap - 1; t <= kFarthestGap + width + 1; t += step) {
        const long x = std::lround(endX + ux * t), y = std::lround(endY + uy * t);
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) break;
        samples.emplace_back(t, picture.pixels[size_t(y) * picture.width + size_t(x)]);
    }
    const auto [darkest, lightest] = std::minmax_element(
        samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (samples.empty() || lightest->second - darkest->second < kLeastContrast) return std::nullopt;
    const int threshold = (darkest->second + lightest->second + 1) / 2;
    std::optional<Span> span;
    for (const auto& [t, value] : samples) {
        if (value >= threshold) continue;
        if (span && t - span->last > kWidestSpace) break;
        if (!span) span = Span{t, t};
        span->last = t;
    }
    return span;
}

}  // namespace

MainAndAddOn SplitAddOn(BarcodeFormat format, std::string_view text) {
    const size_t space = text.find(' ');
    if (mainModules(format) == 0 || space == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, space)), std::string(text.substr(space + 1))};
}

std::optional<barcode::BarcodeRecord> AddOnRecord(const barcode::GreyImage& picture, BarcodeFormat format,
                                                  const std::string& digits, const barcode::BarcodeRecord& main) {
    const int modules = mainModules(format);
    const int width = digits.size() == 2 ? 20 : digits.size() == 5 ? 47 : 0;
    if (modules == 0 || width == 0) return std::nullopt;
    barcode::BarcodeRecord record;
    record.type = digits.size() == 2 ? kTypeAddOn2 : kTypeAddOn5;
    record.value = digits;
    record.skewDegrees = main.skewDegrees;
    const auto& c = main.corners;
    // One module along the reading line, from the main code's top and
    // bottom edges.
    const double ux = (c[1].x - c[0].x + c[2].x - c[3].x) / (2.0 * modules);
    const double uy = (c[1].y - c[0].y + c[2].y - c[3].y) / (2.0 * modules);
    auto past = [&](const barcode::CornerPoint& p, double step) {
        return barcode::CornerPoint{int32_t(std::lround(p.x + ux * step)), int32_t(std::lround(p.y + uy * step))};
    };
    // Along the middle of the main code's end.
    const std::optional<Span> measured =
        measuredSpan(picture, (c[1].x + c[2].x) / 2.0, (c[1].y + c[2].y) / 2.0, ux, uy, width);
    const Span span = measured ? *measured : Span{double(kNearestGap), double(kFarthestGap + width)};
    record.corners = {past(c[1], span.first), past(c[1], span.last), past(c[2], span.last), past(c[2], span.first)};
    return record;
}

}  // namespace mvbarcode1d
