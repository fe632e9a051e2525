/*
 * Points a Data control at the book with the program's connect string, and opens the same file
 * again to hold one read moment of it.
 */
#include "petty/shell/book_data_control.h"

#include "petty/shell/app_state.h"
#include "petty/shell/business_database.h"
#include "petty/shell/program_paths.h"

namespace petty {

void pointAtBook(forms::DataControl& data, std::string recordSource) {
    data.setDatabaseName(resolveProgramPath(appState().businessDbPath).string());
    data.setConnect(std::string(kBookConnect));
    data.setRecordSource(std::move(recordSource));
}

// book_ is declared before moment_, so the book is open before the moment is taken on it.
OneMomentOfBook::OneMomentOfBook(const forms::DataControl& data)
    : book_(jet::Database::open(data.databaseName(), data.connect())), moment_(book_) {}

}  // namespace petty
