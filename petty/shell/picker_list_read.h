#pragma once
// A picker whose list could not be read would offer an empty list, and the
// action it was opened for would go on without a pick as if the clerk had
// cancelled. So a failed read of the list (its opening, its query, the row
// picked) is told once: which book, what failed and what to do, and what of
// the action stops; then the picker closes without a pick.
#include <exception>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace petty {

// "<list> could not be read from the book <file> because of a disk error:
// <what failed, what to do> <stops>" (or the engine's words for another error).
std::string listNotReadMessage(std::string_view list, const std::exception& error, std::string_view stops);

// Tells the message and closes the picker.
void tellListNotRead(forms::Form& picker, const std::string& message);

// Runs a read of the picker's list. A failure is told (beep and message) and
// the picker unloaded; returns false then, and without running the step once
// the picker is closed (so a failure is told once).
template <class Step>
bool readPickerList(forms::Form& picker, std::string_view list, std::string_view stops, Step&& step) {
    if (!picker.isLoaded()) return false;
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        tellListNotRead(picker, listNotReadMessage(list, error, stops));
        return false;
    }
}

}  // namespace petty
