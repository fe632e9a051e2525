#include "petty/reports/export_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/files/atomic_file_writer.h"
#include "platform/vb/date_format.h"

namespace petty {

namespace {

// The file's bytes; the reason when something of that name exists but
// cannot be read as a file.
std::error_code readExisting(const std::filesystem::path& file, std::string& content) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) return error;
    if (status.type() == std::filesystem::file_type::directory) return std::make_error_code(std::errc::is_a_directory);
    if (status.type() != std::filesystem::file_type::regular) return std::make_error_code(std::errc::invalid_argument);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::make_error_code(std::errc::permission_denied);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? std::make_error_code(std::errc::io_error) : std::error_code();
}

}  // namespace

std::string exportFileName(const vb::DateTime& moment, int64_t periodId) {
    return vb::formatDate(moment, "mmmDDYYYY") + "_" + vb::formatDate(moment, "HHMMSS") +
           " PettycashBackup PeriodID_" + std::to_string(periodId) + ".csv";
}

bool appendThroughTemporaryFile(const std::filesystem::path& file, std::string_view bytes, std::error_code* why) {
    std::string content;
    std::error_code error = readExisting(file, content);
    if (!error) {
        content.append(bytes);
        // The export is its owner's alone (mode 0600); a user who shares it copies it.
        error = files::writeFileAtomically(file, content, files::kPrivateFile);
    }
    if (why) *why = error;
    return !error;
}

}  // namespace petty
