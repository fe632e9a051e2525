/*
 * Supplies the scanning engine's dialogs on Qt while a ScopedQtScanDialogs object lives: a list
 * for picking a source, a form of editors built from the source's settings, and a progress window
 * with a Cancel button. The constructor registers these through win::SetScanDialogService and
 * routes pending-message requests into Qt's event processing; the destructor clears both and
 * closes any progress window. Each setup editor comes from editorFor with a readBack that copies
 * its widget's value into the setting after OK. Progress state sits in a shared Progress that the
 * service's lambdas reach through a weak_ptr.
 */
#include "platform/forms_qt/scan_dialogs_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "platform/forms_qt/arrow_while_asking.h"
#include "platform/win/pending_messages.h"

namespace forms_qt {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Up to ten significant digits without trailing zeros, e.g. 300.0 shows as 300 and 0.25 as 0.25.
QString numberText(double value) { return QString::number(value, 'g', 10); }

// The editor of one setting, and how its value is read back.
struct SettingEditor {
    QWidget* widget = nullptr;
    std::function<void(win::ScanSetting&)> readBack;
};

// The widget belongs to parent, and readBack keeps a raw pointer to it. readBack may run only
// while parent lives, as RunSetupDialog does before its dialog goes.
SettingEditor editorFor(const win::ScanSetting& setting, QWidget* parent) {
    SettingEditor editor;
    switch (setting.kind) {
    case win::ScanSetting::Kind::Toggle: {
        auto* box = new QCheckBox(parent);
        // Any nonzero value is checked; reading back writes exactly 1 or 0.
        box->setChecked(setting.value != 0);
        editor.widget = box;
        editor.readBack = [box](win::ScanSetting& s) { s.value = box->isChecked() ? 1 : 0; };
        break;
    }
    case win::ScanSetting::Kind::TextChoice: {
        auto* combo = new QComboBox(parent);
        for (const auto& choice : setting.choices) combo->addItem(text(choice));
        // On this non-editable combo, a text that matches no choice leaves the first choice
        // selected.
        combo->setCurrentText(text(setting.text));
        editor.widget = combo;
        editor.readBack = [combo](win::ScanSetting& s) { s.text = combo->currentText().toStdString(); };
        break;
    }
    case win::ScanSetting::Kind::NumberChoice: {
        auto* combo = new QComboBox(parent);
        for (double n : setting.numbers) {
            combo->addItem(numberText(n), n);
            // Matching is exact equality, so a value not in the list leaves the first number
            // selected.
            if (n == setting.value) combo->setCurrentIndex(combo->count() - 1);
        }
        editor.widget = combo;
        editor.readBack = [combo](win::ScanSetting& s) {
            // An empty list leaves the index at -1, and the setting's value is left untouched.
            if (combo->currentIndex() >= 0) s.value = combo->currentData().toDouble();
        };
        break;
    }
    case win::ScanSetting::Kind::Number: {
        auto* spin = new QDoubleSpinBox(parent);
        // Decimals are set before the range and value so that both are rounded to the final
        // precision.
        spin->setDecimals(setting.whole ? 0 : 2);
        spin->setRange(setting.minimum, setting.maximum);
        if (setting.step > 0) spin->setSingleStep(setting.step);
        // A value outside the range is clamped by the spin box.
        spin->setValue(setting.value);
        if (!setting.unit.empty()) spin->setSuffix(" " + text(setting.unit));
        editor.widget = spin;
        // Whole settings go through std::round, so the stored value carries no fraction.
        editor.readBack = [spin](win::ScanSetting& s) { s.value = s.whole ? std::round(spin->value()) : spin->value(); };
        break;
    }
    }
    // Name, tooltip and enabled state apply to every kind of editor alike.
    editor.widget->setObjectName(text(setting.name));
    editor.widget->setToolTip(text(setting.description));
    editor.widget->setEnabled(setting.enabled);
    return editor;
}

}  // namespace

