// The register's save of one voucher in an open period of 1,000, 10,000 and
// 100,000 rows (the store, the re-tally of the advance the voucher settles,
// the running balances, in one transaction), dated after every row of the
// period and dated in its middle, side by side with its peer: a raw SQLite
// program that does the save's own work on a twin book with prepared
// statements. It stores the voucher, reads the running balance of the last
// open row before the voucher's date, reads the open rows from that date on,
// writes the balances that change, and commits, in one transaction, the log
// synced at the commit as the book's is. Both sides pay the same I/O, one
// commit with its sync, and the same engine work; what the save costs beyond
// the peer is what the program adds (its checks, the register shown anew).
//
// Each iteration runs the save, then the peer (interleaved, so a load on the
// shared machine falls on both alike), each on a settled disk. The counters
// are medians over the iterations of each side's processor time (the
// thread's) and wall time, and of the per-iteration ratios save / peer with
// their spread (25th and 75th percentile). The save's processor time should
// stay within 1.2 times the peer's, at the end and in the middle, at every
// period size. Run pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/register/open_period_book.h"
#include "bench/support/settled_disk.h"
#include "bench/support/side_by_side.h"
#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/register/running_balance.h"
#include "petty/shell/app_state.h"
#include "petty/shell/program_paths.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/vb/clock.h"
#include "platform/vb/date_format.h"
#include "platform/vb/date_text.h"

