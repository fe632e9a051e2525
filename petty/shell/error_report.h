#pragma once
// How the windows report a run-time error that a button's step met: a beep,
// then "Error <number> - <description>" (and a note of the window's own) in a
// plain message box.
#include <exception>
#include <string>
#include <string_view>

#include "platform/forms/controls/data_control.h"

namespace petty {

// A data error that the Data control meets by itself (a move by its arrows or
// the grid) is answered with beeps; its own message is suppressed.
void answerDataErrorsWithBeeps(forms::DataControl& data, int beeps);

void reportRunError(const std::exception& error, std::string_view note = {});

// Why a read of the book failed, in words that follow the book's file: " because
// of a disk error: <the file, what failed, what to do>" for the disk's error,
// ": <what the engine said>" for another of the engine's, ": the book could not
// be read." for a fault of the program (whose words mean nothing to the clerk).
std::string bookReadFailureWords(const std::exception& error);
// Whether bookReadFailureWords tells the error as the disk's.
bool isDiskReadFailure(const std::exception& error);

// The book's file as every message names it: resolved, with the platform's separator.
std::string shownBookFile();

// A refusal as every window gives it: a beep (unless told not to), then the
// fixed text in a plain OK box without a title or icon of its own.
void refuse(std::string_view message, bool beep = true);

// Runs the step; a run-time error it raises is reported and the caller goes
// on. Returns whether the step ran through.
template <class Step>
bool reportOnFailure(Step&& step, std::string_view note = {}) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        reportRunError(error, note);
        return false;
    }
}

// The steps that show the register anew once an action is stored: a step
// that fails is skipped, and the first failure is told once, by tell(), as
// one that came after the store: what was stored (`stored`, e.g. "Voucher 12
// was saved."), then that the register could not be shown anew and why
// (because of a disk error, when it was the disk's), never as an error that
// reads as if the action had failed.
class AfterStore {
public:
    explicit AfterStore(std::string stored) : stored_(std::move(stored)) {}
    template <class Step>
    bool run(Step&& step) {
        try {
            step();
            return true;
        } catch (const std::exception& error) {
            if (failure_.empty()) failure_ = failureAfterStoreMessage(stored_, error);
            return false;
        }
    }
    void tell() const;

private:
    static std::string failureAfterStoreMessage(std::string_view stored, const std::exception& error);
    std::string stored_;
    std::string failure_;
};

}  // namespace petty
