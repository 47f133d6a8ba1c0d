// The running main window under a steady stream of spots: the program's own
// start-up over a 200,000-entry spot database, the real entity database and
// a 100,000-QSO log, shown on the offscreen platform, fed 1,000 spots a second
// through EnqueueSpot for 30 seconds while its timers dequeue, record and
// refresh the display. It measures the event loop's stalls (how late a 10 ms
// timer fires) and the lag from the enqueue of a new station's spot to its
// row being in the grid's model.

#include "ProgramFolderFixture.h"
#include "bench/support/CNumbers.h"

#include "app/HarnwickProgram.h"
#include "filters/SpotDisplayModel.h"
#include "intake/SpotQueue.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using bench_support::Size;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

SpotQueueEntry Spot(const QString& call, std::mt19937& rng) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int b = int(rng() % 5);
  SpotQueueEntry s;
  s.Valid = true;
  s.Callsign = call;
  s.Freq = QString::number(bench_support::kBandBase[b] + 10 + rng() % 50, 'f', 1);
  s.SpotTime = now.time().toString(QStringLiteral("HHmm")) + QLatin1Char('Z');
  s.SpotDate = now.date().toString(QStringLiteral("yyyy-MM-dd"));
  s.Source = QStringLiteral("W3LPL");
  s.Net = QStringLiteral("DXC");
  s.Band = QString::fromLatin1(bench_support::kBands[b]);
  s.Mode = QString::fromLatin1(bench_support::kModes[rng() % 4]);
  s.Origin = QStringLiteral("NA-E");
  s.Notes = QStringLiteral("CQ");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench_support::CNumbers();
  const int entries = Size("LIVE_ENTRIES", 200000, 2000), qsos = Size("LIVE_QSOS", 100000, 1000);
  const int rate = Size("LIVE_RATE", 1000, 200), seconds = Size("LIVE_SECONDS", 30, 2);
  bench_support::ProgramFolderFixture folder;
  if (!folder.Build(entries, qsos)) return 1;
  // Sorted by the time received, the newest entries are the display's last rows.
  bench_support::ProgramFolderFixture::set("Spot", "SortField", QStringLiteral("SpotTime"));

  HarnwickProgram program;
  if (program.Start(true) != HarnwickProgram::StartResult::Started) return 1;
  std::fprintf(stderr, "live_bench: started, %d rows shown\n", DisplayModel().rowCount());

  // A third of the spots repeat a station just spotted; the rest are new stations, whose rows are watched for.
  std::mt19937 rng(7);
  QHash<QString, qint64> pending;  // callsign -> enqueue time (ns)
  std::vector<double> lag, stall;
  std::vector<QString> recent;
  QElapsedTimer clock;
  clock.start();
  int sent = 0, fresh = 0;
  const int total = rate * seconds;

  QTimer feed;
  feed.setInterval(10);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    const int due = std::min<qint64>(total, clock.nsecsElapsed() * rate / 1000000000LL);
    for (; sent < due; ++sent) {
      QString call;
      if (sent % 3 == 2 && !recent.empty()) {
        call = recent[rng() % recent.size()];
      } else {
        call = bench_support::Call(fresh++);
        pending.insert(call, clock.nsecsElapsed());
        recent.push_back(call);
        if (recent.size() > 500) recent.erase(recent.begin());
      }
      SpotQueueEntry s = Spot(call, rng);
      SpotDatabaseModule::EnqueueSpot(s);
    }
  });

  // New rows are at the end of the display: each refresh looks at as many of
  // the last rows as there are stations waiting, and a few more. Reading
  // those rows is the benchmark's own work: its time is taken off the stall
  // the probe sees next.
  qint64 lookNs = 0;
  const auto look = [&] {
    QElapsedTimer own;
    own.start();
    const int rows = DisplayModel().rowCount();
    const int span = std::min(rows, int(pending.size()) * 2 + 64);
    const qint64 now = clock.nsecsElapsed();
    for (int r = rows - span; r < rows && !pending.isEmpty(); ++r) {
      const auto row = DisplayModel().rowAt(r);
      if (!row) continue;
      const auto it = pending.find(row->text(0));
      if (it == pending.end()) continue;
      lag.push_back((now - it.value()) / 1e6);
      pending.erase(it);
    }
    lookNs += own.nsecsElapsed();
  };
  QObject::connect(&DisplayModel(), &QAbstractItemModel::modelReset, look);

  QTimer probe;
  probe.setInterval(10);
  probe.setTimerType(Qt::PreciseTimer);
  qint64 last = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last) stall.push_back(std::max(0.0, (now - last - lookNs) / 1e6 - 10.0));
    last = now;
    lookNs = 0;
  });

  QEventLoop loop;  // not the application's: quitting that would ask the main window to close
  QTimer end;
  end.setSingleShot(true);
  QObject::connect(&end, &QTimer::timeout, [&] {
    if (sent < total || (!pending.isEmpty() && clock.elapsed() < (seconds + 20) * 1000LL)) {
      end.start(200);
      return;
    }
    loop.quit();
  });

  QTimer progress;
  QObject::connect(&progress, &QTimer::timeout, [&] {
    std::fprintf(stderr, "live_bench: %.0f s sent %d waiting %lld rows %d\n", clock.elapsed() / 1000.0, sent,
                 static_cast<long long>(pending.size()), DisplayModel().rowCount());
  });
  progress.start(5000);
  feed.start();
  probe.start();
  end.start(seconds * 1000);
  loop.exec();
  probe.stop();
  feed.stop();

  const double maxStall = stall.empty() ? 0 : *std::max_element(stall.begin(), stall.end());
  std::printf("spots=%d new_stations=%d rows_seen=%zu rows_missing=%lld rows_shown=%d\n", sent, fresh, lag.size(),
              static_cast<long long>(pending.size()), DisplayModel().rowCount());
  program.Terminate();
  std::printf("p99_stall_ms=%.1f\n", Percentile(stall, 0.99));
  std::printf("max_stall_ms=%.1f\n", maxStall);
  std::printf("p99_display_lag_ms=%.1f\n", Percentile(lag, 0.99));
  return 0;
}
