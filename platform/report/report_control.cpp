/*
 * Holds the report control's settings as a script sets them by member number, and runs the report
 * when Action is set to 1. Invokes and puts are logged in calls_ before they are checked, and gets
 * only after they succeed; callTexts renders the log. run loads the definition, takes the company
 * and title formulas into the heading, translates the selection formula, and reads the main
 * section and each sub-report while one read moment of the data file is held. It then lays out the
 * pages and sends them to the preview, the printer or a spreadsheet export through the installed
 * ReportOutput. Failures are ReportErrors with codes, and run also shows them before rethrowing.
 */
#include "platform/report/report_control.h"

#include "platform/jet/database.h"
#include "platform/jet/error.h"
#include "platform/report/dispatch_ids.h"
#include "platform/report/formula.h"
#include "platform/report/report_data.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_error.h"
#include "platform/report/report_layout.h"
#include "platform/report/spreadsheet_export.h"
#include "platform/vb/clock.h"
#include "platform/vb/date_text.h"
#include "platform/vb/text_compare.h"
#include "platform/win/windows_path.h"

namespace report {

namespace {

using namespace dispid;

// The member numbers that put accepts as boolean switches; they reach the preview through
// switches. Any other number put does not handle is no member.
bool isSwitch(int32_t id) { return id == 115 || (id >= 117 && id <= 121) || id == 124 || id == 125; }

[[noreturn]] void mismatch(int32_t dispId) {
    throw ReportError(ReportErrorCode::TypeMismatch, "Type mismatch for member " + std::to_string(dispId));
}

// Each of these accepts only its own alternative with no conversion: a number where text is
// expected, or a bool where a number is, is a type mismatch naming the member.
const std::string& textOf(const Arg& value, int32_t dispId) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    mismatch(dispId);
}

int32_t numberOf(const Arg& value, int32_t dispId) {
    if (const auto* n = std::get_if<int32_t>(&value)) return *n;
    mismatch(dispId);
}

bool flagOf(const Arg& value, int32_t dispId) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    mismatch(dispId);
}

[[noreturn]] void noMember(int32_t dispId) {
    throw ReportError(ReportErrorCode::MemberNotFound, "The report control has no member " + std::to_string(dispId));
}

// Windows-style paths from the script are resolved to the local disk before any file is opened.
std::filesystem::path onDisk(const std::string& windowsPath) { return win::ResolveWindowsPath(windowsPath); }

// Throws when no ReportOutput is installed; run's handler then has no output to show the error on,
// and only rethrows it.
ReportOutput& output() {
    ReportOutput* out = reportOutput();
    if (!out) throw ReportError(ReportErrorCode::Output, "No report window is available");
    return *out;
}

}  // namespace

// Examples: a put of 3 to member 12 at index 0 reads 12[0]:=3, a get of text x reads 12?="x", and
// an invoke reads 12(), whose value is not used.
std::string Call::text() const {
    std::string out = std::to_string(dispId);
    if (index) out += "[" + std::to_string(*index) + "]";
    if (kind == Kind::Invoke) return out + "()";
    out += kind == Kind::Get ? "?=" : ":=";
    if (const auto* b = std::get_if<bool>(&value)) return out + (*b ? "true" : "false");
    if (const auto* n = std::get_if<int32_t>(&value)) return out + std::to_string(*n);
    return out + "\"" + std::get<std::string>(value) + "\"";
}

std::vector<std::string> ReportControl::callTexts() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.text());
    return out;
}

void ReportControl::record(Call::Kind kind, int32_t dispId, std::optional<int16_t> index, Arg value) {
    calls_.push_back(Call{kind, dispId, index, std::move(value)});
}

void ReportControl::invoke(int32_t dispId) {
    // Logged before the check, so a rejected invoke still shows in callTexts. Only Reset is known;
    // it returns every setting to its default and leaves the log and lastDocument_ as they were.
    record(Call::Kind::Invoke, dispId, std::nullopt, false);
    if (dispId != kReset) noMember(dispId);
    settings_ = Settings{};
}

