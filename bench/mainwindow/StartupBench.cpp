// Start-up to the shown main window over a 500,000-entry spot database, the
// real entity database and a 100,000-QSO log: the program's own start-up, run
// STARTUP_RUNS times (3 by default) on the same program folder, each ending in
// a full shutdown; the medians of the wall time and of the processor time
// (less at the mercy of a busy host) are reported.

#include "ProgramFolderFixture.h"
#include "bench/support/CNumbers.h"

#include "app/HarnwickProgram.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <vector>

namespace {

// Processor time of this process so far, user and system, in milliseconds.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench_support::CNumbers();
  using bench_support::Size;
  bench_support::ProgramFolderFixture folder;
  if (!folder.Build(Size("STARTUP_ENTRIES", 500000, 2000), Size("STARTUP_QSOS", 100000, 1000))) return 1;
  std::vector<double> ms, cpuMs;
  for (int run = 0; run < Size("STARTUP_RUNS", 3, 1); ++run) {
    QElapsedTimer t;
    t.start();
    const double cpu0 = CpuMs();
    auto program = std::make_unique<HarnwickProgram>();
    if (program->Start(true) != HarnwickProgram::StartResult::Started) return 1;
    // Shown: the window is exposed and has painted once.
    while (!program->window()->isVisible() || !program->window()->windowHandle()->isExposed())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    ms.push_back(t.nsecsElapsed() / 1e6);
    cpuMs.push_back(CpuMs() - cpu0);
    std::fprintf(stderr, "startup_bench: run %d %.0f ms, %.0f ms of processor time\n", run, ms.back(), cpuMs.back());
    program->Terminate();
    program.reset();
  }
  std::printf("startup_ms=%.0f\n", Median(ms));
  std::printf("startup_cpu_ms=%.0f\n", Median(cpuMs));
  return 0;
}
