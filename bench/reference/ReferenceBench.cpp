// Callsign-to-entity lookup against the entity database built from the
// country files the system ships, with the (empty) US callsign-to-grid
// database beside it, as at run time.

#include "bench/support/BenchmarkGoals.h"
#include "common/ErrorLog.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/RefDataBuilder.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Prepares the program folder, then builds both databases before opening, since the lookup is to
// run with the two side by side. Returns false if either cannot be made or the entity database
// does not open.
bool openEntityDatabase(const QTemporaryDir& dir) {
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.programFolder = dir.path();
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  const QString databases = dir.path() + QStringLiteral("/Databases");
  QDir().mkpath(databases);
  const auto built = RefDataBuilder::BuildEntityDatabase(QStringLiteral("/usr/share/hamradio-files/cty.csv"),
                                                         QStringLiteral("/usr/share/hamradio-files/cty.dat"),
                                                         databases + QStringLiteral("/DXCC.mdb"));
  const auto usap = RefDataBuilder::CreateEmptyDatabase(ReferenceDatabases::Kind::CallGrid,
                                                        databases + QStringLiteral("/USAP.mdb"),
                                                        QStringLiteral("/usr/share/cqrlog/ctyfiles/us_states.tab"));
  // Both results are checked together, so one message carries the errors of both.
  if (!built.ok || !usap.ok) {
    std::fprintf(stderr, "reference_bench: %s%s\n", qPrintable(built.error), qPrintable(usap.error));
    return false;
  }
  DXCCDatabaseModule::OpenDXCCDatabase();
  return DXCCDatabaseModule::GetDXCCDatabaseOpen();
}

// Plain, portable, maritime and prefixed calls as the spot sources bring them.
const QStringList& calls() {
  // Built on the first call and kept, so the measured loop pays nothing for making the strings.
  static const QStringList list{
      QStringLiteral("Q1ABC/P"), QStringLiteral("F/Q1ABC"),  QStringLiteral("Q1ABC/MM"),  QStringLiteral("DL1ABC"),
      QStringLiteral("JA1XYZ"),  QStringLiteral("W1AW"),     QStringLiteral("VK2ABC/P"),  QStringLiteral("KH6/W1ABC"),
      QStringLiteral("G4ABC/M"), QStringLiteral("UA9ABC"),   QStringLiteral("PY2XYZ/QRP"), QStringLiteral("KG4AB"),
      QStringLiteral("3D2AB/C"), QStringLiteral("EA8/DL1ABC/P"), QStringLiteral("VE3ABC"), QStringLiteral("ZL2ABC/6"),
  };
  return list;
}

// Each iteration looks up one callsign and moves on through the 16, so the reported time is an
// average over simple and compound calls, not the cost of any one form.
void BM_EntityLookup(benchmark::State& state) {
  const QStringList& list = calls();
  qsizetype i = 0;
  for (auto _ : state) {
    EntityLookupResult r = DXCCDatabaseModule::Lookup(list[i]);
    // Keeps the compiler from dropping a lookup whose result is otherwise unused.
    benchmark::DoNotOptimize(r);
    if (++i == list.size()) i = 0;
  }
}
// Nine repetitions are run, and only their aggregates, such as mean and median, are reported.
BENCHMARK(BM_EntityLookup)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  // The folder is checked first, because every path in the set-up is built from it.
  if (!dir.isValid() || !openEntityDatabase(dir)) return EXIT_FAILURE;
  const int code = bench_support::RunBenchmarks(argc, argv);
  // Closed while dir still exists, as its destructor deletes the database files.
  DXCCDatabaseModule::CloseDXCCDatabase();
  return code;
}
