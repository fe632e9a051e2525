/*
 * Builds the status line's caption and tool tip from the open period's figures. The shorter
 * overload tries the book's kept sums in one read and passes them on. With them, every figure
 * comes from that one struct. Without them, each figure is queried on its own, and a failing query
 * shows the unreadable marker instead of raising.
 */
#include "petty/register/status_line.h"

#include <exception>

#include "petty/register/balance_sums.h"
#include "petty/shell/open_period_sums.h"
#include "platform/vb/amount_text.h"

namespace petty {

namespace {

// A figure that cannot be read is marked so rather than stopping the refresh.
template <class Sum>
BalanceFigure figure(Sum&& sum) {
    // Any std::exception from the query becomes nullopt, which figureText shows as
    // kUnreadableFigure.
    try {
        return sum();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string figureText(const BalanceFigure& figure) {
    return figure ? vb::amountText(*figure) : std::string(kUnreadableFigure);
}

}  // namespace

std::string balanceStatusCaption(const BalanceFigures& figures) {
    std::string text = "Pettycash ( Cash fill: " + figureText(figures.cashFill) +
                       "    Total expenses: " + figureText(figures.totalExpenses);
    // Set only outside no-advance mode. When it is unset, the caption has four figures.
    if (figures.amountNotSettled) text += "    Amount not settled: " + figureText(*figures.amountNotSettled);
    return text + "    Cash-in-hand: " + figureText(figures.cashInHand) + " )";
}

std::string unsettledToolTip(int64_t count) { return "Unsettled transactions : " + std::to_string(count); }

void showBalanceStatus(forms::Label& statusLine, jet::Database& db, bool noAdvanceMode) {
    // The figures the book keeps are read in one go; when that read fails,
    // each figure is read for itself and marked when it cannot be.
    std::optional<OpenPeriodSums> kept;
    // A failure is swallowed: kept stays empty, and the overload below falls back to one query per
    // figure.
    try {
        kept = keptOpenPeriodSums(db);
    } catch (const std::exception&) {
    }
    showBalanceStatus(statusLine, db, noAdvanceMode, kept);
}

void showBalanceStatus(forms::Label& statusLine, jet::Database& db, bool noAdvanceMode,
                       const std::optional<OpenPeriodSums>& kept) {
    BalanceFigures figures;
    if (kept) {
        figures.cashFill = kept->cashFill;
        figures.totalExpenses = kept->totalExpenses;
        if (!noAdvanceMode) {
            statusLine.setToolTip(unsettledToolTip(kept->unsettledCount));
            // Shown with its sign turned, so a stored movement of -700 reads as 700.
            figures.amountNotSettled = BalanceFigure(-kept->unsettledMovement);
        }
        figures.cashInHand = kept->cashInHand;
        statusLine.setCaption(balanceStatusCaption(figures));
        return;
    }
    figures.cashFill = figure([&] { return getCashFill(db); });
    figures.totalExpenses = figure([&] { return getTotalExpenses(db); });
    if (!noAdvanceMode) {
        // A failed count leaves the tool tip's earlier text in place.
        try {
            statusLine.setToolTip(unsettledToolTip(getUnsettledCount(db)));
        } catch (const std::exception&) {
        }
        figures.amountNotSettled = figure([&] { return getAmountNotSettled(db); });
    }
    figures.cashInHand = figure([&] { return getCashBalance(db); });
    statusLine.setCaption(balanceStatusCaption(figures));
}

}  // namespace petty
