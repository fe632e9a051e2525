// The floor of zero on its own: rows of a pass fed in running order after
// one voucher changed, and the first row the change left below zero.
#include "petty/register/balance_floor.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace petty {
namespace {

// Whole amounts keep the cases readable: each movement in the table, such as -70, is that many
// whole units of cash.
vb::Currency whole(int64_t units) { return vb::Currency::fromWhole(units); }

// The rows after the change, in running order: voucher number and cash movement.
using Rows = std::vector<std::pair<int64_t, int64_t>>;

// Plays a balance pass: each row is fed the balance before it, starting from opening, and then
// adds its movement, so rows {1,100},{2,-30},{4,-71} open at 0, 100 and 70. Gives the number of
// the voucher found, or none.
std::optional<int64_t> firstBelowZero(const VoucherBefore& before, const Rows& rows, int64_t opening = 0) {
    BalanceFloor floor(before);
    vb::Currency balance = whole(opening);
    for (const auto& [id, movement] : rows) {
        floor.row(id, balance, whole(movement));
        balance += whole(movement);
    }
    const std::optional<BalanceBelowZero> found = floor.firstBelowZero();
    if (!found) return std::nullopt;
    // Whatever is found must itself be below zero, so a case cannot pass on a row found with a
    // balance at or above zero.
    EXPECT_LT(found->balance, vb::Currency());
    return found->voucherId;
}

TEST(BalanceFloorTest, TheFirstRowTheChangeLowersBelowZeroIsFound) {
    // One change per case: the changed voucher as it stood before, the rows after the change in
    // running order, the voucher expected, and the balance the pass opens with.
    struct Case {
        const char* what;
        VoucherBefore before;
        Rows after;
        std::optional<int64_t> first;
        int64_t opening = 0;
    };
    // For a cash-in of 100 lowered to 10 ahead of payments of 5 and 20, voucher 3 ends at -15
    // where it was 75 (-15 - 10 + 100), so it is found, while voucher 2 ends at 5 and is not. In
    // the deleted-payment case, an opening of 30 keeps voucher 3 at 0.
    const Case cases[] = {
        {"a new payment at the end, covered", {.voucherId = 4}, {{1, 100}, {2, -30}, {4, -70}}, std::nullopt},
        {"a new payment at the end, not covered", {.voucherId = 4}, {{1, 100}, {2, -30}, {4, -71}}, 4},
        {"a new payment before the cash-in", {.voucherId = 4}, {{4, -50}, {1, 100}}, 4},
        {"a new cash-in where the book is below zero already", {.voucherId = 4}, {{1, -50}, {4, 20}}, std::nullopt},
        {"a cash-in lowered",
         {.voucherId = 1, .open = true, .movement = whole(100), .following = 2},
         {{1, 10}, {2, -5}, {3, -20}},
         3},
        {"a cash-in moved after the payments",
         {.voucherId = 1, .open = true, .movement = whole(100), .following = 2},
         {{2, -5}, {3, -20}, {1, 100}},
         2},
        {"a payment raised before a later cash-in",
         {.voucherId = 2, .open = true, .movement = whole(-5), .following = 3},
         {{1, 100}, {2, -500}, {3, 1000}},
         2},
        {"the last payment moved first, taking out what was there",
         {.voucherId = 3, .open = true, .movement = whole(-50)},
         {{3, -50}, {1, 100}, {2, -20}},
         3},
        {"a cash-in deleted", {.voucherId = 2, .open = true, .movement = whole(50), .following = 3},
         {{1, 10}, {3, -40}},
         3},
        {"a payment deleted", {.voucherId = 2, .open = true, .movement = whole(-50), .following = 3},
         {{1, 10}, {3, -40}},
         std::nullopt, 30},
        {"below zero already, raised", {.voucherId = 1, .open = true, .movement = whole(100), .following = 2},
         {{1, 130}, {2, -150}},
         std::nullopt},
        {"below zero already, lowered further", {.voucherId = 1, .open = true, .movement = whole(100), .following = 2},
         {{1, 90}, {2, -150}},
         2},
        {"below zero already, the payment that took it there lowered",
         {.voucherId = 2, .open = true, .movement = whole(-150)},
         {{1, 100}, {2, -120}},
         std::nullopt},
        {"below zero already, the payment that took it there raised",
         {.voucherId = 2, .open = true, .movement = whole(-150)},
         {{1, 100}, {2, -151}},
         2},
        {"a row without a date moved into place, the pass opening below zero",
         {.voucherId = 2, .open = true, .movement = whole(-10), .placedFirst = true},
         {{1, 5}, {2, -10}},
         std::nullopt, -5},
    };
    // Each case's description is traced with any failure, so a wrong answer names its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstBelowZero(c.before, c.after, c.opening), c.first);
    }
}

}  // namespace
}  // namespace petty
