#include "petty/register/balance_floor.h"

namespace petty {

void BalanceFloor::row(int64_t voucherId, vb::Currency opening, vb::Currency movement) {
    if (!started_) {
        started_ = true;
        if (before_.open && before_.placedFirst) {
            oldPlacePassed_ = true;
            changedBefore_ = opening + before_.movement;
        }
    }
    const int64_t index = index_++;
    const vb::Currency balance = opening + movement;
    total_ = balance;
    if (voucherId == before_.voucherId) {
        changedSeen_ = true;
        changedMovement_ = movement;
        // A voucher new to the open period is held against what it opens with.
        const vb::Currency floor = before_.open ? vb::Currency() : opening;
        if (balance < vb::Currency() && balance < floor) changed_ = Candidate{index, {voucherId, balance, std::nullopt}};
        return;
    }
    const vb::Currency newMovementBefore = changedSeen_ ? changedMovement_ : vb::Currency();
    if (before_.open && !oldPlacePassed_ && before_.following == voucherId) {
        // The changed voucher stood just before this row: its balance then
        // was the balance this row opened with then.
        oldPlacePassed_ = true;
        changedBefore_ = opening - newMovementBefore + before_.movement;
    }
    const vb::Currency was = balance - newMovementBefore + (oldPlacePassed_ ? before_.movement : vb::Currency());
    if (!first_ && balance < vb::Currency() && balance < was) first_ = Candidate{index, {voucherId, balance, std::nullopt}};
}

vb::Currency BalanceFloor::changedBalanceBefore() const {
    if (changedBefore_) return *changedBefore_;
    // It was the last row: its balance was the period's closing one then.
    return total_ - (changedSeen_ ? changedMovement_ : vb::Currency()) + before_.movement;
}

std::optional<BalanceBelowZero> BalanceFloor::firstBelowZero() const {
    std::optional<Candidate> changed;
    if (changed_ && (!before_.open || changed_->row.balance < changedBalanceBefore())) changed = changed_;
    if (changed && (!first_ || changed->index < first_->index)) return changed->row;
    if (first_) return first_->row;
    return std::nullopt;
}

}  // namespace petty
