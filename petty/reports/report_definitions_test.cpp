// Every shipped report definition run on the fixture book through to a PDF:
// the PDF's text shows the company, the title and exactly the vouchers the
// filters select, with the totals the book's own sums give.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "petty/reports/files/report_files.h"
#include "petty/reports/reppettycash.h"
#include "petty/reports/reports_test_support.h"
#include "platform/report/dispatch_ids.h"
#include "platform/report/formula.h"
#include "platform/report/page_painter.h"
#include "platform/report/page_writer.h"
#include "platform/vb/date_text.h"

namespace petty {
namespace {

namespace user = forms::user;
using namespace report::dispid;

using report::testing::pdfText;

// The fixture's voucher numbers (9001 to 9010) found in a text.
std::set<int> vouchersIn(const std::string& text) {
    // Each match is a whole word from 9001 to 9010, so 90011 or 19005 is not counted. The set
    // drops repeats, so a voucher printed on several pages counts once: "9003 … 9003 … 9010" gives
    // {9003, 9010}.
    std::set<int> found;
    // Static, so the pattern is compiled once and shared by every call.
    static const std::regex number("\\b90(0[1-9]|10)\\b");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi(it->str()));
    return found;
}

// The words of a line of text, as pdftotext spaces them.
std::vector<std::string> wordsOf(const std::string& line) {
    // Reading with >> skips any run of blanks, so the width of the gaps between columns in the
    // extracted text does not matter. A blank line gives no words.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// One run of a shipped definition and what its PDF must show. A run with a non-empty
// voucherFormula goes straight through the report control and never calls filters, so those
// entries leave filters unset. Every other run goes through the chooser window and needs filters.
struct DefinitionRun {
    const char* file;
    bool advances = true;
    bool costCentres = false;
    std::function<void(reppettycash&)> filters;      // chooser runs
    std::string voucherFormula;                       // voucher printing runs (through the control alone)
    // Compared exactly with the fixture voucher numbers in the PDF. Left empty, it requires that
    // none of 9001 to 9010 appear, as in the chart runs.
    std::set<int> vouchers;
    std::vector<std::string> texts;                   // the title's words and the totals
    std::vector<std::pair<std::string, std::string>> totals;  // heading of a total, SQL sum that it must show
};

class ReportDefinitionsTest : public testing::ReportsTest {
protected:
    // Turns the first field of the SQL result into money text with the same moneyText the reports
    // use, so a total can be matched word for word against the PDF line.
    std::string sum(const std::string& sql) const {
        return report::moneyText(book().openRecordset(sql).field(size_t{0}).asCurrency());
    }

    // The document the run laid out: through the chooser, or the control as voucher printing drives it.
    std::optional<report::Document> run(const DefinitionRun& r) {
        // Both settings are set before anything opens, because they pick which definition file the
        // chooser runs (see the ReportFileNames cases).
        appState().noAdvanceMode = !r.advances;
        appState().costCentreEnabled = r.costCentres;
        // Without this, previews from the previous run in the same test would still be there.
        output.previews.clear();
        // The voucher path sets up a bare control in the order voucher printing uses: reset, data
        // file, report file, selection, company formula, connect string, and finally the action
        // that runs it.
        if (!r.voucherFormula.empty()) {
            report::ReportControl control;
            control.invoke(kReset);
            control.putIndexed(kDataFiles, 0, appState().businessDbPath);
            control.put(kReportFileName, appState().appFolder + r.file);
            control.put(kSelectionFormula, r.voucherFormula);
            control.putIndexed(kFormulas, 0, "company= " + report::formulaText(appState().companyName));
            control.put(kConnect, std::string(kBookConnect));
            control.put(kAction, int32_t{1});
            // Read straight after the action. The callers assert that a document is there before
            // writing the PDF.
            return control.lastDocument();
        }
        // The chooser path: open the window, apply the filters, press the report button. The
        // control's last recorded call must be the one that ends every complete run in the chooser
        // tests, so a run cut short by a message fails here.
        reppettycash window;
        window.show();
        r.filters(window);
        user::click(window.cmdreport);
        EXPECT_EQ(window.CrystalReport1.callTexts().back(), "17:=1");
        // Taken before unload so the document does not depend on the window staying alive.
        std::optional<report::Document> doc = window.CrystalReport1.lastDocument();
        window.unload();
        return doc;
    }
};

// Builds a filter script that picks report option `option` and then runs `more`, if one was given.
// Both are captured by value, so the script stays valid after this call returns.
auto chooser(int option, std::function<void(reppettycash&)> more = nullptr) {
    return [option, more](reppettycash& w) {
        user::click(w.Option2[option]);
        if (more) more(w);
    };
}

// Ticks the first period box, which gives the "All pettycash records till date" title rather than
// the open period's.
void allPeriods(reppettycash& w) { user::click(w.Check1[0]); }

// A run of every shipped report definition on the fixture book, with what it must show.
std::vector<DefinitionRun> everyShippedRun() {
    // The SQL condition for the fixture's open period, shared by the three ledger sums below.
    const std::string open = "[TermID] = " + std::to_string(testing::kOpenPeriod);
    // The fixture vouchers each filter is expected to select.
    const std::set<int> openPeriod = {9006, 9007, 9008, 9009, 9010};
    const std::set<int> expenses = {9002, 9004, 9007, 9009, 9010};
    const std::set<int> obrien = {9003, 9004, 9005, 9010};
    // In the order of their columns.
    const std::vector<std::pair<std::string, std::string>> ledgerTotals = {
        {"Carried over", "SELECT SUM([Debit]) FROM pettycash WHERE [TransType] = 'Carryover' AND " + open},
        {"Cash in", "SELECT SUM([Debit]) FROM pettycash WHERE [TransType] <> 'Carryover' AND " + open},
        {"Cash out", "SELECT SUM([Credit]) FROM pettycash WHERE " + open}};
    // Built once by a lambda that runs at once, so it can stay const. The advances column comes
    // last because the totals are searched in column order.
    const auto withSpent = [&] {
        auto t = ledgerTotals;
        t.push_back({"Adv. spent", "SELECT SUM([expensefromadvance]) FROM pettycash WHERE " + open});
        return t;
    }();
    // The title words of an open-period run over all staff.
    const std::vector<std::string> periodTitle = {"Pettycash Term ID : 2405151430", "All staff"};
    // Ticking Check5 switches the ledger to its export variant, the pettycash0 files.
    const auto excel = [](reppettycash& w) { user::click(w.Check5); };
    // Receiver runs cover all periods for the one receiver picked from the combo.
    const auto receiverObrien = chooser(2, [](reppettycash& w) {
        allPeriods(w);
        user::selectComboItem(w.DBCombo1, "O'Brien");
    });
    const std::vector<std::string> obrienTitle = {"All pettycash records till date", "Receiver : O'Brien"};
    // 555.75 is the total of the expense heads: 200.50 + 310.00 + 45.25, the same figures pieTexts
    // checks one by one.
    const std::vector<std::string> expenseTexts = {"All pettycash records till date", "expenses only", "555.75"};
    // Expenses by date (a bar per head, or the heads stacked) and by head (the pie).
    const std::vector<std::string> dateChartTexts = {"Total " + vb::formatShortDate(*vb::DateTime::fromParts(2024, 5, 18)), "140.00", "Travel", "80.00", "Fuel", "60.00",
                                                     "555.75", "expenses only"};
    // The three head totals, 200.50 + 310.00 + 45.25, add up to the 555.75 shown last.
    const std::vector<std::string> pieTexts = {"Travel", "200.50", "Fuel", "310.00", "Stationery", "45.25", "555.75"};

    // The first test requires these files to match the shipped list exactly (the guide left out),
    // so adding a shipped definition needs an entry here.
    return {
        {.file = "pettycash1.rpt", .advances = false, .filters = chooser(1), .vouchers = openPeriod,
         .texts = periodTitle, .totals = ledgerTotals},
        {.file = "pettycash1a.rpt", .filters = chooser(1), .vouchers = openPeriod, .texts = periodTitle,
         .totals = withSpent},
        {.file = "pettycash1cc.rpt", .advances = false, .costCentres = true, .filters = chooser(1),
         .vouchers = openPeriod, .texts = periodTitle, .totals = ledgerTotals},
        {.file = "pettycash1acc.rpt", .costCentres = true, .filters = chooser(1), .vouchers = openPeriod,
         .texts = periodTitle, .totals = withSpent},
        {.file = "pettycash0.rpt", .advances = false, .filters = chooser(1, excel), .vouchers = openPeriod,
         .texts = periodTitle, .totals = ledgerTotals},
        {.file = "pettycash0a.rpt", .filters = chooser(1, excel), .vouchers = openPeriod, .texts = periodTitle,
         .totals = withSpent},
        {.file = "pettycash0cc.rpt", .advances = false, .costCentres = true, .filters = chooser(1, excel),
         .vouchers = openPeriod, .texts = periodTitle, .totals = ledgerTotals},
        {.file = "pettycash0acc.rpt", .costCentres = true, .filters = chooser(1, excel), .vouchers = openPeriod,
         .texts = periodTitle, .totals = withSpent},
        {.file = "pettycash2.rpt", .advances = false, .filters = receiverObrien, .vouchers = obrien,
         .texts = obrienTitle},
        {.file = "pettycash2a.rpt", .filters = receiverObrien, .vouchers = obrien, .texts = obrienTitle},
        {.file = "pettycash2cc.rpt", .advances = false, .costCentres = true, .filters = receiverObrien,
         .vouchers = obrien, .texts = obrienTitle},
        {.file = "pettycash2acc.rpt", .costCentres = true, .filters = receiverObrien, .vouchers = obrien,
         .texts = {"Receiver : O'Brien", "Total O'Brien", "360.00", "250.00"}},
        {.file = "pettycash3.rpt", .filters = chooser(3, allPeriods), .vouchers = expenses, .texts = expenseTexts},
        {.file = "pettycash4.rpt", .filters = chooser(4, allPeriods), .vouchers = expenses, .texts = expenseTexts},
        {.file = "pettycash5.rpt", .filters = chooser(5, allPeriods), .vouchers = expenses, .texts = expenseTexts},
        {.file = "pettycash6.rpt", .filters = chooser(6, allPeriods), .texts = dateChartTexts},
        {.file = "pettycash6s.rpt", .filters = chooser(0, allPeriods), .texts = dateChartTexts},
        {.file = "pettycash7.rpt", .filters = chooser(7, allPeriods), .texts = pieTexts},
        {.file = "pettycash8.rpt", .filters = chooser(8, allPeriods), .vouchers = {9008, 9009},
         .texts = {"Advance vouchers not settled", "Total Bina", "120.00"}},
        {.file = "pettycash8a.rpt", .filters = chooser(8, [](reppettycash& w) {
             // Check3 asks for the summary only, which selects pettycash8a instead of pettycash8.
             allPeriods(w);
             user::click(w.Check3);
         }),
         .texts = {"Bina", "200.00", "80.00", "120.00"}},
        {.file = "custom.rpt", .filters = chooser(10, allPeriods),
         .vouchers = {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008, 9009, 9010},
         .texts = {"All pettycash records till date", "1679.50"}},
        {.file = "pettycash10.rpt", .costCentres = true,
         .filters = chooser(11, [](reppettycash& w) {
             // Set directly rather than typed. The apostrophe checks that the cost-centre text is
             // quoted correctly in the formula.
             allPeriods(w);
             w.Text1.setText("Expo's");
         }),
         .vouchers = {9004, 9010}, .texts = {"Cost-centre: Expo's", "expenses only", "310.00"}},
        {.file = "pettycash11.rpt", .costCentres = true, .filters = chooser(12, allPeriods),
         .texts = {"Site 4", "Expo's", "Travel", "200.50", "Stationery", "45.25", "Fuel", "310.00", "555.75"}},
        {.file = "voucher1.RPT", .advances = false,
         .voucherFormula = "{pettycash.voucherID}>= 9007 and {pettycash.voucherID} <= 9007  and "
                           "{pettycash.EMPLOYEE}= 'Bina'",
         .vouchers = {9007}, .texts = {"PETTY CASH VOUCHER", "Paid to / received from: Bina", "45.25"}},
        {.file = "voucher1c.RPT", .costCentres = true,
         .voucherFormula = "{pettycash.voucherID}>= 9004 and {pettycash.voucherID} <= 9005  and "
                           "{pettycash.EMPLOYEE}= 'O''Brien'",
         .vouchers = {9004, 9005}, .texts = {"Cost centre: Expo's", "250.00", "50.00"}},
        {.file = "voucher2.RPT",
         .voucherFormula = "{pettycash.voucherID} =  9003 or {pettycash.matchwith}= 9003  and "
                           "{pettycash.EMPLOYEE}= 'O''Brien'",
         .vouchers = {9003, 9004, 9005},
         .texts = {"PETTY CASH SETTLEMENT VOUCHER", "Advance voucher no: 9003", "300.00", "250.00", "50.00",
                   "0.00"}},
        {.file = "voucher2c.RPT", .costCentres = true,
         .voucherFormula = "{pettycash.voucherID} =  9008 or {pettycash.matchwith}= 9008",
         .vouchers = {9008, 9009}, .texts = {"Advance voucher no: 9008", "Site 4", "120.00"}},
    };
}

// Runs every shipped definition on the fixture book, writes each to a PDF and checks that PDF's
// extracted text.
TEST_F(ReportDefinitionsTest, EveryShippedDefinitionRunsThroughToAPdfWithTheSelectedVouchers) {
    // Every check reads text out of the PDF, so without pdftotext there is nothing to compare.
    if (!report::testing::havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    const std::vector<DefinitionRun> runs = everyShippedRun();

    std::set<std::string> ran;
    for (const DefinitionRun& r : runs) {
        SCOPED_TRACE(r.file);
        // A missing document is fatal: the ASSERT ends the whole test, so the later definitions
        // are not checked either.
        const std::optional<report::Document> doc = run(r);
        ASSERT_TRUE(doc);
        // Each PDF is named after its definition, so the files of different runs do not overwrite
        // one another in the test folder.
        const std::filesystem::path pdf = folder / (std::string(r.file) + ".pdf");
        report::writePdf(*doc, pdf);
        const std::string text = pdfText(pdf);
        // The company name reaches the page through the company formula that both run paths set.
        EXPECT_NE(text.find("Rao & D'Souza"), std::string::npos) << text;
        EXPECT_NE(text.find(doc->name), std::string::npos);
        for (const std::string& t : r.texts) EXPECT_NE(text.find(t), std::string::npos) << t << " in\n" << text;
        // Exact equality: a missing voucher and a voucher the filters should have left out both
        // fail.
        EXPECT_EQ(vouchersIn(text), r.vouchers) << text;
        // Only the ledger runs list totals. They are checked on the single "Grand total" line.
        if (!r.totals.empty()) {
            const size_t grand = text.find("Grand total");
            ASSERT_NE(grand, std::string::npos);
            // If that line is the last in the text, find returns npos and substr simply takes
            // everything to the end.
            const std::string line = text.substr(grand, text.find('\n', grand) - grand);
            // Each total is a word of the line of its own, after the one before it.
            const std::vector<std::string> words = wordsOf(line);
            // Each search starts one word after the previous match, so the totals must appear in
            // column order. Two equal amounts, for example both "100.00", need two separate words
            // on the line.
            auto from = words.begin();
            for (const auto& [heading, sql] : r.totals) {
                const auto found = std::find(from, words.end(), sum(sql));
                EXPECT_NE(found, words.end()) << heading << " " << sum(sql) << " in " << line;
                if (found != words.end()) from = found + 1;
            }
        }
        // The name is recorded only after every check for this run, so the set below shows which
        // definitions ran.
        ran.insert(r.file);
    }
    std::set<std::string> shipped;
    // The shipped list also holds the quick-help guide as a .pdf. Filtering by extension keeps it
    // out of the comparison.
    for (const ShippedReportFile& f : shippedReportFiles())
        if (!f.name.ends_with(".pdf")) shipped.insert(std::string(f.name));  // the quick-help guide is no report
    // Equal sets mean no shipped definition was skipped and no run named a file that is not
    // shipped.
    EXPECT_EQ(ran, shipped);
    EXPECT_TRUE(ui.messages().empty());
    // The streamed message is only built when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(output.errors.empty()) << output.errors.front();
}

// The widest amounts a book holds, in every shipped definition: an entry's
// widest (eight digits: 99999999), the totals of such entries, and a running
// balance at the edge of what the book can hold. Each is printed whole, never
// cut short ("99999999…" would read as another amount).
TEST_F(ReportDefinitionsTest, EveryShippedDefinitionShowsTheWidestAmountsWhole) {
    // Like the first test, this one needs pdftotext to read the PDFs.
    if (!report::testing::havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    constexpr const char* kWidestEntry = "99999999";
    constexpr const char* kWidestBalance = "-922337203685477.00";
    {
        // The database handle is scoped to this block, so it is gone before any report runs.
        jet::Database db = book();
        // Only non-zero amounts are widened, so each entry keeps its debit, credit or advance on
        // the same side.
        for (const char* column : {"Debit", "Credit", "expensefromadvance"})
            db.execute(std::string("UPDATE pettycash SET [") + column + "] = " + kWidestEntry + " WHERE [" + column +
                       "] <> 0");
        // Every row gets the same balance, so every balance cell holds the widest value.
        db.execute("UPDATE pettycash SET [runningbalance] = -922337203685477");
    }
    // A number followed by the mark of a text cut short.
    static const std::regex cutNumber("[0-9.]\xE2\x80\xA6");
    for (const DefinitionRun& r : everyShippedRun()) {
        SCOPED_TRACE(r.file);
        const std::optional<report::Document> doc = run(r);
        ASSERT_TRUE(doc);
        const std::filesystem::path pdf = folder / (std::string(r.file) + ".pdf");
        report::writePdf(*doc, pdf);
        const std::string text = pdfText(pdf);
        EXPECT_FALSE(std::regex_search(text, cutNumber)) << text;
        EXPECT_NE(text.find(kWidestEntry), std::string::npos) << text;
        // Stays empty if no shipped file matches, in which case the running-balance check below is
        // skipped.
        std::string definition;
        for (const ShippedReportFile& f : shippedReportFiles())
            if (f.name == r.file) definition = f.text;
        // Only definitions with a running-balance column have to show the widest balance.
        if (definition.find("column = runningbalance") != std::string::npos)
            EXPECT_NE(text.find(kWidestBalance), std::string::npos) << text;
        if (r.totals.empty()) continue;
        const size_t grand = text.find("Grand total");
        ASSERT_NE(grand, std::string::npos) << text;
        // Unlike the first test, the order is not enforced here. Each total only has to appear
        // somewhere on the line, and the sums now come from the widened book.
        const std::vector<std::string> words = wordsOf(text.substr(grand, text.find('\n', grand) - grand));
        for (const auto& [heading, sql] : r.totals)
            EXPECT_NE(std::find(words.begin(), words.end(), sum(sql)), words.end()) << heading << " " << sum(sql);
    }
    // As in the first test, front() is only evaluated when errors is not empty.
    EXPECT_TRUE(output.errors.empty()) << output.errors.front();
}

// Checks the ledger of all periods: carry-overs get their own column, so the cash in never counts
// a carried balance twice.
TEST_F(ReportDefinitionsTest, TheLedgerOfAllPeriodsShowsCarryOversApartSoInLessOutIsTheClosingBalance) {
    if (!report::testing::havePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    // May's period closed too (balance 629.50 + 0 - 305.25 = 324.25), carried
    // over into June's, where 500 comes in and 74.25 goes out.
    constexpr int64_t kJune = 2406011000;
    {
        // Closing every fixture row ends May's period, so the June rows below form the only open
        // one.
        jet::Database db = book();
        db.execute("UPDATE pettycash SET [Closed] = 'Yes'");
        // Match and close flags are fixed to 'No' for each inserted row. Only the period, the
        // amounts and the people differ.
        const char* insert = "INSERT INTO pettycash ([VoucherID], [Date], [Time], [Employee], [TransType], [Head],"
                             " [Debit], [Credit], [Matchrequired], [Matched], [Closed], [TermID], [Enteredby])"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'No', 'No', 'No', ?, 'Ravi')";
        const vb::DateTime june = *vb::DateTime::fromParts(2024, 6, 1);
        // The carry-over debit is May's closing balance, 324.25, brought into June.
        db.execute(insert, {9011, june, "10:00", "", "Carryover", jet::Value(), 324.25, 0.0, kJune});
        db.execute(insert, {9012, june, "11:00", "Asha", "Cash transfer to PC", jet::Value(), 500.0, 0.0, kJune});
        db.execute(insert, {9013, june, "12:00", "Bina", "Reimbursed from pettycash", "Travel", 0.0, 74.25, kJune});
    }
    // The hand sums over the three periods.
    const char* cashIn = "1550.00";      // 1000 + 50 + 500
    const char* cashOut = "800.00";        // 120.50 + 300 + 45.25 + 200 + 60 + 74.25
    // Counted apart from cash in, so the 1550.00 does not include either carried balance.
    const char* carriedOver = "953.75";    // 629.50 + 324.25
    // June's debits less its credits: 324.25 + 500 − 74.25 = 750.00. The carry-over is one of the
    // debits.
    const vb::Currency closing =
        book().openRecordset("SELECT SUM([Debit]) - SUM([Credit]) AS balance FROM pettycash WHERE [TermID] = ?",
                             {jet::Value(kJune)})
            .field("balance")
            .asCurrency();
    EXPECT_EQ(report::moneyText(closing), "750.00") << "in less out is the balance at the end";

    // Both ledger variants, without and with the advances column, must show the same three totals
    // in the same order.
    for (const bool advances : {false, true}) {
        SCOPED_TRACE(advances ? "with advances" : "without advances");
        const std::optional<report::Document> doc = run(
            {.file = advances ? "pettycash1a.rpt" : "pettycash1.rpt", .advances = advances, .filters = chooser(1, allPeriods)});
        ASSERT_TRUE(doc);
        // The same file name is reused, so the second run overwrites the first PDF.
        const std::filesystem::path pdf = folder / "all periods.pdf";
        report::writePdf(*doc, pdf);
        const std::string text = pdfText(pdf);
        EXPECT_NE(text.find("All pettycash records till date"), std::string::npos);
        EXPECT_NE(text.find("Carried over"), std::string::npos);
        const size_t grand = text.find("Grand total");
        ASSERT_NE(grand, std::string::npos) << text;
        const std::string line = text.substr(grand, text.find('\n', grand) - grand);
        // The three positions on the line are compared below: carried over, then in, then out,
        // following the columns.
        const size_t over = line.find(carriedOver), in = line.find(cashIn), out = line.find(cashOut);
        EXPECT_NE(over, std::string::npos) << line;
        EXPECT_NE(in, std::string::npos) << line;
        EXPECT_NE(out, std::string::npos) << line;
        EXPECT_LT(over, in) << line;
        EXPECT_LT(in, out) << line;
    }
}

TEST_F(ReportDefinitionsTest, TheLedgerExportWritesASpreadsheetOfThePeriod) {
    // With an export target set, the run writes the spreadsheet there instead of opening a
    // preview.
    output.exportTo = folder / "ledger.xlsx";
    reppettycash window;
    window.show();
    // Check5 turns the ledger run into an export of the open period.
    user::click(window.Check5);
    user::click(window.cmdreport);
    ASSERT_TRUE(window.CrystalReport1.lastExport());
    EXPECT_TRUE(output.previews.empty());
    ASSERT_TRUE(std::filesystem::exists(folder / "ledger.xlsx"));
    const report::ReportTable& table = window.CrystalReport1.lastDocument()->table;
    // Five rows: the fixture's open period holds vouchers 9006 to 9010.
    EXPECT_EQ(table.rows.size(), 5u);
    EXPECT_EQ(table.headings.front(), "Date");
    // The workbook opens as a zip package with the sheet holding the rows; the
    // oracle is Debian's python3, which scripts/setup installs.
    ASSERT_EQ(std::system("test -x /usr/bin/python3"), 0) << "/usr/bin/python3 is missing: run scripts/setup";
    {
        // The script exits 0 only if sheet1.xml contains exactly six "<row" substrings. The path
        // is single-quoted so that spaces in the folder survive the shell.
        const std::string check = "/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                  "s=z.read('xl/worksheets/sheet1.xml').decode(); sys.exit(0 if s.count('<row')==6 "
                                  "else 1)\" '" + (folder / "ledger.xlsx").string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    window.unload();
}

TEST_F(ReportDefinitionsTest, ANewBookReceivesEveryReportFileAndKeepsOnesAlreadyThere) {
    // The fixture book's folder already holds every shipped file byte for byte. Binary mode stops
    // any newline translation from changing the text.
    for (const ShippedReportFile& f : shippedReportFiles()) {
        std::ifstream in(folder / std::string(f.name), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, f.text) << f.name;
    }
    jet::testing::TestFolder other;
    // An upper-case name for a file that is shipped in lower case. Since existing names are
    // matched ignoring case, createBook must leave this file alone.
    std::ofstream(other / "CUSTOM.RPT") << "the book's own";
    createBook(other.path(), "a", "b");
    std::ifstream in(other / "CUSTOM.RPT");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the book's own");
    // No lower-case twin is added next to the kept file.
    EXPECT_FALSE(std::filesystem::exists(other / "custom.rpt"));
    // A name starting with a dot is treated as a leftover temporary file from an interrupted
    // atomic write.
    for (const auto& entry : std::filesystem::directory_iterator(other.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left";
    // Everything written into the book folder is its owner's alone: report
    // definitions, the quick-help guide, the export folder's config.xml.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(other.path())) {
        // Directories are skipped, and so is the file the test itself wrote, which has default
        // permissions.
        if (!entry.is_regular_file() || entry.path().filename() == "CUSTOM.RPT") continue;  // the test's own
        const auto perms = std::filesystem::status(entry.path()).permissions();
        // Masked to the permission bits, every written file must be exactly owner read and write:
        // nothing for the group or others, and no execute bit.
        EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << entry.path();
    }
}

}  // namespace
}  // namespace petty
