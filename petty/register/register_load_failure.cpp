/*
 * Keeps one failure from a load's book reads and words it for the clerk. A later disk failure
 * replaces a kept non-disk one; otherwise the first failure stays.
 */
#include "petty/register/register_load_failure.h"

#include "petty/shell/error_report.h"

namespace petty {

namespace {

constexpr const char* kShowsNothing = " Until the register is loaded it shows no vouchers and its buttons stay off:";
constexpr const char* kButtonsOff = " Until the register is loaded its buttons stay off:";
constexpr const char* kWhatToDo = " close Ostrelle and start it again.";

}  // namespace

void RegisterLoadFailure::keep(const std::exception& error) {
    const bool disk = isDiskReadFailure(error);
    // Returns early unless nothing is kept yet, or this is a disk failure replacing a non-disk
    // one.
    if (message_ && (disk_ || !disk)) return;
    disk_ = disk;
    message_ = bookReadFailureWords(error);
}

std::string RegisterLoadFailure::message(const std::string& bookFile, bool showsVouchers) const {
    return "The register could not be loaded from the book " + bookFile + message_.value_or("") +
           (showsVouchers ? kButtonsOff : kShowsNothing) + kWhatToDo;
}

}  // namespace petty
