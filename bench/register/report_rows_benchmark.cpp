// Reading many rows through the database layer, as reports and exports do,
// side by side with its peer: the same SQL text on a raw SQLite connection to
// the same book, keeping as many pages in memory as the book's connections
// do (jet::pageCacheKib). A book of two periods of 10,000 and of 100,000
// vouchers each:
// - a period's export: its rows in voucher order, every field read by its
//   name row after row, as the export writes its lines;
// - a search: the vouchers whose transaction type contains "Cash transfer"
//   over the whole book (one in seven), every row read by its place, as the
//   register's grid reads its rows;
// - both, one after the other in each iteration, as a user runs a report and
//   a search in one session (whatever one leaves on the heap meets the other).
// The peer steps the same statement and reads every column of every row in
// the engine's own type into buffers it reuses.
//
// Warm: each iteration runs the layer, then the peer, in this process
// (interleaved, so a load on the shared machine falls on both alike).
// First in a process: each iteration starts this program again for the
// layer's walk, then for the peer's (bench/support/whole_process.h); each
// opens the book and times its first walk alone, as a user's first report
// or search of a session pays it (the heap and the page cache still empty).
// Every process of this benchmark sets its heap as the program's start does
// (petty/app/heap_pages.h). REPORT_ROWS_PAGE_CACHE_KIB sets the page cache of
// both sides for a run, to compare sizes.
// The counters are medians over the iterations of each side's processor
// time and wall time, and of the per-iteration ratios layer / peer with
// their spread (25th and 75th percentile). The layer should stay within 1.5
// times the peer. Run pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/register/open_period_book.h"
#include "bench/support/bench_folder.h"
#include "bench/support/side_by_side.h"
#include "bench/support/whole_process.h"
#include "petty/app/heap_pages.h"
#include "petty/register/running_balance.h"
#include "petty/register/search_text.h"
#include "petty/reports/report_queries.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/page_cache.h"

