#include "plugins/mvbarcode1d/add_on_symbols.h"

#include <cmath>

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

}  // namespace

MainAndAddOn SplitAddOn(BarcodeFormat format, std::string_view text) {
    const size_t space = text.find(' ');
    if (mainModules(format) == 0 || space == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, space)), std::string(text.substr(space + 1))};
}

std::optional<barcode::BarcodeRecord> AddOnRecord(BarcodeFormat format, const std::string& digits,
                                                  const barcode::BarcodeRecord& main) {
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
    auto past = [&](const barcode::CornerPoint& p, int step) {
        return barcode::CornerPoint{int32_t(std::lround(p.x + ux * step)), int32_t(std::lround(p.y + uy * step))};
    };
    record.corners = {past(c[1], kNearestGap), past(c[1], kFarthestGap + width), past(c[2], kFarthestGap + width),
                      past(c[2], kNearestGap)};
    return record;
}

}  // namespace mvbarcode1d
