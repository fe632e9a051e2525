#include "petty/register/cash_out_limit.h"

#include "petty/register/balance_sums.h"
#include "petty/register/period_query.h"
#include "platform/vb/amount_text.h"

namespace petty {

namespace {

// The cash in hand, with the voucher's own stored cash out counted back.
vb::Currency withOwnCashOutBack(jet::Database& db, vb::Currency cashInHand, std::optional<int64_t> savedVoucherId) {
    if (!savedVoucherId) return cashInHand;
    const jet::Value ownCashOut = firstRowValue(
        db, "select credit from pettycash where voucherid = ? and closed='No'", "credit", {*savedVoucherId});
    if (!ownCashOut.isNull()) cashInHand += ownCashOut.asCurrency();
    return cashInHand;
}

}  // namespace

vb::Currency cashAvailableForCashOut(jet::Database& db, std::optional<int64_t> savedVoucherId) {
    return withOwnCashOutBack(db, getCashBalance(db), savedVoucherId);
}

std::string cashOutAboveCashInHandMessage(vb::Currency available) {
    return "You do not have sufficient balance! Pettycash balance is only " + vb::amountText(available) +
           " !! You should cancel the entry and refill the pettycash box!!";
}

std::optional<std::string> cashOutRefusal(jet::Database& db, std::optional<int64_t> savedVoucherId,
                                          vb::Currency amount, vb::Currency cashInHand) {
    const vb::Currency own = withOwnCashOutBack(db, vb::Currency(), savedVoucherId);
    const vb::Currency available = cashInHand + own;
    // A cash out kept or lowered takes no more than it took: a book already
    // below zero (from before cash was held so) can be corrected so.
    if (amount <= available || amount <= own) return std::nullopt;
    return cashOutAboveCashInHandMessage(available);
}

}  // namespace petty
