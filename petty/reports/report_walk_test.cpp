// A report run while another program saves vouchers of its period reads one
// moment of the book: its pages add up as the book did at one instant.
#include <gtest/gtest.h>

#include <set>

#include "petty/reports/another_program_saving_test_support.h"
#include "petty/reports/reppettycash.h"
#include "petty/reports/reports_test_support.h"
#include "platform/forms/test_support.h"

namespace petty {
namespace {

// The rows of a report's table: voucher number, cash in, cash out and
// running balance (zero where the report has no balance column).
std::vector<testing::WalkedRow> reportRows(const report::ReportTable& table) {
    const auto column = [&table](const std::string& heading) {
        return static_cast<size_t>(std::find(table.headings.begin(), table.headings.end(), heading) -
                                   table.headings.begin());
    };
    const size_t voucher = column("V. no"), in = column("Cash in"), out = column("Cash out"),
                 balance = column("Balance");
    const auto amount = [](const std::vector<jet::Value>& row, size_t at) {
        return at >= row.size() || row[at].isNull() ? vb::Currency() : row[at].asCurrency();
    };
    std::vector<testing::WalkedRow> rows;
    for (const std::vector<jet::Value>& row : table.rows)
        rows.push_back({row.at(voucher).asLong(), amount(row, in), amount(row, out), amount(row, balance)});
    return rows;
}

class ReportWalkTest : public testing::ReportsTest {};

// The date-wise ledger (its sections read with their calculated columns) and
// the receiver report (its rows read by their ids, then their values), with
// and without advances: as many vouchers and as much cash out as the period
// held at one instant, every running balance adding up, no error.
TEST_F(ReportWalkTest, AReportRunWhileAnotherProgramSavesIsOneMomentOfTheBook) {
    book().execute("DELETE FROM pettycash WHERE [TermID] = ?", {jet::Value(testing::kOpenPeriod)});
    testing::AnotherProgramSaving other(bookPath(folder.path()), testing::kOpenPeriod);
    other.fillPeriod(10000);
    struct Run {
        int option;
        bool advances, balances;
    };
    for (const Run run : {Run{1, false, true}, Run{1, true, true}, Run{2, false, false}, Run{2, true, false}}) {
        SCOPED_TRACE("report " + std::to_string(run.option) + (run.advances ? " with advances" : ""));
        appState().noAdvanceMode = !run.advances;
        reppettycash window;
        window.show();
        forms::user::click(window.Option2[run.option]);
        // After each save: the period's vouchers and its cash out in cents.
        const auto now = [&other] { return std::pair{other.vouchers(), other.cashOutCents()}; };
        std::set<std::pair<int64_t, int64_t>> moments{now()};
        const int64_t savesBefore = other.saves();
        {
            const jet::testing::BeforeEachStatement saving([&] {
                other.save();
                moments.insert(now());
            });
            forms::user::click(window.cmdreport);
        }
        EXPECT_GE(other.saves() - savesBefore, 3) << "another program saved between the report's reads";
        const std::optional<report::Document> doc = window.CrystalReport1.lastDocument();
        window.unload();
        ASSERT_TRUE(doc);
        EXPECT_TRUE(output.errors.empty()) << output.errors.front();
        const std::vector<testing::WalkedRow> rows = reportRows(doc->table);
        if (run.balances) testing::expectOneMoment(rows);
        vb::Currency out;
        for (const testing::WalkedRow& row : rows) out += row.out;
        const std::pair<int64_t, int64_t> shown{static_cast<int64_t>(rows.size()), out.units() / 100};
        EXPECT_EQ(moments.count(shown), 1u) << shown.first << " rows, cash out " << shown.second;
    }
}

}  // namespace
}  // namespace petty
