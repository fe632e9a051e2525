#include "petty/register/voucher_position.h"

#include <optional>

namespace petty {

bool showVoucherById(forms::DataControl& display, int64_t voucherId) {
    if (!display.hasRecordset()) return false;
    forms::DataRecordset& rows = display.recordset();
    // Found on the bare recordset (no events, no bound controls) by the
    // voucher's number, which is the table row's own: no row is read.
    const std::optional<jet::Bookmark> found = rows.raw().findFirst("VoucherID", voucherId);
    if (!found) return false;
    rows.setBookmark(*found);
    return true;
}

}  // namespace petty
