#include "platform/jet/recordset_read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace jet::detail {
namespace {

struct Read {
    size_t row;
    uint64_t version;
    size_t rows;  // what is read from there
};

// A walk that reads on where the last read ended, nothing written, reads
// twice as many rows each time, up to the most; a write, a jump or a step
// back reads the one row and begins anew.
TEST(ReadAheadTest, AWalkReadsMoreAtEachStepAndOneRowAfterAWriteOrAJump) {
    const Read reads[] = {
        {0, 5, 1}, {1, 5, 2}, {3, 5, 4}, {7, 5, 8},
        {15, 6, 1},                          // written since the last read
        {16, 6, 2}, {18, 6, 4},
        {40, 6, 1},                          // a jump ahead
        {41, 6, 2}, {30, 6, 1},              // a step back
        {31, 6, 2},
    };
    ReadAhead ahead;
    for (const Read& r : reads) EXPECT_EQ(ahead.rowsFrom(r.row, r.version), r.rows) << "from row " << r.row;

    ReadAhead walk;
    size_t row = 0, most = 0;
    for (int step = 0; step < 20; ++step) {
        const size_t rows = walk.rowsFrom(row, 9);
        most = std::max(most, rows);
        row += rows;
    }
    EXPECT_EQ(most, ReadAhead::kMostRows);

    // A set's first rows, read as it opened: a walk on from them goes on, unless written since.
    ReadAhead opened;
    opened.readBefore(100, 3);
    EXPECT_EQ(opened.rowsFrom(100, 3), 2u);
    EXPECT_EQ(opened.rowsFrom(102, 3), 4u);
    opened.readBefore(100, 3);
    EXPECT_EQ(opened.rowsFrom(100, 4), 1u);
}

}  // namespace
}  // namespace jet::detail
