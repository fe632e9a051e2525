#pragma once
// The shape of the modal pickers that offer the rows of one query: a title
// label, a grid over a Data control, Select and Cancel buttons, and a hidden
// Query button whose click is the list query, run each time the window is
// activated. Enter selects when the list has rows; Select is disabled when it
// has none; a double-click in the grid selects too. The grid's caption follows
// the list's cursor ("Record 2  of  5 records"). Data errors the control meets
// by itself are answered with two beeps. A read of the list that fails (its
// opening, its query, the row selected) is told, with what of the action
// stops, and the picker closes without a pick. Each picker says what its load,
// its Select and its Cancel do with its result.
#include <string>
#include <utility>

#include "petty/shell/picker_list_read.h"
#include "platform/forms/forms.h"

namespace petty {

class ListPicker : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};
    forms::DataControl datPrimaryRS{*this, "datPrimaryRS"};
    forms::Grid DBGrid1{*this, "DBGrid1"};
    forms::CommandButton trfr{*this, "trfr"};          // Select
    forms::CommandButton cmdclose{*this, "cmdclose"};  // Cancel
    forms::CommandButton srch{*this, "srch"};          // hidden: the list query

protected:
    // Lays the window out in this size (twips) around the list of this query;
    // `listName` names the list in a message ("The list of ...").
    ListPicker(std::string name, const char* listQuery, const char* listName, int width, int height);

    const char* listQuery() const { return listQuery_; }

    virtual void Form_Load() = 0;
    virtual void srch_Click();
    virtual void trfr_Click() = 0;
    virtual void cmdclose_Click() { unload(); }
    // What a failed read of the list leaves undone, as the message ends.
    virtual std::string whatStops() const = 0;

    // Runs a read of the list; false when it failed (told, the picker closed).
    template <class Step>
    bool readList(Step&& step) {
        return readPickerList(*this, listName_, whatStops(), std::forward<Step>(step));
    }

private:
    void datPrimaryRS_Reposition();

    const char* listQuery_;
    const char* listName_;
};

}  // namespace petty