void ReportControl::put(int32_t dispId, Arg value) {
    // Logged before validation, so rejected puts appear in the log, as does the Action put that
    // runs the report.
    record(Call::Kind::Put, dispId, std::nullopt, value);
    Settings& s = settings_;
    switch (dispId) {
        case kReportFileName: s.reportFile = textOf(value, dispId); return;
        case kWindowTitle: s.windowTitle = textOf(value, dispId); return;
        case kSelectionFormula: s.selectionFormula = textOf(value, dispId); return;
        // Connect sets the main report's connection while no sub-report is chosen, else that
        // sub-report's own, keyed by the name exactly as it was set.
        case kConnect:
            if (s.subreport.empty())
                s.connect = textOf(value, dispId);
            else
                s.subConnects[s.subreport] = textOf(value, dispId);
            return;
        case kDestination: {
            const int32_t d = numberOf(value, dispId);
            // Only kToWindow through kToFile are accepted; anything else leaves the earlier
            // destination in place.
            if (d < kToWindow || d > kToFile)
                throw ReportError(ReportErrorCode::Destination, "Unknown destination " + std::to_string(d));
            s.destination = d;
            return;
        }
        case kPrintFileType: s.exportType = numberOf(value, dispId); return;
        case kSubreportToChange: {
            const std::string& name = textOf(value, dispId);
            // An empty name returns to the main report. Any other name must match a sub-report of
            // the current report file, ignoring case, and each check reloads the definition from
            // disk.
            if (!name.empty()) {
                bool known = false;
                for (const std::string& n : subreportNames()) known = known || vb::equalIgnoringCase(n, name);
                if (!known) throw ReportError(ReportErrorCode::BadIndex, "The report has no sub-report \"" + name + "\"");
            }
            s.subreport = name;
            return;
        }
        case kAction:
            if (numberOf(value, dispId) != 1)
                throw ReportError(ReportErrorCode::Destination, "Only action 1 (run) is known");
            // The report runs at once with the settings put so far, and a failing run throws out
            // of this put.
            run();
            return;
        default:
            if (!isSwitch(dispId)) noMember(dispId);
            s.switches[dispId] = flagOf(value, dispId);
    }
}

void ReportControl::putIndexed(int32_t dispId, int16_t index, Arg value) {
    record(Call::Kind::Put, dispId, index, value);
    if (dispId != kDataFiles && dispId != kFormulas) noMember(dispId);
    // A negative index is refused after it is logged; a later put at the same index replaces the
    // earlier text.
    if (index < 0) throw ReportError(ReportErrorCode::BadIndex, "A negative index");
    (dispId == kDataFiles ? settings_.dataFiles : settings_.formulas)[index] = textOf(value, dispId);
}

Arg ReportControl::get(int32_t dispId) {
    Arg value;
    switch (dispId) {
        case kReportFileName: value = settings_.reportFile; break;
        case kWindowTitle: value = settings_.windowTitle; break;
        case kSelectionFormula: value = settings_.selectionFormula; break;
        case kSubreportToChange: value = settings_.subreport; break;
        // The count reloads the report file on every get.
        case kSubreportCount: value = static_cast<int32_t>(subreportNames().size()); break;
        default: noMember(dispId);
    }
    // Unknown members throw before anything is logged.
    record(Call::Kind::Get, dispId, std::nullopt, value);
    return value;
}

Arg ReportControl::getIndexed(int32_t dispId, int16_t index) {
    if (dispId != kSubreportName && dispId != kDataFiles && dispId != kFormulas) noMember(dispId);
    Arg value;
    if (dispId == kSubreportName) {
        const std::vector<std::string> names = subreportNames();
        if (index < 0 || static_cast<size_t>(index) >= names.size())
            throw ReportError(ReportErrorCode::BadIndex, "No sub-report " + std::to_string(index));
        value = names[static_cast<size_t>(index)];
    } else {
        const auto& map = dispId == kDataFiles ? settings_.dataFiles : settings_.formulas;
        const auto it = map.find(index);
        // An index that was never set reads as empty text, not as an error.
        value = it == map.end() ? std::string() : it->second;
    }
    record(Call::Kind::Get, dispId, index, value);
    return value;
}

std::vector<std::string> ReportControl::subreportNames() const {
    std::vector<std::string> names;
    // Nothing is cached: each call reads the report file named in the current settings.
    for (const Section& s : loadReportDefinition(onDisk(settings_.reportFile)).subreports) names.push_back(s.name);
    return names;
}

