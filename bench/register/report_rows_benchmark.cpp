// Reading many rows through the database layer, as reports and exports do,
// side by side with its peer: the same SQL text on a raw SQLite connection to
// the same book, in the same process. A book of two periods of 10,000 and of
// 100,000 vouchers each:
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
// Each iteration runs the layer, then the peer (interleaved, so a load on the
// shared machine falls on both alike). The counters are medians over the
// iterations of each side's processor time (the thread's) and wall time, and
// of the per-iteration ratios layer / peer with their spread (25th and 75th
// percentile). The layer should stay within 1.5 times the peer at 100,000
// vouchers. Run pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/register/open_period_book.h"
#include "bench/support/side_by_side.h"
#include "petty/register/running_balance.h"
#include "petty/register/search_text.h"
#include "petty/reports/report_queries.h"
#include "platform/jet/jet_sql.h"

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
        }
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

void readSideBySide(benchmark::State& state, Walk walk) {
    const ReportBook& book = reportBook(static_cast<int>(state.range(0)));
    const std::filesystem::path file = petty::bookPath(book.book.folder.path());
    jet::Database db = book.book.open();
    RawReader raw(file);
    if (!raw.ready()) return state.SkipWithError("the peer cannot open the book");
    const Query exportRows = periodExport();
    const Query search = cashTransferSearch();

    const auto layer = [&] {
        if (walk == Walk::Export) return exportThroughTheLayer(db, exportRows);
        if (walk == Walk::Search) return searchThroughTheLayer(db, search);
        return sum(exportThroughTheLayer(db, exportRows), searchThroughTheLayer(db, search));
    };
    const auto peer = [&] {
        if (walk == Walk::Export) return raw.read(exportRows);
        if (walk == Walk::Search) return raw.read(search);
        return sum(raw.read(exportRows), raw.read(search));
    };

    std::vector<Spent> layers, peers;
    int64_t rows = 0;
    for (auto _ : state) {
        Read byLayer, byPeer;
        const Spent l = Measure([&] { byLayer = layer(); });
        const Spent p = Measure([&] { byPeer = peer(); });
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

void periodSizes(benchmark::internal::Benchmark* b) {
    b->Arg(bench_register::kRowsPerPeriod)->Arg(100000)->ArgName("vouchers");
}

void BM_PeriodExportRows(benchmark::State& state) { readSideBySide(state, Walk::Export); }
BENCHMARK(BM_PeriodExportRows)->Apply(periodSizes)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SearchRows(benchmark::State& state) { readSideBySide(state, Walk::Search); }
BENCHMARK(BM_SearchRows)->Apply(periodSizes)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ExportThenSearchRows(benchmark::State& state) { readSideBySide(state, Walk::Both); }
BENCHMARK(BM_ExportThenSearchRows)->Apply(periodSizes)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
