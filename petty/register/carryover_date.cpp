/*
 * Refuses a voucher moment that falls before the earliest carry-over voucher of a petty-cash
 * period, returning the refusal text, or nullopt when the period has no carry-over or the moment
 * is on or after it.
 */
#include "petty/register/carryover_date.h"

#include <vector>

#include "petty/register/period_query.h"
#include "petty/shell/voucher_types.h"
#include "platform/vb/date_text.h"

namespace petty {

std::optional<std::string> beforeCarryoverRefusal(jet::Database& db, PeriodId period, const vb::DateTime& moment) {
    // Read straight off the engine: the save asks this every time.
    const std::optional<std::vector<jet::Value>> row = firstRow(
        db, "select [Date], [Time] from pettycash where [TermID] = ? and [TransType] = ? order by [Date], [Time]",
        {jet::Value(period), jet::Value(std::string(voucher_type::kCarryover))});
    if (!row) return std::nullopt;
    const vb::DateTime day = row->at(0).asDate().dateOnly();
    vb::DateTime start = day;
    // A null or unparseable time leaves the start at midnight of the carry-over's day; a time of
    // 08:30:15 adds 30615 seconds.
    if (const jet::Value& time = row->at(1); !time.isNull())
        if (const std::optional<vb::DateTime> t = vb::parseTimeText(time.asText()))
            start = day.addSeconds(t->hour() * 3600LL + t->minute() * 60LL + t->second());
    // A moment equal to the start passes.
    if (!(moment < start)) return std::nullopt;
    return "This voucher is dated before the carry-over that opens pettycash period " + std::to_string(period) +
           " (" + vb::formatShortDate(day) + " " + start.toHms() +
           "). Enter a date and time on or after it!";
}

}  // namespace petty
