/*
 * Runs the period export to CSV end to end over a register and its book. Each test first queues
 * the answers and the picker choice it expects from the user, then calls exportPeriodToCsv, then
 * checks the bytes written, the message journal, beeps, the mouse pointer history and the files
 * left in the export folder. The fixture fixes the clock so that the file name is known in
 * advance, and it creates the export folder with the configuration file the export needs.
 * addThePeriod stores one closed row and then the three rows of the period that is exported.
 * Expectations must be queued before the call, because the export asks its questions and opens the
 * picker modally while it runs.
 */
#include "petty/reports/csv_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "petty/reports/another_program_saving_test_support.h"
#include "petty/reports/book_rows_test_support.h"
#include "petty/reports/report_queries.h"
#include "petty/shell/frm_select_session.h"
#include "platform/files/testing/read_only_view.h"
#include "platform/jet/error.h"
#include "platform/jet/testing/another_connection.h"
#include "platform/vb/clock.h"

namespace petty {
namespace {

constexpr int64_t kPeriod = 2605171400;  // ten digits, beyond a 32-bit integer
// The name comes from the fixed clock below (17 May 2026, 14:30:05) formatted as
// "mmmDDYYYY_HHMMSS", followed by every digit of kPeriod, so changing either one means changing
// this name too.
constexpr const char* kFileName = "May172026_143005 PettycashBackup PeriodID_2605171400.csv";
constexpr const char* kAsk = "Do you want to export data belonging to a pettycash period in excel csv format ?";

class CsvExportTest : public testing::RegisterStandInTest {
protected:
    // The export refuses to write without exportcsv/config.xml (see the missing-configuration
    // test), so every other test depends on this file being here.
    CsvExportTest() {
        std::filesystem::create_directories(exportFolder());
        std::ofstream(exportFolder() / "config.xml") << "<config/>";
    }

