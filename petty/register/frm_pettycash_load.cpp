// The register's load: the data controls pointed at the book, the lists, the
// cell colouring and the layouts without advances or cost centres.
#include <optional>
#include <string>

#include "petty/register/frm_pettycash.h"
#include "petty/register/register_load_failure.h"
#include "petty/register/register_queries.h"
#include "petty/register/status_line.h"
#include "petty/scanning/leftover_bills.h"
#include "petty/shell/app_state.h"
#include "petty/shell/book_data_control.h"
#include "petty/shell/book_queries.h"
#include "petty/shell/error_report.h"
#include "petty/shell/skip_on_failure.h"
#include "platform/forms/ui.h"

namespace petty {

namespace {

// One colour rule. `grid` is a pointer to member, so one table can cover both grids. `expression`
// is the pattern given to the column's regular-expression cell style, and `back` and `text` are
// the colours for cells that match it.
struct ColourRule {
    forms::Grid frmpettycash::*grid;
    const char* field;
    const char* expression;
    forms::Color back;
    forms::Color text;
};

// The voucher grid, TDBGrid1, colours by matched state, transaction type, and non-zero amount
// columns. TDBGrid2 colours only by matched state.
const ColourRule kColourRules[] = {
    {&frmpettycash::TDBGrid1, "Matched", "No", forms::rgb(255, 128, 128), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "Matched", "Yes", forms::rgb(0, 255, 0), forms::vbWhite},
    {&frmpettycash::TDBGrid1, "TransType", "Cash transfer to PC", forms::rgb(0, 128, 0), forms::vbWhite},
    {&frmpettycash::TDBGrid1, "TransType", "Previous balance CF", forms::rgb(192, 255, 192), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "TransType", "Carryover", forms::rgb(192, 255, 192), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "TransType", "Reimbursed from pettycash", forms::rgb(255, 255, 128), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "TransType", "Advance Issued from PC", forms::rgb(255, 128, 128), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "TransType", "Cash received for settlement", forms::rgb(192, 192, 255), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "TransType", "Cash given for settlement", forms::rgb(192, 192, 255), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "TransType", "Spent from Advance issued", forms::rgb(249, 223, 176), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "expensefromadvance", "[1-9]", forms::rgb(249, 223, 176), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "Matchwith", "[1-9]", forms::rgb(255, 192, 255), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "Credit", "[1-9]", forms::rgb(128, 255, 255), forms::vbBlack},
    {&frmpettycash::TDBGrid1, "Debit", "[1-9]", forms::rgb(128, 255, 255), forms::vbBlack},
    {&frmpettycash::TDBGrid2, "Matched", "No", forms::rgb(255, 0, 0), forms::vbWhite},
    {&frmpettycash::TDBGrid2, "Matched", "Yes", forms::rgb(0, 255, 0), forms::vbWhite},
};

}  // namespace

// Steps passed to `failure.readBook` are reads of the book. Their failure is recorded and reported
// once at the end. The other steps go through `skipOnFailure` and never count as a failed read.
// The order of steps matters: `baseCaption` must be taken before the period is added to the
// caption, and `fillLists` must set Combo2's items before `Combo2_Click` and the first search.
void frmpettycash::Form_Load() {
    const AppState& state = appState();
    // A read of the book that fails is told once, when the load is done, and
    // the register's actions stay off: an empty register would pass for an
    // empty book, and its buttons would act on rows it never read.
    RegisterLoadFailure failure;
    // The window cannot be closed by itself: it closes with the main window.
    skipOnFailure([this] { setCloseBoxEnabled(false); });
    failure.readBook([this] {
        // The main data control gets every voucher in number order. The others get an empty source
        // here and are given their queries later.
        pointAtBook(datPrimaryRS, kAllVouchersInNumberOrderSql);
        pointAtBook(DatPrimaryRSread, "");
        pointAtBook(Datacommon, "");
        pointAtBook(Datacommonwrite, "");
        pointAtBook(Data1, "");
    });
    // The register's rows open on their first record source until the first search replaces it.
    failure.readBook([this] { datPrimaryRS.refresh(); });
    // A bill a killed scan put in place before its voucher named it is given
    // to its voucher now, and the user told once.
    skipOnFailure([this] {
        // An empty result means no bill was linked. Otherwise the rows are refreshed so they show
        // the links before the user is told.
        const std::string linked = linkLeftoverBills(datPrimaryRS.database());
        if (linked.empty()) return;
        datPrimaryRS.refresh();
        forms::ui().msgBox(linked);
    });
    failure.readBook([this] {
        // Data1 lists the employee names that DBCombo1 is refilled from later.
        Data1.setRecordSource(kEmployeeNamesSql);
        Data1.refresh();
    });
    skipOnFailure([this, &state] {
        Label9[2].setCaption("");
        if (state.noAdvanceMode) Label9[2].setVisible(false);
    });
    skipOnFailure([] { forms::ui().setMousePointer(forms::vbCustom); });
    skipOnFailure([this] {
        SSTab2.setTab(0);
        SSTab1.setTab(0);
    });
    failure.readBook([this] {
        DatPrimaryRSread.setRecordSource(kNoVoucherSql);
        DatPrimaryRSread.refresh();
    });
    skipOnFailure([this] { installCellColouring(); });
    skipOnFailure([this, &state] {
        // A super-user login cannot add vouchers.
        if (state.superUserLogin) cmdadd.setEnabled(false);
    });
    skipOnFailure([this] { fillLists(); });
    skipOnFailure([this, &state] {
        if (state.noAdvanceMode) layOutWithoutAdvances();
    });
    skipOnFailure([this, &state] {
        if (!state.costCentreEnabled) layOutWithoutCostCentres();
    });
    skipOnFailure([this] { Check1.setValue(forms::vbChecked); });
    // Taken before `showRunningPeriod`, which builds the title from it; taking it after would
    // repeat the period in every later title.
    skipOnFailure([this] { baseCaption = caption(); });
    // A period that could not be read is not "no period yet": the title says nothing of it then.
    std::optional<PeriodId> periodId;
    // `periodId` stays empty when the read fails, and 0 means the book has no period yet. So only
    // a period that was actually read reaches `showRunningPeriod`.
    failure.readBook([this, &periodId] { periodId = currentPeriodId(datPrimaryRS.database()); });
    if (periodId) skipOnFailure([this, &periodId] { showRunningPeriod(*periodId); });
    failure.readBook([this] { fillFromQuery(Combopcashhead, kExpenseHeadsSql, "expense type"); });
    failure.readBook([this] { fillFromQuery(dbCombo3, kActiveProjectCodesSql, "projectcode"); });
    failure.readBook([this] {
        Data1.refresh();
        DBCombo1.setEnabled(true);
        DBCombo1.refill();
    });
    skipOnFailure([this, &state] { showBalanceStatus(Label2, datPrimaryRS.database(), state.noAdvanceMode); });
    // Runs after `showRunningPeriod` has set Combo2 to "Pettycash period ID", so the panel matches
    // the running period.
    skipOnFailure([this] { Combo2_Click(); });
    // The first search shows the running period set into the panel above.
    failure.readBook([this] { searchAsPanelSays(true); });
    // Cleared whether or not the search succeeded; `fillLists` set it.
    firstSearchPending = false;
    // Nothing failed, so the register stays fully usable.
    if (!failure.failed()) return;
    loadFailed = true;
    // With the tabs off, the voucher tab cannot be selected, so no entry can start on rows that
    // were never read.
    SSTab2.setEnabled(false);
    bool showsVouchers = false;
    skipOnFailure([this, &showsVouchers] {
        // `hasRecordset` is checked first because `recordset()` needs one. The count chooses
        // whether the message says that the register shows no vouchers.
        showsVouchers = datPrimaryRS.hasRecordset() && datPrimaryRS.recordset().recordCount() > 0;
    });
    forms::ui().beep();
    forms::ui().msgBox(failure.message(shownBookFile(), showsVouchers));
}

// For a period id of 7, the title becomes `baseCaption` + `kRunningPeriodCaption` + "7", and
// Combo2 is set to filter on the period id. An id of 0 means no period yet: the title says so and
// `noPeriodAtLoad` is set.
void frmpettycash::showRunningPeriod(PeriodId periodId) {
    if (periodId != 0) {
        combo2Text.setText(std::to_string(periodId));
        setCaption(baseCaption + kRunningPeriodCaption + std::to_string(periodId));
        Combo2.setText("Pettycash period ID");
    } else {
        setCaption(baseCaption + kRunningPeriodCaption + "(No sessions yet)");
        noPeriodAtLoad = true;
    }
}

// `->*` applies each rule to the grid it names, so one loop colours both grids.
void frmpettycash::installCellColouring() {
    for (const ColourRule& rule : kColourRules)
        (this->*rule.grid).column(rule.field).addRegexCellStyle(rule.expression, {rule.back, rule.text});
}

// Without advances, Combo1 gets 6 filters instead of 9, and the transaction types shrink to the
// cash transfer and the reimbursement. Combo2 gets 8 fields, or 9 with cost centres; "No field
// filter" is always last. The delete button is shown but stays off.
void frmpettycash::fillLists() {
    const bool advances = !appState().noAdvanceMode;
    for (const char* item : {"Advances not settled", "Not settled", "Settled"})
        if (advances) Combo1.addItem(item);
    for (const char* item : {"Exclude current pettycash period", "Current pettycash period only",
                             "Expenses without bill no", "Expenses without scanned bill",
                             "Narration contains word 'correction'", "All"})
        Combo1.addItem(item);

    firstSearchPending = true;
    cmddelete.setVisible(true);
    cmddelete.setEnabled(false);

    Combopcashtype.addItem("Cash transfer to PC");
    if (advances)
        for (const char* item : {"Advance Issued from PC", "Spent from Advance issued", "Cash received for settlement",
                                 "Cash given for settlement"})
            Combopcashtype.addItem(item);
    Combopcashtype.addItem("Reimbursed from pettycash");

    for (const char* item : {"Bill No", "Voucher No", "Narration", "Expense Head", "Entered by",
                             "Pettycash period ID", "Transaction type"})
        Combo2.addItem(item);
    if (appState().costCentreEnabled) Combo2.addItem("Project/cost-centre");
    Combo2.addItem("No field filter");
}

// The same two fills as the load, each under `skipOnFailure`, so a failed read is not recorded as
// a load failure.
void frmpettycash::fillHeadAndCostCentreLists() {
    skipOnFailure([this] {
        fillFromQuery(Combopcashhead, kExpenseHeadsSql, "expense type");
    });
    skipOnFailure([this] {
        fillFromQuery(dbCombo3, kActiveProjectCodesSql, "projectcode");
    });
}

// Reads the rows through the shared Datacommon control, whose record source it replaces. Null
// values are skipped. A result equal to the combo's current items leaves the combo untouched.
void frmpettycash::fillFromQuery(forms::ComboBox& combo, const std::string& sql, const std::string& field) {
    Datacommon.setRecordSource(sql);
    Datacommon.refresh();
    forms::DataRecordset& rows = Datacommon.recordset();
    std::vector<std::string> items;
    // An empty result is at eof, so `moveFirst` is never called on it and the list comes out
    // empty.
    if (!rows.eof()) {
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            const jet::Value value = rows.field(field);
            if (!value.isNull()) items.push_back(value.asText());
        }
    }
    if (items == combo.items()) return;
    // The lists are drop-down combos with a text of their own: the text shown stays as it is.
    combo.clear();
    for (std::string& item : items) combo.addItem(std::move(item));
}

