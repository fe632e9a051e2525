/*
 * Sets up ListPicker for cost centres: the active-codes query, the grid columns, the texts, and
 * the words used when the list cannot be read. Form_Load empties the earlier pick before reading
 * the list, so a cancel leaves "" behind. trfr_Click copies the trimmed code under the cursor into
 * appState, and pickProjectCode reads it back once the modal window has closed.
 */
#include "petty/shell/frm_select_project.h"

#include <memory>

#include "petty/shell/app_state.h"
#include "petty/shell/book_data_control.h"
#include "petty/shell/book_queries.h"
#include "platform/vb/text_functions.h"

namespace petty {

frmselectProject::frmselectProject()
    : ListPicker("frmselectProject", kActiveProjectCodesWithDescriptionSql, "The list of cost-centres / project codes",
                 6000, 5400) {
    Label1.setCaption("Select Cost-centre / project-code for Pettycash");
    // The list query returns no Active column (only active codes are listed),
    // so the grid shows the code and its description only.
    DBGrid1.addColumn("Project / cost-centre", "projectcode").setWidth(2000);
    DBGrid1.addColumn("Description", "Description").setWidth(3000);
}

void frmselectProject::Form_Load() {
    appState().selectedProjectCode.clear();
    readList([this] { pointAtBook(datPrimaryRS, kActiveProjectCodesWithDescriptionSql); });
}

std::string frmselectProject::whatStops() const { return "No cost-centre was picked."; }

void frmselectProject::trfr_Click() {
    AppState& state = appState();
    readList([&] {
        forms::DataRecordset& rs = datPrimaryRS.recordset();
        // With no rows there is no current record to read, so the pick is set to empty.
        if (rs.recordCount() == 0) {
            state.selectedProjectCode.clear();
            return;
        }
        const jet::Value code = rs.field("Projectcode");
        // A null code leaves the pick as Form_Load emptied it. A code "  Dock 7 " is stored as
        // "Dock 7".
        if (!code.isNull()) state.selectedProjectCode = vb::trim(code.asText());
    });
    // unload is called after readList whatever its step did.
    unload();
}

void frmselectProject::cmdclose_Click() {
    appState().selectedProjectCode.clear();
    unload();
}

std::string pickProjectCode() {
    auto picker = std::make_unique<frmselectProject>();
    picker->showModal();
    // The pick lives in shared state, not in the window, so it can be read after showModal
    // returns.
    return appState().selectedProjectCode;
}

}  // namespace petty
