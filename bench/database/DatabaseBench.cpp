// The database layer against plain SQLite doing the same work, on a table
// shaped like the spot table with 500,000 rows.
//
//   database_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "SpotsShape.h"
#include "bench/support/BenchmarkGoals.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// At 0.6 s a row, the full size covers 300,000 seconds, about three and a half days.
const int kRows = bench_support::Size(500000, 5000);
constexpr double kSpacing = 0.6 / 86400.0;  // one entry every 0.6 s: 10,000 in 100 minutes
const double kStart = DateValue::FromParts({2024, 3, 1, 0, 0, 0});
// The fixture draws modes with % 5 and bands with % 10, so those numbers must follow the lengths
// of these two arrays.
const char* const kModes[] = {"CW", "SSB", "FT8", "RTTY", "FT4"};
const char* const kBands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
// At full size each call has 12.5 rows on average, so a search by callsign alone meets several
// candidates.
constexpr int kCalls = 40000;

QString CallOf(int n) { return QStringLiteral("K%1X").arg(n); }
// Rises with the row number, so the order by LastTime is also the order of insertion.
double TimeOf(int row) { return kStart + row * kSpacing; }

// The database file, filled once per run.
struct Fixture {
  QTemporaryDir dir;
  QString path;
  std::vector<int> callOfRow;  // call number of each row
  // An index into kModes for each row. With callOfRow it lets Recent name an existing entry
  // without querying the file.
  std::vector<int> modeOfRow;

