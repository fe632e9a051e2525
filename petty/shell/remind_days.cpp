/*
 * Reads stored remind days as a 16-bit number, raising the engine's overflow error outside its
 * range. Checks typed text by converting it as the LONG column does and reading the result back.
 */
#include "petty/shell/remind_days.h"

#include <limits>

#include "platform/jet/error.h"
#include "platform/jet/field_type.h"

namespace petty {

int16_t remindDaysAtLogIn(const jet::Value& stored) {
    if (stored.isNull()) return 0;
    const int64_t days = stored.asLong();
    // For example, 40000 exceeds 32767 and throws.
    if (days < std::numeric_limits<int16_t>::min() || days > std::numeric_limits<int16_t>::max())
        throw jet::errors::overflow();
    return static_cast<int16_t>(days);
}

bool remindDaysReadableAtLogIn(const std::string& typed) {
    try {
        remindDaysAtLogIn(jet::convertForField(jet::Value(typed), jet::FieldType::Long));
        return true;
    } catch (const jet::Error&) {
        return false;  // no number the column takes, or one the log-in cannot hold
    }
}

}  // namespace petty
