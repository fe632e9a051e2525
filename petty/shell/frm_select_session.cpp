/*
 * Sets up ListPicker for pettycash periods and leaves the picked TermID in
 * appState().selectedPeriodId, or 0 when none was picked. A caller that wants the pick for an
 * export sets periodPickForExport before the window opens. Form_Load uses up that flag and changes
 * the label and the words that whatStops gives.
 */
#include "petty/shell/frm_select_session.h"

#include <memory>
#include <string>

#include "petty/shell/app_state.h"
#include "petty/shell/book_data_control.h"
#include "petty/shell/book_queries.h"

namespace petty {

frmselectSession::frmselectSession()
    : ListPicker("frmselectSession", kPeriodListSql, "The list of pettycash periods", 5400, 5700) {
    Label1.setCaption("Select Pettycash period ID");
}

void frmselectSession::Form_Load() {
    AppState& state = appState();
    // Zeroed first so a cancel or a failed read returns 0 rather than an earlier pick.
    state.selectedPeriodId = 0;
    if (state.periodPickForExport) {
        Label1.setCaption("Select pettycash period ID for data export");
        // The flag is reset here, so it applies to this one opening only; forExport_ keeps it for
        // whatStops.
        state.periodPickForExport = false;
        forExport_ = true;
    }
    readList([this] { pointAtBook(datPrimaryRS, kPeriodListSql); });
}

std::string frmselectSession::whatStops() const {
    return forExport_ ? "Nothing was exported." : "No period was picked.";
}

void frmselectSession::srch_Click() {
    // The grid caption is set before the base class's search runs.
    DBGrid1.setCaption("Pettycash sessions ");
    ListPicker::srch_Click();
}

void frmselectSession::trfr_Click() {
    AppState& state = appState();
    readList([&] {
        forms::DataRecordset& rs = datPrimaryRS.recordset();
        if (rs.recordCount() == 0) {
            state.selectedPeriodId = 0;
            return;
        }
        const jet::Value id = rs.field("TermID");
        // A null TermID is stored as 0, the same value as no pick.
        state.selectedPeriodId = id.isNull() ? 0 : id.asLong();
    });
    unload();
}

int64_t pickPeriod() {
    auto picker = std::make_unique<frmselectSession>();
    picker->showModal();
    return appState().selectedPeriodId;
}

}  // namespace petty