namespace {

using bench_support::Spent;

// A cash-out voucher of 1, entered as the add button and the type combo
// leave the register; dated `day` when given (else today, after every row of
// the period). It moves cash, so every balance after it changes.
void enterCashOut(petty::frmpettycash& w, std::optional<vb::DateTime> day) {
    w.cmdadd_Click();
    if (day) w.Textpcash[petty::kDateBox].setText(vb::formatShortDate(*day));
    w.Combopcashtype.setText("Reimbursed from pettycash");
    w.Combopcashtype_Click();
    w.DBCombo2.setText("Asha");
    w.Combopcashhead.setText("Travel");
    w.Textpcash[petty::kCreditBox].setText("1");
    w.Textpcash[petty::kNarrationBox].setText("taxi");
}

// The same save straight on SQLite, on its own connection to its own book,
// doing the save's own work with prepared statements: it stores the voucher,
// reads the running balance of the last open row dated before the voucher,
// reads the open rows from the voucher's date on in running order, writes
// the balances of the rows whose stored ones differ, and commits, all in one
// transaction, the log synced at the commit as the book's is.
class FairPeerSave {
public:
    explicit FairPeerSave(const std::filesystem::path& book) {
        if (sqlite3_open_v2(book.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
        // The book's own durability: a commit appends to the log and syncs it.
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Head], [Credit], "
                           "[Narration], [Matchwith], [Matchrequired], [Enteredby], [Enteredon], [Closed], [TermID]) "
                           "VALUES (?, ?, 'Asha', 'Reimbursed from pettycash', 'Travel', 1, 'taxi', 0, 'No', "
                           "'bench', ?, 'No', ?)",
                           -1, &insert_, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT runningbalance FROM pettycash WHERE Closed = 'No' AND (Date < ? OR Date IS NULL) "
                           "ORDER BY Date DESC, Time DESC, VoucherID DESC LIMIT 1",
                           -1, &before_, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT VoucherID, Debit, Credit, openingbalance, runningbalance FROM pettycash "
                           "WHERE Closed = 'No' AND Date >= ? ORDER BY Date, Time, VoucherID",
                           -1, &read_, nullptr);
        sqlite3_prepare_v2(db_, "UPDATE pettycash SET openingbalance = ?, runningbalance = ? WHERE VoucherID = ?",
                           -1, &write_, nullptr);
    }
    ~FairPeerSave() {
        for (sqlite3_stmt* s : {insert_, before_, read_, write_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    FairPeerSave(const FairPeerSave&) = delete;
    FairPeerSave& operator=(const FairPeerSave&) = delete;

    bool ready() const { return insert_ && before_ && read_ && write_; }

    struct Pass {
        int64_t read = 0;     // open rows read from the voucher's date on
        int64_t written = 0;  // rows whose balances were written
    };

    // Stores a voucher of `day` (ISO) at `time` and brings the balances from
    // its date on up to date; nothing read nor written when anything failed.
    Pass save(const std::string& day, const std::string& time, const std::string& enteredOn) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return {};
        sqlite3_bind_text(insert_, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 2, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 3, enteredOn.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert_, 4, bench_register::kOpenPeriod);
        bool ok = sqlite3_step(insert_) == SQLITE_DONE;
        sqlite3_reset(insert_);

        // Whole ten-thousandths, as the book's amounts are kept; an empty balance differs from any.
        const auto units = [](sqlite3_stmt* s, int column) { return std::llround(sqlite3_column_double(s, column) * 10000); };
        const auto differs = [&](sqlite3_stmt* s, int column, int64_t computed) {
            return sqlite3_column_type(s, column) == SQLITE_NULL || units(s, column) != computed;
        };
        int64_t total = 0;
        sqlite3_bind_text(before_, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        const int probe = ok ? sqlite3_step(before_) : SQLITE_ERROR;
        if (probe == SQLITE_ROW) total = units(before_, 0);
        ok = probe == SQLITE_ROW || probe == SQLITE_DONE;
        sqlite3_reset(before_);

        changes_.clear();
        Pass pass;
        sqlite3_bind_text(read_, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        while (ok && sqlite3_step(read_) == SQLITE_ROW) {
            const int64_t opening = total;
            total += units(read_, 1) - units(read_, 2);
            ++pass.read;
            if (differs(read_, 3, opening) || differs(read_, 4, total))
                changes_.push_back({sqlite3_column_int64(read_, 0), opening, total});
        }
        sqlite3_reset(read_);
        for (const auto& [voucherId, opening, running] : changes_) {
            sqlite3_bind_double(write_, 1, static_cast<double>(opening) / 10000);
            sqlite3_bind_double(write_, 2, static_cast<double>(running) / 10000);
            sqlite3_bind_int64(write_, 3, voucherId);
            ok = ok && sqlite3_step(write_) == SQLITE_DONE;
            sqlite3_reset(write_);
            pass.written += ok ? 1 : 0;
        }
        if (!ok || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return {};
        }
        return pass;
    }

private:
    struct Change {
        int64_t voucherId, opening, running;
    };
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* before_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
    std::vector<Change> changes_;
};

// One side's processor and wall time of a call, on a settled disk.
template <typename Call>
Spent measure(Call&& call) {
    bench_support::SettleDisk();
    return bench_support::Measure(call);
}

// The save's book and the peer's twin, their balances current.
struct TwinBooks {
    explicit TwinBooks(int rows) : saved(rows), raw(rows) {
        for (const bench_register::OpenPeriodBook* book : {&saved, &raw}) {
            jet::Database db = book->open();
            petty::rewriteRunningBalances(db);
        }
    }
    bench_register::OpenPeriodBook saved;
    bench_register::OpenPeriodBook raw;
};

// One pair of books per period size, made at its first use and shared by the
// end and the middle saves.
const TwinBooks& twinBooks(int rows) {
    static std::map<int, std::unique_ptr<TwinBooks>> made;
    std::unique_ptr<TwinBooks>& books = made[rows];
    if (!books) books = std::make_unique<TwinBooks>(rows);
    return *books;
}

int64_t nextVoucherId(jet::Database& db) {
    return db.openRecordset("SELECT max(VoucherID) AS id FROM pettycash").field("id").asLong() + 1;
}

// The vouchers from `first` on taken out again, the balances as before.
void removeVouchersFrom(jet::Database& db, int64_t first) {
    db.execute("DELETE FROM pettycash WHERE VoucherID >= ?", {jet::Value(first)});
    petty::rewriteRunningBalances(db);
}

void saveSideBySide(benchmark::State& state, std::optional<vb::DateTime> day) {
    const TwinBooks& books = twinBooks(static_cast<int>(state.range(0)));
    forms::AgreeingUi ui;
    forms::ScopedUi useUi(ui);
    jet::Database db = books.saved.open();
    jet::Database rawBook = books.raw.open();
    const int64_t first = nextVoucherId(db);
    const int64_t rawFirst = nextVoucherId(rawBook);
    petty::AppState& app = petty::appState();
    app.appFolder = petty::withFolderSeparator(books.saved.folder.path().string());
    app.businessDbPath = app.appFolder + std::string(petty::kBookFileName);
    app.currentUserName = "bench";

    std::vector<Spent> saves, raws;
    {
        FairPeerSave peer(petty::bookPath(books.raw.folder.path()));
        if (!peer.ready()) return state.SkipWithError("the peer cannot prepare its statements");
        petty::frmpettycash w;
        w.load();
        for (auto _ : state) {
            enterCashOut(w, day);
            const Spent save = measure([&] { w.cmdupdate_Click(); });
            const vb::DateTime now = vb::now();
            const std::string rawDay = (day ? *day : now).dateOnly().toIsoDate();
            FairPeerSave::Pass pass;
            const Spent raw = measure([&] {
                pass = peer.save(rawDay, vb::formatDate(now, "hh:mm:ss"), now.toIsoDateTime());
            });
            // At the least the voucher itself is read and given its balances.
            if (pass.read < 1 || pass.written < 1) {
                state.SkipWithError("the peer's save failed");
                break;
            }
            state.SetIterationTime(save.wall / 1e3);
            saves.push_back(save);
            raws.push_back(raw);
        }
        w.datPrimaryRS.releaseRecordset();
        w.unload();
    }
    const int64_t saved =
        db.openRecordset("SELECT count(*) AS n FROM pettycash WHERE VoucherID >= ?", {jet::Value(first)})
            .field("n")
            .asLong();
    if (saved != static_cast<int64_t>(saves.size())) state.SkipWithError("a voucher was not saved");
    removeVouchersFrom(db, first);
    removeVouchersFrom(rawBook, rawFirst);

    bench_support::SetSideBySideCounters(state, "save", saves, raws);
}

// Open periods of 1,000, 10,000 and 100,000 vouchers: the ratios should not
// grow with the period.
void periodSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(bench_register::kRowsPerPeriod)->Arg(100000)->ArgName("vouchers");
}

void BM_SaveVoucherAtTheEndOfALargeOpenPeriod(benchmark::State& state) { saveSideBySide(state, std::nullopt); }
BENCHMARK(BM_SaveVoucherAtTheEndOfALargeOpenPeriod)
    ->Apply(periodSizes)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void BM_SaveVoucherInTheMiddleOfALargeOpenPeriod(benchmark::State& state) {
    // The period runs 250 days from 2022-01-01.
    saveSideBySide(state, vb::DateTime::fromParts(2022, 1, 1)->addDays(bench_register::kDaysPerPeriod / 2));
}
BENCHMARK(BM_SaveVoucherInTheMiddleOfALargeOpenPeriod)
    ->Apply(periodSizes)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
