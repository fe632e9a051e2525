#pragma once
// Shared by the tests that fail the engine's reads of the book: another
// program's save, after which this program's connection reads the pages it
// needs from the disk again (where the failing reads meet it).
#include <filesystem>

#include "petty/shell/business_database.h"
#include "platform/jet/testing/own_connection.h"

namespace petty::testing {

// Another program on the book saves: the register's connection no longer
// trusts the pages it holds, and its next steps read the book afresh, as
// they do wherever the pages they need were not read before.
inline void bookReadAfresh(const std::filesystem::path& folder) {
    const jet::testing::OwnConnection anotherProgram;
    openBook(bookPath(folder)).execute("UPDATE config SET [reminddays] = [reminddays]");
}

}  // namespace petty::testing
