#pragma once
// The checks of a voucher against the book that the save relies on, made
// again as the save writes: inside its transaction, on what it is about to
// store, so that neither a check whose read failed earlier (when a box was
// left, or at the save's own checks) nor another program's save since lets a
// voucher through unchecked. A read that fails here raises its error, which
// ends the save with nothing stored.
#include <cstdint>
#include <optional>
#include <string>

#include "petty/register/balance_floor.h"
#include "platform/jet/database.h"

namespace petty {

// What the voucher is about to store, as the entry fields show it.
struct StoreRecheckValues {
    std::optional<int64_t> savedVoucherId;  // the voucher being changed; nullopt for a new one
    bool cashOutChanged = false;            // the cash-out box changed since the row was shown
    std::string cashOut;
    std::string cashIn;
    std::string transType;
    std::string matchwith;
    std::string employee;
    bool advances = true;  // advances are in use (not the log-in's no-advance mode)
};


// The refusal of the first check the voucher fails now: a cash out raised
// above the cash in hand, an advance named that is gone or belongs to
// another employee, or cash for settlement beyond what is open on its
// advance. nullopt when it passes them all.
std::optional<std::string> refusalAtStore(jet::Database& db, const StoreRecheckValues& voucher);

// What the save (or the delete) is refused with when its balance pass found
// a voucher it leaves below zero (BalanceFloor): the voucher, its date and
// how far below zero it would go. `action`: what is not done ("saved",
// "deleted"); `unsaved`: the number a new voucher was given in the
// transaction rolled back, which it is not named by.
std::string balanceRefusal(const BalanceBelowZero& first, const char* action,
                           std::optional<int64_t> unsaved = std::nullopt);

}  // namespace petty
