#pragma once
// The register's one-row queries: one SQL text, its first row or one column of it.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/jet/database.h"
#include "platform/jet/value.h"

namespace petty {

// The column of the query's first row; Null when the query returns no row.
// Database errors reach the caller.
jet::Value firstRowValue(jet::Database& db, std::string_view sql, std::string_view column,
                         const std::vector<jet::Value>& params = {});

// The first row a query gives, its columns in the query's order; none
// without one. Read straight off the engine (no record set): the save asks
// such look-ups every time, and a set's bookkeeping cost more than the query.
// Database errors reach the caller.
std::optional<std::vector<jet::Value>> firstRow(jet::Database& db, std::string_view sql,
                                                const std::vector<jet::Value>& params = {});

}  // namespace petty
