#pragma once
// A scan's file is put in place whole before its voucher is changed to name
// it; a program killed between the two leaves a bill that no voucher names.
// At the next start such a bill is found by its name (the voucher number,
// "_", the time as HHMM, maybe "-2", and an ending of the scan window) and
// given to its voucher when the voucher names no bill that is there; when
// the voucher has a bill of its own, or the voucher is no longer in the book
// (deleted), the leftover is kept with the replaced bills. Files of other
// names, and those of closed vouchers, are left alone.
#include <string>

#include "platform/jet/database.h"

namespace petty {

// Links or keeps every leftover bill of the documents folder; returns what
// was done as a message for the user ("" when nothing was found). Database
// and file errors are raised; what was done before them stays done.
std::string linkLeftoverBills(jet::Database& book);

}  // namespace petty
