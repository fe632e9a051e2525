#pragma once
// How every window points a Data control at the book before it opens it.
#include <string>

#include "platform/forms/controls/data_control.h"

namespace petty {

// Database name: the file that businessDbPath names (resolved without regard
// to letter case); connect string: the book's; then the record source. The
// control is not opened here.
void pointAtBook(forms::DataControl& data, std::string recordSource);

// One moment of the book a control reads (jet::ReadMoment), held by a walk
// from before the control's refresh to the last row it reads: what another
// program commits meanwhile is not seen, and a row it deletes is still read,
// so the walk adds up as the book did at one instant. Nothing may be saved
// while it is held. Raises what opening and reading the book raise.
class OneMomentOfBook {
public:
    explicit OneMomentOfBook(const forms::DataControl& data);

private:
    jet::Database book_;
    jet::ReadMoment moment_;
};

}  // namespace petty