  Fixture() {
    path = dir.filePath(QStringLiteral("Spots.mdb"));
    {
      // The inner block closes the layer's database before SQLite opens the same file directly.
      Jet::Database db = Jet::Database::Create(path);
      Jet::TableDef t = spots_shape::Table();
      // Added to the shared table shape under the name that BM_SeekPrimaryKey selects.
      t.indexes.append(Jet::IndexDef::On(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true));
      db.CreateTable(t);
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // One transaction around all the inserts; otherwise each row would be a commit of its own and
    // filling would take far longer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Parameter 3 fills FirstTime, LastTime and SpotTime alike. The columns that aren't parameters
    // hold the same value in every row, so they add width but no selectivity.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Spots (Callsign, DXCCPrefix, Frequency, FirstTime, LastTime, SpotTime, Source, "
                       "Notes, Network, Band, Mode, Origin, \"Index\", Hidden, Cont, LotW, eQSL, Needed, "
                       "CountryProgress, BandProgress, ModeProgress, DXGrid, OriginGrid, Submode, Cumulative, EU, NAE, "
                       "BFA, ODX, OMDX, SpotCount) VALUES (?1, 'K', ?2, ?3, ?3, ?3, 'N0SPT', 'CQ up 2', 'DXC0', ?4, ?5, "
                       "'NA-E', ?6, 'N', 'NA', 'Y', 'N', 'DK', 'W', 'U', 'F', 'FN42', 'EM10', '', ?7, 'N', 'Y', 'Y', "
                       "500.0, 1000.0, 1)",
                       -1, &st, nullptr);
    std::mt19937 rng(7);
    // Bound as static text, so it must stay alive and unchanged until the statement is finalized.
    const QByteArray cumulative(120, 'c');
    callOfRow.resize(kRows);
    modeOfRow.resize(kRows);
    for (int row = 0; row < kRows; ++row) {
      // The draws are made in this order, so with the fixed seed each row is the same on every run
      // of a given size.
      const int call = int(rng() % kCalls), mode = int(rng() % 5), band = int(rng() % 10);
      callOfRow[size_t(row)] = call;
      modeOfRow[size_t(row)] = mode;
      const QByteArray c = CallOf(call).toUtf8();
      // Copied by SQLite, because the binding outlasts c, which is gone at the end of each pass.
      // The band and mode names are literals and need no copy.
      sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, 1800.0 + band * 3000 + (rng() % 300));
      sqlite3_bind_double(st, 3, TimeOf(row));
      sqlite3_bind_text(st, 4, kBands[band], -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, kModes[mode], -1, SQLITE_STATIC);
      // Index runs from 1 to kRows without gaps, which the seek and delete benchmarks rely on.
      sqlite3_bind_int(st, 6, row + 1);
      sqlite3_bind_text(st, 7, cumulative.constData(), int(cumulative.size()), SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
      // The statement has to be reset before new values can be bound; the old bindings stay until
      // they are replaced.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The planner's statistics, which the layer keeps current when it closes a file it searched.
    sqlite3_exec(db, "PRAGMA analysis_limit = 400; ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  // Callsign and mode of an entry of the last 30 minutes: the window of 15
  // minutes holds it about half the time.
  std::pair<QString, const char*> Recent(std::mt19937& rng) const {
    // 3,000 rows at 0.6 s make the 30 minutes. The table must have at least that many rows, which
    // the small size of 5,000 does.
    const int row = kRows - 1 - int(rng() % 3000);
    return {CallOf(callOfRow[size_t(row)]), kModes[modeOfRow[size_t(row)]]};
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// Brings the table's and its indexes' pages into the connection's memory map,
// as hours of use do: the benchmarks measure the work, not the first touch of
// each page of a 200 MB file.
void Warm(Jet::Database& db) {
  Jet::Recordset base = db.OpenRecordset(QStringLiteral("Spots"));
  // No length is below zero, so the search finds nothing and has to go through every row.
  base.FindFirst(QStringLiteral("Len(Notes) < 0"));
  for (const char* sort : {"Callsign", "LastTime", "[Index]"}) {
    base.SetSort(QLatin1String(sort));
    base.OpenRecordset();
  }
}

void WarmPlain(sqlite3* db) {
  // The same four passes as Warm in plain SQL: one over the table that matches nothing, then one
  // in the order of each index.
  for (const char* sql : {"SELECT count(*) FROM Spots WHERE length(Notes) < 0",
                          "SELECT count(Callsign) FROM (SELECT Callsign FROM Spots ORDER BY Callsign)",
                          "SELECT count(LastTime) FROM (SELECT LastTime FROM Spots ORDER BY LastTime)",
                          "SELECT count(\"Index\") FROM (SELECT \"Index\" FROM Spots ORDER BY \"Index\")"}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // Stepping to the end is what reads the pages; the results themselves are dropped.
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
  }
}

sqlite3* OpenPlain() {
  sqlite3* db = nullptr;
  // The caller owns the connection and closes it.
  sqlite3_open(QFile::encodeName(TheFixture().path).constData(), &db);
  // The settings the layer gives its connections.
  sqlite3_exec(db,
               "PRAGMA cache_size = -32768; PRAGMA mmap_size = 1073741824; PRAGMA journal_mode = WAL; "
               "PRAGMA synchronous = NORMAL",
               nullptr, nullptr, nullptr);
  WarmPlain(db);
  return db;
}

// Must stay below kRows, kStart and kSpacing: values that need run-time initialization are set in
// the order they are written in a file.
const double kLastTime = TimeOf(kRows - 1);
// Dates count in days and a day has 1,440 minutes, so 15 / 1440.0 is a quarter of an hour.
const double kWindowStart = kLastTime - 15 / 1440.0;

// The backward search for the newest entry of a callsign and mode within 15
// minutes, on the LastTime-sorted recordset.
void BM_FindMatchingEntry(benchmark::State& state) {
  Jet::Database db = Jet::Database::Open(TheFixture().path);
  Warm(db);
  Jet::Recordset base = db.OpenRecordset(QStringLiteral("Spots"));
  base.SetSort(QStringLiteral("LastTime"));
  Jet::Recordset sorted = base.OpenRecordset();
  const QString criteria = QStringLiteral("Callsign = ? AND Mode = ? AND LastTime >= ?");
  // The three versions of this search share the seed, so they look for the same sequence of
  // callsigns and modes.
  std::mt19937 rng(11);
  sorted.MoveLast();
  // An untimed search with the same criteria text, so that what the first one has to set up isn't
  // measured. No generated call is "none", so it finds nothing.
  sorted.FindPrevious(criteria, {QStringLiteral("none"), QStringLiteral("CW"), kWindowStart});
  int found = 0;
  for (auto _ : state) {
    const auto [call, mode] = TheFixture().Recent(rng);
    // A search leaves the recordset where it stopped, so each one starts again from the newest
    // entry.
    sorted.MoveLast();
    if (sorted.FindPrevious(criteria, {call, QLatin1String(mode), kWindowStart})) {
      benchmark::DoNotOptimize(sorted.Value(18));
      ++found;
    }
  }
  // Divided by the number of iterations, this is the share of searches that found an entry.
  // Similar shares in the three versions show that they did the same work.
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

// The same search on a table recordset ordered by the LastTime index, which
// sees entries added after it was opened.
void BM_FindMatchingEntryTable(benchmark::State& state) {
  Jet::Database db = Jet::Database::Open(TheFixture().path);
  Warm(db);
  Jet::Recordset table = db.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
  // The order comes from the named index here, not from a sort as in BM_FindMatchingEntry.
  table.SetIndex(QStringLiteral("LastTime"));
  const QString criteria = QStringLiteral("Callsign = ? AND Mode = ? AND LastTime >= ?");
  std::mt19937 rng(11);
  int found = 0;
  for (auto _ : state) {
    const auto [call, mode] = TheFixture().Recent(rng);
    table.MoveLast();
    if (table.FindPrevious(criteria, {call, QLatin1String(mode), kWindowStart})) {
      benchmark::DoNotOptimize(table.Value(18));
      ++found;
    }
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_FindMatchingEntry_PlainSqlite(benchmark::State& state) {
  sqlite3* db = OpenPlain();
  sqlite3_stmt* st = nullptr;
  // Newest first with a limit of one gives the row a backward search would stop at.
  sqlite3_prepare_v2(db,
                     "SELECT rowid, \"Index\" FROM Spots WHERE Callsign = ?1 AND Mode = ?2 AND LastTime >= ?3 "
                     "ORDER BY LastTime DESC, rowid DESC LIMIT 1",
                     -1, &st, nullptr);
  std::mt19937 rng(11);
  int found = 0;
  for (auto _ : state) {
    const auto [call, mode] = TheFixture().Recent(rng);
    // The conversion to UTF-8 is inside the timed loop, as part of the cost of asking with a
    // QString.
    const QByteArray c = call.toUtf8();
    sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, mode, -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 3, kWindowStart);
    if (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int(st, 1));
      ++found;
    }
    sqlite3_reset(st);
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Seek on the primary key of a table recordset, then one field of the row.
void BM_SeekPrimaryKey(benchmark::State& state) {
  Jet::Database db = Jet::Database::Open(TheFixture().path);
  Warm(db);
  Jet::Recordset table = db.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
  table.SetIndex(QStringLiteral("PrimaryKey"));
  std::mt19937 rng(13);
  for (auto _ : state) {
    // The keys lie in 1 to kRows, all of them present, so a miss means the benchmark is broken and
    // is reported as an error.
    if (!table.Seek(QStringLiteral("="), {int(rng() % kRows) + 1})) state.SkipWithError("no match");
    benchmark::DoNotOptimize(table.Value(0));
  }
}

void BM_SeekPrimaryKey_PlainSqlite(benchmark::State& state) {
  sqlite3* db = OpenPlain();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid, Callsign FROM Spots WHERE \"Index\" = ?1", -1, &st, nullptr);
  std::mt19937 rng(13);
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, int(rng() % kRows) + 1);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no match");
    // Makes a QString of the column, so that reading the field includes the text conversion.
    benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// The display's filter with a 100-minute age clause, sorted: 10,000 rows.
QString AgeFilter() {
  // Counts back from the last row's time, not from the current time, so the same rows match
  // whenever it runs. 100 minutes at 0.6 s a row make the 10,000.
  return QStringLiteral(
             "TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N') AND (LASTTIME > (DATEADD(\"n\",-100,'%1')))")
      .arg(DateValue::ToText(kLastTime));
}

void BM_FilterAndCount(benchmark::State& state) {
  Jet::Database db = Jet::Database::Open(TheFixture().path);
  Warm(db);
  Jet::Recordset base = db.OpenRecordset(QStringLiteral("Spots"));
  base.SetFilter(AgeFilter());
  base.SetSort(QStringLiteral("LastTime DESC"));
  qint64 count = 0;
  for (auto _ : state) {
    // Opened anew in each pass, so the time covers applying the filter and the sort as well as
    // counting.
    Jet::Recordset display = base.OpenRecordset();
    count = display.RecordCount();
    benchmark::DoNotOptimize(count);
  }
  state.counters["rows"] = double(count);
}

void BM_FilterAndCount_PlainSqlite(benchmark::State& state) {
  sqlite3* db = OpenPlain();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rowid FROM Spots WHERE Hidden = 'N' AND LastTime > ?1 ORDER BY LastTime DESC, rowid DESC",
                     -1, &st, nullptr);
  size_t count = 0;
  for (auto _ : state) {
    std::vector<sqlite3_int64> rows;
    // The same 100-minute limit bound as a number, so the plain version has no date text to
    // interpret.
    sqlite3_bind_double(st, 1, kLastTime - 100 / 1440.0);
    while (sqlite3_step(st) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    count = rows.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["rows"] = double(count);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// 10,000 new entries of 20 fields through the spot recordset, committed at once.
const int kBatch = bench_support::Size(10000, 100);

// NewEntry returns its values in this order and both insert benchmarks pair the two by position,
// so a change to one needs the same change in the other.
const char* const kNewFields[] = {"Callsign", "DXCCPrefix", "Frequency", "FirstTime", "LastTime",
                                  "SpotTime", "Source",     "Notes",     "Network",   "Band",
                                  "Mode",     "Origin",     "Index",     "Hidden",    "Cont",
                                  "LotW",     "Needed",     "DXGrid",    "ODX",       "SpotCount"};
constexpr int kNewFieldCount = int(sizeof(kNewFields) / sizeof(kNewFields[0]));

// The values of one new entry, in the order of kNewFields; dated before every
// other benchmark's window.
QVariantList NewEntry(int number, int k) {
  const double earlier = kStart - 1;
  return {QStringLiteral("N%1W").arg(number), QStringLiteral("K"), 14025.0 + k % 50, earlier, earlier, earlier,
          QStringLiteral("N0SPT"), QStringLiteral("CQ up 2"), QStringLiteral("DXC0"), QStringLiteral("20m"),
          QStringLiteral("CW"), QStringLiteral("NA-E"), number, QStringLiteral("N"), QStringLiteral("NA"),
          QStringLiteral("Y"), QStringLiteral("DK"), QStringLiteral("FN42"), 500.0, 1};
}

void BM_AddNewCommit(benchmark::State& state) {
  Jet::Database db = Jet::Database::Open(TheFixture().path);
  Warm(db);
  Jet::Recordset spots = db.OpenRecordset(QStringLiteral("Spots"));
  // Fields addressed by ordinal, as the program's field tables do.
  int ordinals[kNewFieldCount];
  for (int i = 0; i < kNewFieldCount; ++i) ordinals[i] = spots.FieldOrdinal(QLatin1String(kNewFields[i]));
  // Static, because the library calls this function several times and the committed rows stay in
  // the file: starting over would repeat Index values. The plain version starts ten million
  // higher, which keeps the two ranges apart.
  static int next = 10000000;
  for (auto _ : state) {
    // One transaction per pass, with its commit inside the timed loop.
    Jet::Transaction tx(db);
    for (int k = 0; k < kBatch; ++k) {
      const QVariantList values = NewEntry(++next, k);
      spots.AddNew();
      for (int i = 0; i < kNewFieldCount; ++i) spots.SetValue(ordinals[i], values[i]);
      spots.Update();
    }
    tx.Commit();
  }
  // Counts entries rather than passes, so the report gives a rate per new entry.
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_AddNewCommit_PlainSqlite(benchmark::State& state) {
  sqlite3* db = OpenPlain();
  QStringList names, marks;
  for (const char* f : kNewFields) {
    // Quoted because Index is a keyword in SQL.
    names.append(QLatin1Char('"') + QLatin1String(f) + QLatin1Char('"'));
    marks.append(QStringLiteral("?%1").arg(marks.size() + 1));
  }
  const QByteArray sql = QStringLiteral("INSERT INTO Spots (%1) VALUES (%2)")
                             .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                             .toUtf8();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  static int next = 20000000;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int k = 0; k < kBatch; ++k) {
      const QVariantList values = NewEntry(++next, k);
      for (int i = 0; i < kNewFieldCount; ++i) {
        const QVariant& v = values[i];
        // The binding follows the type NewEntry gave the value: Index and SpotCount are integers,
        // the frequency, times and ODX are doubles, and the rest is text.
        if (v.typeId() == QMetaType::QString) {
          const QByteArray u = v.toString().toUtf8();
          sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Int) {
          sqlite3_bind_int(st, i + 1, v.toInt());
        } else {
          sqlite3_bind_double(st, i + 1, v.toDouble());
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A dynaset that follows the table's writes taking in the rows a statement
// deleted: `state.range(0)` rows `state.range(1)` apart among the first
// 200,000 (closer at a tiny size, so every one is there). Each round's
// deletes are rolled back untimed.
void BM_TakeInDeletedRows(benchmark::State& state) {
  Jet::Database db = Jet::Database::Open(TheFixture().path);
  Warm(db);
  Jet::Recordset spots = db.OpenRecordset(QStringLiteral("Spots"));
  spots.FollowTableWrites();
  // The count before any delete, which each round must fall short of by exactly the deleted rows
  // and then return to.
  const qint64 all = spots.RecordCount();
  const int rows = int(state.range(0));
  // Keeps the last deleted Index inside the table. With 5,000 rows and 20 deletes, 4999 / 20 gives
  // 249, so the last is 1 + 19 * 249 = 4732; at full size the 10,000 asked for stands.
  const int apart = std::min(int(state.range(1)), std::max(1, (kRows - 1) / rows));
  for (auto _ : state) {
    state.PauseTiming();
    bool takenIn = false;
    {
      Jet::Transaction tx(db);
      for (int k = 0; k < rows; ++k) db.Execute(QStringLiteral("DELETE FROM Spots WHERE [Index] = ?"), {1 + k * apart});
      state.ResumeTiming();
      // The one timed step: the count makes the recordset notice the deleted rows.
      takenIn = spots.RecordCount() == all - rows;
      // Paused before the block ends, because the transaction is left uncommitted and rolls back
      // there.
      state.PauseTiming();
    }
    // Takes in the restored rows before the next round, so that each one starts from the full
    // count.
    const bool back = spots.RecordCount() == all;
    state.ResumeTiming();
    // An error ends the loop at once: the timer may not be paused after it.
    if (!takenIn || !back) {
      state.SkipWithError(takenIn ? "rows not back" : "rows not taken in");
      break;
    }
  }
}

void Guarded(void (*bench)(benchmark::State&), benchmark::State& state) {
  // Turns the layer's exception into a failed benchmark, so the remaining ones still run.
  // Exceptions of other types pass through.
  try {
    bench(state);
  } catch (const Common::RuntimeError& e) {
    state.SkipWithError(e.what());
  }
}

// Registers a wrapper that goes through Guarded, yet reports it under the plain name. It ends
// without a semicolon so that calls such as Args can be chained on.
#define JET_BENCHMARK(name, unit)                                                                    \
  void name##_Run(benchmark::State& state) { Guarded(name, state); }                                 \
  BENCHMARK(name##_Run)->Name(#name)->Unit(unit)

JET_BENCHMARK(BM_FindMatchingEntry, benchmark::kMicrosecond);
JET_BENCHMARK(BM_FindMatchingEntry_PlainSqlite, benchmark::kMicrosecond);
JET_BENCHMARK(BM_FindMatchingEntryTable, benchmark::kMicrosecond);
JET_BENCHMARK(BM_SeekPrimaryKey, benchmark::kMicrosecond);
JET_BENCHMARK(BM_SeekPrimaryKey_PlainSqlite, benchmark::kMicrosecond);
JET_BENCHMARK(BM_FilterAndCount, benchmark::kMillisecond);
JET_BENCHMARK(BM_FilterAndCount_PlainSqlite, benchmark::kMillisecond);
// Each pair is the number of rows and the distance between them: 20 scattered rows, then 200
// adjacent ones.
JET_BENCHMARK(BM_TakeInDeletedRows, benchmark::kMillisecond)->Args({20, 10000})->Args({200, 1});
// Registered last, since the rows these two commit stay in the table and would enlarge it for the
// benchmarks after them.
JET_BENCHMARK(BM_AddNewCommit, benchmark::kMillisecond);
JET_BENCHMARK(BM_AddNewCommit_PlainSqlite, benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Fills the file up front, so that its cost doesn't fall into the first benchmark that asks for
  // it.
  TheFixture();
  return bench_support::RunBenchmarks(argc, argv);
}
