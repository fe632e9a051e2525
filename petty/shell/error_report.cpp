/*
 * Turns exceptions met by the windows into the beeps and message boxes the clerk sees. A
 * jet::Error gives its own number and description, and any other exception is shown as number 0
 * with its what() text. bookReadFailureWords and isDiskReadFailure both sort errors with
 * isDiskFault, so the words and the yes/no answer agree. AfterStore keeps only the first failure
 * of the steps run after a store and shows it when tell() is called.
 */
#include "petty/shell/error_report.h"

#include <string>

#include "petty/shell/app_state.h"
#include "petty/shell/business_database.h"
#include "petty/shell/program_paths.h"
#include "platform/forms/ui.h"
#include "platform/jet/error.h"

namespace petty {

namespace {

// "Error <number> - <description>"; 0 for an error that is not the engine's.
std::string runErrorText(const std::exception& error) {
    int number = 0;
    std::string description = error.what();
    // Only an engine error carries a number. For example, a std::runtime_error("x") reads "Error 0
    // - x".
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

bool isDiskReadFailure(const std::exception& error) {
    const auto* engineError = dynamic_cast<const jet::Error*>(&error);
    return engineError && isDiskFault(*engineError);
}

std::string bookReadFailureWords(const std::exception& error) {
    // The numbers below the engine's are the window runtime's own (an object
    // not set, a property refused): a fault of the program.
    constexpr int kFirstEngineError = 3000;
    const auto* engineError = dynamic_cast<const jet::Error*>(&error);
    // Any exception that is not the engine's, and any engine error below 3000 that is not a disk
    // fault, gets the generic words.
    if (!engineError || (!isDiskFault(*engineError) && engineError->number() < kFirstEngineError))
        return ": the book could not be read.";
    // An engine error from 3000 up that is not a disk fault passes on the engine's own
    // description.
    if (!isDiskFault(*engineError)) return ": " + engineError->description();
    // A disk fault takes this branch whatever its number, because isDiskFault is tested before the
    // 3000 limit.
    std::string words = " because of a disk error: " + engineError->description();
    // The engine's bare answer names neither the file nor what to do.
    if (engineError->description() == jet::errors::diskError().description() ||
        engineError->description() == jet::errors::diskFull().description())
        words += " Check the disk or the network share that holds the book.";
    return words;
}

// Resolved anew on each call from appState(), so a change to businessDbPath shows in the next
// message.
std::string shownBookFile() { return resolveProgramPath(appState().businessDbPath).string(); }

std::string AfterStore::failureAfterStoreMessage(std::string_view stored, const std::exception& error) {
    const auto* engineError = dynamic_cast<const jet::Error*>(&error);
    // The stored text always comes first, so the message confirms the store before the failure. A
    // disk fault adds advice to reopen the register; any other error gets runErrorText's number
    // and description.
    if (engineError && isDiskFault(*engineError))
        return std::string(stored) + " The register could not be shown anew because of a disk error: " +
               engineError->description() + " Close the register and open it again to see the book as it is stored.";
    return std::string(stored) + " The register could not be shown anew: " + runErrorText(error);
}

void AfterStore::tell() const {
    // When every step ran through, failure_ stays empty and no box is shown.
    if (failure_.empty()) return;
    forms::ui().beep();
    forms::ui().msgBox(failure_);
}

void answerDataErrorsWithBeeps(forms::DataControl& data, int beeps) {
    // beeps is captured by value and the error number passed in is ignored, so every data error
    // gets the same count of beeps.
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
