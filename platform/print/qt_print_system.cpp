/*
 * Puts a print system behind Qt. It lists the system's printers (when the options allow) plus a
 * file printer, and turns printer settings in twips and DEVMODE codes into Qt page sizes and back.
 * It also works out each device's resolution and unprintable offsets, and starts jobs. Both job
 * kinds derive from RasterPrintJob and implement EmitPage, which takes a drawn page bitmap with
 * the resolution and offsets it was drawn at, and Finish. The file printer paints into a
 * QPdfWriter on a temporary path and puts the file under its name only in Finish. A system job
 * paints into a QPrinter and checks CUPS's last error after its painter ends.
 */
#include "platform/print/qt_print_system.h"

#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>

#include <cmath>
#include <filesystem>

#include "platform/files/atomic_file_writer.h"
#include "platform/print/raster_print_job.h"

namespace print {
namespace {

// A twip is 1/1440 inch and an inch is 25.4 mm, so one twip is about 0.01764 mm; US Letter's 12240
// x 15840 twips give 215.9 x 279.4 mm.
constexpr double kMmPerTwip = 25.4 / 1440.0;

QPageSize PageSizeOf(const PrinterSettings& s) {
    // FuzzyMatch lets Qt match a size close to a standard one to that standard, whose id
    // PaperCodeOf reads back; other sizes stay custom in exact millimetres.
    return QPageSize(QSizeF(s.paperWidthTwips * kMmPerTwip, s.paperHeightTwips * kMmPerTwip), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

QPageLayout::Orientation OrientationOf(const PrinterSettings& s) {
    // Any orientation code but DMORIENT_LANDSCAPE, including zero or an unknown value, prints
    // portrait.
    return s.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The stride is passed on so that rows longer than width x 4 bytes are stepped over correctly by
// the RGB32 image.
QImage ImageOf(const win::GdiBitmap& page) {
    // Borrowed rows: the image lives only while the page is drawn.
    return QImage(page.bits.data(), page.width, page.height, static_cast<qsizetype>(page.stride),
                  QImage::Format_RGB32);
}

std::string FileNameOf(const std::string& documentName) {
    std::string name = documentName.empty() ? "Print" : documentName;
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    return name + ".pdf";
}

// The file printer: pages into a PDF written whole or not at all.
class FileJob final : public RasterPrintJob {
public:
    // A nonzero result from opening the writer leaves the job unopened, so usable() is false and
    // StartDoc returns null. Otherwise the PDF goes to the writer's temporary path at the
    // geometry's dpi with zero margins, so coordinates start at the sheet's corner and EmitPage's
    // offsets place the printable area.
    FileJob(const PrinterSettings& settings, const DeviceGeometry& geometry, const std::string& target)
        : RasterPrintJob(settings, geometry) {
        if (writer_.open(target, files::kCallersFile)) return;
        pdf_ = std::make_unique<QPdfWriter>(QString::fromStdString(writer_.temporaryPath().string()));
        pdf_->setCreator(QStringLiteral("Scanvelt"));
        pdf_->setResolution(geometry.dpiX);
        pdf_->setPageLayout(QPageLayout(PageSizeOf(settings), OrientationOf(settings), QMarginsF(0, 0, 0, 0)));
        open_ = painter_.begin(pdf_.get());
    }
    // Ends a painter left active, as when a job is dropped before Finish; the writer is committed
    // only in Finish, so then no PDF is put under the target name.
    ~FileJob() override {
        if (painter_.isActive()) painter_.end();
    }
    // Both the painter's start and RasterPrintJob's ready() must hold before StartDoc hands the
    // job out.
    bool usable() const { return open_ && ready(); }

protected:
    bool EmitPage(const win::GdiBitmap& page, int32_t dpiX, int32_t dpiY, int32_t offsetX, int32_t offsetY) override {
        if (!open_) return false;
        // pages_ counts emitted pages: the first one uses the page the writer opened with, and
        // each later one needs a new page first, failing the job if the writer gives none.
        if (pages_++ > 0 && !pdf_->newPage()) return false;
        // The writer's device pixels are at its own resolution; the page was drawn at dpiX x dpiY.
        const double sx = static_cast<double>(pdf_->resolution()) / dpiX;
        const double sy = static_cast<double>(pdf_->resolution()) / dpiY;
        // With pages drawn at 300 dpi and a writer at 1200, sx is 4: a 2480-pixel-wide page covers
        // 9920 device pixels and an offset of 118 becomes 472.
        const QRectF target(offsetX * sx, offsetY * sy, page.width * sx, page.height * sy);
        painter_.drawImage(target, ImageOf(page));
        return true;
    }
    bool Finish() override {
        if (!open_) return false;
        painter_.end();
        pdf_.reset();
        // The painter must end and the writer be destroyed before the commit, so the PDF is
        // complete and closed when it takes the target name; a nonzero commit result fails the
        // job.
        return !writer_.commitWrittenByName();
    }

private:
    files::AtomicFileWriter writer_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPainter painter_;
    bool open_ = false;
    int pages_ = 0;
};

// Full page puts the painter's origin at the sheet's corner rather than at the printable area,
// which is why EmitPage adds the offsets itself. Copies below 1 become 1; duplex 2 is long side, 3
// short side and any other value none, the codes SettingsOf gives back.
void Configure(QPrinter& printer, const PrinterSettings& s, const std::string& documentName) {
    printer.setPrinterName(QString::fromStdString(s.deviceName));
    printer.setFullPage(true);
    printer.setPageSize(PageSizeOf(s));
    printer.setPageOrientation(OrientationOf(s));
    printer.setCopyCount(std::max<int>(1, s.copies));
    printer.setColorMode(s.colorMode == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(s.duplex == 2 ? QPrinter::DuplexLongSide
                                    : (s.duplex == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone));
    printer.setDocName(QString::fromStdString(documentName));
}

// A printer of the system.
class SystemJob final : public RasterPrintJob {
public:
    // HighResolution makes the QPrinter work at the printer's own resolution, the same way
    // Geometry builds the QPrinter it reads the dpi and margins from.
    SystemJob(const PrinterSettings& settings, const DeviceGeometry& geometry, const std::string& documentName)
        : RasterPrintJob(settings, geometry), printer_(QPrinter::HighResolution) {
        Configure(printer_, settings, documentName);
        open_ = painter_.begin(&printer_);
    }
    ~SystemJob() override {
        if (painter_.isActive()) painter_.end();
    }
    bool usable() const { return open_ && ready(); }

protected:
    bool EmitPage(const win::GdiBitmap& page, int32_t dpiX, int32_t dpiY, int32_t offsetX, int32_t offsetY) override {
        if (!open_) return false;
        if (pages_++ > 0 && !printer_.newPage()) return false;
        const double sx = static_cast<double>(printer_.resolution()) / dpiX;
        const double sy = static_cast<double>(printer_.resolution()) / dpiY;
        painter_.drawImage(QRectF(offsetX * sx, offsetY * sy, page.width * sx, page.height * sy), ImageOf(page));
        return true;
    }
    bool Finish() override {
        if (!open_) return false;
        const bool ended = painter_.end();
        // Ending the painter is where Qt hands the document to CUPS, and it
        // drops CUPS's answer: a queue that refuses jobs, or a server that is
        // gone, leaves its error as this thread's last one. When Qt sent
        // nothing, the error is an earlier call's and the job failed all the
        // same, since nothing reached the printer.
        const bool taken = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
        // The job counts as printed only if the painter ended, CUPS took the document and the
        // printer is neither in error nor aborted; a queue that refuses jobs makes this false.
        return ended && taken && printer_.printerState() != QPrinter::Error &&
               printer_.printerState() != QPrinter::Aborted;
    }

private:
    QPrinter printer_;
    QPainter painter_;
    bool open_ = false;
    int pages_ = 0;
};

// Active maps to Processing, Aborted and Error to Stopped, and every other Qt state to Idle.
PrinterState StateOf(const QPrinterInfo& info) {
    switch (info.state()) {
    case QPrinter::Active: return PrinterState::Processing;
    case QPrinter::Aborted:
    case QPrinter::Error: return PrinterState::Stopped;
    default: return PrinterState::Idle;
    }
}

// The DEVMODE paper code of a Qt page size, DMPAPER_USER for the others.
int16_t PaperCodeOf(const QPageSize& size) {
    switch (size.id()) {
    case QPageSize::Letter: return DMPAPER_LETTER;
    case QPageSize::Legal: return DMPAPER_LEGAL;
    case QPageSize::A3: return DMPAPER_A3;
    case QPageSize::A4: return DMPAPER_A4;
    case QPageSize::A5: return DMPAPER_A5;
    default: return DMPAPER_USER;
    }
}

// Starts from the given settings, so fields not read from the printer keep their values. Sizes go
// back to twips by rounding: 210 mm gives 210 x 1440 / 25.4 = 11905.5, so 11906.
PrinterSettings SettingsOf(const QPrinter& printer, PrinterSettings s) {
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    s.deviceName = printer.printerName().toStdString();
    s.paperSize = PaperCodeOf(printer.pageLayout().pageSize());
    s.paperWidthTwips = static_cast<int32_t>(std::lround(mm.width() / kMmPerTwip));
    s.paperHeightTwips = static_cast<int32_t>(std::lround(mm.height() / kMmPerTwip));
    s.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                                 : DMORIENT_PORTRAIT;
    s.copies = static_cast<int16_t>(printer.copyCount());
    s.colorMode = printer.colorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    // Any duplex but long or short side comes back as 1, none.
    s.duplex = printer.duplex() == QPrinter::DuplexLongSide ? 2 : (printer.duplex() == QPrinter::DuplexShortSide ? 3 : 1);
    return s;
}

class QtPrintSystem final : public PrintSystem {
public:
    explicit QtPrintSystem(QtPrintSystemOptions options) : options_(std::move(options)) {}

    // The file printer comes last and is marked default only when no system printer was listed;
    // otherwise the default is the system printer whose name equals Qt's default name, if any has
    // it.
    std::vector<PrinterInfo> Printers() override {
        std::vector<PrinterInfo> printers;
        if (options_.systemPrinters) {
            const QString defaultName = QPrinterInfo::defaultPrinterName();
            for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
                printers.push_back({info.printerName().toStdString(), StateOf(info), info.printerName() == defaultName});
            }
        }
        printers.push_back({kFilePrinterName, PrinterState::Idle, printers.empty()});
        return printers;
    }

    // The file printer, and a name Qt does not know, keep PrinterSettings' defaults apart from the
    // name. A known printer with a valid default page size gets its paper code and twips, e.g.
    // 215.9 mm becomes 12240.
    PrinterSettings DefaultSettings(const std::string& deviceName) override {
        PrinterSettings s;
        s.deviceName = deviceName;
        if (deviceName == kFilePrinterName) return s;
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(deviceName));
        if (info.isNull()) return s;
        const QPageSize size = info.defaultPageSize();
        if (size.isValid()) {
            const QSizeF mm = size.size(QPageSize::Millimeter);
            s.paperSize = PaperCodeOf(size);
            s.paperWidthTwips = static_cast<int32_t>(std::lround(mm.width() / kMmPerTwip));
            s.paperHeightTwips = static_cast<int32_t>(std::lround(mm.height() / kMmPerTwip));
        }
        return s;
    }

    DeviceGeometry Geometry(const PrinterSettings& s) override {
        DeviceGeometry g;
        if (s.deviceName == kFilePrinterName) {
            g.dpiX = g.dpiY = options_.filePrinterDpi;
            // The margin in millimetres becomes pixels at the file printer's dpi and serves for
            // both x and y: 10 mm at 300 dpi is 10 / 25.4 x 300 = 118.1, so 118.
            g.offsetX = g.offsetY = static_cast<int32_t>(std::lround(options_.filePrinterMarginMm / 25.4 * g.dpiX));
            return g;
        }
        QPrinter printer(QPrinter::HighResolution);
        Configure(printer, s, "");
        g.dpiX = g.dpiY = printer.resolution();
        const QMarginsF margins = printer.pageLayout().minimumMargins();
        // minimumMargins are in the layout's units: millimetres give dpi / 25.4 pixels each, any
        // other unit is taken as points at dpi / 72. An 18-point left margin at 300 dpi gives 75
        // pixels.
        const double perUnit = printer.pageLayout().units() == QPageLayout::Millimeter ? g.dpiX / 25.4 : g.dpiX / 72.0;
        g.offsetX = static_cast<int32_t>(std::lround(margins.left() * perUnit));
        g.offsetY = static_cast<int32_t>(std::lround(margins.top() * perUnit));
        return g;
    }

    // The geometry is worked out afresh for each job. A job whose writer or painter did not open
    // is dropped here, so callers get null rather than a job that fails later.
    std::unique_ptr<PrintJob> StartDoc(const PrinterSettings& s, const std::string& documentName) override {
        if (s.deviceName == kFilePrinterName) {
            const std::string target = (std::filesystem::path(options_.filePrinterFolder) / FileNameOf(documentName)).string();
            auto job = std::make_unique<FileJob>(s, Geometry(s), target);
            if (!job->usable()) return nullptr;
            return job;
        }
        auto job = std::make_unique<SystemJob>(s, Geometry(s), documentName);
        if (!job->usable()) return nullptr;
        return job;
    }

    std::optional<PrintDialogChoice> ShowPrintDialog(const PrintDialogRequest& request,
                                                     const PrinterSettings& current) override {
        // Returns no choice unless the running application is a QGuiApplication, as in a process
        // that has only a QCoreApplication.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
        QPrinter printer(QPrinter::HighResolution);
        Configure(printer, current, "");
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        // With maxPage zero or below, the page range option is turned off; otherwise the bounds
        // and the preselected range are set.
        if (request.maxPage > 0) {
            dialog.setMinMax(request.minPage, request.maxPage);
            dialog.setFromTo(request.fromPage, request.toPage);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        } else {
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        PrintDialogChoice choice;
        choice.settings = SettingsOf(printer, current);
        // fromPage and toPage keep PrintDialogChoice's own values unless a page range was chosen.
        if (printer.printRange() == QPrinter::PageRange) {
            choice.fromPage = printer.fromPage();
            choice.toPage = printer.toPage();
        }
        return choice;
    }

private:
    QtPrintSystemOptions options_;
};

}  // namespace

// Each call makes a separate system with its own copy of the options.
std::shared_ptr<PrintSystem> MakeQtPrintSystem(const QtPrintSystemOptions& options) {
    return std::make_shared<QtPrintSystem>(options);
}

}  // namespace print
