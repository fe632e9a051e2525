#include "petty/reports/export_file.h"

#include <fstream>
#include <string>
#include <vector>
#include <system_error>

#include "platform/files/atomic_file_writer.h"
#include "platform/vb/date_format.h"

namespace petty {

namespace {

// The new bytes are handed to the system in runs of this many.
constexpr size_t kRunBytes = size_t{64} << 10;

// Writes the file's bytes into `writer`; the reason when something of that
// name exists but cannot be read as a file, or the write fails.
std::error_code copyExisting(const std::filesystem::path& file, files::AtomicFileWriter& writer) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) return error;
    if (status.type() == std::filesystem::file_type::directory) return std::make_error_code(std::errc::is_a_directory);
    if (status.type() != std::filesystem::file_type::regular) return std::make_error_code(std::errc::invalid_argument);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::make_error_code(std::errc::permission_denied);
    std::vector<char> run(kRunBytes);
    while (in) {
        in.read(run.data(), static_cast<std::streamsize>(run.size()));
        if (in.gcount() > 0) {
            if (std::error_code failed = writer.write(run.data(), static_cast<size_t>(in.gcount()))) return failed;
        }
    }
    return in.bad() ? std::make_error_code(std::errc::io_error) : std::error_code();
}

}  // namespace

std::string exportFileName(const vb::DateTime& moment, int64_t periodId) {
    return vb::formatDate(moment, "mmmDDYYYY") + "_" + vb::formatDate(moment, "HHMMSS") +
           " PettycashBackup PeriodID_" + std::to_string(periodId) + ".csv";
}

bool appendThroughTemporaryFile(const std::filesystem::path& file, std::string_view bytes, std::error_code* why) {
    return appendThroughTemporaryFile(file, [bytes](const BytesWriter& write) { write(bytes); }, why);
}

bool appendThroughTemporaryFile(const std::filesystem::path& file,
                                const std::function<void(const BytesWriter& write)>& produce, std::error_code* why) {
    files::AtomicFileWriter writer;
    // The export is its owner's alone (mode 0600); a user who shares it copies it.
    std::error_code error = writer.open(file, files::kPrivateFile);
    if (!error) error = copyExisting(file, writer);
    if (!error) {
        std::string run;
        run.reserve(kRunBytes);
        const auto flush = [&] {
            // After a failed write the rest is not written: the file is not committed.
            if (!error && !run.empty()) error = writer.write(run);
            run.clear();
        };
        produce([&](std::string_view piece) {
            run.append(piece);
            if (run.size() >= kRunBytes) flush();
        });
        flush();
    }
    if (!error) error = writer.commit();
    if (why) *why = error;
    return !error;
}

}  // namespace petty