    std::filesystem::path exportFolder() const { return folder.path() / "exportcsv"; }
    // The export's paths as the program spells them.
    // Shown with the platform's separator.
    std::string programFile() const { return folder.path().string() + "/exportcsv/" + kFileName; }
    std::string programFolder() const { return folder.path().string() + "/exportcsv/"; }
    // Reads the export back as raw bytes, so line endings and the single byte that stands for é
    // are compared exactly.
    std::string exported() const {
        std::ifstream in(exportFolder() / kFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names are sorted so that lists can be compared; kFileName sorts before "config.xml"
    // because uppercase letters come before lowercase ones in byte order.
    std::vector<std::string> exportFolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(exportFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // An old closed period first, so that serial numbers and voucher numbers differ.
    void addThePeriod() {
        // The old row is stored first and takes voucher 1, so the exported rows carry vouchers 2,
        // 3 and 4 against serial numbers 1, 2 and 3.
        testing::Row old;
        old.date = *vb::DateTime::fromIso("2026-05-01");
        old.transType = "Cash transfer to PC";
        old.debit = testing::money("100");
        old.closed = "Yes";
        old.termId = int64_t{2605010900};
        insert(old);

        testing::Row fund;
        fund.date = *vb::DateTime::fromIso("2026-05-17");
        fund.time = "09:15:00";
        fund.transType = "Cash transfer to PC";
        fund.debit = testing::money("1500");
        fund.runningBalance = testing::money("1500");
        fund.narration = "Café float";
        fund.termId = kPeriod;
        insert(fund);

        // Each later row copies the one before it and overrides only what differs, so the date and
        // the period ID carry over.
        testing::Row advance = fund;
        advance.time = "10:00:00";
        advance.transType = "Advance Issued from PC";
        advance.head = "Travel";
        advance.debit = nullptr;
        advance.credit = testing::money("200");
        advance.runningBalance = testing::money("1300");
        // This narration holds a comma and quotes, so the file must wrap it in quotes and double
        // the inner ones.
        advance.narration = "trip, \"airport\"";
        advance.matchRequired = "Yes";
        advance.billNo = "B-17";
        advance.projectCode = "General";
        // The advance's voucher number, 3, is kept so that the spending row can settle against it;
        // it appears in the "Settle with" column of the third exported row.
        advanceVoucher = insert(advance);

        testing::Row spent = advance;
        spent.time = "11:00:00";
        spent.transType = "Spent from Advance issued";
        spent.credit = nullptr;  // no cash out: an empty field, not 0
        spent.expenseFromAdvance = testing::money("150.75");
        // A null narration is exported as an empty field.
        spent.narration = nullptr;
        spent.matchWith = advanceVoucher;
        spent.matchRequired = "No";
        spent.matched = "Yes";
        spent.billNo = nullptr;
        spent.projectCode = nullptr;
        insert(spent);
    }

    // The user picks the period in the picker opened for the export.
    void pickInPicker(int64_t period) {
        // When the period is listed, double-clicking its row picks it and the lambda returns at
        // once. Otherwise the failure is recorded and the picker is closed, so the modal still
        // ends.
        host.expectModal<frmselectSession>("frmselectSession", [period](frmselectSession& picker) {
            EXPECT_EQ(picker.Label1.caption(), "Select pettycash period ID for data export");
            for (int row = 0; row < picker.DBGrid1.rowCount(); ++row)
                if (picker.DBGrid1.cellText(row, 0) == std::to_string(period))
                    return void(forms::user::doubleClickGridRow(picker.DBGrid1, row));
            ADD_FAILURE() << "period " << period << " is not listed";
            forms::user::click(picker.cmdclose);
        });
    }

    // Queues the answers in the order the export asks for them: the question, the picker, the
    // offer to open the file, and, only when that offer is declined, the offer to open the folder.
    // Then it runs the export.
    void exportWith(forms::MsgResult openFile, forms::MsgResult openFolder = forms::MsgResult::No) {
        ui.expectMessage(kAsk, forms::MsgResult::Yes);
        pickInPicker(kPeriod);
        ui.expectMessage("File " + programFile() + " created. Do you want to open it?", openFile);
        if (openFile == forms::MsgResult::No)
            ui.expectMessage("Do you want to open the folder (" + programFolder() +
                                 ") where the export file is created?",
                             openFolder);
        exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    }

    // The file name and the dates come from this moment. useClock is declared after clock because
    // members are built in declaration order and useClock is given clock when it is built.
    vb::FixedClock clock{*vb::DateTime::fromParts(2026, 5, 17, 14, 30, 5)};
    vb::ScopedClock useClock{clock};
    // Set by addThePeriod; it stays 0 until then.
    int64_t advanceVoucher = 0;
};

// Advance mode adds three columns (Expense from Advance, Settle with, Settled), nineteen in all.
// Fields are separated by commas and lines end in CRLF, dates are dd/mm/yyyy, amounts print as
// 1500 or 150.75, an absent amount is an empty field, and é is written as the single byte \xE9.
TEST_F(CsvExportTest, WithAdvancesNineteenColumnsByteForByteThenOpensTheFile) {
    addThePeriod();
    showRegister();
    exportWith(forms::MsgResult::Yes);
    EXPECT_EQ(exported(),
              "Sl No,VoucherNo,Date,Time,Employee,Transaction type,Expense head,Cash In,Cash out,Run. Balance,"
              "Expense from Advance ,Narration,Settle with,Settled,Entered by,Bill No,project,closed,Period ID\r\n"
              "1,2,17/05/2026,09:15:00,Asha,Cash transfer to PC,,1500,,1500,,Caf\xE9 float,,No,Ravi,,,No,2605171400\r\n"
              "2,3,17/05/2026,10:00:00,Asha,Advance Issued from PC,Travel,,200,1300,,\"trip, \"\"airport\"\"\",,No,"
              "Ravi,B-17,General,No,2605171400\r\n"
              "3,4,17/05/2026,11:00:00,Asha,Spent from Advance issued,Travel,,,1300,150.75,,3,Yes,Ravi,,,No,"
              "2605171400\r\n");
    // Answering Yes hands the written file to the shell, and that is the last line in the journal.
    EXPECT_EQ(ui.journalLines().back(),
              "shell Open: " + (exportFolder() / kFileName).string() + " -> 42");
    // The pointer becomes an hourglass while the file is made and goes back to vbCustom
    // afterwards, once each.
    EXPECT_EQ(ui.mousePointerHistory(), (std::vector<int>{forms::vbHourglass, forms::vbCustom}));
    EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{kFileName, "config.xml"}));
    // After the export, Datacommon is left on the period's parameterised query ordered by voucher.
    EXPECT_EQ(register_.Datacommon.recordSource(), "select * from pettycash where termID=? ORDER BY VOUCHERID");
    // The flag that marks the picker as opened for an export is cleared again.
    EXPECT_FALSE(appState().periodPickForExport);
}

TEST_F(CsvExportTest, WithoutAdvancesSixteenColumnsThenOpensTheFolder) {
    // With noAdvanceMode the three advance columns are dropped, leaving sixteen. The spending
    // row's 150.75 and its settlement do not appear at all, and the header's balance column keeps
    // a trailing space.
    appState().noAdvanceMode = true;
    addThePeriod();
    showRegister();
    // Declining the file and accepting the folder opens the folder instead of the file.
    exportWith(forms::MsgResult::No, forms::MsgResult::Yes);
    EXPECT_EQ(exported(),
              "Sl No,VoucherNo,Date,Time,Employee,Transaction type,Expense head,Cash In,Cash out,Run. Balance ,"
              "Narration,Entered by,Bill No,project,closed,Period ID\r\n"
              "1,2,17/05/2026,09:15:00,Asha,Cash transfer to PC,,1500,,1500,Caf\xE9 float,Ravi,,,No,2605171400\r\n"
              "2,3,17/05/2026,10:00:00,Asha,Advance Issued from PC,Travel,,200,1300,\"trip, \"\"airport\"\"\",Ravi,"
              "B-17,General,No,2605171400\r\n"
              "3,4,17/05/2026,11:00:00,Asha,Spent from Advance issued,Travel,,,1300,,Ravi,,,No,2605171400\r\n");
    // The folder opened is the one written into.
    EXPECT_EQ(ui.journalLines().back(), "shell Open: " + exportFolder().string() + " -> 42");
}

TEST_F(CsvExportTest, AFileTheDesktopCannotOpenIsToldAfterItIsWritten) {
    addThePeriod();
    showRegister();
    // This shell result counts as a failure: after the file is written, the user hears one beep
    // and is told it could not be opened, and the file stays.
    ui.setShellResult(2);
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    pickInPicker(kPeriod);
    ui.expectMessage("File " + programFile() + " created. Do you want to open it?", forms::MsgResult::Yes);
    ui.expectMessage("Failed to open '" + programFile() + "'");
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    EXPECT_EQ(ui.journalLines().back(), "msgbox: Failed to open '" + programFile() + "'");
    EXPECT_EQ(ui.beepCount(), 1);
    EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{kFileName, "config.xml"}));
}

// The desktop took the file and says only later that no program opens it
// (its opener can take seconds): the user is told then.
TEST_F(CsvExportTest, ALateFailureToOpenTheFileIsToldWhenItComes) {
    addThePeriod();
    showRegister();
    ui.setShellFailsLater(true);
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    pickInPicker(kPeriod);
    ui.expectMessage("File " + programFile() + " created. Do you want to open it?", forms::MsgResult::Yes);
    // The export returns with no message and no beep. The failure waits until
    // deliverLateShellFailures hands it over; that call reports one failure and shows the message
    // queued just before it.
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    EXPECT_EQ(ui.beepCount(), 0);
    ui.expectMessage("Failed to open '" + programFile() + "'");
    EXPECT_EQ(ui.deliverLateShellFailures(), 1);
    EXPECT_EQ(ui.journalLines().back(), "msgbox: Failed to open '" + programFile() + "'");
}

TEST_F(CsvExportTest, TwoExportsInOneSecondAddToTheSameFile) {
    addThePeriod();
    showRegister();
    // The fixed clock gives both exports the same name, so the second appends its header and rows
    // to the first, and the folder then holds only that file and config.xml.
    exportWith(forms::MsgResult::No, forms::MsgResult::No);
    const std::string first = exported();
    exportWith(forms::MsgResult::No, forms::MsgResult::No);
    EXPECT_EQ(exported(), first + first);
    EXPECT_EQ(exportFolderFiles().size(), 2u);
}

TEST_F(CsvExportTest, TheExportFolderIsFoundWhateverItsLetterCase) {
    // The folder exists only under a different letter case.
    std::filesystem::rename(exportFolder(), folder.path() / "ExportCSV");
    addThePeriod();
    showRegister();
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    pickInPicker(kPeriod);
    // The message still spells the folder exportcsv, while the file is written into and opened
    // from the existing ExportCSV folder.
    ui.expectMessage("File " + programFile() + " created. Do you want to open it?", forms::MsgResult::Yes);
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "ExportCSV" / kFileName));
    EXPECT_EQ(ui.journalLines().back(),
              "shell Open: " + (folder.path() / "ExportCSV" / kFileName).string() + " -> 42");
}

