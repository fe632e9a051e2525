#pragma once
// How many rows a dynaset reads at once when a row it visits must be read.
// A walk through the set (each read starting just where the one before it
// ended, nothing written in between) reads in batches that double up to
// kMostRows, each one statement in one read transaction, so that a walk over
// many rows costs one of each per few hundred rows rather than one per row,
// and the rows of a batch are still in the processor's cache when the walk
// reaches them. Any other
// visit, and a walk that writes as it goes (which finds the rows read ahead
// out of date: every write makes every copy stale), reads the one row.
// Internal to platform/jet.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace jet::detail {

class ReadAhead {
public:
    static constexpr size_t kMostRows = 256;

    // The number of rows to read from the row at `row` on, the connection
    // being at `version` (Connection::version).
    size_t rowsFrom(size_t row, uint64_t version) {
        const bool walkGoesOn = row == end_ && version == version_;
        size_ = walkGoesOn ? std::min(size_ * 2, kMostRows) : 1;
        end_ = row + size_;
        version_ = version;
        return size_;
    }

    // The rows before `end` were read at `version`, as a set's first rows are
    // when it opens: a walk on from there goes on.
    void readBefore(size_t end, uint64_t version) {
        size_ = 1;
        end_ = end;
        version_ = version;
    }

private:
    size_t size_ = 1;
    size_t end_ = 0;  // where the last read ended
    uint64_t version_ = ~uint64_t{0};
};

}  // namespace jet::detail
