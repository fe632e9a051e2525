/*
 * Builds the layout and the event wiring shared by the list pickers. The constructor places every
 * control relative to the given width, binds the grid to a hidden Data control, and sends each
 * event to a virtual handler. Each activation re-runs listQuery_ and then makes Select the default
 * or disables it. Every cursor move rewrites the grid's caption.
 */
#include "petty/shell/list_picker.h"

#include <string>

#include "petty/shell/error_report.h"
#include "petty/shell/skip_on_failure.h"

namespace petty {

ListPicker::ListPicker(std::string name, const char* listQuery, const char* listName, int width, int height)
    : Form(std::move(name)), listQuery_(listQuery), listName_(listName) {
    setCaption("select ...");
    move(0, 0, width, height);
    // The grid starts at 240 and ends 360 short of the right edge. With width 6000 it runs from
    // 240 to 5640, and Cancel, placed at width-1560 and 1200 wide, ends at that same 5640.
    const int listWidth = width - 600;
    Label1.move(240, 120, listWidth, 300);
    DBGrid1.move(240, 480, listWidth, 4080);
    DBGrid1.setDataSource(datPrimaryRS);
    datPrimaryRS.setVisible(false);
    trfr.setCaption("Select");
    trfr.move(width - 3000, 4740, 1200, 420);
    cmdclose.setCaption("Cancel");
    cmdclose.setToolTip("Cancel and exit from the selection screen");
    cmdclose.move(width - 1560, 4740, 1200, 420);
    srch.setCaption("Query");
    srch.setVisible(false);

    // The handlers are virtual: each runs the picker's own.
    onLoad = [this] { Form_Load(); };
    onActivate = [this] { srch_Click(); };
    // Closing releases the recordset, so the query's rows are dropped with the window.
    onUnload = [this](int&) { datPrimaryRS.releaseRecordset(); };
    srch.onClick = [this] { srch_Click(); };
    trfr.onClick = [this] { trfr_Click(); };
    DBGrid1.onDblClick = [this] { trfr_Click(); };
    cmdclose.onClick = [this] { cmdclose_Click(); };
    datPrimaryRS.onReposition = [this] { datPrimaryRS_Reposition(); };
    answerDataErrorsWithBeeps(datPrimaryRS, 2);
}

// The query is set and refreshed in one read, and the buttons are decided from recordCount in a
// second read. With 0 rows Select is disabled; otherwise Enter presses it.
void ListPicker::srch_Click() {
    readList([this] {
        datPrimaryRS.setRecordSource(listQuery_);
        datPrimaryRS.refresh();
    });
    readList([this] {
        if (datPrimaryRS.recordset().recordCount() > 0)
            trfr.setDefault(true);
        else
            trfr.setEnabled(false);
    });
}

// absolutePosition counts from 0, so the third of five rows shows "Record 3  of  5 records". A
// failure here, such as no current row, only skips the caption.
void ListPicker::datPrimaryRS_Reposition() {
    skipOnFailure([this] {
        forms::DataRecordset& rows = datPrimaryRS.recordset();
        DBGrid1.setCaption("Record " + std::to_string(rows.absolutePosition() + 1) + "  of  " +
                           std::to_string(rows.recordCount()) + " records");
    });
}

}  // namespace petty
