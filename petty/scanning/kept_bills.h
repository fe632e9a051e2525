#pragma once
// Bills that no voucher names any more are kept, never deleted: a bill a
// re-scan replaced, or a scan the book did not take, is moved into the
// folder "replaced" of the documents folder, under a name that starts with
// the number of the voucher it was scanned for ("3_1101.pdf" stays
// "3_1101.pdf"; a name without the number gets it: "3_old.pdf"). A name
// already taken there gets "-2", "-3", ... before its ending.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace petty {

inline constexpr std::string_view kReplacedBillsFolder = "replaced";

// The folder of kept bills as the program shows it (documentsFolder & "replaced").
std::string replacedBillsFolder();

// The name a bill of voucher `voucherId` is kept under (before any "-2").
std::string keptBillName(int64_t voucherId, std::string_view fileName);

struct SetAsideBill {
    std::filesystem::path from;
    std::filesystem::path to;
};

// Moves the files (paths of the documents folder) into the folder of kept
// bills, made when missing; each move survives a crash once it returned.
// When one cannot be moved, those moved before are put back and the error
// is raised (std::filesystem::filesystem_error).
std::vector<SetAsideBill> setBillsAside(int64_t voucherId, const std::vector<std::string>& files);

// Puts set-aside files back where they were (as far as they can go).
void putBillsBack(const std::vector<SetAsideBill>& moved);

}  // namespace petty
