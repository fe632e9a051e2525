/*
 * Exercises ReportControl through its dispatch-ID members the way the host program drives it. Each
 * test starts with a password-protected book and a two-section report file in a temporary folder,
 * sets members with put, putIndexed and invoke, and then puts kAction to start a run. The
 * fixture's RecordingOutput keeps what a run hands to the output side: previews, printed
 * documents, suggested export paths and error texts, so the assertions read results there. prepare
 * replays the program's usual order of calls, so a test that needs one setting to differ changes
 * it after prepare and before kAction.
 */
#include "platform/report/report_control.h"

#include <gtest/gtest.h>

#include "platform/report/dispatch_ids.h"
#include "platform/report/report_error.h"
#include "platform/report/test_support.h"

namespace report {
namespace {

using namespace dispid;

// The main section groups by Employee and totals Credit. The subreport Heads groups by Head with
// details turned off, so only its group rows and totals appear. The formulas line declares the two
// formula fields that prepare fills; a formula for any other name, such as footer in the failure
// cases, is refused.
constexpr const char* kLedger = R"([report]
name = Vouchers by employee
formulas = company, TITLE
layout = grouped
group = Employee
order = VoucherID
column = VoucherID | No | 40
column = Employee | Employee | 100
column = Credit | Cash out | 60 | total

[subreport Heads]
layout = grouped
group = Head
details = no
column = Head | Head | 100
column = Credit | Cash out | 60 | total
)";

// The constructor body runs after folder is built, so the book and report file exist before any
// test body starts.
class ReportControlTest : public ::testing::Test {
protected:
    ReportControlTest() {
        // The book's password matches prepare's connect string; the failure cases replace that
        // string to make opening fail.
        testing::makeBook(folder / "business.mdb", "secret");
        testing::writeFile(folder / "ledger.rpt", kLedger);
    }

    // A run as the program makes one: reset, data file, report file, formulas, connect string.
    void prepare(const std::string& selection = "") {
        // Reset comes first so that settings from an earlier run in the same test do not carry
        // over, which TheResetForgetsEverySettingOfTheRunBefore checks.
        control.invoke(kReset);
        control.putIndexed(kDataFiles, 0, (folder / "business.mdb").string());
        // The program's paths use "\" and any letter case.
        control.put(kReportFileName, folder.path().string() + "\\LEDGER.rpt");
        control.put(kSelectionFormula, selection);
        // Index 1 is set before index 0 to show the order of indexed puts does not matter. The
        // doubled quote is the formula language's escape for one quote, and the heading shows it
        // with one.
        control.putIndexed(kFormulas, 1, std::string("TITLE= 'May ''24'"));
        control.putIndexed(kFormulas, 0, std::string("company= 'Rao & Sons'"));
        control.put(kConnect, std::string(";pwd=secret"));
    }

