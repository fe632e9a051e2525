// The scan window's bills and the voucher they belong to: a bill is the
// voucher's before the user is told it is stored, a second bill for the
// same voucher is asked about first, and a bill that is replaced or that the
// book does not take is kept with the replaced bills, never left named by
// no voucher.
#include <exception>
#include <filesystem>
#include <vector>

#include "petty/scanning/bill_files.h"
#include "petty/scanning/formscan.h"
#include "petty/scanning/kept_bills.h"
#include "petty/shell/app_state.h"
#include "petty/shell/program_paths.h"
#include "platform/forms/ui.h"

namespace petty {

namespace {

std::string listed(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += (text.empty() ? "" : " and ") + file;
    return text;
}

}  // namespace

bool Formscan::replaceAgreed() {
    if (!voucherBill_) return true;
    std::string stored;
    try {
        stored = voucherBill_->storedName();
    } catch (const std::exception&) {
        return true;  // the book cannot be read now: the scan's link will say so
    }
    if (stored.empty()) return true;
    const std::vector<std::string> files = billFilesOf(appState().documentsFolder, stored);
    const std::string bill = files.empty() ? shownPath(appState().documentsFolder + stored) : listed(files);
    return forms::ui().msgBox("Voucher " + std::to_string(voucherBill_->voucherId()) + " already has the bill " + bill +
                                  ". Replace it with a new scan? The bill it replaces is kept in " +
                                  shownPath(replacedBillsFolder()) + ".",
                              forms::MsgButtons::YesNo) == forms::MsgResult::Yes;
}

void Formscan::tellStored(const std::string& name) {
    // Bills are private to the book's owner, whatever the umask.
    std::error_code ignored;
    std::filesystem::permissions(documentsPath(name), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ignored);
    std::vector<std::filesystem::path> replaced;
    if (voucherBill_) {
        std::string refusal;
        try {
            VoucherBill::Linked linked = voucherBill_->link(name);
            refusal = std::move(linked.refusal);
            replaced = std::move(linked.keptAs);
        } catch (const std::exception& error) {
            refusal = error.what();
        }
        if (!refusal.empty()) {
            // The scan is no voucher's bill: it is kept where the replaced bills are.
            appState().scannedFilePath.clear();
            const std::string scanned = shownPath(appState().documentsFolder + name);
            std::string where = "The file stays in the documents folder.";
            try {
                where = "The file is kept as " +
                        setBillsAside(voucherBill_->voucherId(), {documentsPath(name)}).front().to.string() + ".";
            } catch (const std::exception&) {
            }
            forms::ui().msgBox("The bill was scanned to " + scanned + " but the book did not store it: " + refusal + ". " +
                               where);
            return;
        }
    }
    storedPath_ = appState().documentsFolder + name;
    appState().scannedFilePath = storedPath_;
    std::string told = "Completed ! The bill is stored as " + shownPath(storedPath_) + ".";
    for (const std::filesystem::path& kept : replaced) told += " The bill it replaces is kept as " + kept.string() + ".";
    forms::ui().msgBox(told);
}

}  // namespace petty
