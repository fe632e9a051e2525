#pragma once
// For tests: the documents folder set against the book. Every file there must
// be the bill of a voucher, or kept in the folder of replaced bills: a file
// that no voucher names is a bill no window of the program finds. And every
// bill a voucher names must be there.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "petty/scanning/bill_files.h"
#include "petty/scanning/kept_bills.h"
#include "petty/shell/app_state.h"
#include "petty/shell/program_paths.h"
#include "platform/jet/database.h"

namespace petty::testing {

// What is lost, one line each: "not named: <file>" for a file of the
// documents folder (the folder of replaced bills aside) that no voucher
// names, "missing: voucher <n> names <name>" for a bill that is not there.
// Empty when every bill is where the program finds it.
inline std::vector<std::string> lostBills(jet::Database& book) {
    const std::string& documents = appState().documentsFolder;
    std::vector<std::string> lost;
    std::set<std::filesystem::path> named;
    for (jet::Recordset r = book.openRecordset("select voucherid, document from pettycash where document is not null");
         !r.eof(); r.moveNext()) {
        const std::string name = r.field(size_t{1}).asText();
        if (name.empty()) continue;
        const std::vector<std::string> files = billFilesOf(documents, name);
        if (files.empty()) lost.push_back("missing: voucher " + r.field(size_t{0}).asText() + " names " + name);
        for (const std::string& file : files) named.insert(std::filesystem::path(file).lexically_normal());
    }
    const std::filesystem::path folder = resolveProgramPath(documents);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_directory() && entry.path().filename() == std::string(kReplacedBillsFolder)) continue;
        if (!named.count(entry.path().lexically_normal())) lost.push_back("not named: " + entry.path().string());
    }
    return lost;
}

}  // namespace petty::testing
