#pragma once
// Where the period export goes and how it is written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/vb/date_time.h"

namespace petty {

// "May172015_143005 PettycashBackup PeriodID_1505171400.csv": the moment of
// the export ("mmmDDYYYY_HHMMSS") and every digit of the period ID.
std::string exportFileName(const vb::DateTime& moment, int64_t periodId);

// Adds the bytes at the end of the file (creating it when absent) without
// ever leaving it half written: the old content and the new bytes go into a
// temporary file beside it, which is flushed to disk and renamed into place.
// On any failure the temporary file is removed, the file stays as it was,
// and the answer is false, with the reason in `why` when given.
bool appendThroughTemporaryFile(const std::filesystem::path& file, std::string_view bytes,
                                std::error_code* why = nullptr);

// Hands one piece of the new bytes to the file being written.
using BytesWriter = std::function<void(std::string_view piece)>;

// As above, with the new bytes made by `produce` piece by piece, each handed
// to the writer it is given: they go to the temporary file as they come (in
// runs of a few dozen KiB), so a large export is never held whole in memory.
// When `produce` throws, the temporary file is removed, the file stays as it
// was and the exception goes on to the caller.
bool appendThroughTemporaryFile(const std::filesystem::path& file,
                                const std::function<void(const BytesWriter& write)>& produce,
                                std::error_code* why = nullptr);

}  // namespace petty
