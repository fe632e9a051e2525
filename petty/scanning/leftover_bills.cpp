/*
 * Finds scan files in the documents folder that no voucher names and settles each one, returning a
 * message for the user. The folder is listed first, keeping only regular files whose names match
 * the scan pattern, and the search returns early when there are none. Otherwise the names the book
 * already uses are gathered once. Each remaining file is then given to its voucher through
 * VoucherBill::link, or moved aside with setBillsAside. Each action adds one line to the message.
 */
#include "petty/scanning/leftover_bills.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "petty/scanning/bill_files.h"
#include "petty/scanning/kept_bills.h"
#include "petty/scanning/voucher_bill.h"
#include "petty/shell/app_state.h"
#include "petty/shell/program_paths.h"
#include "platform/files/atomic_file_writer.h"

namespace petty {

namespace {

// The voucher a scan window's file name gives, if it is one.
std::optional<int64_t> voucherOfScanName(const std::string& name) {
    // Accepts, for example, "1234_0915.jpg", "1234_0915-2.pdf" or "1234_0915multipage.tif", case
    // aside, and yields 1234. The limit of 18 digits keeps the number within what stoll can hold.
    static const std::regex pattern(R"(^([0-9]{1,18})_[0-9]{4}(-[0-9]+)?(\.jpg|\.pdf|multipage\.tif)$)",
                                    std::regex::icase);
    std::smatch match;
    if (!std::regex_match(name, match, pattern)) return std::nullopt;
    return std::stoll(match[1].str());
}

std::string textOf(const jet::Value& value) { return value.isNull() ? std::string() : value.asText(); }

// Every file some voucher names, as the file system has its path.
std::set<std::string> namedFiles(jet::Database& book) {
    std::set<std::string> files;
    for (jet::Recordset r = book.openRecordset("select document from pettycash where document is not null");
         !r.eof(); r.moveNext())
        for (std::string& file : billFilesOf(appState().documentsFolder, textOf(r.field(size_t{0}))))
            files.insert(std::filesystem::path(file).lexically_normal().string());
    return files;
}

bool voucherInBook(jet::Database& book, int64_t voucher) {
    return !book.openRecordset("select voucherid from pettycash where voucherid = ?", {jet::Value(voucher)}).eof();
}

}  // namespace

std::string linkLeftoverBills(jet::Database& book) {
    const std::filesystem::path folder = resolveProgramPath(appState().documentsFolder);
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    // A folder that cannot be opened or read stops the listing, and only what was listed before
    // the error is handled.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored) &&
            voucherOfScanName(it->path().filename().string()))
            candidates.push_back(it->path());
    }
    if (candidates.empty()) return {};
    // Sorting by path settles each file and writes its message line in name order.
    std::sort(candidates.begin(), candidates.end());
    const std::set<std::string> named = namedFiles(book);

    std::string told;
    // Lines are joined with CRLF, and the first line has no separator before it.
    const auto tell = [&told](const std::string& line) { told += (told.empty() ? "" : "\r\n") + line; };
    for (const std::filesystem::path& file : candidates) {
        if (named.count(file.lexically_normal().string())) continue;
        const std::string name = file.filename().string();
        // This cannot be empty, because only names the pattern matched were collected.
        const int64_t voucher = *voucherOfScanName(name);
        if (!voucherInBook(book, voucher)) {
            // Its voucher was deleted (by a program stopped before it kept the bill).
            const std::vector<SetAsideBill> kept = setBillsAside(voucher, {file.string()});
            tell("The bill " + file.string() + " was scanned for voucher " + std::to_string(voucher) +
                 ", which is no longer in the book: the bill is kept as " + kept.front().to.string() + ".");
            continue;
        }
        const VoucherBill bill(book, voucher);
        const std::string stored = bill.storedName();
        // The voucher takes the scan when it names no bill, or when the bill it names has no file
        // in the folder.
        if (stored.empty() || billFilesOf(appState().documentsFolder, stored).empty()) {
            if (!bill.link(name).refusal.empty()) continue;  // a closed voucher keeps what it has
            tell("The bill " + file.string() + " is now the bill of voucher " + std::to_string(voucher) +
                 ": the program had stopped before its scan was linked to the voucher.");
        } else {
            // Here the voucher already has a bill that is present, so the scan is moved aside
            // rather than replacing that bill.
            const std::vector<SetAsideBill> kept = setBillsAside(voucher, {file.string()});
            tell("The bill " + file.string() + " was scanned for voucher " + std::to_string(voucher) +
                 ", which keeps its bill " + stored + ": the scan is kept as " + kept.front().to.string() + ".");
        }
    }
    return told;
}

}  // namespace petty
