// The propagation analysis over a display of 200,000 entries: counted by band
// and UTC hour (four fields and a step per hour of each entry's span) and by
// band and continent.
//
//   propagation_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "SpotBenchFixture.h"

#include "bench/support/BenchmarkGoals.h"
#include "filters/SpotDisplayModel.h"
#include "propagation/PropagationAnalysis.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>

namespace {

// Every band, mode and age shown, so the display holds all the entries.
void showEverything() {
  fixture();
  BandFilterUI& band = FilterWindows::Band();
  band.SetIgnoreSpotCheck(true);
  for (int b = 0; b < BandFilterUI::kBands; ++b) band.SetSpotCheck(b, true);
  band.SetIgnoreSpotCheck(false);
  SpotDatabaseModule::UpdateBandFilterString();
  CheckFilterUI& mode = FilterWindows::Mode();
  mode.SetIgnore(true);
  for (int m = 0; m < mode.Count(); ++m) mode.SetCheck(m, true);
  mode.SetIgnore(false);
  SpotDatabaseModule::UpdateModeFilterString();
  FilterWindows::Panel().SetAgeFilterCheck(false);
  SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, true);
}

void run(benchmark::State& state, Propagation::AnalysisKind kind) {
  showEverything();
  Propagation::PropagationAnalysis analysis;
  Propagation::AnalysisSettings settings;
  settings.kind = kind;
  qint64 counted = 0;
  for (auto _ : state) {
    counted = analysis.Update(settings, false, QDateTime::currentSecsSinceEpoch());
    benchmark::DoNotOptimize(counted);
  }
  state.counters["entries"] = double(counted);
  state.counters["total_row_sum"] = [&] {
    double sum = 0;
    for (int h = 0; h < Propagation::kHours; ++h) sum += analysis.counts().bandTime(Propagation::kTotalRow, h);
    for (int c = 1; c <= Propagation::kContinents; ++c) sum += analysis.counts().bandContinent(Propagation::kTotalRow, c);
    return sum;
  }();
}

void BM_PropagationCounts200k(benchmark::State& state) { run(state, Propagation::AnalysisKind::BandTime); }
BENCHMARK(BM_PropagationCounts200k)->Unit(benchmark::kMillisecond);

void BM_PropagationContinentCounts200k(benchmark::State& state) { run(state, Propagation::AnalysisKind::BandContinent); }
BENCHMARK(BM_PropagationContinentCounts200k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench_support::RunBenchmarks(argc, argv);
}
