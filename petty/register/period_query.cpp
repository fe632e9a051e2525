#include "petty/register/period_query.h"

namespace petty {

jet::Value firstRowValue(jet::Database& db, std::string_view sql, std::string_view column,
                         const std::vector<jet::Value>& params) {
    // Read once, as it stands: a set that could write its rows would read
    // their ids first and each row again when visited, for one figure.
    jet::Recordset rs = db.openRecordset(sql, params, jet::RecordsetType::Snapshot);
    if (rs.eof()) return {};
    return rs.field(column);
}

std::optional<std::vector<jet::Value>> firstRow(jet::Database& db, std::string_view sql,
                                                const std::vector<jet::Value>& params) {
    std::optional<std::vector<jet::Value>> found;
    db.forEachRow(sql, params, [&](const std::vector<jet::Value>& row) {
        if (!found) found = row;
    });
    return found;
}

}  // namespace petty
