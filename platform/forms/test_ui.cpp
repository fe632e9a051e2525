/*
 * Implements the scripted Ui that tests install. Expected dialogs wait in a queue, and each
 * message or input box takes the front one through takeAnswer. takeAnswer fails the test when the
 * program has already ended, nothing is queued, or the kind or text differs, and msgBox also
 * rejects an answer its buttons cannot give. Every box, beep, shell call and end goes into the
 * journal, which journalLines, messages and beepCount read back. verifyDone finally reports
 * recorded failures and queued answers never used.
 */
#include "platform/forms/test_ui.h"

#include <algorithm>
#include <filesystem>

#include "platform/forms/error.h"

namespace forms {

std::string toString(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OkOnly: return "OkOnly";
        case MsgButtons::OkCancel: return "OkCancel";
        case MsgButtons::AbortRetryIgnore: return "AbortRetryIgnore";
        case MsgButtons::YesNoCancel: return "YesNoCancel";
        case MsgButtons::YesNo: return "YesNo";
        case MsgButtons::RetryCancel: return "RetryCancel";
        case MsgButtons::YesNoDefaultNo: return "YesNoDefaultNo";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

std::string toString(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return "None";
        case MsgIcon::Critical: return "Critical";
        case MsgIcon::Question: return "Question";
        case MsgIcon::Exclamation: return "Exclamation";
        case MsgIcon::Information: return "Information";
    }
    return "?";
}

std::string toString(MsgResult result) {
    switch (result) {
        case MsgResult::Ok: return "Ok";
        case MsgResult::Cancel: return "Cancel";
        case MsgResult::Abort: return "Abort";
        case MsgResult::Retry: return "Retry";
        case MsgResult::Ignore: return "Ignore";
        case MsgResult::Yes: return "Yes";
        case MsgResult::No: return "No";
    }
    return "?";
}

namespace {

// Whether an answer can be given to a box with these buttons.
bool answerFits(MsgButtons buttons, MsgResult answer) {
    switch (buttons) {
        case MsgButtons::OkOnly: return answer == MsgResult::Ok;
        case MsgButtons::OkCancel: return answer == MsgResult::Ok || answer == MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return answer == MsgResult::Abort || answer == MsgResult::Retry || answer == MsgResult::Ignore;
        case MsgButtons::YesNoCancel:
            return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::Cancel;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo: return answer == MsgResult::Yes || answer == MsgResult::No;
        case MsgButtons::RetryCancel: return answer == MsgResult::Retry || answer == MsgResult::Cancel;
    }
    // Any buttons value outside the listed cases accepts no answer.
    return false;
}

}  // namespace

void TestUi::expectMessage(std::string text, MsgResult answer) {
    // Queued as a message-box answer; the empty answerText is not used for message boxes.
    answers_.push_back({false, std::move(text), answer, {}});
}

void TestUi::expectInputBox(std::string prompt, std::string answer) {
    answers_.push_back({true, std::move(prompt), MsgResult::Ok, std::move(answer)});
}

void TestUi::fail(std::string message) {
    // The message is kept before the throw, so verifyDone still reports it when a handler catches
    // UnexpectedDialog.
    failures_.push_back(message);
    throw UnexpectedDialog(message);
}

TestUi::Answer TestUi::takeAnswer(bool inputBox, std::string_view text) {
    const char* kind = inputBox ? "input box" : "message box";
    // Checked first: after endProgram no box may be shown, even one that was queued.
    if (ended_) fail(std::string(kind) + " after the program ended: \"" + std::string(text) + "\"");
    if (answers_.empty()) fail(std::string("unexpected ") + kind + ": \"" + std::string(text) + "\"");
    Answer next = answers_.front();
    // Kind and text must both match the front answer exactly. The message names both, so the test
    // shows which dialog came out of order.
    if (next.inputBox != inputBox || next.text != text) {
        fail(std::string(kind) + " \"" + std::string(text) + "\" shown, but the next expected is the " +
             (next.inputBox ? "input box" : "message box") + " \"" + next.text + "\"");
    }
    // Popped only after the match succeeds, because fail throws before reaching here.
    answers_.pop_front();
    return next;
}

MsgResult TestUi::msgBox(std::string_view text, MsgButtons buttons, MsgIcon icon, std::string_view title) {
    const Answer answer = takeAnswer(false, text);
    // For example, Yes queued for an OkCancel box fails here; YesNoDefaultNo accepts the same
    // answers as YesNo.
    if (!answerFits(buttons, answer.answer))
        fail("message box \"" + std::string(text) + "\" has buttons " + toString(buttons) + ", cannot answer " +
             toString(answer.answer));
    Entry e{Entry::Kind::MessageBox, std::string(text), buttons, icon, std::string(title), answer.answer, {}, 0};
    journal_.push_back(std::move(e));
    return answer.answer;
}

std::string TestUi::inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    const Answer answer = takeAnswer(true, prompt);
    // Input boxes are journalled as OkCancel with answer Ok, and the typed answer goes in
    // answerText.
    Entry e{Entry::Kind::InputBox, std::string(prompt), MsgButtons::OkCancel, MsgIcon::None, std::string(title),
            MsgResult::Ok, answer.answerText, 0};
    journal_.push_back(std::move(e));
    return answer.answerText;
}

