/*
 * Names a bill on a voucher in one transaction and sets aside the files of the bill it named
 * before. The transaction commits only after those files have moved and the optional record_
 * callback has run. If either of those steps throws, the files are put back and the uncommitted
 * transaction does not keep the change.
 */
#include "petty/scanning/voucher_bill.h"

#include <algorithm>

#include "petty/scanning/bill_files.h"
#include "petty/scanning/kept_bills.h"
#include "petty/shell/app_state.h"

namespace petty {

namespace {

std::string textOf(const jet::Value& value) { return value.isNull() ? std::string() : value.asText(); }

}  // namespace

std::string VoucherBill::storedName() const {
    jet::Recordset row = book_->openRecordset("select document from pettycash where voucherid = ?", {jet::Value(voucherId_)});
    // A missing row and a null document both give "".
    return row.eof() ? std::string() : textOf(row.field(size_t{0}));
}

VoucherBill::Linked VoucherBill::link(const std::string& billName) const {
    // An early return or an exception leaves this uncommitted, so a refusal changes nothing.
    jet::Transaction transaction(*book_);
    const std::string refusal = "voucher " + std::to_string(voucherId_) + " is no longer an open voucher of the book";
    std::string before;
    {
        jet::Recordset row = book_->openRecordset("select document from pettycash where voucherid = ? and closed = 'No'",
                                                  {jet::Value(voucherId_)});
        if (row.eof()) return {refusal, {}};
        before = textOf(row.field(size_t{0}));
    }
    // Repeating closed = 'No' means a voucher closed after the read above still updates no row,
    // and the call is refused.
    if (book_->execute("update pettycash set document = ? where voucherid = ? and closed = 'No'",
                       {jet::Value(billName), jet::Value(voucherId_)}) != 1)
        return {refusal, {}};
    // The files of the bill named before, but never the new bill itself (an
    // old name without ending may stand for it too).
    std::vector<std::string> replaced;
    if (!before.empty() && before != billName) {
        const std::vector<std::string> now = billFilesOf(appState().documentsFolder, billName);
        for (const std::string& file : billFilesOf(appState().documentsFolder, before))
            if (std::find(now.begin(), now.end(), file) == now.end()) replaced.push_back(file);
    }
    // Files are moved before the commit so that a failure can move them back.
    const std::vector<SetAsideBill> moved = setBillsAside(voucherId_, replaced);
    Linked linked;
    for (const SetAsideBill& m : moved) linked.keptAs.push_back(m.to);
    try {
        if (record_ && !before.empty() && before != billName) record_(before, billName, linked.keptAs);
        transaction.commit();
    } catch (...) {
        // If record_ or the commit throws, the moved files return to their old places before the
        // exception goes on.
        putBillsBack(moved);
        throw;
    }
    return linked;
}

}  // namespace petty