// An empty subclass, so the refusal cases run under their own suite name with the same fixture.
class CsvExportRefusalTest : public CsvExportTest {};

TEST_F(CsvExportRefusalTest, RefusalsEndTheExportBeforeAnyFileIsWritten) {
    const std::string adding =
        "You are adding a record!! Update the record or cancel the record before exporting data!!";
    const std::string editing =
        "You are editing a record!! Update the record or cancel the record before exporting data!!";
    addThePeriod();

    // The register shows no row (a search that found nothing).
    pointAtBook(register_.datPrimaryRS, "select * from pettycash where Closed = 'Maybe'");
    // Showing the register over a query that matches nothing leaves it with no rows, so the export
    // stops at its first check.
    register_.show();
    register_.datPrimaryRS.refresh();
    ui.expectMessage("No records to export!");
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);

    // Adding a row.
    register_.datPrimaryRS.setRecordSource("select * from pettycash where Closed = 'No' order by VoucherID");
    register_.datPrimaryRS.refresh();
    // An open addNew makes the export refuse; the add is cancelled afterwards so that the next
    // case starts clean.
    register_.datPrimaryRS.recordset().addNew();
    ui.expectMessage(adding);
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    register_.datPrimaryRS.recordset().cancelUpdate();

    // An unsaved change.
    appState().registerSaved = false;
    // registerSaved being false is enough to get the editing refusal.
    ui.expectMessage(editing);
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    appState().registerSaved = true;

    // The question answered No.
    ui.expectMessage(kAsk, forms::MsgResult::No);
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);

    // The picker closed without a choice: nothing, silently.
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    // Closing the picker with cmdclose gives no message at all after the question.
    host.expectModal<frmselectSession>("frmselectSession",
                                       [](frmselectSession& picker) { forms::user::click(picker.cmdclose); });
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);

    // Each refusal beeps before its message, while the two Yes/No questions do not. No file is
    // written, the pointer never changes, and the export flag is cleared even after the picker was
    // closed.
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{
                                     "beep", "msgbox: No records to export!",
                                     "beep", "msgbox: " + adding,
                                     "beep", "msgbox: " + editing,
                                     "msgbox YesNo: " + std::string(kAsk) + " -> No",
                                     "msgbox YesNo: " + std::string(kAsk) + " -> Yes",
                                 }));
    EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{"config.xml"}));
    EXPECT_TRUE(ui.mousePointerHistory().empty());
    EXPECT_FALSE(appState().periodPickForExport);
}