void frmpettycash::layOutWithoutAdvances() {
    Label6.setVisible(false);
    Combo1.setVisible(false);
    // Every control to the right of Combo1 moves left by Combo1's width, closing the gap the
    // hidden combo leaves.
    const int gap = Combo1.width();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Query, &Label5, &Label7, &Combo2, &combo2Text})
        c->setLeft(c->left() - gap);

    // TDBGrid1 takes TDBGrid2's height as well, filling the space of the hidden second grid.
    TDBGrid1.setHeight(TDBGrid1.height() + TDBGrid2.height());
    TDBGrid2.setVisible(false);

    Frame4.setVisible(false);
    Textpcash[4].setVisible(false);
    Label1[3].setVisible(false);

    for (int col : {10, 12, 13}) TDBGrid1.column(col).setVisible(false);

    // The cash-in box and its label move right by a third of the box's width, for example 400 for
    // a width of 1200. The cash-out box and its label move by half of its own width.
    const int cashInShift = Textpcash[3].width() / 3;
    Textpcash[3].setLeft(Textpcash[3].left() + cashInShift);
    Label1[9].setLeft(Label1[9].left() + cashInShift);
    const int cashOutShift = Textpcash[2].width() / 2;
    Textpcash[2].setLeft(Textpcash[2].left() + cashOutShift);
    Label1[8].setLeft(Label1[8].left() + cashOutShift);

    TDBGrid1.column(11).setWidth(TDBGrid1.column(11).width() * 3);
    // The multiplication comes before the division, so a width of 1001 gives 1501 and not 1500.
    TDBGrid1.column(4).setWidth(TDBGrid1.column(4).width() * 3 / 2);

    // Frame4 is hidden but still has its height, so the button row moves up by that height into
    // its place.
    const int frameHeight = Frame4.height();
    for (forms::CommandButton* b : buttonRow()) b->setTop(b->top() - frameHeight);
}

void frmpettycash::layOutWithoutCostCentres() {
    dbCombo3.setVisible(false);
    Label1[19].setVisible(false);
    // The box next to the hidden cost-centre combo takes over the combo's width.
    Textpcash[14].setWidth(Textpcash[14].width() + dbCombo3.width());
    TDBGrid1.column(17).setVisible(false);
    forms::GridColumn& type = TDBGrid1.column(4);
    // The type column grows by a fifth of its width, with integer division: 1000 becomes 1200,
    // 1004 becomes 1204.
    type.setWidth(type.width() + type.width() / 5);
}

}  // namespace petty