// chosen is written only when the dialog is accepted with a row selected; otherwise it keeps what
// the caller put there.
win::DialogAnswer RunSourceChoiceDialog(const win::ScanSourceChoiceRequest& request, size_t& chosen) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QObject::tr("Select Source"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QObject::tr("Sources:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName("sources");
    for (const auto& source : request.sources) list->addItem(text(source));
    // A current index past the end of the list leaves no row selected, so Select starts disabled
    // until a row is picked.
    if (request.current < request.sources.size()) list->setCurrentRow(static_cast<int>(request.current));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* select = buttons->addButton(QObject::tr("Select"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QObject::tr("Cancel"), QDialogButtonBox::RejectRole);
    select->setDefault(true);
    select->setEnabled(list->currentRow() >= 0);
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::currentRowChanged, select, [select](int row) { select->setEnabled(row >= 0); });
    // A double-click accepts at once, with the clicked row current.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    ArrowWhileAsking arrow;
    // Accepting with no row selected still counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return win::DialogAnswer::Cancelled;
    chosen = static_cast<size_t>(list->currentRow());
    return win::DialogAnswer::Accepted;
}

// Settings are written back only on OK, in the order of request.settings, so editors[i] pairs with
// settings[i]; Cancel leaves the request as it came.
win::DialogAnswer RunSetupDialog(win::ScanSetupRequest& request) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(text(request.sourceName));
    auto* form = new QFormLayout(&dialog);
    std::vector<SettingEditor> editors;
    for (const auto& setting : request.settings) {
        editors.push_back(editorFor(setting, &dialog));
        form->addRow(text(setting.title), editors.back().widget);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    ArrowWhileAsking arrow;
    if (dialog.exec() != QDialog::Accepted) return win::DialogAnswer::Cancelled;
    for (size_t i = 0; i < editors.size(); ++i) editors[i].readBack(request.settings[i]);
    return win::DialogAnswer::Accepted;
}

namespace {

// The progress window's title-bar close asks for the cancel as its button does.
class ProgressWindow : public QWidget {
public:
    // Qt::Dialog with an owner makes a separate top-level window tied to that owner. cancelled
    // refers to Progress::cancelled, which show resets for each new window.
    ProgressWindow(QWidget* owner, bool& cancelled) : QWidget(owner, Qt::Dialog), cancelled_(cancelled) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        cancelled_ = true;
        event->ignore();  // it stays, saying so, until the engine has stopped
    }

private:
    bool& cancelled_;
};

// The window the progress belongs to: the modal window the scan runs from
// (the scan window), else the active one.
QWidget* progressOwner() {
    // With no modal and no active window, the owner is null and the progress window stands alone.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

// The progress window: shown by the first report of a scan, closed at its
// end. It is owned by the window the scan runs from, so it stays above it and
// takes input while that window is modal.
struct ScopedQtScanDialogs::Progress {
    // QPointer turns null if the window is deleted elsewhere, e.g. along with its owner, so the
    // next report builds a new one.
    QPointer<QWidget> window;
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    bool cancelled = false;

    // The result becomes showProgress's answer: false after Cancel or the title-bar close, and the
    // window stays up showing the cancelling text until close runs.
    bool show(const win::ScanProgress& p) {
        if (!window) {
            // A new window starts uncancelled, even when a previous scan was cancelled.
            cancelled = false;
            window = new ProgressWindow(progressOwner(), cancelled);
            window->setObjectName("scanProgress");
            auto* layout = new QVBoxLayout(window);
            label = new QLabel(window);
            bar = new QProgressBar(window);
            auto* cancel = new QPushButton(QObject::tr("Cancel"), window);
            layout->addWidget(label);
            layout->addWidget(bar);
            layout->addWidget(cancel);
            cancel->setObjectName("cancel");
            // The window is the connection's context, so the slot goes with the window; disabling
            // the button makes repeated clicks do nothing more.
            QObject::connect(cancel, &QPushButton::clicked, window, [this, cancel] {
                cancelled = true;
                cancel->setEnabled(false);
            });
        }
        window->setWindowTitle(text(p.sourceName));
        label->setText(cancelled ? QObject::tr("Cancelling...")
                                 : QObject::tr("Page %1: %2 KB read").arg(p.page).arg(p.bytesRead / 1024));
        // Kilobytes are clamped to INT32_MAX to fit QProgressBar's int range; e.g. 2097152
        // expected bytes give a range of 0 to 2048.
        const int expected = static_cast<int>(std::min<uint64_t>(p.bytesExpected / 1024, INT32_MAX));
        bar->setRange(0, expected);  // 0 to 0: busy, when the size is not known
        // Clamped to the range, so reading more than expected shows a full bar; with an expected 0
        // the value is 0.
        bar->setValue(static_cast<int>(std::min<uint64_t>(p.bytesRead / 1024, static_cast<uint64_t>(expected))));
        window->show();
        return !cancelled;
    }

    // The engine ends the window (a close event would be the user's cancel).
    void close() {
        if (!window) return;
        window->hide();
        // Hiding takes the window off screen now; deletion is deferred because close may run while
        // Qt is still delivering events to the window.
        window->deleteLater();
        // Cleared at once, so a later show builds a fresh window instead of reusing the one
        // awaiting deletion.
        window = nullptr;
    }
};

// The service and the handler are set through process-wide win:: setters, so the object
// constructed last is the one in effect.
ScopedQtScanDialogs::ScopedQtScanDialogs() : progress_(std::make_shared<Progress>()) {
    win::ScanDialogService service;
    service.chooseSource = RunSourceChoiceDialog;
    service.editSetup = RunSetupDialog;
    // The weak_ptr keeps the registered lambdas from holding the Progress alive. Once it is gone,
    // showProgress answers true and closeProgress does nothing.
    std::weak_ptr<Progress> progress = progress_;
    service.showProgress = [progress](const win::ScanProgress& p) {
        auto window = progress.lock();
        return window ? window->show(p) : true;
    };
    service.closeProgress = [progress] {
        if (auto window = progress.lock()) window->close();
    };
    win::SetScanDialogService(std::move(service));
    // Each pending-messages call processes Qt's queued events, so repaints and Cancel clicks can
    // be delivered while the engine works.
    win::SetPendingMessagesHandler([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

// The handlers are cleared before the window closes, so no later report through them can build a
// new progress window.
ScopedQtScanDialogs::~ScopedQtScanDialogs() {
    win::SetScanDialogService({});
    win::SetPendingMessagesHandler({});
    progress_->close();
}

}  // namespace forms_qt