TEST_F(CsvExportTest, AMissingConfigurationFileIsReportedAfterThePeriodIsPicked) {
    std::filesystem::remove(exportFolder() / "config.xml");
    addThePeriod();
    showRegister();
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    pickInPicker(kPeriod);
    // The message names the expected configuration path under the export folder. It comes only
    // after the pick, with one beep, and nothing at all is left in the folder.
    const std::string message = folder.path().string() +
                                "/exportcsv/config.xml not found!! The configuraiton file is missing! Copy the "
                                "config file and then try!";
    ui.expectMessage(message);
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    EXPECT_EQ(ui.journalLines().back(), "msgbox: " + message);
    EXPECT_EQ(ui.beepCount(), 1);
    EXPECT_TRUE(exportFolderFiles().empty());
}

TEST_F(CsvExportTest, APeriodWhoseRowsWentSaysNoRecordsAndWritesNothing) {
    addThePeriod();
    showRegister();
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    host.expectModal<frmselectSession>("frmselectSession", [this](frmselectSession& picker) {
        // Another user of the book deletes the period's rows while the picker lists it.
        book().execute("DELETE FROM pettycash WHERE TermID = ?", {jet::Value(kPeriod)});
        for (int row = 0; row < picker.DBGrid1.rowCount(); ++row)
            if (picker.DBGrid1.cellText(row, 0) == std::to_string(kPeriod))
                forms::user::doubleClickGridRow(picker.DBGrid1, row);
    });
    // "No records!" comes without a beep, yet the pointer has already gone busy and come back, so
    // the check for rows runs under the hourglass.
    ui.expectMessage("No records!");
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    EXPECT_EQ(ui.journalLines().back(), "msgbox: No records!");
    EXPECT_EQ(ui.beepCount(), 0);
    EXPECT_EQ(ui.mousePointerHistory(), (std::vector<int>{forms::vbHourglass, forms::vbCustom}));
    EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{"config.xml"}));
}

