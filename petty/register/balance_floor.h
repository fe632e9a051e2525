#pragma once
// Cash cannot be taken from an empty box, at any date: after a save or a
// delete changed one voucher, no voucher of the open period may be left with
// a running balance below zero. A book written before this rule may already
// hold such balances; it can still be corrected, so a balance is held against
// zero only where the change lowered it: below zero and below what it was.
//
// What each row's balance was is worked out from the change itself (the
// voucher's cash movement and its place in running order before it), not
// from the balances stored: the check needs nothing but the one ordered pass
// that brings the balances up to date, whatever the stored ones hold.
#include <cstdint>
#include <optional>

#include "platform/vb/currency.h"
#include "platform/vb/date_time.h"

namespace petty {

// The changed voucher as the open period held it before the change.
struct VoucherBefore {
    int64_t voucherId = 0;
    bool open = false;               // it was a row of the open period (a new voucher was not)
    vb::Currency movement;           // its cash in minus cash out then
    bool placedFirst = false;        // it came before every row (it had no date or time to place it by)
    std::optional<int64_t> following;  // the open row that followed it then; none when it was the last
};

// The first voucher in running order left below zero.
struct BalanceBelowZero {
    int64_t voucherId = 0;
    vb::Currency balance;              // below zero
    std::optional<vb::DateTime> date;  // its date, read once found
};

// Fed the rows of a balance pass in running order, finds the first row whose
// balance the change brought below zero and below what it was. A voucher
// that is new (or new to the open period) was nowhere before: its own
// balance is held against the balance it opens with, so that cash coming in
// is never refused and cash going out is refused where the box is empty.
class BalanceFloor {
public:
    explicit BalanceFloor(const VoucherBefore& before) : before_(before) {}

    // A row of the pass: its balance before it (as the pass computed it) and its cash movement.
    void row(int64_t voucherId, vb::Currency opening, vb::Currency movement);
    // After the last row.
    std::optional<BalanceBelowZero> firstBelowZero() const;

private:
    struct Candidate {
        int64_t index;
        BalanceBelowZero row;
    };
    // The changed voucher's own balance before the change, once its old place is passed.
    vb::Currency changedBalanceBefore() const;

    VoucherBefore before_;
    int64_t index_ = 0;
    bool started_ = false;
    vb::Currency total_;        // the balance after the last row fed
    bool changedSeen_ = false;  // the changed voucher was fed: the rows after it count its new movement
    vb::Currency changedMovement_;
    bool oldPlacePassed_ = false;  // the rows from here on counted its old movement
    std::optional<vb::Currency> changedBefore_;
    std::optional<Candidate> changed_;  // the changed voucher, below zero, not yet judged
    std::optional<Candidate> first_;    // the first other row found lowered below zero
};

}  // namespace petty
