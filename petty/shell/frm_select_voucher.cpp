/*
 * Lets the user pick one unsettled advance given to the employee in
 * appState().voucherPickEmployee, and leaves its VoucherID in appState().selectedVoucherId (0 for
 * none) and its balance in selectedVoucherBalance. pickAdvanceVoucher stores the employee and then
 * shows a fresh picker modally. Each activation re-runs the employee's query, each cursor move
 * refreshes the balance, Select reads the current row's VoucherID and closes, and Cancel clears
 * both results. Every read goes through readPickerList with the same list name and closing words,
 * so a failed read is told in one form.
 */
#include "petty/shell/frm_select_voucher.h"

#include <memory>

#include "petty/shell/app_state.h"
#include "petty/shell/picker_list_read.h"

namespace petty {

namespace {

// kListName names the list in a failed read's message, and kStops ends that message.
constexpr const char* kListName = "The list of unsettled advances";
constexpr const char* kStops = "No advance was picked.";

// The lower grid: the rows settling the advance, the employee first.
constexpr SettlementColumn kSettlementColumns[] = {
    {"Employee", "Employee", 1200}, {"Date", "Date", 1100},       {"Type", "Type", 1700},
    {"Head", "Head", 1100},         {"Cash Out", "CashOut", 850}, {"Cash In", "CashIn", 850},
    {"SFA", "SFA", 750},            {"VoucherNo", "VoucherNo", 900}, {"match with", "matchwith", 900},
};

}  // namespace

// Places an upper grid of advances and a lower grid of settlement rows, with the SFA note and the
// Select and Cancel buttons along the bottom, in one 10200 by 7260 twip window.
frmselectvoucher::frmselectvoucher() : AdvanceListForm("frmselectvoucher", "Advace voucher: ", kSettlementColumns) {
    setCaption("Select unsettled advance");
    move(0, 0, 10200, 7260);
    Label1.move(240, 120, 9600, 360);
    DBGrid1.move(240, 540, 9600, 2520);
    Label2.move(240, 3180, 9600, 300);
    DBGrid2.move(240, 3540, 9600, 2640);
    Label3.setCaption("Note: SFA = 'Spent from advance'");
    Label3.move(240, 6300, 5400, 300);
    trfr.setCaption("Select");
    trfr.move(7080, 6300, 1320, 420);
    cmdclose.setCaption("Cancel");
    cmdclose.move(8520, 6300, 1320, 420);

    // Activation runs the query again, so the list is current each time the window comes to the
    // front; a double-click in the upper grid selects, the same as Select.
    onLoad = [this] { Form_Load(); };
    onActivate = [this] { srch_Click(); };
    srch.onClick = [this] { srch_Click(); };
    trfr.onClick = [this] { trfr_Click(); };
    DBGrid1.onDblClick = [this] { trfr_Click(); };
    cmdclose.onClick = [this] { cmdclose_Click(); };
    datPrimaryRS.onReposition = [this] { datPrimaryRS_Reposition(); };
}

// The pick is cleared first, so a load whose read fails still leaves 0 for the caller.
void frmselectvoucher::Form_Load() {
    appState().selectedVoucherId = 0;
    readPickerList(*this, kListName, kStops, [this] { pointDataAtBook(); });
}

// Enter becomes Select only when queryAdvances reports success for this employee.
void frmselectvoucher::srch_Click() {
    const std::string& employee = appState().voucherPickEmployee;
    setTitle("Select unsettled advance given to " + employee);
    readPickerList(*this, kListName, kStops, [this, &employee] {
        if (queryAdvances(employee)) trfr.setDefault(true);
    });
}

// A balance found under the cursor is kept. With none and no current advance, the balance falls
// back to a zero Currency. With none but a current advance, the previous balance stays.
void frmselectvoucher::datPrimaryRS_Reposition() {
    AppState& state = appState();
    if (const auto balance = showAdvanceUnderCursor(state.voucherPickEmployee))
        state.selectedVoucherBalance = *balance;
    else if (!hasCurrentAdvance())
        state.selectedVoucherBalance = vb::Currency();
}

// The ID is cleared before the read, so a failed read, an empty list or a null VoucherID all leave
// 0. The window closes in every case, and the number is narrowed to 32 bits.
void frmselectvoucher::trfr_Click() {
    AppState& state = appState();
    state.selectedVoucherId = 0;
    readPickerList(*this, kListName, kStops, [&] {
        if (!hasCurrentAdvance()) return;
        const jet::Value number = datPrimaryRS.recordset().field("VoucherID");
        if (!number.isNull()) state.selectedVoucherId = static_cast<int32_t>(number.asLong());
    });
    unload();
}

// Cancel clears the balance as well as the ID, so the caller sees neither result.
void frmselectvoucher::cmdclose_Click() {
    AppState& state = appState();
    state.selectedVoucherId = 0;
    state.selectedVoucherBalance = vb::Currency();
    unload();
}

// The employee must be stored before the picker is made and shown, because its activation query
// reads it. Each call builds a new picker, which is destroyed when the modal show returns.
void pickAdvanceVoucher(const std::string& employee) {
    appState().voucherPickEmployee = employee;
    auto picker = std::make_unique<frmselectvoucher>();
    picker->showModal();
}

}  // namespace petty
