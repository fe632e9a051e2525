#include "petty/register/running_balance.h"
#include "petty/register/period_query.h"
#include "petty/register/voucher_position.h"

#include <optional>
#include <string>
#include <vector>

#include "petty/shell/hourglass.h"
#include "petty/shell/open_period_sums.h"
#include "platform/vb/currency.h"

namespace petty {

namespace {

constexpr std::string_view kOpenBalancesInRunningOrder =
    "select voucherid, debit, credit, openingbalance, runningbalance from pettycash where closed='No' "
    "order by date, time, voucherid";

// An empty amount counts as zero; a spent-from-advance amount moves no cash.
vb::Currency cashMovement(const jet::Value& debit, const jet::Value& credit) {
    vb::Currency amount;
    if (!debit.isNull()) amount += debit.asCurrency();
    if (!credit.isNull()) amount -= credit.asCurrency();
    return amount;
}

// A stored balance that is missing or differs from the computed one.
bool differs(const jet::Value& stored, vb::Currency computed) {
    return stored.isNull() || stored.asCurrency() != computed;
}

constexpr std::string_view kOpenBalancesFromDate =
    "select voucherid, debit, credit, openingbalance, runningbalance from pettycash where closed='No' "
    "and date >= ? order by date, time, voucherid";

// The last open row before a date in running order (rows without a date come
// first of all).
constexpr std::string_view kLastBalanceBeforeDate =
    "select top 1 runningbalance, openingbalance from pettycash where closed='No' and (date < ? or date is null) "
    "order by date desc, time desc, voucherid desc";

// Balances the rows of `sql` (voucherid, debit, credit, openingbalance,
// runningbalance in running order) on from `total`: all of them are
// read first, then the rows whose stored balances differ are written, in one
// transaction. With `changed`, the rows are held against the floor of zero
// on the way, and a change that goes below it writes nothing.
BalancePass passOver(jet::Database& db, std::string_view sql, const std::vector<jet::Value>& params,
                     vb::Currency total, const VoucherBefore* changed) {
    struct Change {
        int64_t voucherId;
        vb::Currency opening;
        vb::Currency running;
    };
    std::vector<Change> changes;
    BalancePass pass;
    std::optional<BalanceFloor> floor;
    if (changed) floor.emplace(*changed);
    db.forEachRow(sql, params, [&](const std::vector<jet::Value>& row) {
        ++pass.openRows;
        const vb::Currency opening = total;
        const vb::Currency movement = cashMovement(row[1], row[2]);
        total += movement;
        if (floor) floor->row(row[0].asLong(), opening, movement);
        if (differs(row[3], opening) || differs(row[4], total)) changes.push_back({row[0].asLong(), opening, total});
    });
    if (floor && (pass.belowZero = floor->firstBelowZero())) {
        pass.belowZero->date = storedVoucherDate(db, pass.belowZero->voucherId);
        return pass;
    }
    if (changes.empty()) return pass;

    // Inside a caller's transaction (the save's, the delete's, the close's)
    // the writes join it: a failure ends the caller's whole transaction, so a
    // savepoint of the pass's own would undo nothing more, yet would make the
    // engine copy every page the pass changes into a statement journal, a
    // temporary file as large as the rows written.
    std::optional<jet::Transaction> own;
    if (!db.inTransaction()) own.emplace(db);
    jet::Command write =
        db.prepare("UPDATE pettycash SET openingbalance = ?, runningbalance = ? WHERE voucherid = ?");
    for (const Change& c : changes) pass.written += write.execute({c.opening, c.running, c.voucherId});
    if (own) own->commit();
    return pass;
}

}  // namespace

BalancePass updateRunningBalances(jet::Database& db, const VoucherBefore* changed) {
    return passOver(db, kOpenBalancesInRunningOrder, {}, vb::Currency(), changed);
}

BalancePass updateRunningBalancesFrom(jet::Database& db, const vb::DateTime& from, const VoucherBefore* changed) {
    vb::Currency opening;
    if (const std::optional<std::vector<jet::Value>> before = firstRow(db, kLastBalanceBeforeDate, {jet::Value(from)})) {
        const jet::Value& stored = before->at(0);
        // A row no pass has balanced yet (the carry-over row a period close
        // writes has no opening balance): the whole period is passed over.
        if (stored.isNull() || before->at(1).isNull()) return updateRunningBalances(db, changed);
        opening = stored.asCurrency();
    }
    return passOver(db, kOpenBalancesFromDate, {jet::Value(from)}, opening, changed);
}

BalancePass updateRunningBalancesAfter(jet::Database& db, std::initializer_list<std::optional<vb::DateTime>> touched,
                                       const VoucherBefore* changed) {
    std::optional<vb::DateTime> earliest;
    for (const std::optional<vb::DateTime>& date : touched) {
        if (!date) return updateRunningBalances(db, changed);
        if (!earliest || *date < *earliest) earliest = date;
    }
    return earliest ? updateRunningBalancesFrom(db, *earliest, changed) : updateRunningBalances(db, changed);
}

std::optional<vb::DateTime> storedVoucherDate(jet::Database& db, int64_t voucherId) {
    const std::optional<std::vector<jet::Value>> row =
        firstRow(db, "select date from pettycash where voucherid = ?", {jet::Value(voucherId)});
    if (!row || row->at(0).isNull()) return std::nullopt;
    return row->at(0).asDate();
}

int64_t rewriteRunningBalances(jet::Database& db) { return updateRunningBalances(db).openRows; }

namespace {

bool anyOpenRow(jet::Database& db) {
    return !db.openRecordset("select top 1 voucherid from pettycash where closed='No'").eof();
}

}  // namespace

void showOpenRowsInRunningOrder(jet::Database& db, forms::DataControl& display) {
    if (!anyOpenRow(db)) return;
    display.setRecordSource(std::string(kOpenRowsInRunningOrder));
    display.refresh();
    if (!display.recordset().eof()) display.recordset().moveLast();
}

namespace {

// The open row that follows `savedId` in running order (the index on
// closed, date, time and voucher finds it without passing the rows before);
// nullopt at the end. False when the row cannot be placed so (it is not open,
// or has no date or time). One query: the save asks it every time.
bool followingOpenRow(jet::Database& db, int64_t savedId, std::optional<int64_t>& following) {
    const std::optional<std::vector<jet::Value>> found =
        firstRow(db,
                 "select top 1 n.voucherid from pettycash as s left join pettycash as n on n.closed='No' and "
                 "(n.date, n.time, n.voucherid) > (s.date, s.time, s.voucherid) where s.voucherid = ? and "
                 "s.closed='No' and s.date is not null and s.time is not null order by n.date, n.time, n.voucherid",
                 {jet::Value(savedId)});
    if (!found) return false;
    following = found->at(0).isNull() ? std::nullopt : std::optional<int64_t>(found->at(0).asLong());
    return true;
}

}  // namespace

VoucherBefore voucherBefore(jet::Database& db, int64_t voucherId) {
    VoucherBefore before;
    before.voucherId = voucherId;
    const std::optional<std::vector<jet::Value>> row = firstRow(
        db, "select debit, credit from pettycash where voucherid = ? and closed='No'", {jet::Value(voucherId)});
    if (!row) return before;
    before.open = true;
    before.movement = cashMovement(row->at(0), row->at(1));
    // An open row without a date or a time sorts before every dated one.
    before.placedFirst = !followingOpenRow(db, voucherId, before.following);
    return before;
}

void showSavedRowInRunningOrder(jet::Database& db, forms::DataControl& display, int64_t savedId,
                                uint64_t versionBeforeSave, const std::optional<OpenPeriodSums>& kept) {
    if (display.hasRecordset() && display.recordSource() == kOpenRowsInRunningOrder &&
        display.recordSourceParameters().empty()) {
        std::optional<int64_t> following;
        // The saved voucher stays the one shown, wherever its date put it: the
        // set is shown once, on it (no move to the first row before).
        if (kept && kept->openRows == display.recordset().recordCount() && followingOpenRow(db, savedId, following) &&
            display.refreshMovingRow(savedId, following, versionBeforeSave, true))
            return;
    }
    showOpenRowsInRunningOrder(db, display);
    if (display.hasRecordset() && !display.recordset().eof()) showVoucherById(display, savedId);
}

void recalculateRunningBalances(jet::Database& db, forms::DataControl& display) {
    if (!anyOpenRow(db)) return;
    HourglassWhileBusy hourglass;
    updateRunningBalances(db);
    showOpenRowsInRunningOrder(db, display);
}

}  // namespace petty
