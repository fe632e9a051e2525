#include "imaging/engine/filters/neighbourhood_rows.h"

#include <array>
#include <cstring>
#include <vector>

#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/neighbourhood_filters.h"

namespace scanvelt::filters {

namespace {

// Every interior pixel in raster order, blue, green and red each set to
// `result(centre, right, left, down, up)`: the left and upper neighbours
// hold their new values by then, the right and lower ones their old.
template <class Result>
void InRasterOrder(ChannelRows& rows, Result&& result) {
    const int32_t width = WidthOf(rows), height = HeightOf(rows), step = BytesPerPixelOf(rows);
    const std::ptrdiff_t stride = rows.Stride;
    for (int32_t y = 1; y < height - 1; ++y) {
        uint8_t* pixel = RowOf(rows, y) + step;
        for (int32_t x = 1; x < width - 1; ++x, pixel += step) {
            for (int32_t c = 0; c < 3; ++c) {
                pixel[c] = static_cast<uint8_t>(
                    result(pixel[c], pixel[step + c], pixel[c - step], pixel[stride + c], pixel[c - stride]));
            }
        }
    }
}

}  // namespace

bool PrepareSmoothRows(const ChannelRows&, const FilterArguments&, ChannelPlan&) { return true; }

void ApplySmoothRows(ChannelRows& rows, const ChannelPlan&) {
    InRasterOrder(rows, [](int32_t centre, int32_t right, int32_t left, int32_t down, int32_t up) {
        return (left + centre + up + down + right) / 5;
    });
}

bool PrepareSoftenRows(const ChannelRows&, const FilterArguments& arguments, ChannelPlan& plan) {
    const int32_t p = AmountAsInteger(arguments.amount);
    // A weight of 0 or more keeps every result a weighted mean of bytes.
    if (p > 101) return false;
    plan.Factor = 101.0 - p;
    return plan.Factor * 255.0 + 4 * 255.0 < 2147483647.0;
}

void ApplySoftenRows(ChannelRows& rows, const ChannelPlan& plan) {
    const auto weight = static_cast<int32_t>(plan.Factor);
    InRasterOrder(rows, [weight](int32_t centre, int32_t right, int32_t left, int32_t down, int32_t up) {
        return (weight * centre + right + left + down + up) / (weight + 4);
    });
}

bool PrepareDespeckleRows(const ChannelRows&, const FilterArguments&, ChannelPlan&) { return true; }

void ApplyDespeckleRows(ChannelRows& rows, const ChannelPlan&) {
    const int32_t width = WidthOf(rows), height = HeightOf(rows), step = BytesPerPixelOf(rows);
    if (width < 3 || height < 3) return;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(step);
    // The rows above and at the one being changed, as they were; the row
    // below is still unchanged in the image.
    std::vector<uint8_t> above(RowOf(rows, 0), RowOf(rows, 0) + rowBytes);
    std::vector<uint8_t> at(RowOf(rows, 1), RowOf(rows, 1) + rowBytes);
    std::array<int32_t, 9> values{};
    for (int32_t y = 1; y < height - 1; ++y) {
        const uint8_t* block[3] = {above.data(), at.data(), RowOf(rows, y + 1)};
        uint8_t* out = RowOf(rows, y);
        for (int32_t x = 1; x < width - 1; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                size_t k = 0;
                for (const uint8_t* row : block) {
                    for (int32_t dx = -1; dx <= 1; ++dx) values[k++] = row[(x + dx) * step + c];
                }
                SortNine(values);
                out[x * step + c] = static_cast<uint8_t>(values[4]);
            }
        }
        above.swap(at);
        std::memcpy(at.data(), RowOf(rows, y + 1), rowBytes);
    }
}

}  // namespace scanvelt::filters
