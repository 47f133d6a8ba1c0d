// The spot database with 500,000 entries: opening it, pruning the 100,000
// oldest by age and compacting it; clearing 200,000 and 800,000 entries, and
// for comparison the whole table deleted with one statement, through the
// database layer (row by row, so that following dynasets see each row go)
// and with plain SQLite (its truncate), all by processor time.
//
//   spotdb_bench --benchmark_filter='Clear|DeleteAll' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   SPOTDB_BENCH_MASTERS=/tmp/masters valgrind --tool=callgrind --collect-atstart=no
//       --toggle-collect='SpotDatabaseModule::DoClearDatabase()' spotdb_bench --benchmark_filter=BM_Clear
#include "bench/support/BenchmarkGoals.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

namespace {

const int kEntries = bench_support::Size(500'000, 5'000);
const int kOld = bench_support::Size(100'000, 1'000);
const double kNow = 45'000.5;  // 2023-03-15 12:00

// A file of `entries` entries, the first `old` of them more than a week old,
// the rest recent.
void WriteEntries(const QString& path, int entries, int old) {
  SpotDatabaseModule::CreateSpotDatabaseFile(path);
  Jet::Database db = Jet::Database::Open(path);
  Jet::Transaction t(db);
  for (int i = 0; i < entries; ++i) {
    const double last = i < old ? kNow - 30 + i * 1e-5 : kNow - 1 + i * 1e-6;
    db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], LastTime, FirstTime, SpotTime, Frequency, Band, "
                              "Mode, Source, Notes, Needed) VALUES (?, ?, ?, ?, ?, 14025.5, '20m', 'CW', 'W1AW', "
                              "'cq up 2', '')"),
               {QStringLiteral("K%1").arg(i), i + 1, last, last, last});
  }
  t.Commit();
  db.Close();
}

struct Folder {
  QTemporaryDir dir;
  QString folder() const { return dir.path(); }
  QString spots() const { return dir.path() + QStringLiteral("/Databases/Spots.mdb"); }
  // SPOTDB_BENCH_MASTERS names a folder that keeps the files of entries for
  // the next run: they take a while to write, under valgrind much longer.
  QString master(int entries) const {
    const QString kept = qEnvironmentVariable("SPOTDB_BENCH_MASTERS");
    return (kept.isEmpty() ? dir.path() : kept) + QStringLiteral("/Master%1.mdb").arg(entries);
  }

  Folder() {
    // The settings the maintenance saves stay in the folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QDir().mkpath(dir.path() + QStringLiteral("/Databases"));
    Common::ProgramInfo info;
    info.productName = QStringLiteral("Harnwick");
    info.programFolder = dir.path();
    info.logFileName = QStringLiteral("ErrorLog.txt");
    Common::SetProgram(info);
    Common::Initialize(dir.path() + QStringLiteral("/ErrorLog.txt"));
    UTC::SetClock([] { return UTC::ClockReading{2023, 3, 15, 12, 0, 0, 0}; });
    Options::Set(OptionKeys::SpotDatabasePathname, spots());
  }

