#include "petty/reports/csv_export.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "petty/reports/csv_lines.h"
#include "petty/reports/export_file.h"
#include "petty/reports/report_queries.h"
#include "petty/shell/hourglass.h"
#include "petty/shell/app_state.h"
#include "petty/shell/book_data_control.h"
#include "petty/shell/business_database.h"
#include "petty/shell/error_report.h"
#include "petty/shell/frm_select_session.h"
#include "petty/shell/program_paths.h"
#include "platform/forms/ui.h"
#include "platform/vb/clock.h"
#include "platform/win/text_encoding.h"

namespace petty {

namespace {

constexpr const char* kLineEnd = "\r\n";

bool registerShowsRows(forms::DataControl& rows) {
    return rows.hasRecordset() && rows.recordset().recordCount() > 0;
}

bool askYesNo(const std::string& question) {
    return forms::ui().msgBox(question, forms::MsgButtons::YesNo) == forms::MsgResult::Yes;
}

// The period the user picks in the picker's export mode; 0 for none.
int64_t pickPeriodForExport() {
    AppState& state = appState();
    state.periodPickForExport = true;
    const int64_t period = pickPeriod();
    state.periodPickForExport = false;
    return period;
}

// Points the query at the period's rows; whether it has any.
bool periodHasRows(forms::DataControl& query, int64_t period) {
    query.setRecordSource(kPeriodExportRowsSql, {jet::Value(period)});
    query.refresh();
    return !query.recordset().eof();
}

// The header and a line per row, in the ANSI code page, each written as its
// row is read.
void writeExportLines(forms::DataRecordset& rows, bool advancesInUse, const BytesWriter& write) {
    write(win::Utf8ToAnsi(csvHeaderLine(advancesInUse)));
    write(kLineEnd);
    const RowField field = [&rows](std::string_view column) { return rows.field(column); };
    for (int64_t serial = 1; !rows.eof(); rows.moveNext(), ++serial) {
        write(win::Utf8ToAnsi(csvDataLine(serial, field, advancesInUse)));
        write(kLineEnd);
    }
}

// Read-only media, or a folder the user may not change.
bool folderRefusesWrites(const std::error_code& why) {
    return why == std::errc::read_only_file_system || why == std::errc::permission_denied ||
           why == std::errc::operation_not_permitted;
}

// Opens the file or folder with the desktop's program for it; says so when none would.
void openOnDesktop(const std::string& path) {
    constexpr int kShellOpenFailed = 32;  // shell answers above 32 mean it opened
    // The desktop's program may fail only later: the same message comes then.
    const auto tell = [path] { refuse("Failed to open '" + path + "'"); };
    if (forms::ui().shellOpen(resolveProgramPath(path).string(), "Open", tell) <= kShellOpenFailed) tell();
}

void offerToOpen(const std::string& file, const std::string& folder) {
    if (askYesNo("File " + file + " created. Do you want to open it?")) {
        openOnDesktop(file);
    } else if (askYesNo("Do you want to open the folder (" + folder + ") where the export file is created?")) {
        // The folder itself, not a name inside it: without its trailing separator.
        openOnDesktop(folder.substr(0, folder.size() - 1));
    }
}

// An export that an error ended: what failed, that no file was made, and what to do.
std::string exportStoppedMessage(int64_t period, const std::exception& error) {
    const std::string stopped =
        "The pettycash period " + std::to_string(period) + " was not exported and no file was created: ";
    const auto* engineError = dynamic_cast<const jet::Error*>(&error);
    // A disk's error names the file, what failed and what to do.
    if (engineError && isDiskFault(*engineError)) return stopped + engineError->description();
    const std::string failed = engineError ? "the book could not be read (Error " +
                                                 std::to_string(engineError->number()) + " - " +
                                                 engineError->description() + ")"
                                           : std::string(error.what());
    return stopped + failed + ". Export the period again; when the same error comes again, close Ostrelle, open it "
                              "again and export once more.";
}

}  // namespace

void exportPeriodToCsv(forms::DataControl& registerRows, forms::DataControl& query) {
    const AppState& state = appState();
    if (!registerShowsRows(registerRows)) return refuse("No records to export!");
    if (registerRows.addingRow())
        return refuse("You are adding a record!! Update the record or cancel the record before exporting data!!");
    if (!state.registerSaved)
        return refuse("You are editing a record!! Update the record or cancel the record before exporting data!!");
    if (!askYesNo("Do you want to export data belonging to a pettycash period in excel csv format ?")) return;

    const int64_t period = pickPeriodForExport();
    if (period == 0) return;

    // One spelling of the export folder, for writing into it and for opening it.
    const std::string folder = shownPath(state.programFolder + "\\" + std::string(kExportFolder) + "\\");
    if (!std::filesystem::is_regular_file(resolveProgramPath(folder + "config.xml")))
        return refuse(folder + "config.xml not found!! The configuraiton file is missing! Copy the config file and "
                               "then try!");
    const std::string file = folder + exportFileName(vb::now(), period);

    bool hasRows = false;
    bool written = false;
    std::error_code why;
    try {
        HourglassWhileBusy hourglass;
        // The rows are written as they are read, all of them from one moment
        // of the book: the file adds up as the book did when the walk began.
        const OneMomentOfBook oneMoment(query);
        hasRows = periodHasRows(query, period);
        if (hasRows) {
            const auto lines = [&](const BytesWriter& write) {
                writeExportLines(query.recordset(), !state.noAdvanceMode, write);
            };
            written = appendThroughTemporaryFile(resolveProgramPath(file), lines, &why);
        }
    } catch (const std::exception& error) {
        return refuse(exportStoppedMessage(period, error));
    }
    if (!hasRows) return refuse("No records!", false);
    // A folder that may not be written stays so: trying again cannot help.
    if (!written && folderRefusesWrites(why))
        return refuse("File " + file + " could not be created: the folder " + folder + " can only be read here (" +
                      why.message() + ").");
    if (!written) return refuse("File could not be created. Please try again!");
    offerToOpen(file, folder);
}

}  // namespace petty
