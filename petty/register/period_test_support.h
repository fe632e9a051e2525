/*
 * Gives the register's tests a fixture that points the program's book path at the book in the
 * test's folder and keeps its own connection to it. Tests fill in a default voucher row field by
 * field and insert it with SQL, bypassing the form. Also builds the message the register shows
 * when the book file is missing.
 */
#pragma once
// Shared by the register's tests: a fresh book with vouchers inserted directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "petty/shell/business_database.h"
#include "petty/shell/shell_test_support.h"
#include "platform/jet/value.h"

namespace petty::testing {

// Defaults give an open, unmatched row; its amounts stay Null unless a test sets them.
struct Voucher {
    std::string date = "2024-05-15";
    std::string time = "09:00:00";
    std::string transType = "Reimbursed from pettycash";
    jet::Value debit{};
    jet::Value credit{};
    jet::Value expenseFromAdvance{};
    std::string closed = "No";
    jet::Value termId = int64_t{2405150900};
    std::string matchRequired = "No";
    std::string matched = "No";
};

// What the register's load tells of a book file that is not there.
inline std::string registerNotLoadedFromMissingBook(const std::string& book) {
    std::string file = book;
    // Every backslash in the path becomes a forward slash before it goes into the message.
    std::replace(file.begin(), file.end(), '\\', '/');
    return "The register could not be loaded from the book " + file + ": Could not find file '" + file +
           "'. Until the register is loaded it shows no vouchers and its buttons stay off: close Ostrelle and start "
           "it again.";
}

class RegisterBookTest : public ShellTest {
protected:
    RegisterBookTest() { appState().businessDbPath = bookPath(folder.path()).string(); }

    // Inserts a voucher and returns its VoucherID.
    int64_t insert(const Voucher& v) {
        db.execute(
            "INSERT INTO pettycash ([Date], [Time], [TransType], [Debit], [Credit], [expensefromadvance], [Closed], "
            "[TermID], [Matchrequired], [Matched]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {*vb::DateTime::fromIso(v.date), v.time, v.transType, v.debit, v.credit, v.expenseFromAdvance, v.closed,
             v.termId, v.matchRequired, v.matched});
        // Takes the largest VoucherID, which is the new row's only while ids only grow.
        return db.openRecordset("SELECT max(VoucherID) AS id FROM pettycash").field("id").asLong();
    }

    // The optional is dereferenced unchecked, so the text must be a valid decimal, such as "100".
    static jet::Value money(const char* text) { return *vb::Currency::fromDecimalText(text); }

    // Opened as the fixture is built, before the constructor's body sets the book path.
    jet::Database db = openBook(bookPath(folder.path()));
};

}  // namespace petty::testing
