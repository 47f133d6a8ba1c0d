// Start-up to the shown main window over a 500,000-entry spot database, the
// real entity database and a 100,000-QSO log: the program's own start-up, run
// STARTUP_RUNS times (3 by default) on the same program folder, each ending in
// a full shutdown; the median is reported.

#include "ProgramFolderFixture.h"

#include "app/HarnwickProgram.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using bench_support::Size;
  bench_support::ProgramFolderFixture folder;
  if (!folder.Build(Size("STARTUP_ENTRIES", 500000), Size("STARTUP_QSOS", 100000))) return 1;
  std::vector<double> ms;
  for (int run = 0; run < Size("STARTUP_RUNS", 3); ++run) {
    QElapsedTimer t;
    t.start();
    auto program = std::make_unique<HarnwickProgram>();
    if (program->Start(true) != HarnwickProgram::StartResult::Started) return 1;
    // Shown: the window is exposed and has painted once.
    while (!program->window()->isVisible() || !program->window()->windowHandle()->isExposed())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    ms.push_back(t.nsecsElapsed() / 1e6);
    std::fprintf(stderr, "startup_bench: run %d %.0f ms\n", run, ms.back());
    program->Terminate();
    program.reset();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("startup_ms=%.0f\n", ms[ms.size() / 2]);
  return 0;
}
