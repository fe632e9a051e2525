#pragma once
// How much a voucher may pay out of the petty-cash box: the cash in hand of
// the open period. While a saved voucher of the open period is changed, its
// own stored cash out is counted back: the new amount takes its place rather
// than coming on top of it. Database errors reach the caller.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/jet/database.h"
#include "platform/vb/currency.h"

namespace petty {

// savedVoucherId: the voucher being changed, nullopt for a new one.
vb::Currency cashAvailableForCashOut(jet::Database& db, std::optional<int64_t> savedVoucherId);

// The refusal of a cash out above `available`: "You do not have sufficient balance! ...".
std::string cashOutAboveCashInHandMessage(vb::Currency available);

// The refusal of a cash out of `amount` that `cashInHand` (with the voucher's
// own stored cash out counted back) does not cover; an amount equal to it is
// paid. nullopt when it is covered, or when it is no more than the voucher's
// own stored cash out (a correction of a book already below zero).
std::optional<std::string> cashOutRefusal(jet::Database& db, std::optional<int64_t> savedVoucherId,
                                          vb::Currency amount, vb::Currency cashInHand);

}  // namespace petty