void ReportControl::run() {
    // The settings are copied first, so the whole run uses them as they stood when it began.
    const Settings s = settings_;
    try {
        const ReportDefinition definition = loadReportDefinition(onDisk(s.reportFile));
        HeadingTexts heading;
        heading.printedOn = vb::formatShortDate(vb::now());
        // Every assignment must name a formula field of the definition, or the run fails. Only
        // company and title, in any case, reach the heading; other formulas are checked and
        // otherwise not used.
        for (const auto& [index, formula] : s.formulas) {
            const FormulaAssignment f = parseFormulaAssignment(formula);
            if (!definition.hasFormula(f.name))
                throw ReportError(ReportErrorCode::Formula, "The report has no formula field \"" + f.name + "\"");
            if (vb::equalIgnoringCase(f.name, "company")) heading.company = f.text;
            if (vb::equalIgnoringCase(f.name, "title")) heading.title = f.text;
        }
        const SqlCondition condition = translateSelectionFormula(s.selectionFormula, definition.table);
        // Only data file 0 is read; texts at other indexes are kept but not used here.
        const auto data = s.dataFiles.find(0);
        if (data == s.dataFiles.end() || data->second.empty())
            throw ReportError(ReportErrorCode::Data, "No data file is set");
        const std::filesystem::path dataFile = onDisk(data->second);

        // Turns the data layer's error into a Data ReportError that names the file.
        const auto open = [&](const std::string& connect) {
            try {
                return jet::Database::open(dataFile, connect);
            } catch (const jet::Error& e) {
                throw ReportError(ReportErrorCode::Data, "Cannot open " + dataFile.string() + ": " + e.description());
            }
        };
        jet::Database db = open(s.connect);
        ReportRows main;
        std::vector<ReportRows> subreports;
        {
            // Every section reads one moment of the book: the pages add up as
            // the book did at one instant, whatever another program saves meanwhile.
            const std::unique_ptr<jet::ReadMoment> oneMoment = readMomentOf(db);
            // oneMoment is held until this block ends, across every readSection call below.
            main = readSection(db, definition, definition.main, condition);
            for (const Section& sub : definition.subreports) {
                const auto own = s.subConnects.find(sub.name);
                // A sub-report without its own Connect reads through the main database; one with
                // its own opens the same data file under that connection text.
                jet::Database subDb = own == s.subConnects.end() ? db : open(own->second);
                subreports.push_back(readSection(subDb, definition, sub, condition));
            }
        }
        // lastDocument_ keeps the pages after the run, and the output calls below take them by
        // reference.
        lastDocument_ = layoutReport(definition, main, subreports, heading);

        // A destination that was never set means the preview window.
        const int32_t destination = s.destination.value_or(kToWindow);
        if (destination == kToWindow) {
            output().preview(*lastDocument_,
                             PreviewOptions{s.windowTitle, s.switches, std::filesystem::absolute(dataFile).parent_path()});
        } else if (destination == kToPrinter) {
            // The print job is named by the window title, or by the definition's name when no
            // title is set.
            output().print(*lastDocument_, s.windowTitle.empty() ? definition.name : s.windowTitle);
        } else {
            // A file destination requires the spreadsheet export type; an unset type is reported
            // as 0.
            if (s.exportType != kSpreadsheetExport)
                throw ReportError(ReportErrorCode::Destination,
                                  "Unknown export type " + std::to_string(s.exportType.value_or(0)));
            // Example: a data file in /data and a report file resolving to /r/sales.rpt suggest
            // /data/sales.xlsx.
            const std::filesystem::path suggested =
                std::filesystem::absolute(dataFile).parent_path() / (onDisk(s.reportFile).stem().string() + ".xlsx");
            std::optional<std::filesystem::path> file = output().exportFile(suggested);
            if (!file) return;  // the user cancelled the export
            // A name typed without an ending still becomes a workbook the desktop opens as one.
            if (file->extension().empty()) *file += ".xlsx";
            writeSpreadsheet(lastDocument_->table, definition.name, *file);
            // Recorded only once the workbook has been written without a throw.
            lastExport_ = *file;
        }
    } catch (const ReportError& e) {
        // The error is shown through the output when one is installed, then rethrown so the
        // calling script sees it too.
        if (ReportOutput* out = reportOutput()) out->showError(e.what());
        throw;
    }
}

}  // namespace report
