#include "platform/jet/logs_told.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/settings_lines.h"

namespace jet::detail {

namespace {

// More than any folder's list of set-aside logs.
constexpr std::uintmax_t kMaxListBytes = 256 * 1024;

// A log set aside, as the list keeps it: a file later set aside under a name
// freed by the user has another size or time of its last write.
struct KeptLog {
    std::filesystem::path file;
    int number = 0;  // 1 for ".stale", n for ".stale.n": the order they were named in
    std::string size;
    std::string written;  // nanoseconds since the epoch of its last write

    std::vector<std::string> fields() const { return {file.filename().string(), size, written}; }
};

// The number of a set-aside log's name, or none for any other file.
std::optional<int> staleNumber(const std::filesystem::path& book, const std::string& name) {
    const std::string base = book.filename().string() + "-wal.stale";
    if (name == base) return 1;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + ".") != 0) return std::nullopt;
    const std::string digits = name.substr(base.size() + 1);
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

std::vector<KeptLog> keptBeside(const std::filesystem::path& book) {
    std::vector<KeptLog> kept;
    std::error_code ec;
    const std::filesystem::path folder = book.has_parent_path() ? book.parent_path() : ".";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<int> number = staleNumber(book, it->path().filename().string());
        struct stat st {};
        if (!number || ::lstat(it->path().c_str(), &st) != 0) continue;
        const int64_t written = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        kept.push_back({it->path(), *number, std::to_string(st.st_size), std::to_string(written)});
    }
    std::sort(kept.begin(), kept.end(), [](const KeptLog& a, const KeptLog& b) { return a.number < b.number; });
    return kept;
}

// Writes the list whole or not at all; a list that cannot be written leaves the old one.
void writeList(const std::filesystem::path& book, const std::vector<KeptLog>& told) {
    std::string lines;
    for (const KeptLog& log : told) {
        const std::vector<std::string> fields = log.fields();
        if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return files::fitsSettingsField(f); }))
            lines += files::settingsLine(fields);
    }
    files::AtomicFileWriter writer;
    if (!writer.open(toldListOf(book), files::kPrivateFile) && !writer.write(lines)) writer.commit();
}

}  // namespace

std::filesystem::path toldListOf(const std::filesystem::path& book) { return book.string() + "-logs-told"; }

std::vector<std::filesystem::path> untoldLogsSetAside(const std::filesystem::path& book) {
    const std::vector<std::vector<std::string>> told = files::readSettingsLines(toldListOf(book), kMaxListBytes);
    std::vector<std::filesystem::path> untold;
    for (const KeptLog& log : keptBeside(book))
        if (std::find(told.begin(), told.end(), log.fields()) == told.end()) untold.push_back(log.file);
    return untold;
}

void noteLogTold(const std::filesystem::path& book, const std::filesystem::path& log) {
    const std::vector<std::vector<std::string>> told = files::readSettingsLines(toldListOf(book), kMaxListBytes);
    // Logs removed since are dropped from the list.
    std::vector<KeptLog> stillTold;
    for (const KeptLog& kept : keptBeside(book))
        if (kept.file == log || std::find(told.begin(), told.end(), kept.fields()) != told.end()) stillTold.push_back(kept);
    writeList(book, stillTold);
}

}  // namespace jet::detail
