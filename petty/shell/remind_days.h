#pragma once
// The remind days of the settings row: a LONG column, which the log-in reads
// into a 16-bit number. The configuration stores only what the log-in can read,
// or no user could log in again.
#include <cstdint>
#include <string>

#include "platform/jet/value.h"

namespace petty {

// The stored remind days as the log-in reads them (0 when none are stored).
// Raises the engine's overflow error when they do not fit in 16 bits.
int16_t remindDaysAtLogIn(const jet::Value& stored);

// Whether the text typed in the configuration, stored into the LONG column
// (converted as the engine converts it: "2.5" becomes 2, blank none), is
// remind days the log-in can read.
bool remindDaysReadableAtLogIn(const std::string& typed);

}  // namespace petty
