#include "imaging/engine/image_ids.h"

#include <cmath>

#include "imaging/engine/image_table.h"
#include "imaging/engine/random_numbers.h"
#include "imaging/engine/thread_state.h"

namespace scanvelt {

namespace {

struct InjectedSource {
    std::function<int32_t()> draw;
};

std::function<int32_t()>& Injected() { return ThreadState<InjectedSource>().draw; }

int32_t DrawCandidate() {
    if (const auto& injected = Injected()) return injected();
    // Uniform over 1 to 99,999,999: scaling [0, 1) by the count of IDs can never
    // reach 100,000,000, which rounding the unit to the nearest whole number could.
    return kLowestImageId + static_cast<int32_t>(std::floor(RandomUnit() * kHighestImageId));
}

}  // namespace

int32_t NewImageId() {
    for (;;) {
        const int32_t candidate = DrawCandidate();
        if (candidate >= kLowestImageId && candidate <= kHighestImageId && FindImageIndex(candidate) < 0) {
            return candidate;
        }
    }
}

void SetImageIdSource(std::function<int32_t()> source) { Injected() = std::move(source); }

}  // namespace scanvelt