namespace {

using bench_support::Measure;
using bench_support::Spent;

// What a side read: rows, and values that were not Null (both sides must agree).
struct Read {
    int64_t rows = 0;
    int64_t values = 0;
    bool operator==(const Read&) const = default;
};

// The book of two periods of `rows` vouchers each, with the texts a clerk
// enters (names, heads, narrations, bill numbers) and the balances written.
struct ReportBook {
    explicit ReportBook(int rows) : book(rows) {
        // Written straight through the engine: the texts differ row by row.
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(petty::bookPath(book.folder.path()).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK)
            sqlite3_exec(raw,
                         "UPDATE pettycash SET Employee = iif(VoucherID % 3 = 0, 'Asha Menon', 'Ravi Subramanian'), "
                         "Head = 'Travel and conveyance', Narration = 'Taxi to the client''s office, voucher ' || "
                         "VoucherID, Enteredby = 'bench', Enteredon = Date, Billno = 'B-' || VoucherID, "
                         "Matchrequired = 'No', Matched = 'No', Approved = 'Yes'",
                         nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        jet::Database db = book.open();
        petty::rewriteRunningBalances(db);
    }
    bench_register::OpenPeriodBook book;
};

const ReportBook& reportBook(int rows) {
    static std::map<int, std::unique_ptr<ReportBook>> made;
    std::unique_ptr<ReportBook>& book = made[rows];
    if (!book) book = std::make_unique<ReportBook>(rows);
    return *book;
}

// A query as the program asks it: its text and the values of its "?".
struct Query {
    std::string sql;
    std::vector<jet::Value> params;
};

Query periodExport() { return {petty::kPeriodExportRowsSql, {jet::Value(bench_register::kOpenPeriod)}}; }

Query cashTransferSearch() {
    petty::SearchSettings settings;
    settings.typeFilter = "All";
    settings.field = "Transaction type";
    settings.value = "Cash transfer";
    petty::SearchText search = petty::searchText(settings, 0);
    return {search.sql, search.parameters};
}

// The layer: a dynaset, as the program's Data controls open one.
Read exportThroughTheLayer(jet::Database& db, const Query& q) {
    jet::Recordset rs = db.openRecordset(q.sql, q.params);
    std::vector<std::string> names;
    for (size_t i = 0; i < rs.fieldCount(); ++i) names.push_back(rs.fieldInfo(i).name);
    Read read;
    for (; !rs.eof(); rs.moveNext(), ++read.rows)
        for (const std::string& name : names) read.values += rs.field(name).isNull() ? 0 : 1;
    return read;
}

Read searchThroughTheLayer(jet::Database& db, const Query& q) {
    jet::Recordset rs = db.openRecordset(q.sql, q.params);
    Read read;
    for (; read.rows < rs.recordCount(); ++read.rows)
        for (const jet::Value& value : rs.rowAt(read.rows)) read.values += value.isNull() ? 0 : 1;
    return read;
}

// The peer: the same text as the engine runs it, on its own connection.
class RawReader {
public:
    explicit RawReader(const std::filesystem::path& book) {
        if (sqlite3_open_v2(book.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        const std::string cache = "PRAGMA cache_size=-" + std::to_string(jet::pageCacheKib());
        sqlite3_exec(db_, cache.c_str(), nullptr, nullptr, nullptr);
    }
    ~RawReader() { sqlite3_close(db_); }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    bool ready() const { return db_ != nullptr; }

    // Nothing read (no rows) when the text cannot be run.
    Read read(const Query& q) {
        const jet::Translation translation = jet::translateSql(q.sql);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, translation.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {};
        for (size_t i = 0; i < q.params.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            const jet::Value& value = q.params[i];
            if (value.isLong()) {
                sqlite3_bind_int64(stmt, at, value.asLong());
            } else {
                const std::string text = translation.params[i] == jet::ParamKind::LikePattern
                                             ? jet::translateLikePattern(value.asText())
                                             : value.asText();
                sqlite3_bind_text(stmt, at, text.c_str(), -1, SQLITE_TRANSIENT);
            }
        }
        Read read;
        const int columns = sqlite3_column_count(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++read.rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER: whole_ = sqlite3_column_int64(stmt, c); break;
                    case SQLITE_FLOAT: number_ = sqlite3_column_double(stmt, c); break;
                    case SQLITE_NULL: continue;
                    default:
                        text_.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                     static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                }
                ++read.values;
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(whole_);
        benchmark::DoNotOptimize(number_);
        benchmark::DoNotOptimize(text_.data());
        return rc == SQLITE_DONE ? read : Read{};
    }

private:
    sqlite3* db_ = nullptr;
    int64_t whole_ = 0;
    double number_ = 0;
    std::string text_;
};

Read sum(const Read& a, const Read& b) { return {a.rows + b.rows, a.values + b.values}; }

enum class Walk { Export, Search, Both };

Read walkThroughTheLayer(jet::Database& db, Walk walk) {
    const Query exportRows = periodExport();
    const Query search = cashTransferSearch();
    if (walk == Walk::Export) return exportThroughTheLayer(db, exportRows);
    if (walk == Walk::Search) return searchThroughTheLayer(db, search);
    return sum(exportThroughTheLayer(db, exportRows), searchThroughTheLayer(db, search));
}

Read walkThroughThePeer(RawReader& raw, Walk walk) {
    const Query exportRows = periodExport();
    const Query search = cashTransferSearch();
    if (walk == Walk::Export) return raw.read(exportRows);
    if (walk == Walk::Search) return raw.read(search);
    return sum(raw.read(exportRows), raw.read(search));
}

void readSideBySide(benchmark::State& state, Walk walk) {
    const ReportBook& book = reportBook(static_cast<int>(state.range(0)));
    const std::filesystem::path file = petty::bookPath(book.book.folder.path());
    jet::Database db = book.book.open();
    RawReader raw(file);
    if (!raw.ready()) return state.SkipWithError("the peer cannot open the book");

    std::vector<Spent> layers, peers;
    int64_t rows = 0;
    for (auto _ : state) {
        Read byLayer, byPeer;
        const Spent l = Measure([&] { byLayer = walkThroughTheLayer(db, walk); });
        const Spent p = Measure([&] { byPeer = walkThroughThePeer(raw, walk); });
        if (byLayer.rows == 0 || !(byLayer == byPeer)) {
            state.SkipWithError("the layer and the peer read different rows");
            break;
        }
        state.SetIterationTime(l.wall / 1e3);
        layers.push_back(l);
        peers.push_back(p);
        rows = byLayer.rows;
    }
    state.counters["rows"] = static_cast<double>(rows);
    bench_support::SetSideBySideCounters(state, "layer", layers, peers);
}

// The first walk in a fresh process. The driver's pass is
// "<layer|peer> <walk> <book file>": it opens the book and writes the wall
// and processor time of its first walk, the page faults it made, and the
// rows and values it read.
constexpr const char* kFirstWalkVariable = "REPORT_ROWS_FIRST_WALK";

int firstWalkPass(const std::string& pass) {
    char side[16] = {}, path[4096] = {};
    int walk = 0;
    if (std::sscanf(pass.c_str(), "%15s %d %4095[^\n]", side, &walk, path) != 3) return 2;
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    };
    Read read;
    Spent spent;
    long faulted = 0;
    if (std::string(side) == "layer") {
        jet::Database db = petty::openBook(path);
        const long before = faults();
        spent = Measure([&] { read = walkThroughTheLayer(db, static_cast<Walk>(walk)); });
        faulted = faults() - before;
    } else {
        RawReader raw(path);
        if (!raw.ready()) return 3;
        const long before = faults();
        spent = Measure([&] { read = walkThroughThePeer(raw, static_cast<Walk>(walk)); });
        faulted = faults() - before;
    }
    std::printf("%f %f %ld %lld %lld\n", spent.wall, spent.cpu, faulted, static_cast<long long>(read.rows),
                static_cast<long long>(read.values));
    return read.rows > 0 ? 0 : 4;
}

const bool kIsDriver = [] {
    petty::keepHeapPages();
    // Both sides' page cache for a run, in KiB, to compare sizes.
    if (const char* kib = std::getenv("REPORT_ROWS_PAGE_CACHE_KIB")) jet::setPageCacheKib(std::atoll(kib));
    return bench_support::RegisterDriver(kFirstWalkVariable, firstWalkPass);
}();

struct FirstWalk {
    bool ok = false;
    Spent spent;
    double faults = 0;
    Read read;
};

FirstWalk runFirstWalk(const std::string& side, Walk walk, const std::filesystem::path& book) {
    const std::filesystem::path output = bench_support::BenchFolder("report_rows_benchmark") / "first_walk.txt";
    const std::string pass = std::string(kFirstWalkVariable) + "=" + side + " " +
                             std::to_string(static_cast<int>(walk)) + " " + book.string();
    FirstWalk run;
    if (!bench_support::RunProcess(bench_support::DriverCommand(), {pass}, output.string()).ok) return run;
    std::ifstream in(output);
    long long rows = 0, values = 0;
    in >> run.spent.wall >> run.spent.cpu >> run.faults >> rows >> values;
    run.read = {rows, values};
    run.ok = static_cast<bool>(in);
    return run;
}

void firstWalkSideBySide(benchmark::State& state, Walk walk) {
    const ReportBook& book = reportBook(static_cast<int>(state.range(0)));
    const std::filesystem::path file = petty::bookPath(book.book.folder.path());
    std::vector<Spent> layers, peers;
    std::vector<double> layerFaults, peerFaults;
    int64_t rows = 0;
    for (auto _ : state) {
        const FirstWalk l = runFirstWalk("layer", walk, file);
        const FirstWalk p = runFirstWalk("peer", walk, file);
        if (!l.ok || !p.ok || !(l.read == p.read)) {
            state.SkipWithError("the layer and the peer read different rows, or a pass failed");
            break;
        }
        state.SetIterationTime(l.spent.wall / 1e3);
        layers.push_back(l.spent);
        peers.push_back(p.spent);
        layerFaults.push_back(l.faults);
        peerFaults.push_back(p.faults);
        rows = l.read.rows;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["layer_faults"] = bench_support::Quantile(layerFaults, 0.5);
    state.counters["raw_faults"] = bench_support::Quantile(peerFaults, 0.5);
    bench_support::SetSideBySideCounters(state, "layer", layers, peers);
}

void periodSizes(benchmark::internal::Benchmark* b) {
    b->Arg(bench_register::kRowsPerPeriod)->Arg(100000)->ArgName("vouchers");
}

void BM_PeriodExportRows(benchmark::State& state) { readSideBySide(state, Walk::Export); }
void BM_SearchRows(benchmark::State& state) { readSideBySide(state, Walk::Search); }
void BM_ExportThenSearchRows(benchmark::State& state) { readSideBySide(state, Walk::Both); }
void BM_FirstPeriodExportInAProcess(benchmark::State& state) { firstWalkSideBySide(state, Walk::Export); }
void BM_FirstSearchInAProcess(benchmark::State& state) { firstWalkSideBySide(state, Walk::Search); }

[[maybe_unused]] const bool kRegistered = [] {
    if (kIsDriver) return false;
    for (const auto& [name, run] : {std::pair{"BM_PeriodExportRows", &BM_PeriodExportRows},
                                    std::pair{"BM_SearchRows", &BM_SearchRows},
                                    std::pair{"BM_ExportThenSearchRows", &BM_ExportThenSearchRows}})
        benchmark::RegisterBenchmark(name, run)
            ->Apply(periodSizes)
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    for (const auto& [name, run] : {std::pair{"BM_FirstPeriodExportInAProcess", &BM_FirstPeriodExportInAProcess},
                                    std::pair{"BM_FirstSearchInAProcess", &BM_FirstSearchInAProcess}})
        benchmark::RegisterBenchmark(name, run)
            ->Apply(periodSizes)
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
