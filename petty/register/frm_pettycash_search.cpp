// The register's search panel: the search and the handlers that keep the
// panel's controls consistent with each other.
#include <optional>
#include <string>

#include "petty/register/frm_pettycash.h"
#include "petty/register/search_text.h"
#include "petty/shell/book_data_control.h"
#include "petty/shell/error_report.h"
#include "petty/shell/frm_select_session.h"
#include "petty/shell/skip_on_failure.h"
#include "platform/forms/keys.h"

namespace petty {

namespace {

// Combo2 text that selects search by pettycash period ID. The handlers below compare it exactly,
// while other field choices are matched by substring.
constexpr const char* kPeriodField = "Pettycash period ID";

// Sets the value box to one of two states. Open means unlocked with the open colour; closed means
// locked with button-face colour. The tool tip is replaced in both cases, even with an empty one.
void setValueBox(forms::TextBox& box, const char* toolTip, bool open) {
    box.setToolTip(toolTip);
    box.setLocked(!open);
    box.setBackColor(open ? kOpenFieldColor : forms::vbButtonFace);
}

// Case-sensitive substring test: "Trans" matches "Transaction type" but not "transaction".
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

void frmpettycash::wireSearchPanel() {
    Query.onClick = [this] { Query_Click(); };
    Check1.onClick = [this] { Check1_Click(); };
    DBCombo1.onChange = [this] { DBCombo1_Change(); };
    Combo1.onKeyPress = [this](int& k) { Combo1_KeyPress(k); };
    Combo2.onClick = [this] { Combo2_Click(); };
    Combo2.onKeyPress = [this](int& k) { Combo2_KeyPress(k); };
    combo2Text.onDblClick = [this] { combo2Text_DblClick(); };
    combo2Text.onKeyPress = [this](int& k) { combo2Text_KeyPress(k); };
}

void frmpettycash::Query_Click() { searchAsPanelSays(false); }

void frmpettycash::searchAsPanelSays(bool raiseFailure) {
    // The load's first search skips the unsaved-row check. Every later search is refused while a
    // new row is being added, before any control is changed.
    if (!firstSearchPending && datPrimaryRS.addingRow())
        return refuse(
            "You have added a record and not saved it yet!! Save it or cancel it before searching for vouchers!!");

    // An empty employee means all staff, so the box is ticked on screen as well as for the search.
    if (Check1.value() != forms::vbChecked && DBCombo1.text().empty()) Check1.setValue(forms::vbChecked);
    const bool periodTypeFilter =
        Combo1.text() == "Exclude current pettycash period" || Combo1.text() == "Current pettycash period only";
    PeriodId current = 0;
    // The current period is read only for the two period-type filters. If the read fails, current
    // stays 0 and the search is still built.
    if (periodTypeFilter) skipOnFailure([this, &current] { current = currentPeriodId(datPrimaryRS.database()); });
    // Built from the panel as it is now. Resetting Combo1 to "All" below affects only the next
    // search, so this one applies both the period-type filter and the period ID.
    const SearchText search = searchText(
        {Check1.value() == forms::vbChecked, DBCombo1.text(), Combo1.text(), Combo2.text(), combo2Text.text()},
        current);
    if (periodTypeFilter && Combo2.text() == kPeriodField && !combo2Text.text().empty()) {
        refuse("You have entered a value for pettycash period ID search, but you have also selected pettycash period "
             "filtering in the voucher type option! Select only one or else it might be contradictory!");
        Combo1.setText("All");
    }
    // A refusal, such as a non-numeric ID, returns before the record source changes, so the grid
    // keeps its rows.
    if (!search.refusal.empty()) return refuse(search.refusal);

    // A search the clerk asked for that cannot run says why, and the grid
    // keeps what it showed; the window's load runs its first search with
    // `raiseFailure` and tells a failure as the register not loaded.
    // The rows found, and the first and last of them shown, are one moment
    // of the book (another program may be saving meanwhile); it is let go
    // before a failure is told.
    std::optional<OneMomentOfBook> oneMoment;
    const auto run = [this, &search, &oneMoment] {
        oneMoment.emplace(datPrimaryRS);
        try {
            datPrimaryRS.setRecordSource(search.sql, search.parameters);
            datPrimaryRS.refresh();
        } catch (...) {
            oneMoment.reset();
            throw;
        }
    };
    // If reportOnFailure tells a failure, it returns false and the move to the last row is
    // skipped. A swallowed first-search failure still leaves searched true.
    bool searched = true;
    if (raiseFailure) run();
    else if (firstSearchPending) skipOnFailure(run);
    else searched = reportOnFailure(run);
    // Cleared after any attempt, including a failed one. From then on the unsaved-row check
    // applies and failures are reported.
    firstSearchPending = false;
    if (!searched) return;
    skipOnFailure([this] {
        forms::DataRecordset& rows = datPrimaryRS.recordset();
        // Checks eof first so an empty result is not moved. Otherwise the current row becomes the
        // last voucher found.
        if (!rows.eof()) rows.moveLast();
    });
}

// Returns false with the panel unchanged when no period is current (ID 0). Otherwise it returns
// true, even if the search that follows fails.
bool frmpettycash::searchOpenPeriod() {
    const PeriodId open = currentPeriodId(datPrimaryRS.database());
    if (open == 0) return false;
    Check1.setValue(forms::vbChecked);
    Combo1.setText("All");
    Combo2.setText(kPeriodField);
    // Called directly so the value box is locked with the picker tool tip, as when the clerk picks
    // the field.
    Combo2_Click();
    combo2Text.setText(std::to_string(open));
    Query_Click();
    return true;
}

void frmpettycash::Check1_Click() {
    // Together with DBCombo1_Change, this keeps the all-staff tick and a chosen employee mutually
    // exclusive.
    if (Check1.value() == forms::vbChecked && !DBCombo1.text().empty()) DBCombo1.setText("");
}

void frmpettycash::DBCombo1_Change() {
    if (!DBCombo1.text().empty()) Check1.setValue(forms::vbUnchecked);
}

void frmpettycash::Combo1_KeyPress(int& keyAscii) {
    // Combo1 takes no typing: the key is swallowed and the text cleared.
    keyAscii = 0;
    Combo1.setText("");
}

void frmpettycash::Combo2_Click() {
    const std::string& field = Combo2.text();
    if (field == kPeriodField) {
        setValueBox(combo2Text, "Doubleclick this column to select from a list!", false);
    } else if (contains(field, "Trans")) {
        setValueBox(combo2Text, "Enter one or more letters of transaction type!", true);
    } else if (contains(field, "No field filter")) {
        // Only this choice clears the value; the period ID choice keeps what the box held.
        combo2Text.setText("");
        setValueBox(combo2Text, "No field filter for search data!", false);
    } else {
        setValueBox(combo2Text, "", true);
    }
}

void frmpettycash::Combo2_KeyPress(int& keyAscii) {
    // For the period field, the key passes through but the value box is emptied. For any other
    // field, the key is swallowed and Combo2 is cleared.
    if (Combo2.text() == kPeriodField) {
        combo2Text.setText("");
        return;
    }
    keyAscii = 0;
    Combo2.setText("");
}

void frmpettycash::combo2Text_DblClick() {
    if (Combo2.text() != kPeriodField) return;
    const PeriodId picked = pickPeriod();
    // A pick of 0 means nothing was picked, so the box is emptied rather than showing 0.
    combo2Text.setText(picked != 0 ? std::to_string(picked) : "");
}

void frmpettycash::combo2Text_KeyPress(int& keyAscii) {
    // Return is checked before the period refusal, so pressing Return in the period box searches
    // with the picked ID kept.
    if (contains(Combo2.text(), "No field filter")) combo2Text.setText("");
    if (keyAscii == forms::vbKeyReturn) return Query_Click();
    if (contains(Combo2.text(), "Pettycash period")) {
        combo2Text.setText("");
        refuse("Double click the column to select from a list of Pettycash Periods!!");
    }
}

}  // namespace petty
