#pragma once
// Shared by the tests of walks over the book (the export, the reports and
// the register's search): a period of many vouchers whose running balances
// add up, and another program saving vouchers of it between every two reads
// of a walk, as a colleague's copy of Ostrelle would save them: the cash out
// of an early voucher raised (and every later running balance lowered), a
// voucher added at the end, a voucher ahead of the walk deleted (the later
// balances mended).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/jet/testing/another_connection.h"
#include "platform/vb/currency.h"

namespace petty::testing {

class AnotherProgramSaving {
public:
    AnotherProgramSaving(const std::filesystem::path& book, int64_t period)
        : other_(book), period_(std::to_string(period)) {}

    // `count` vouchers of the period from 17/05/2026 on, a minute apart: a
    // cash transfer of 1,000,000, then payments of 7 each.
    void fillPeriod(int count) {
        other_.commit(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
            ") INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Debit], [Credit], [runningbalance], "
            "[Matchrequired], [Matched], [Enteredby], [Closed], [TermID]) "
            "SELECT date('2026-05-17', '+' || (i / 1440) || ' days'), printf('%02d:%02d:00', i / 60 % 24, i % 60), "
            "'Asha', "
            "CASE WHEN i = 0 THEN 'Cash transfer to PC' ELSE 'Reimbursed from pettycash' END, "
            "CASE WHEN i = 0 THEN 1000000 END, CASE WHEN i > 0 THEN 7 END, 1000000 - 7 * i, "
            "'No', 'No', 'Ravi', 'No', " + period_ + " FROM n");
        first_ = other_.number("SELECT min(VoucherID) FROM pettycash WHERE TermID = " + period_);
        count_ = count;
    }

    // One save: the next of an edit, an addition and a deletion, in turn.
    void save() {
        const int64_t turn = saves_++;
        const std::string inPeriod = " AND TermID = " + period_;
        if (turn % 3 == 0) {
            const std::string second = std::to_string(first_ + 1);
            other_.commit("UPDATE pettycash SET Credit = Credit + 1 WHERE VoucherID = " + second +
                          "; UPDATE pettycash SET runningbalance = runningbalance - 1 WHERE VoucherID >= " + second +
                          inPeriod);
        } else if (turn % 3 == 1) {
            other_.commit(
                "INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Credit], [runningbalance], "
                "[Matchrequired], [Matched], [Enteredby], [Closed], [TermID]) "
                "SELECT [Date], '23:59:00', 'Asha', 'Reimbursed from pettycash', 2, runningbalance - 2, 'No', 'No', "
                "'Ravi', 'No', TermID FROM pettycash WHERE TermID = " + period_ + " ORDER BY VoucherID DESC LIMIT 1");
        } else {
            // Ahead of a walk that has passed its first few batches.
            const int64_t at = first_ + count_ / 2 + turn * 97 % (count_ / 2);
            const std::string gone = std::to_string(
                other_.number("SELECT min(VoucherID) FROM pettycash WHERE VoucherID >= " + std::to_string(at) + inPeriod));
            other_.commit("UPDATE pettycash SET runningbalance = runningbalance - (SELECT ifnull(Debit, 0) - "
                          "ifnull(Credit, 0) FROM pettycash WHERE VoucherID = " + gone + ") WHERE VoucherID > " + gone +
                          inPeriod + "; DELETE FROM pettycash WHERE VoucherID = " + gone);
        }
    }
    int64_t saves() const { return saves_; }
    // The period's cash out now, in cents.
    int64_t cashOutCents() {
        return other_.number("SELECT CAST(round(sum(Credit) * 100) AS INTEGER) FROM pettycash WHERE TermID = " + period_);
    }
    // The period's last voucher now and its running balance in cents.
    std::pair<int64_t, int64_t> lastVoucher() {
        const std::string last = "FROM pettycash WHERE TermID = " + period_ + " ORDER BY VoucherID DESC LIMIT 1";
        return {other_.number("SELECT VoucherID " + last),
                other_.number("SELECT CAST(round(runningbalance * 100) AS INTEGER) " + last)};
    }
    // The vouchers of the period in the book now.
    int64_t vouchers() { return other_.number("SELECT count(*) FROM pettycash WHERE TermID = " + period_); }

private:
    jet::testing::AnotherConnection other_;
    std::string period_;
    int64_t first_ = 0;
    int count_ = 0;
    int64_t saves_ = 0;
};

// One row of what a walk showed.
struct WalkedRow {
    int64_t voucher = 0;
    vb::Currency in, out, balance;
};

// What a walk showed is one moment of the period: vouchers in order, none
// twice, the first one's balance its own cash in, every later balance the
// one before it plus its cash in, less its cash out.
inline void expectOneMoment(const std::vector<WalkedRow>& rows) {
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].balance, rows[0].in - rows[0].out);
    size_t breaks = 0, outOfOrder = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        outOfOrder += rows[i].voucher <= rows[i - 1].voucher;
        if (rows[i].balance != rows[i - 1].balance + rows[i].in - rows[i].out && breaks++ == 0)
            ADD_FAILURE() << "the running balance breaks at row " << i << ", voucher " << rows[i].voucher;
    }
    EXPECT_EQ(breaks, 0u);
    EXPECT_EQ(outOfOrder, 0u) << "a voucher shown twice or out of order";
}

}  // namespace petty::testing