TEST_F(CsvExportTest, AFileThatCannotBeWrittenIsReportedAndThePointerComesBack) {
    addThePeriod();
    showRegister();
    // Something that is no file holds the export's name.
    std::filesystem::create_directory(exportFolder() / kFileName);
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    pickInPicker(kPeriod);
    ui.expectMessage("File could not be created. Please try again!");
    exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    EXPECT_EQ(ui.journalLines().back(), "msgbox: File could not be created. Please try again!");
    EXPECT_EQ(ui.beepCount(), 1);
    EXPECT_EQ(ui.mousePointerHistory(), (std::vector<int>{forms::vbHourglass, forms::vbCustom}));
    EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{kFileName, "config.xml"}));
    EXPECT_TRUE(std::filesystem::is_directory(exportFolder() / kFileName));
}

// An export folder that can only be read (read-only media) is named with
// the reason: trying again would not help.
TEST_F(CsvExportTest, AnExportFolderThatCanOnlyBeReadIsToldWithTheReason) {
    addThePeriod();
    showRegister();
    // Read-only media as root sees them; a folder without write permission otherwise.
    const std::errc reason = ::geteuid() == 0 ? std::errc::read_only_file_system : std::errc::permission_denied;
    // The message joins the file, the folder and the system's text for that error code.
    const std::string told = "File " + programFile() + " could not be created: the folder " + programFolder() +
                             " can only be read here (" + std::make_error_code(reason).message() + ").";
    // The checks inside the callback are made by hand. Each failed check prints what it saw to
    // stderr and returns its own code (1 for the journal, 2 for beeps, 3 for the pointer), and 0
    // means every check held.
    const int result = files::testing::runWithReadOnlyFolder(exportFolder(), [&] {
        ui.expectMessage(kAsk, forms::MsgResult::Yes);
        pickInPicker(kPeriod);
        ui.expectMessage(told);
        exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
        const std::vector<std::string> lines = ui.journalLines();
        if (lines.empty() || lines.back() != "msgbox: " + told) {
            for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
            return 1;
        }
        // The comma operator prints first and then returns 2.
        if (ui.beepCount() != 1) return std::fprintf(stderr, "%d beeps\n", ui.beepCount()), 2;
        if (ui.mousePointer() != forms::vbCustom) return std::fprintf(stderr, "the pointer stays busy\n"), 3;
        return 0;
    });
    // When no read-only view can be made here, the test is skipped rather than failed.
    if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
    EXPECT_EQ(result, 0);
    // Afterwards the folder holds only config.xml, so neither a partial file nor a temporary file
    // was left.
    EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{"config.xml"}));
}

// The file's rows: voucher number, cash in, cash out and running balance.
std::vector<testing::WalkedRow> fileRows(const std::string& text) {
    std::vector<testing::WalkedRow> rows;
    // An empty field reads as a default Currency and a filled one as decimal text; the dereference
    // relies on the text parsing.
    const auto amount = [](const std::string& field) {
        return field.empty() ? vb::Currency() : *vb::Currency::fromDecimalText(field);
    };
    // Skips the header line; a row is taken only when a CRLF follows it, so the text must end with
    // one.
    size_t start = text.find("\r\n") + 2;  // after the header
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        // Fields are split at each comma. Indexes 1, 7, 8 and 9 are VoucherNo, Cash In, Cash out
        // and Run. Balance in the header.
        std::vector<std::string> fields(1);
        for (size_t i = start; i < end; ++i) {
            if (text[i] == ',')
                fields.emplace_back();
            else
                fields.back().push_back(text[i]);
        }
        rows.push_back({std::stoll(fields.at(1)), amount(fields.at(7)), amount(fields.at(8)), amount(fields.at(9))});
    }
    return rows;
}

