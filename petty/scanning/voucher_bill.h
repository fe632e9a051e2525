#pragma once
// The bill one voucher names, in the book: what the scan window reads before
// a scan (a voucher that has a bill is asked about before it gets another)
// and writes once a scan is whole. The name is written into the voucher's
// row by its number, whatever the register shows meanwhile.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/jet/database.h"

namespace petty {

class VoucherBill {
public:
    // What a replacement also writes into the book, in the same transaction
    // as the new name (the change log's row of the approval user's re-scan):
    // the name the voucher had, the new one, and where the replaced files went.
    using ReplacementRecord = std::function<void(const std::string& replaced, const std::string& billName,
                                                 const std::vector<std::filesystem::path>& keptAs)>;

    VoucherBill(jet::Database& book, int64_t voucherId, ReplacementRecord record = {})
        : book_(&book), voucherId_(voucherId), record_(std::move(record)) {}

    int64_t voucherId() const { return voucherId_; }

    // The bill the voucher names now ("" when none). Database errors are raised.
    std::string storedName() const;

    struct Linked {
        std::string refusal;                        // why the book did not take the bill ("" when it did)
        std::vector<std::filesystem::path> keptAs;  // where the files of the bill it replaced went
    };
    // Makes `billName` (a file of the documents folder) the bill of the open
    // voucher, in one transaction. The files of the bill it named before are
    // moved into the folder of kept bills before the change is committed (and
    // put back when it is not), so that a program killed on the way leaves
    // the voucher naming a bill that is there, or naming none. Database and
    // file errors are raised; the book and the files are left as they were.
    // A bill that replaces another is recorded in the same transaction.
    Linked link(const std::string& billName) const;

private:
    jet::Database* book_;
    int64_t voucherId_;
    ReplacementRecord record_;
};

}  // namespace petty
