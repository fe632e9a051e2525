/*
 * Delivers a laid-out Document to the user through Qt. It offers a modal preview whose Print and
 * Export actions call back into this object, a direct print to the default printer or to the PDF
 * file set by printToPdf, and a save dialog for exports. Every print ends in printOrFail, which
 * sends PDF output through writePdf rather than Qt's own file output, so a print to file is
 * written the same way an export is. lastExportFolder_ is shared by both export paths: each
 * accepted dialog sets it, and exportStart opens the next dialog there while that folder still
 * exists.
 */
#include "platform/report/qt_report_output.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include "platform/report/page_painter.h"
#include "platform/report/report_error.h"
#include "platform/report/report_preview.h"
#include "platform/report/spreadsheet_export.h"

namespace report {

namespace {

// Sizes the page from the document's points with no margins and full-page drawing, so the
// painter's origin is the sheet's corner, as the page model's coordinates assume; FuzzyMatch lets
// Qt settle on a standard size close to the given one.
void setUpPage(QPrinter& printer, const Document& document, const std::string& jobName) {
    printer.setDocName(QString::fromStdString(jobName));
    printer.setFullPage(true);
    const QPageSize size(QSizeF(document.width, document.height), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
}

// Prints on the printer, or writes the PDF file that "Print to File" named.
// The file is written as an export is: whole under a temporary name and
// renamed over the old one, the owner's alone. Qt's printer would draw
// straight into the named file and leave it cut off on a full disk or a kill,
// over the file that was there.
void printOrFail(QPrinter& printer, const Document& document) {
    // PdfFormat appears when printToPdf set a file or the user chose a file in the print dialog;
    // writePdf then sizes its pages from the document again, and this printer draws nothing.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (file.isEmpty()) throw ReportError(ReportErrorCode::Output, "No file was named to print to");
        writePdf(document, file.toStdString());
        return;
    }
    // paintDocument throws only when the painter cannot begin, start a page or end, so a refused
    // job is caught here through the printer's state.
    paintDocument(printer, document);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw ReportError(ReportErrorCode::Output, "The printer refused the report");
}

}  // namespace

void QtReportOutput::preview(const Document& document, const PreviewOptions& options) {
    ReportPreview::Actions actions;
    ReportPreview* window = nullptr;
    // window is null when these actions are made and is set to the dialog before exec, so a
    // message raised by a button is parented to the preview.
    actions.print = [this, &document, &window] {
        try {
            printFromPreview(document, window);
        } catch (const ReportError& e) {
            // A failed print is shown over the preview, which stays open, instead of the error
            // unwinding through exec.
            QMessageBox::warning(window, "Print", QString::fromStdString(e.what()));
        }
    };
    // The export folder is captured by value, so the action does not depend on options after this
    // call.
    actions.exportFile = [this, &document, &window, folder = options.exportFolder] {
        exportFromPreview(document, folder, window);
    };
    ReportPreview dialog(document, options, std::move(actions), QApplication::activeWindow());
    window = &dialog;
    dialog.setModal(true);
    // A zero timer queues the hook, so it runs inside exec's event loop with the dialog up, not
    // before exec starts.
    if (shown_) QTimer::singleShot(0, &dialog, [this, &dialog] { shown_(dialog); });
    dialog.exec();
}

void QtReportOutput::print(const Document& document, const std::string& jobName) {
    QPrinter printer(QPrinter::HighResolution);
    // Without a print file the default printer is used, and a machine with none fails here, before
    // any page is drawn.
    if (printFile_) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printFile_->string()));
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        throw ReportError(ReportErrorCode::Output, "No printer is installed");
    }
    setUpPage(printer, document, jobName);
    printOrFail(printer, document);
    // A print without a dialog says where it went.
    const std::string where = printer.outputFormat() == QPrinter::PdfFormat
                                  ? "the file " + printer.outputFileName().toStdString()
                                  : "the printer " + printer.printerName().toStdString();
    // Example: job "Sales" printed to /tmp/a.pdf gives the note "Sales" was sent to the file
    // /tmp/a.pdf.
    const std::string note = "\"" + jobName + "\" was sent to " + where + ".";
    if (printed_) printed_(note);
    else QMessageBox::information(QApplication::activeWindow(), "Print", QString::fromStdString(note));
}

void QtReportOutput::printFromPreview(const Document& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (printFile_) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printFile_->string()));
    }
    setUpPage(printer, document, document.name);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print");
    // A cancelled dialog prints nothing and raises no error.
    if (dialog.exec() != QDialog::Accepted) return;
    printOrFail(printer, document);
}

// is_directory errors go to ignored, so a folder that cannot be checked counts as absent and the
// next choice is tried. A relative book folder is made absolute before use.
std::filesystem::path QtReportOutput::exportStart(const std::filesystem::path& folder, const std::string& name) const {
    std::error_code ignored;
    if (!lastExportFolder_.empty() && std::filesystem::is_directory(lastExportFolder_, ignored))
        return lastExportFolder_ / name;
    if (!folder.empty() && std::filesystem::is_directory(folder, ignored)) return std::filesystem::absolute(folder) / name;
    // No folder known: the user's home rather than wherever the program was started.
    return std::filesystem::path(QDir::homePath().toStdString()) / name;
}

std::optional<std::filesystem::path> QtReportOutput::exportFile(const std::filesystem::path& suggested) {
    // The suggestion is split so that the last export folder, while it exists, wins over the
    // suggested folder, but the suggested file name is still offered.
    const std::filesystem::path start = exportStart(suggested.parent_path(), suggested.filename().string());
    const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), "Export",
                                                      QString::fromStdString(start.string()), "Spreadsheet (*.xlsx)");
    // An empty name means the user cancelled; the folder is remembered only for an accepted
    // choice.
    if (file.isEmpty()) return std::nullopt;
    const std::filesystem::path chosen = file.toStdString();
    lastExportFolder_ = chosen.parent_path();
    return chosen;
}

void QtReportOutput::showError(const std::string& message) {
    QMessageBox::critical(QApplication::activeWindow(), "Report", QString::fromStdString(message));
}

void QtReportOutput::exportFromPreview(const Document& document, const std::filesystem::path& folder,
                                       QWidget* parent) {
    QString filter;
    const QString start = QString::fromStdString(exportStart(folder, document.name).string());
    const QString file =
        QFileDialog::getSaveFileName(parent, "Export", start, "PDF (*.pdf);;Spreadsheet (*.xlsx)", &filter);
    if (file.isEmpty()) return;
    // Examples: "a.XLSX" is a spreadsheet whatever filter was chosen; "a" with the Spreadsheet
    // filter becomes a.xlsx; "a.txt" keeps its name and takes the format of the filter.
    lastExportFolder_ = std::filesystem::path(file.toStdString()).parent_path();
    // The name's ending decides the format; without one, the filter chosen does and gives its ending.
    const bool spreadsheet = file.endsWith(".xlsx", Qt::CaseInsensitive) ||
                             (!file.endsWith(".pdf", Qt::CaseInsensitive) && filter.startsWith("Spreadsheet"));
    std::filesystem::path target = file.toStdString();
    if (target.extension().empty()) target += spreadsheet ? ".xlsx" : ".pdf";
    try {
        if (spreadsheet)
            writeSpreadsheet(document.table, document.name, target);
        else
            writePdf(document, target);
    } catch (const ReportError& e) {
        // Export errors are shown over the preview and not rethrown, so the preview stays open.
        QMessageBox::warning(parent, "Export", QString::fromStdString(e.what()));
    }
}

}  // namespace report
