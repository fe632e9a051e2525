#include "petty/shell/error_report.h"

#include <string>

#include "petty/shell/business_database.h"
#include "platform/forms/ui.h"
#include "platform/jet/error.h"

namespace petty {

namespace {

// "Error <number> - <description>"; 0 for an error that is not the engine's.
std::string runErrorText(const std::exception& error) {
    int number = 0;
    std::string description = error.what();
    if (const auto* runError = dynamic_cast<const jet::Error*>(&error)) {
        number = runError->number();
        description = runError->description();
    }
    return "Error " + std::to_string(number) + " - " + description;
}

}  // namespace

void reportRunError(const std::exception& error, std::string_view note) {
    forms::ui().beep();
    forms::ui().msgBox(runErrorText(error) + std::string(note));
}

std::string AfterStore::failureAfterStoreMessage(std::string_view stored, const std::exception& error) {
    const auto* engineError = dynamic_cast<const jet::Error*>(&error);
    if (engineError && isDiskFault(*engineError))
        return std::string(stored) + " The register could not be shown anew because of a disk error: " +
               engineError->description() + " Close the register and open it again to see the book as it is stored.";
    return std::string(stored) + " The register could not be shown anew: " + runErrorText(error);
}

void AfterStore::tell() const {
    if (failure_.empty()) return;
    forms::ui().beep();
    forms::ui().msgBox(failure_);
}

void answerDataErrorsWithBeeps(forms::DataControl& data, int beeps) {
    data.onError = [beeps](int, int& response) {
        for (int i = 0; i < beeps; ++i) forms::ui().beep();
        response = forms::vbDataErrContinue;
    };
}

void refuse(std::string_view message, bool beep) {
    if (beep) forms::ui().beep();
    forms::ui().msgBox(message);
}

}  // namespace petty