// Another program saves vouchers of the period (edits, additions, deletions)
// before every read of the export: the file is the period as it stood at one
// instant, told created, and no deletion ends it.
TEST_F(CsvExportTest, AnExportWhileAnotherProgramSavesIsOneMomentOfTheBookWhole) {
    testing::AnotherProgramSaving other(bookPath(folder.path()), kPeriod);
    // The period holds 10,000 vouchers before the export starts.
    other.fillPeriod(10000);
    showRegister();
    ui.expectMessage(kAsk, forms::MsgResult::Yes);
    pickInPicker(kPeriod);
    ui.expectMessage("File " + programFile() + " created. Do you want to open it?", forms::MsgResult::No);
    ui.expectMessage("Do you want to open the folder (" + programFolder() + ") where the export file is created?",
                     forms::MsgResult::No);
    // The period's vouchers after each save: the file holds as many as at one of them.
    std::set<size_t> counts{10000};
    {
        // Before every statement the book runs, the other program saves and the period's new
        // voucher count is added to counts. The starting 10,000 is seeded, so an export that saw
        // no save still matches.
        const jet::testing::BeforeEachStatement saving([&] {
            other.save();
            counts.insert(static_cast<size_t>(other.vouchers()));
        });
        exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
    }
    EXPECT_EQ(ui.beepCount(), 0);
    const std::vector<testing::WalkedRow> rows = fileRows(exported());
    testing::expectOneMoment(rows);
    // The row count must equal the count after one of the saves, or the starting one, which shows
    // the file was read at a single moment.
    EXPECT_EQ(counts.count(rows.size()), 1u) << rows.size() << " rows";
    // At least six saves happened, so the book changed between the statements the export issued.
    EXPECT_GE(other.saves(), 6) << "another program saved between the export's reads";
}

// An error that ends an export says what failed, that no file was made, and
// what to do; a disk's error names the file.
TEST_F(CsvExportTest, AnErrorThatEndsAnExportSaysWhatFailedAndWhatToDo) {
    // The opening shared by both messages: the period was not exported and no file exists.
    const std::string stopped =
        "The pettycash period " + std::to_string(kPeriod) + " was not exported and no file was created: ";
    const std::string disk = "Reading the file '" + bookPath(folder.path()).string() + "' failed (Input/output error)";
    // Each case pairs an error with the whole message expected for it. A disk fault gives its
    // reason and advice about the disk; a lock error gives its code and text with advice to export
    // again.
    const std::pair<jet::Error, std::string> cases[] = {
        {jet::errors::diskFault(disk, false),
         stopped + disk + ". Check the disk or the network share that holds it, then try again."},
        {jet::errors::locked(),
         stopped + "the book could not be read (Error 3218 - Could not update; currently locked.). Export the period "
                   "again; when the same error comes again, close Ostrelle, open it again and export once more."},
    };
    addThePeriod();
    showRegister();
    for (const auto& [errorOf, told] : cases) {
        SCOPED_TRACE(told);
        const jet::Error& error = errorOf;
        ui.expectMessage(kAsk, forms::MsgResult::Yes);
        pickInPicker(kPeriod);
        ui.expectMessage(told);
        {
            // The export's walk fails at the read of its rows (a period of
            // a few rows is read in the one pass that finds them).
            int reads = 0;
            // Throws only on the first statement run while Datacommon holds the export's row
            // query, so the picker's reads run normally.
            const jet::testing::BeforeEachStatement failing([&] {
                if (register_.Datacommon.recordSource() == kPeriodExportRowsSql && ++reads == 1) throw error;
            });
            exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
        }
        EXPECT_EQ(ui.journalLines().back(), "msgbox: " + told);
        // The pointer is back to vbCustom even though the walk threw.
        EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
        EXPECT_EQ(exportFolderFiles(), (std::vector<std::string>{"config.xml"}));
        // Clears the record source the export left behind, so in the next case the throw waits
        // until the export sets it again.
        register_.Datacommon.setRecordSource("");
    }
}

}  // namespace
}  // namespace petty
