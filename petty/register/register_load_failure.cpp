#include "petty/register/register_load_failure.h"

#include "petty/shell/business_database.h"
#include "platform/jet/error.h"

namespace petty {

namespace {

constexpr const char* kStaysOff =
    " Until the register is loaded it shows no vouchers and its buttons stay off: close Ostrelle and start it again.";

// The numbers below the engine's are the window runtime's own (an object not
// set, a property refused): a fault of the program, whose words mean nothing
// to the clerk.
constexpr int kFirstEngineError = 3000;

}  // namespace

void RegisterLoadFailure::keep(const std::exception& error) {
    const auto* engineError = dynamic_cast<const jet::Error*>(&error);
    const bool disk = engineError && isDiskFault(*engineError);
    if (message_ && (disk_ || !disk)) return;
    disk_ = disk;
    if (disk) {
        message_ = "because of a disk error: " + engineError->description();
        // The engine's bare answer names neither the file nor what to do.
        if (engineError->description() == jet::errors::diskError().description() ||
            engineError->description() == jet::errors::diskFull().description())
            *message_ += " Check the disk or the network share that holds the book.";
    } else if (engineError && engineError->number() >= kFirstEngineError) {
        message_ = ": " + engineError->description();
    } else {
        message_ = ": the book could not be read.";
    }
}

std::string RegisterLoadFailure::message(const std::string& bookFile) const {
    return "The register could not be loaded from the book " + bookFile + (disk_ ? " " : "") + message_.value_or("") +
           kStaysOff;
}

}  // namespace petty