void TestUi::beep() { journal_.push_back({Entry::Kind::Beep, {}, MsgButtons::OkOnly, MsgIcon::None, {}, MsgResult::Ok, {}, 0}); }

void TestUi::setMousePointer(int pointer) {
    pointer_ = pointer;
    pointerHistory_.push_back(pointer);
}

void TestUi::setMouseIcon(const std::string& cursorFile) {
    if (!std::filesystem::exists(cursorFile)) throw errors::fileNotFound();
    mouseIcon_ = cursorFile;
}

int TestUi::shellOpen(const std::string& path, std::string_view verb, OpenFailed failedLater) {
    journal_.push_back({Entry::Kind::ShellOpen, path, MsgButtons::OkOnly, MsgIcon::None, {}, MsgResult::Ok,
                        std::string(verb), shellResult_});
    // A late failure is queued only when failing later is set, the result is above 32 and a
    // callback was given; the call still returns shellResult_ at once.
    if (shellFailsLater_ && shellResult_ > 32 && failedLater) lateShellFailures_.push_back(std::move(failedLater));
    return shellResult_;
}

int TestUi::deliverLateShellFailures() {
    // The list is moved out and cleared before any callback runs, so failures a callback queues by
    // opening again wait for the next delivery.
    std::vector<OpenFailed> due = std::move(lateShellFailures_);
    lateShellFailures_.clear();
    for (const OpenFailed& failed : due) failed();
    return static_cast<int>(due.size());
}

bool TestUi::shellRun(const std::string& commandLine) {
    journal_.push_back({Entry::Kind::ShellRun, commandLine, MsgButtons::OkOnly, MsgIcon::None, {}, MsgResult::Ok, {},
                        shellRunOk_ ? 1 : 0});
    return shellRunOk_;
}

void TestUi::endProgram() {
    // ended_ is set before the throw, so any box shown afterwards fails in takeAnswer.
    ended_ = true;
    journal_.push_back({Entry::Kind::End, {}, MsgButtons::OkOnly, MsgIcon::None, {}, MsgResult::Ok, {}, 0});
    throw ProgramEnded{};
}

std::vector<std::string> TestUi::journalLines() const {
    std::vector<std::string> lines;
    for (const Entry& e : journal_) {
        switch (e.kind) {
            case Entry::Kind::Beep: lines.push_back("beep"); break;
            case Entry::Kind::MessageBox: {
                std::string line = "msgbox";
                // Buttons and answer appear only when the buttons are not OkOnly, e.g. "msgbox
                // YesNo Question [Exit]: Quit? -> No"; a plain box reads "msgbox: text".
                if (e.buttons != MsgButtons::OkOnly) line += " " + toString(e.buttons);
                if (e.icon != MsgIcon::None) line += " " + toString(e.icon);
                if (!e.title.empty()) line += " [" + e.title + "]";
                line += ": " + e.text;
                if (e.buttons != MsgButtons::OkOnly) line += " -> " + toString(e.answer);
                lines.push_back(std::move(line));
                break;
            }
            case Entry::Kind::InputBox: lines.push_back("inputbox: " + e.text + " -> " + e.answerText); break;
            case Entry::Kind::ShellOpen:
                // Shell opens show the verb, path and returned result, e.g. "shell Open: a.txt ->
                // 42".
                lines.push_back("shell " + e.answerText + ": " + e.text + " -> " + std::to_string(e.result));
                break;
            case Entry::Kind::ShellRun: lines.push_back("run: " + e.text); break;
            case Entry::Kind::End: lines.push_back("end"); break;
        }
    }
    return lines;
}

std::vector<std::string> TestUi::messages() const {
    std::vector<std::string> out;
    for (const Entry& e : journal_)
        if (e.kind == Entry::Kind::MessageBox) out.push_back(e.text);
    return out;
}

int TestUi::beepCount() const {
    return static_cast<int>(std::count_if(journal_.begin(), journal_.end(),
                                          [](const Entry& e) { return e.kind == Entry::Kind::Beep; }));
}

void TestUi::verifyDone() const {
    std::string problems;
    for (const auto& f : failures_) problems += "\n  " + f;
    // Each queued answer left unused counts as a problem, so a box the test expected but the
    // program never showed fails here.
    for (const auto& a : answers_)
        problems += std::string("\n  expected ") + (a.inputBox ? "input box" : "message box") + " never shown: \"" +
                    a.text + "\"";
    // Throws once, listing all problems one per line.
    if (!problems.empty()) throw std::logic_error("the scripted user interface was not used as expected:" + problems);
}

}  // namespace forms