    jet::testing::TestFolder folder;
    testing::RecordingOutput output;
    ReportControl control;
};

// The journal keeps each call as text: invoke as ID(), a put as ID:=value, an indexed call with
// [index], and a get as ?= with the value returned. Strings are quoted and booleans spelled out.
TEST_F(ReportControlTest, JournalsEveryCallInOrderWithItsValue) {
    prepare();
    EXPECT_EQ(std::get<int32_t>(control.get(kSubreportCount)), 1);
    EXPECT_EQ(std::get<std::string>(control.getIndexed(kSubreportName, 0)), "Heads");
    control.put(kShowGroupTree, false);
    control.put(kAction, int32_t{1});
    const std::vector<std::string> calls = control.callTexts();
    // Eleven entries: prepare's seven calls at 0 to 6, the two gets at 7 and 8, and the two puts
    // at 9 and 10.
    ASSERT_EQ(calls.size(), 11u);
    // Entries carry the numeric dispatch ID rather than the constant's name, so these texts depend
    // on the values in dispatch_ids.h.
    EXPECT_EQ(calls[0], "112()");
    EXPECT_EQ(calls[1], "32[0]:=\"" + (folder / "business.mdb").string() + "\"");
    EXPECT_EQ(calls[4], "29[1]:=\"TITLE= 'May ''24'\"");
    EXPECT_EQ(calls[6], "20:=\";pwd=secret\"");
    EXPECT_EQ(calls[7], "109?=1");
    EXPECT_EQ(calls[8], "110[0]?=\"Heads\"");
    EXPECT_EQ(calls[9], "115:=false");
    EXPECT_EQ(calls[10], "17:=1");
}

// No destination is set, so the run previews.
TEST_F(ReportControlTest, ARunWithoutDestinationPreviewsWithTheHeadingAndTheSelectedRows) {
    prepare("{pettycash.TermID} = 7 and {pettycash.Employee} <> 'Bina'");
    control.put(kWindowTitle, std::string("Petty-cash reports"));
    control.put(kShowPrintButton, false);
    control.put(kAction, int32_t{1});
    ASSERT_EQ(output.previews.size(), 1u);
    EXPECT_EQ(output.options[0].windowTitle, "Petty-cash reports");
    // A switch set to false is passed on; the export button was never set, so shows treats it as
    // on.
    EXPECT_FALSE(output.options[0].shows(kShowPrintButton));
    EXPECT_TRUE(output.options[0].shows(kShowExportButton));
    // Its Export dialog opens in the book's folder.
    EXPECT_EQ(output.options[0].exportFolder, folder.path());
    const Document& doc = output.previews[0];
    // Only the rows that pass the selection formula are counted.
    EXPECT_EQ(doc.recordCount, 3);
    const std::string text = doc.text();
    // Texts from both sections: the formula fields, the report name, group headings and totals of
    // the main section, the Heads subreport's rows and the page footer.
    for (const char* expected : {"Rao & Sons", "Vouchers by employee", "May '24", "Employee: Asha", "Employee: O'Brien",
                                 "Total Asha", "120.50", "200.50", "Heads", "Fuel", "Travel", "(none)",
                                 "Page 1 of 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // The employee excluded by the selection and that employee's amount must appear nowhere.
    EXPECT_EQ(text.find("Bina"), std::string::npos);
    EXPECT_EQ(text.find("40.25"), std::string::npos);
    EXPECT_TRUE(output.errors.empty());
}

TEST_F(ReportControlTest, TheResetForgetsEverySettingOfTheRunBefore) {
    prepare("{pettycash.Employee} = 'Bina'");
    control.put(kDestination, kToPrinter);
    control.put(kShowPrintButton, false);
    control.put(kAction, int32_t{1});
    ASSERT_EQ(output.printed.size(), 1u);
    // The selection keeps one row.
    EXPECT_EQ(output.printed[0].recordCount, 1);

    // The next run sets no destination, formula or switch: it previews every row, switches at their defaults.
    control.invoke(kReset);
    control.putIndexed(kDataFiles, 0, (folder / "business.mdb").string());
    // The path is given in its own form here, not in the backslash form prepare uses.
    control.put(kReportFileName, (folder / "ledger.rpt").string());
    control.put(kConnect, std::string(";pwd=secret"));
    control.put(kAction, int32_t{1});
    ASSERT_EQ(output.previews.size(), 1u);
    // With no selection every row is read: four, against three and one for the two selections
    // above.
    EXPECT_EQ(output.previews[0].recordCount, 4);
    EXPECT_TRUE(output.options[0].shows(kShowPrintButton));
    // The company formula field was forgotten by the reset, so its text is absent.
    EXPECT_EQ(output.previews[0].text().find("Rao & Sons"), std::string::npos);
}

TEST_F(ReportControlTest, TheSpreadsheetExportWritesAnXlsxWorkbookWhereTheOutputSays) {
    prepare();
    control.put(kDestination, kToFile);
    control.put(kPrintFileType, kSpreadsheetExport);
    // The recording output answers exportFile with this path, as if the user had chosen it in the
    // save dialog.
    output.exportTo = folder / "ledger export.xlsx";
    control.put(kAction, int32_t{1});
    ASSERT_EQ(output.suggestedExports.size(), 1u);
    // The suggestion is the report file's name as it is on disk, not the upper case prepare typed,
    // with the workbook ending, in the report's folder.
    EXPECT_EQ(output.suggestedExports[0], folder / "ledger.xlsx");
    ASSERT_TRUE(control.lastExport());
    std::ifstream file(*output.exportTo, std::ios::binary);
    char magic[2] = {};
    file.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");  // a zip package, as .xlsx files are
    EXPECT_TRUE(output.previews.empty());
    // The workbook is written through a .part file that must be gone once the run ends.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << "temporary file left";

    // A name typed without an ending gets the workbook's.
    prepare();
    control.put(kDestination, kToFile);
    control.put(kPrintFileType, kSpreadsheetExport);
    output.exportTo = folder / "ledger typed";
    control.put(kAction, int32_t{1});
    EXPECT_EQ(control.lastExport(), folder / "ledger typed.xlsx");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "ledger typed.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(folder / "ledger typed"));
    std::filesystem::remove(folder / "ledger typed.xlsx");

    output.exportTo.reset();  // the user cancels the save dialog: nothing is written
    // The first export is removed so that the check below passes only if the cancelled run wrote
    // nothing.
    std::filesystem::remove(folder / "ledger export.xlsx");
    prepare();
    control.put(kDestination, kToFile);
    control.put(kPrintFileType, kSpreadsheetExport);
    control.put(kAction, int32_t{1});
    EXPECT_FALSE(std::filesystem::exists(folder / "ledger export.xlsx"));
}

// One way to spoil an otherwise good run: spoil runs after prepare, and the raised ReportError
// must carry code and contain message.
struct FailedRun {
    const char* name;
    std::function<void(ReportControl&, const std::filesystem::path&)> spoil;
    ReportErrorCode code;
    const char* message;
};

TEST_F(ReportControlTest, AFailedRunShowsTheEnginesMessageThenRaisesAndShowsNoReport) {
    const FailedRun cases[] = {
        {"wrong password", [](ReportControl& c, auto&) { c.put(kConnect, std::string(";pwd=wrong")); },
         ReportErrorCode::Data, "Cannot open"},
        {"missing report file",
         [](ReportControl& c, auto& f) { c.put(kReportFileName, (f / "pettycash9.rpt").string()); },
         ReportErrorCode::ReportFile, "pettycash9.rpt"},
        {"formula with an unbalanced quote",
         [](ReportControl& c, auto&) { c.put(kSelectionFormula, std::string("{pettycash.Employee} = 'O'Brien'")); },
         ReportErrorCode::Formula, "Formula error"},
        {"unknown formula field",
         [](ReportControl& c, auto&) { c.putIndexed(kFormulas, 2, std::string("footer= 'x'")); },
         ReportErrorCode::Formula, "no formula field \"footer\""},
        {"unknown column", [](ReportControl& c, auto&) { c.put(kSelectionFormula, std::string("{pettycash.Colour} = 1")); },
         ReportErrorCode::Formula, "has no field \"Colour\""},
        {"unknown export type",
         [](ReportControl& c, auto&) {
             c.put(kDestination, kToFile);
             // 4 is not a known export type; the put is accepted and the run fails at its
             // destination.
             c.put(kPrintFileType, int32_t{4});
         },
         ReportErrorCode::Destination, "export type 4"},
    };
    for (const FailedRun& run : cases) {
        // The fixture's output is shared by every case of the loop, so each case starts with no
        // errors and no previews.
        output.errors.clear();
        output.previews.clear();
        prepare();
        run.spoil(control, folder.path());
        try {
            control.put(kAction, int32_t{1});
            // Reached only when the run returned normally.
            ADD_FAILURE() << run.name << ": no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), run.code) << run.name;
            EXPECT_NE(std::string(e.what()).find(run.message), std::string::npos) << run.name << ": " << e.what();
            // Exactly one error is shown, and its text is the raised exception's.
            ASSERT_EQ(output.errors.size(), 1u) << run.name;
            EXPECT_EQ(output.errors[0], e.what());
        }
        // Checked whether or not the run raised.
        EXPECT_TRUE(output.previews.empty()) << run.name;
    }
}

// Each member ID takes one kind of value in one range. A wrong ID, a wrong kind, an out-of-range
// destination or action, or a negative index is refused at the call itself, before any run.
TEST_F(ReportControlTest, MembersAreCheckedByIdAndKind) {
    // 7 and 999 serve as IDs the control does not accept.
    EXPECT_THROW(control.invoke(7), ReportError);
    EXPECT_THROW(control.put(999, false), ReportError);
    EXPECT_THROW(control.put(kReportFileName, int32_t{1}), ReportError);
    EXPECT_THROW(control.put(kShowPrintButton, std::string("yes")), ReportError);
    EXPECT_THROW(control.put(kDestination, int32_t{5}), ReportError);
    EXPECT_THROW(control.put(kAction, int32_t{2}), ReportError);
    EXPECT_THROW(control.putIndexed(kFormulas, -1, std::string("x= 'y'")), ReportError);
    prepare();
    // The report has one subreport, so index 1 is out of range.
    EXPECT_THROW(control.getIndexed(kSubreportName, 1), ReportError);
    EXPECT_THROW(control.put(kSubreportToChange, std::string("Nothing")), ReportError);
    // The subreport name matches ignoring letter case, yet get returns the text as it was set.
    control.put(kSubreportToChange, std::string("heads"));
    EXPECT_EQ(std::get<std::string>(control.get(kSubreportToChange)), "heads");
    // The report file name comes back as set, with its backslash and upper case kept.
    EXPECT_EQ(std::get<std::string>(control.get(kReportFileName)), folder.path().string() + "\\LEDGER.rpt");
}

TEST_F(ReportControlTest, ASubreportTakesTheConnectStringSetWhileItIsSelected) {
    prepare();
    control.put(kSubreportToChange, std::string("Heads"));
    control.put(kConnect, std::string(";pwd=wrong"));
    // An empty name selects the main report again; later puts go to it.
    control.put(kSubreportToChange, std::string(""));
    // The main report's connect string is still the right one, so this failure comes from the
    // subreport's.
    EXPECT_THROW(control.put(kAction, int32_t{1}), ReportError);
    prepare();
    control.put(kSubreportToChange, std::string("Heads"));
    control.put(kConnect, std::string(";pwd=secret"));
    control.put(kSubreportToChange, std::string(""));
    EXPECT_NO_THROW(control.put(kAction, int32_t{1}));
}

}  // namespace
}  // namespace report
