// The spot grid over a display of 200,000 entries, offscreen at 1600x1000
// with its row styles: one page scrolled and painted, a sort by a heading
// with its first screen painted, and the process's peak memory before and
// after scrolling through the whole table.
//
//   grid_bench --benchmark_repetitions=1
//
// The last lines give the medians and the memory as name=value.

#include "SpotBenchFixture.h"

#include "bench/support/BenchmarkGoals.h"
#include "filters/SpotDisplayModel.h"
#include "grid/DisplayLayout.h"
#include "grid/GridNeighbours.h"
#include "grid/ui/SpotGridController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Member order matters. The fixture comes first, so the database is open before the constructor
// filters it. The controller is declared after the host and the layout and is therefore destroyed
// before them; the view belongs to the host once the column layout takes it in, and is deleted
// with it.
struct Grid {
  Fixture& data = fixture();
  QWidget host;
  QTableView* view = new QTableView;
  SpotDatabaseModule::DisplayLayout layout;
  std::unique_ptr<SpotDatabaseUI::SpotGridController> controller;
  QImage image{1600, 1000, QImage::Format_ARGB32_Premultiplied};

  Grid() {
    SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, true);
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    view->setModel(&DisplayModel());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(view);
    layout.InitializeSpotdatabaseDisplayLayout();
    controller = std::make_unique<SpotDatabaseUI::SpotGridController>(view, layout);
    controller->FormatSpotGrid();
    host.resize(1600, 1000);
    host.show();
    // Showing and resizing leave events queued. Handling them here settles the geometry and the
    // scroll bar's range before the first measurement, and keeps that work out of it.
    QApplication::processEvents();
  }
  // Renders straight into the image and returns when done, so a caller's timer covers the whole
  // painting without waiting for the event loop.
  void paint() {
    host.render(&image);
  }
};

// The grid sits in a resettable pointer instead of being a plain static object, so that main can
// destroy the widgets before the application object goes.
std::unique_ptr<Grid>& gridHolder() {
  static std::unique_ptr<Grid> g;
  return g;
}

Grid& grid() {
  if (!gridHolder()) gridHolder() = std::make_unique<Grid>();
  return *gridHolder();
}

// Reads the kernel's high-water mark for resident memory, given in kB: "VmHWM: 512000 kB" yields
// 500.0. The mark does not fall when memory is released, so the difference of two readings is
// growth of the peak, not of current use. Returns -1 where the file or the line is not there.
double peakRssMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// Sorts its own copy, leaving the samples in order. An even count gives the upper of the two
// middle values: of 200 samples, v[100], the 101st smallest. No samples give -1.
double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Filled by the two benchmarks and read by main at the end. Repetitions add to the same lists, so
// the medians span them all.
std::vector<double> pageDownMs, headingSortMs;

void BM_PageDown(benchmark::State& state) {
  Grid& g = grid();
  QScrollBar* bar = g.view->verticalScrollBar();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // At the bottom a page step would move nothing and the pass would time a repaint of the same
    // rows, so it goes back to the top first.
    if (bar->value() >= bar->maximum()) bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    g.paint();
    pageDownMs.push_back(t.nsecsElapsed() / 1e6);
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(bench_support::Size(200, 3));

void BM_HeadingSort200k(benchmark::State& state) {
  Grid& g = grid();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    SpotDatabaseUI::Neighbours().headingSort(0, QStringLiteral("Callsign"), QStringLiteral("Callsign"));
    g.paint();
    headingSortMs.push_back(t.nsecsElapsed() / 1e6);
  }
}
BENCHMARK(BM_HeadingSort200k)->Unit(benchmark::kMillisecond)->Iterations(bench_support::Size(10, 2));

// Every page of the table painted once.
void scrollThroughEverything() {
  Grid& g = grid();
  QScrollBar* bar = g.view->verticalScrollBar();
  bar->setValue(0);
  // The page step is clamped to the maximum, so the last, shorter step ends the loop. If all rows
  // fit the view the maximum is 0 and nothing is painted.
  while (bar->value() < bar->maximum()) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    g.paint();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --screenshot=FILE: the grid on the screen (under xvfb-run), saved, and nothing measured.
  QString screenshot;
  // The offset 13 below is the length of "--screenshot=". If the option is given more than once,
  // the last one counts.
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith("--screenshot=")) screenshot = QString::fromLocal8Bit(argv[i] + 13);
  // QApplication picks its platform when constructed, so this must come before it. A platform
  // chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screenshot.isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!screenshot.isEmpty()) {
    Grid& g = grid();
    g.view->selectRow(3);
    QApplication::processEvents();
    const bool saved = g.host.grab().save(screenshot);
    gridHolder().reset();  // the widgets go while the application is there
    return saved ? 0 : 1;
  }
  const int code = bench_support::RunBenchmarks(argc, argv);
  // Taken after the benchmarks, so it already includes their peak, and the growth printed below is
  // what the full scroll adds to it.
  const double before = peakRssMb();
  scrollThroughEverything();
  const double after = peakRssMb();
  gridHolder().reset();
  std::printf("page_down_ms_median=%.3f\n", median(pageDownMs));
  std::printf("heading_sort_ms_median=%.1f\n", median(headingSortMs));
  std::printf("peak_rss_before_mb=%.1f\n", before);
  std::printf("peak_rss_after_full_scroll_mb=%.1f\n", after);
  std::printf("rss_growth_mb=%.1f\n", after - before);
  return code;
}
