/*
 * Builds the message for a picker list that could not be read, then tells it with a beep and a
 * message box and unloads the picker.
 */
#include "petty/shell/picker_list_read.h"

#include "petty/shell/error_report.h"
#include "platform/forms/ui.h"

namespace petty {

std::string listNotReadMessage(std::string_view list, const std::exception& error, std::string_view stops) {
    return std::string(list) + " could not be read from the book " + shownBookFile() + bookReadFailureWords(error) +
           " " + std::string(stops);
}

void tellListNotRead(forms::Form& picker, const std::string& message) {
    forms::ui().beep();
    forms::ui().msgBox(message);
    // Unloading comes last, so readPickerList finds the picker closed and skips any later step.
    picker.unload();
}

}  // namespace petty
