// The spot database with 500,000 entries: opening it, pruning the 100,000
// oldest by age and compacting it.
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kEntries = 500'000;
constexpr int kOld = 100'000;
const double kNow = 45'000.5;  // 2023-03-15 12:00

struct Folder {
  QTemporaryDir dir;
  QString folder() const { return dir.path(); }
  QString spots() const { return dir.path() + QStringLiteral("/Databases/Spots.mdb"); }
  QString master() const { return dir.path() + QStringLiteral("/Master.mdb"); }

  Folder() {
    QDir().mkpath(dir.path() + QStringLiteral("/Databases"));
    Common::ProgramInfo info;
    info.productName = QStringLiteral("Harnwick");
    info.programFolder = dir.path();
    info.logFileName = QStringLiteral("ErrorLog.txt");
    Common::SetProgram(info);
    Common::Initialize(dir.path() + QStringLiteral("/ErrorLog.txt"));
    UTC::SetClock([] { return UTC::ClockReading{2023, 3, 15, 12, 0, 0, 0}; });
    Options::Set(OptionKeys::SpotDatabasePathname, spots());
    // The first 100,000 entries are more than a week old, the rest recent.
    SpotDatabaseModule::CreateSpotDatabaseFile(master());
    Jet::Database db = Jet::Database::Open(master());
    Jet::Transaction t(db);
    for (int i = 0; i < kEntries; ++i) {
      const double last = i < kOld ? kNow - 30 + i * 1e-5 : kNow - 1 + i * 1e-6;
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], LastTime, FirstTime, SpotTime, Frequency, Band, "
                                "Mode, Source, Notes, Needed) VALUES (?, ?, ?, ?, ?, 14025.5, '20m', 'CW', 'W1AW', "
                                "'cq up 2', '')"),
                 {QStringLiteral("K%1").arg(i), i + 1, last, last, last});
    }
    t.Commit();
    db.Close();
  }

  void fresh() const {
    SpotDatabaseModule::CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spots());
    QFile::copy(master(), spots());
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
