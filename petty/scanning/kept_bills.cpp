/*
 * Moves bill files into the kept-bills folder under the documents folder, each under a name that
 * starts with its voucher number and gets "-n" before its ending when taken. setBillsAside makes
 * the folder when missing, then moves the files one by one through moveIntoFolder. If any step
 * throws, it moves back the files already moved, in reverse order, and rethrows.
 */
#include "petty/scanning/kept_bills.h"

#include <system_error>

#include "petty/scanning/bill_files.h"
#include "petty/shell/app_state.h"
#include "petty/shell/program_paths.h"
#include "platform/files/atomic_file_writer.h"
#include "platform/vb/text_functions.h"

namespace petty {

namespace {

// The name split before its ending, so that a "-2" goes where a new scan's would.
std::pair<std::string, std::string> baseAndEnding(const std::string& name) {
    // Endings are matched on the lower-cased name, but the split is cut from the original name, so
    // its case stays as it was.
    const std::string lower = vb::lcase(name);
    for (const char* ending : kBillEndings) {
        const std::string_view e(ending);
        // The name must be longer than the ending, so a name that is only an ending is never split
        // this way.
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
            return {name.substr(0, name.size() - e.size()), name.substr(name.size() - e.size())};
    }
    // When no listed ending matches, the last dot splits the name: "a.b.xyz" gives "a.b" and
    // ".xyz". A name with no dot, or whose only dot is its first character, gets an empty ending.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {name, ""};
    return {name.substr(0, dot), name.substr(dot)};
}

std::filesystem::path replacedFolderOnDisk() {
    return resolveProgramPath(appState().documentsFolder) / std::string(kReplacedBillsFolder);
}

// Moves one file into the folder under the first free form of its kept name.
std::filesystem::path moveIntoFolder(const std::filesystem::path& file, const std::filesystem::path& folder,
                                     const std::string& keptName) {
    const auto [base, ending] = baseAndEnding(keptName);
    for (int n = 1;; ++n) {
        // The first try uses the kept name itself; later tries insert the number, e.g. "3_old.pdf"
        // becomes "3_old-2.pdf", then "3_old-3.pdf".
        const std::filesystem::path to = folder / (n == 1 ? keptName : base + "-" + std::to_string(n) + ending);
        const std::error_code error = files::moveWithoutReplacing(file, to);
        if (!error) return to;
        // Only "file exists" moves on to the next number. Any other error, or passing 10000 tries,
        // throws.
        if (error != std::errc::file_exists || n > 10000)
            throw std::filesystem::filesystem_error("the bill cannot be kept", file, to, error);
    }
}

}  // namespace

// This is the folder as a documents-folder string, while replacedFolderOnDisk is the resolved path
// that is actually written to.
std::string replacedBillsFolder() { return appState().documentsFolder + std::string(kReplacedBillsFolder); }

std::string keptBillName(int64_t voucherId, std::string_view fileName) {
    const std::string prefix = std::to_string(voucherId) + "_";
    // For voucher 3, "3_1101.pdf" stays as it is and "old.pdf" becomes "3_old.pdf". "31_x.pdf"
    // does not start with "3_", so it becomes "3_31_x.pdf".
    if (fileName.substr(0, prefix.size()) == prefix) return std::string(fileName);
    return prefix + std::string(fileName);
}

std::vector<SetAsideBill> setBillsAside(int64_t voucherId, const std::vector<std::string>& files) {
    std::vector<SetAsideBill> moved;
    if (files.empty()) return moved;
    const std::filesystem::path folder = replacedFolderOnDisk();
    try {
        std::error_code error;
        // create_directory reports true only when it made the folder, so the parent is synced only
        // for a new folder.
        if (std::filesystem::create_directory(folder, error)) files::syncFolder(folder.parent_path());
        if (error) throw std::filesystem::filesystem_error("the folder of kept bills cannot be made", folder, error);
        for (const std::string& file : files) {
            const std::filesystem::path from(file);
            moved.push_back({from, moveIntoFolder(from, folder, keptBillName(voucherId, from.filename().string()))});
        }
    } catch (...) {
        putBillsBack(moved);
        throw;
    }
    return moved;
}

void putBillsBack(const std::vector<SetAsideBill>& moved) {
    // Moves are undone last first. Their returned errors are not checked, so a file that cannot go
    // back stays where it is.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) files::moveWithoutReplacing(it->to, it->from);
}

}  // namespace petty
