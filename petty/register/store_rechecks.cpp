#include "petty/register/store_rechecks.h"

#include "petty/register/balance_sums.h"
#include "petty/register/box_number.h"
#include "petty/register/cash_out_limit.h"
#include "petty/register/register_queries.h"
#include "petty/register/save_checks.h"
#include "petty/register/settlement_check.h"
#include "petty/shell/advance_balance.h"
#include "petty/shell/voucher_types.h"
#include "platform/vb/amount_text.h"
#include "platform/vb/date_text.h"
#include "platform/vb/numeric_text.h"

namespace petty {

namespace {

constexpr const char* kNoSuchAdvance = "The voucher against which you are settling this voucher is not valid!";

// The save's own rules refused a box that does not read as a number: what
// reaches here reads as one, an empty box as 0.
vb::Currency amountOf(const std::string& text) { return vb::boxNumber(text).value_or(vb::Currency()); }

// Only a cash out that takes money from the box is held against it: a zero
// or a correction never leaves less than there was.
std::optional<std::string> cashInHandRefusal(jet::Database& db, const StoreRecheckValues& v) {
    if (!v.cashOutChanged) return std::nullopt;
    const vb::Currency amount = amountOf(v.cashOut);
    if (amount <= vb::Currency()) return std::nullopt;
    return cashOutRefusal(db, v.savedVoucherId, amount, getCashBalance(db));
}

// The advance a voucher names must still be there and belong to its employee.
std::optional<std::string> advanceOwnerRefusal(jet::Database& db, const StoreRecheckValues& v) {
    if (!namesAdvance(v.matchwith) || v.employee.empty()) return std::nullopt;
    jet::Recordset row = db.openRecordset(kVoucherEmployeeSql, {int64_t{boxWholeNumber(v.matchwith)}});
    if (row.eof()) return std::string(kNoSuchAdvance);
    return otherEmployeeRefusal(v.matchwith, row.field("employee"), v.employee);
}

// Cash brought back or paid out for settlement, held against what is still
// open on the advance it names.
std::optional<std::string> settlementRefusal(jet::Database& db, const StoreRecheckValues& v) {
    if (!v.advances || v.matchwith.empty()) return std::nullopt;
    if (v.transType != kCashReceivedForSettlement && v.transType != kCashGivenForSettlement) return std::nullopt;
    const int32_t advance = boxWholeNumber(v.matchwith);
    jet::Recordset row = db.openRecordset(kAdvanceCreditSql, {advance});
    if (row.eof()) return std::string(kNoSuchAdvance);
    const jet::Value credit = row.field("credit");
    if (credit.isNull()) return "The voucher against which you are settling this voucher has cash-out column = 0 !";
    const vb::Currency settled = settledTotal(db, advance, v.savedVoucherId);
    const SettlementVerdict verdict = checkSettlement(
        {v.transType, amountOf(v.cashIn), v.cashIn, amountOf(v.cashOut), v.cashOut, v.employee},
        credit.asCurrency(), settled);
    if (verdict.accepted) return std::nullopt;
    return verdict.message;
}

}  // namespace

std::optional<std::string> refusalAtStore(jet::Database& db, const StoreRecheckValues& voucher) {
    for (auto* check : {cashInHandRefusal, advanceOwnerRefusal, settlementRefusal})
        if (std::optional<std::string> refusal = check(db, voucher)) return refusal;
    return std::nullopt;
}

std::string balanceRefusal(const BalanceBelowZero& first, const char* action, std::optional<int64_t> unsaved) {
    const std::string voucher =
        unsaved == first.voucherId ? std::string("this voucher") : "voucher " + std::to_string(first.voucherId);
    const std::string date = first.date ? vb::formatShortDate(*first.date) : std::string("no date");
    return "You do not have sufficient balance! Cash cannot be taken from an empty box: the pettycash balance "
           "would be " + vb::amountText(first.balance) + " after " + voucher + " of " + date + ", " +
           vb::amountText(-first.balance) + " below zero !! Nothing is " + action +
           ": correct the entry, or enter the cash brought in before that date first!!";
}

}  // namespace petty