  // A copy of the file of `entries` entries, written at its first use, in the
  // spot database's place, closed. The 500,000 have 100,000 old ones to prune.
  void fresh(int entries = kEntries) const {
    const QString file = master(entries);
    if (!QFile::exists(file)) {
      // Complete or not there, for a kept file.
      const QString work = file + QStringLiteral(".writing");
      Jet::Database::DeleteDatabaseFile(work);
      WriteEntries(work, entries, entries == kEntries ? kOld : 0);
      Jet::Database::MoveDatabaseFile(work, file);
    }
    SpotDatabaseModule::CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spots());
    QFile::copy(file, spots());
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

// The processor time of the whole process, user and system, in seconds.
struct ProcessorTime {
  double user = 0, system = 0;
  static ProcessorTime Now() {
    rusage u = {};
    getrusage(RUSAGE_SELF, &u);
    return {u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6, u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6};
  }
};

// Measures what `body` costs the process's processor, as milliseconds per
// iteration in the counters cpu_ms, user_ms and sys_ms.
struct ProcessorCounters {
  benchmark::State& state;
  double user = 0, system = 0;
  template <typename Body>
  void measure(Body body) {
    const ProcessorTime before = ProcessorTime::Now();
    body();
    const ProcessorTime after = ProcessorTime::Now();
    user += after.user - before.user;
    system += after.system - before.system;
  }
  ~ProcessorCounters() {
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["cpu_ms"] = benchmark::Counter((user + system) * 1e3, average);
    state.counters["user_ms"] = benchmark::Counter(user * 1e3, average);
    state.counters["sys_ms"] = benchmark::Counter(system * 1e3, average);
  }
};

void BM_Open500k(benchmark::State& state) {
  folder().fresh();
  for (auto _ : state) {
    SpotDatabaseModule::OpenSpotDatabase(folder().spots());
    if (!SpotDatabaseModule::SpotDatabaseOpen()) state.SkipWithError("not open");
    state.PauseTiming();
    SpotDatabaseModule::CloseSpotDatabase();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open500k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Prune100k(benchmark::State& state) {
  Options::Set(OptionKeys::PruneStyle, QStringLiteral("0"));
  Options::Set(OptionKeys::PruneRetentionDays, QStringLiteral("7"));
  for (auto _ : state) {
    state.PauseTiming();
    folder().fresh();
    SpotDatabaseModule::OpenSpotDatabase(folder().spots());
    // No automatic compaction in the measured prune.
    SpotDatabaseModule::SetDeletedSpotDatabaseEntries(-1e9);
    state.ResumeTiming();
    ConfigSpotDatabase::DoPrune();
    state.PauseTiming();
    if (SpotDatabaseModule::SpotRecordset().RecordCount() != kEntries - kOld) state.SkipWithError("wrong count");
    SpotDatabaseModule::CloseSpotDatabase();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Prune100k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Compact500k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    folder().fresh();
    state.ResumeTiming();
    SpotDatabaseModule::CompactDatabase(false);
  }
}
BENCHMARK(BM_Compact500k)->Unit(benchmark::kMillisecond)->Iterations(2);

// The longest stretch, summed over the measured bodies, in which a body
// left the event loop unattended: a timer due at every turn of the loop
// notes when the loop last came round.
struct EventLoopStall {
  QElapsedTimer clock;
  QTimer turn;
  qint64 longest = 0;  // nanoseconds
  EventLoopStall() {
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [this] { note(); });
  }
  void note() {
    const qint64 now = clock.nsecsElapsed();
    gap = std::max(gap, now - last);
    last = now;
  }
  template <typename Body>
  void measure(Body body) {
    gap = 0;
    clock.start();
    last = 0;
    turn.start();
    body();
    note();
    turn.stop();
    longest += gap;
  }

 private:
  qint64 last = 0, gap = 0;
};

// Each iteration opens a fresh copy of the file of the benchmark's number of
// entries as the spot database and measures `work` on it; a `failure` text
// after it ends the benchmark.
void OnOpenCopies(benchmark::State& state, ProcessorCounters& cpu, const std::function<void()>& work,
                  const std::function<const char*()>& failure) {
  for (auto _ : state) {
    state.PauseTiming();
    folder().fresh(int(state.range(0)));
    SpotDatabaseModule::OpenSpotDatabase(folder().spots());
    state.ResumeTiming();
    cpu.measure(work);
    if (const char* text = failure()) {
      state.SkipWithError(text);
      break;
    }
    state.PauseTiming();
    SpotDatabaseModule::CloseSpotDatabase();
    state.ResumeTiming();
  }
}

// The sizes of the clear's and the whole-table delete's files.
const int kClearSmall = bench_support::Size(200'000, 2'000), kClearLarge = bench_support::Size(800'000, 8'000);

// The configuration window's clear, as the clear at start-up runs it too:
// the open file replaced by an empty one, opened again.
void BM_Clear(benchmark::State& state) {
  ProcessorCounters cpu{state};
  EventLoopStall stall;
  OnOpenCopies(
      state, cpu, [&] { stall.measure([] { SpotDatabaseModule::DoClearDatabase(); }); },
      [] { return SpotDatabaseModule::SpotDatabase().TableEmpty(QStringLiteral("Spots")) ? nullptr : "not cleared"; });
  state.counters["stall_ms"] = benchmark::Counter(stall.longest / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["file_mb"] = double(QFileInfo(folder().master(int(state.range(0)))).size()) / 1e6;
}
BENCHMARK(BM_Clear)->Arg(kClearSmall)->Arg(kClearLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

// One statement deleting every entry of the open spot database, the spot
// recordset (which follows the table's writes) told of each, until it counts none.
void BM_DeleteAll(benchmark::State& state) {
  ProcessorCounters cpu{state};
  qint64 left = 0;
  OnOpenCopies(
      state, cpu,
      [&] {
        SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
        left = SpotDatabaseModule::SpotRecordset().RecordCount();
      },
      [&] { return left == 0 ? nullptr : "the spot recordset still counts entries"; });
}
BENCHMARK(BM_DeleteAll)->Arg(kClearSmall)->Arg(kClearLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same statement with plain SQLite on the same file: it truncates the table.
void BM_DeleteAll_PlainSqlite(benchmark::State& state) {
  const int entries = int(state.range(0));
  ProcessorCounters cpu{state};
  for (auto _ : state) {
    state.PauseTiming();
    folder().fresh(entries);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(folder().spots()).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    int rc = SQLITE_OK;
    cpu.measure([&] { rc = sqlite3_exec(db, "DELETE FROM Spots", nullptr, nullptr, nullptr); });
    if (rc != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_close(db);
      break;
    }
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteAll_PlainSqlite)->Arg(kClearSmall)->Arg(kClearLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench_support::RunBenchmarks(argc, argv);
}
