#pragma once
// What the clerk is told when the register could not be loaded from the book:
// which book, what failed (for a disk error, the file and the call, as the
// engine words it), and what to do. The register's buttons stay off then.
#include <exception>
#include <optional>
#include <string>

namespace petty {

// The failures of the load's reads of the book: the first disk error met, or
// else the first failure, is the one told.
class RegisterLoadFailure {
public:
    // Runs a step of the load that reads the book; its failure is kept and the load goes on.
    template <class Step>
    void readBook(Step&& step) {
        try {
            step();
        } catch (const std::exception& error) {
            keep(error);
        }
    }
    bool failed() const { return message_.has_value(); }
    // "The register could not be loaded from the book <file> ...", for the
    // failure kept; what it says the register shows meanwhile is what it
    // shows: no vouchers, or those it read (`showsVouchers`).
    std::string message(const std::string& bookFile, bool showsVouchers) const;

private:
    void keep(const std::exception& error);
    std::optional<std::string> message_;  // what failed, in words
    bool disk_ = false;
};

}  // namespace petty
