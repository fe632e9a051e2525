// The register's save of one voucher in an open period of 10,000 rows (the
// store, the re-tally of the advance the voucher settles, the running
// balances, in one transaction), dated after every row of the period and
// dated in its middle, side by side with its peer: a raw SQLite program that
// makes the same save on a twin book with prepared statements: it stores the
// voucher, then recomputes and writes all 10,000 balances of the open period
// in one loop, and commits, in one transaction, the log synced at the commit
// as the book's is. The engine stores a row written with the values it holds
// without dirtying its page, so the peer's commit writes the rows whose
// balances changed, as the save's does: both sides pay the same I/O, one
// commit with its sync.
//
// Each iteration runs the save, then the peer (interleaved, so a load on the
// shared machine falls on both alike), each on a settled disk. The counters
// are medians over the iterations of each side's processor time (the
// thread's) and wall time, and of the per-iteration ratios save / peer with
// their spread (25th and 75th percentile). The save at the end should cost at
// most a fifth of the peer, the save in the middle at most the peer. Run
// pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bench/register/open_period_book.h"
#include "bench/support/settled_disk.h"
#include "bench/support/spread.h"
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

using bench_support::Quantile;
using bench_support::SetMedianAndSpread;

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

// The same save straight on SQLite, on its own connection to its own book.
class RawSqliteSave {
public:
    explicit RawSqliteSave(const std::filesystem::path& book) {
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
                           "SELECT VoucherID, Debit, Credit FROM pettycash WHERE Closed = 'No' "
                           "ORDER BY Date, Time, VoucherID",
                           -1, &read_, nullptr);
        sqlite3_prepare_v2(db_, "UPDATE pettycash SET openingbalance = ?, runningbalance = ? WHERE VoucherID = ?",
                           -1, &write_, nullptr);
    }
    ~RawSqliteSave() {
        for (sqlite3_stmt* s : {insert_, read_, write_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    RawSqliteSave(const RawSqliteSave&) = delete;
    RawSqliteSave& operator=(const RawSqliteSave&) = delete;

    bool ready() const { return insert_ && read_ && write_; }

    // Stores a voucher of `day` (ISO) at `time` and writes every open row's
    // balances; the open rows it passed over, 0 when anything failed.
    int64_t save(const std::string& day, const std::string& time, const std::string& enteredOn) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
        sqlite3_bind_text(insert_, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 2, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 3, enteredOn.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert_, 4, bench_register::kOpenPeriod);
        bool ok = sqlite3_step(insert_) == SQLITE_DONE;
        sqlite3_reset(insert_);
        // Whole ten-thousandths, as the book's amounts are kept.
        const auto units = [](sqlite3_stmt* s, int column) { return std::llround(sqlite3_column_double(s, column) * 10000); };
        int64_t total = 0;
        int64_t rows = 0;
        while (ok && sqlite3_step(read_) == SQLITE_ROW) {
            const int64_t opening = total;
            total += units(read_, 1) - units(read_, 2);
            ++rows;
            sqlite3_bind_double(write_, 1, static_cast<double>(opening) / 10000);
            sqlite3_bind_double(write_, 2, static_cast<double>(total) / 10000);
            sqlite3_bind_int64(write_, 3, sqlite3_column_int64(read_, 0));
            ok = sqlite3_step(write_) == SQLITE_DONE;
            sqlite3_reset(write_);
        }
        sqlite3_reset(read_);
        if (!ok || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return 0;
        }
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One side's processor and wall time of a call, in milliseconds.
struct Spent {
    double cpu = 0;
    double wall = 0;
};
template <typename Call>
Spent measure(Call&& call) {
    bench_support::SettleDisk();
    const double cpu = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    call();
    return {threadCpuMs() - cpu, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
}

// The save's book and the peer's twin, their balances current.
struct TwinBooks {
    TwinBooks() {
        for (const bench_register::OpenPeriodBook* book : {&saved, &raw}) {
            jet::Database db = book->open();
            petty::rewriteRunningBalances(db);
        }
    }
    bench_register::OpenPeriodBook saved;
    bench_register::OpenPeriodBook raw;
};

int64_t nextVoucherId(jet::Database& db) {
    return db.openRecordset("SELECT max(VoucherID) AS id FROM pettycash").field("id").asLong() + 1;
}

// The vouchers from `first` on taken out again, the balances as before.
void removeVouchersFrom(jet::Database& db, int64_t first) {
    db.execute("DELETE FROM pettycash WHERE VoucherID >= ?", {jet::Value(first)});
    petty::rewriteRunningBalances(db);
}

void saveSideBySide(benchmark::State& state, std::optional<vb::DateTime> day) {
    static const TwinBooks books;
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
        RawSqliteSave peer(petty::bookPath(books.raw.folder.path()));
        if (!peer.ready()) return state.SkipWithError("the peer cannot prepare its statements");
        petty::frmpettycash w;
        w.load();
        for (auto _ : state) {
            enterCashOut(w, day);
            const Spent save = measure([&] { w.cmdupdate_Click(); });
            const vb::DateTime now = vb::now();
            const std::string rawDay = (day ? *day : now).dateOnly().toIsoDate();
            int64_t passed = 0;
            const Spent raw = measure([&] {
                passed = peer.save(rawDay, vb::formatDate(now, "hh:mm:ss"), now.toIsoDateTime());
            });
            if (passed < bench_register::kRowsPerPeriod) {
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

    for (const auto& [name, part] : {std::pair{"cpu", &Spent::cpu}, std::pair{"wall", &Spent::wall}}) {
        std::vector<double> save, raw, ratio;
        for (size_t i = 0; i < saves.size(); ++i) {
            save.push_back(saves[i].*part);
            raw.push_back(raws[i].*part);
            ratio.push_back(saves[i].*part / raws[i].*part);
        }
        state.counters[std::string("save_") + name + "_ms"] = Quantile(save, 0.5);
        state.counters[std::string("raw_") + name + "_ms"] = Quantile(raw, 0.5);
        SetMedianAndSpread(state, std::string(name) + "_ratio", ratio);
    }
}

void BM_SaveVoucherAtTheEndOfALargeOpenPeriod(benchmark::State& state) { saveSideBySide(state, std::nullopt); }
BENCHMARK(BM_SaveVoucherAtTheEndOfALargeOpenPeriod)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_SaveVoucherInTheMiddleOfALargeOpenPeriod(benchmark::State& state) {
    // The period runs 250 days from 2022-01-01 at 40 vouchers a day.
    saveSideBySide(state, vb::DateTime::fromParts(2022, 1, 1)->addDays(125));
}
BENCHMARK(BM_SaveVoucherInTheMiddleOfALargeOpenPeriod)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
