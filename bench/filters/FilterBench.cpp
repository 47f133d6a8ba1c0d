// The display filter on a spot database of 200,000 entries: composing and
// applying a typical filter with its row count, and fetching one screen of
// rows with their colours.
//
//   filter_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "SpotBenchFixture.h"

#include "common/ErrorLog.h"
#include "common/Options.h"
#include "common/UTC.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilterSettings.h"
#include "filters/FilterWindows.h"
#include "filters/QuickFilters.h"
#include "filters/SQLFilterMacros.h"
#include "filters/SpotDisplayModel.h"
#include "mainwindow/RowStyle.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Transaction.h"
#include "reference/ModeTables.h"
#include "spotdb/SpotDatabaseStore.h"

#include "bench/support/BenchmarkGoals.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

namespace {

const QString kSQL = QStringLiteral("<BANDFILTER> and <MODEFILTER> and <AGEFILTER> and Callsign LIKE 'K1*' // a typical own filter //");

// The fixture is asked for before the timed loop, so building the database on first use stays out
// of the result. Both the filter call and the row count are inside the loop, because the figure
// wanted is the time until the number of shown rows is known.
void BM_FilterAndCount200k(benchmark::State& state) {
  fixture();
  int shown = 0;
  for (auto _ : state) {
    SpotDatabaseModule::FilterSQL(kSQL, QStringLiteral("SQL [typical]"), QString());
    shown = DisplayModel().rowCount();
    benchmark::DoNotOptimize(shown);
  }
  // Reports the count from the last pass beside the timing. A count of 0 or one equal to the whole
  // table shows that the filter measured was not the selective one intended.
  state.counters["shown"] = shown;
}
BENCHMARK(BM_FilterAndCount200k)->Unit(benchmark::kMillisecond);

void BM_StandardFilterAndCount200k(benchmark::State& state) {
  fixture();
  int shown = 0;
  for (auto _ : state) {
    SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, true);
    shown = DisplayModel().rowCount();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["shown"] = shown;
}
BENCHMARK(BM_StandardFilterAndCount200k)->Unit(benchmark::kMillisecond);

// The filter is applied once, untimed; each pass then times refreshRows() and the reads of one
// screen: 50 rows by 20 columns give 1,000 cell values, plus a foreground and a background colour
// per row.
void BM_FetchScreen50(benchmark::State& state) {
  fixture();
  SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, true);
  SpotDisplayModel& m = DisplayModel();
  // Starts in the middle of the display, so 1,000 shown rows give rows 500 to 549. At least 99
  // rows must be shown for all 50 to exist: with 99, the range is 49 to 98.
  const int top = m.rowCount() / 2;
  for (auto _ : state) {
    m.refreshRows();
    for (int row = top; row < top + 50; ++row) {
      for (int column = 0; column < 20; ++column) benchmark::DoNotOptimize(m.data(m.index(row, column)));
      benchmark::DoNotOptimize(m.data(m.index(row, 0), Qt::ForegroundRole));
      benchmark::DoNotOptimize(m.data(m.index(row, 0), Qt::BackgroundRole));
    }
  }
}
BENCHMARK(BM_FetchScreen50)->Unit(benchmark::kMicrosecond);

}  // namespace

// The application object comes first because the benchmarks build the fixture lazily, inside
// RunBenchmarks.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench_support::RunBenchmarks(argc, argv);
}
