// Four cluster nodes on loopback, each sending spot lines at a steady rate to
// the four cluster windows of one running main window (a spot database of
// 200,000 entries, the entity database built from the country files, a log of
// 100,000 QSOs). Every line a node sent must reach the spot queue's rules
// (recorded, or counted there as a duplicate, pre-filtered or overrun), the
// event loop must stay responsive, and the receive panes bounded.
//
// Last lines: lines_sent, lines_accounted, p99_stall_ms.
//
// CLUSTER_STALLS=FILE writes each stall of 20 ms or more as the bounds of the
// stretch the event loop was held, in nanoseconds of the monotonic clock, so
// a profile taken with the same clock (perf record -k CLOCK_MONOTONIC) can be
// cut to what ran in those stretches.

#include "app/HarnwickProgram.h"
#include "bench/support/BenchSize.h"
#include "bench/support/CNumbers.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/IntakeNeighbours.h"
#include "intake/SpotQueue.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Transaction.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/RefDataBuilder.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/FixtureLog.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <time.h>
#include <vector>
#include "support/standins/UnlinkedSpotStore.h"

namespace {

using bench_support::Size;
// Prepares databases and settings in a temporary home, starts the whole program on the main thread
// and feeds it from TCP servers that each run on a thread of their own. The order matters: the
// servers listen first so that their ports can go into the settings, and the settings are saved
// before the program starts. While main turns the event loop, a timer on that loop records how
// late it fires, and a wrapper around the program's spot store counts what is recorded. At the end
// the lines sent are compared with the growth of the spot queue's count; the exit status is 0 if
// they agree, 2 if not, and 1 if the set-up failed.
const int kEntries = Size("CLUSTER_ENTRIES", 200000, 2000);
const int kQSOs = Size("CLUSTER_QSOS", 100000, 1000);
const int kSeconds = Size("CLUSTER_SECONDS", 30, 2);
const int kRate = Size("CLUSTER_RATE", 1000, 200);  // lines a second from each node
constexpr int kNodes = 4;

const char* kPrefixes[] = {"DL", "F", "G", "I", "EA", "OH", "SM", "JA", "VK", "ZL", "PY", "LU", "K", "W", "N", "VE",
                           "UA", "ZS", "5B", "4X", "YB", "HS", "VU", "BY", "KH6", "KL7", "CE", "XE", "CT", "ON"};
constexpr int kPrefixCount = int(sizeof(kPrefixes) / sizeof(*kPrefixes));
const double kBandBase[] = {7000, 14000, 18068, 21000, 28000};

// Spreads n over prefix, digit and three letters: 1234 gives prefix 4 (EA), digit 4, then T, E and
// A, so EA4TEA. The last four characters don't repeat for n below 175,760, which keeps the 40,000
// stations used below distinct. n must not be negative.
QString Call(int n) {
  return QString::fromLatin1(kPrefixes[n % kPrefixCount]) + QString::number(n % 10) + QChar('A' + n / 10 % 26) +
         QChar('A' + n / 260 % 26) + QChar('A' + n / 6760 % 26);
}

// Progress goes to stderr, leaving stdout to the name=value results.
void Phase(const char* what) { std::fprintf(stderr, "cluster_bench: %s\n", what); }

// A node on its own thread: the usual banner and prompts, then spot lines at
// a steady rate, paced by the clock, once the user has logged in.
class Node : public QObject {
 public:
  // The server and the timer are children of the node, so moveToThread takes them along. Port 0
  // lets the system choose a free port, and listening already here makes Port() valid as soon as
  // the node exists.
  Node(int id, int lines) : id_(id), lines_(lines), server_(this), pace_(this) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &Node::accept);
    pace_.setInterval(5);
    connect(&pace_, &QTimer::timeout, this, &Node::feed);
  }
  quint16 Port() const { return server_.serverPort(); }
  int Sent() const { return sent_.load(); }
  bool LoggedIn() const { return loggedIn_.load(); }
  bool Done() const { return sent_.load() >= lines_; }

 private:
  void accept() {
    // The socket belongs to the server, so the node doesn't delete it.
    client_ = server_.nextPendingConnection();
    client_->write("Hello, this is a bench node\r\n\r\nlogin: ");
    connect(client_, &QTcpSocket::readyRead, this, [this] {
      const QByteArray in = client_->readAll();
      // Once logged in, whatever the program sends is read and dropped, without an answer.
      if (loggedIn_ || !in.contains("\r\n")) return;
      const QByteArray user = in.left(in.indexOf("\r\n"));
      client_->write("\r\n" + user + " de BENCH" + QByteArray::number(id_) + " 15-Dec-2026 1300Z >\r\n");
      loggedIn_ = true;
      // The pace counts from the login, so time spent connecting doesn't create a backlog of
      // lines.
      clock_.start();
      pace_.start();
    });
  }
  QByteArray line(int n) {
    // A third of the lines spot a station another line spotted not long ago.
    const int station = n % 3 == 0 && n > 30 ? rng_() % std::max(1, n - 1) : n + 1000 * id_;
    // Band and frequency follow from the station alone, so a repeated station comes back with the
    // same call on the same frequency. Station 2031 takes band 1 and 14000 + 10 + 31 = 14041.0.
    const int band = station % 5;
    const DateValue::Parts t = DateValue::ToParts(UTC::CurrentTime());
    // The fields keep fixed columns: the frequency ends at column 25, the call starts at 28, the
    // comment at 41 and the time at 72. Padding never cuts, but the longest call has seven
    // characters and fills the first 16 columns exactly.
    QByteArray l = ("DX de " + Call(7 * n + id_).toLatin1() + "-#:").leftJustified(16, ' ');
    l += QByteArray::number(kBandBase[band] + 10 + station % 50, 'f', 1).rightJustified(9, ' ') + "  ";
    l += Call(station).toLatin1().leftJustified(13, ' ') + QByteArray(n % 4 ? "CQ" : "UP 2").leftJustified(31, ' ');
    return l + QString::asprintf("%02d%02dZ", t.hour, t.minute).toLatin1() + "\a\a\r\n";
  }
  void feed() {
    // The number of lines due comes from the time elapsed and not from the count of timer ticks,
    // so a late tick is made up for in the next write. At 1000 lines a second, 1234 ms make 1234
    // lines due; if 1229 were sent, five go out together.
    const qint64 due = std::min<qint64>(lines_, clock_.elapsed() * kRate / 1000);
    QByteArray out;
    for (int n = sent_; n < due; ++n) out += line(n);
    if (!out.isEmpty()) client_->write(out);
    // Counts lines handed to the socket, which may still be on their way to the program.
    sent_ = int(due);
    if (Done()) pace_.stop();
  }

  const int id_;
  const int lines_;
  QTcpServer server_;
  QTimer pace_;
  QTcpSocket* client_ = nullptr;
  QElapsedTimer clock_;
  // Seeded with the node's number, so each run repeats the same sequence of stations.
  std::mt19937 rng_{unsigned(id_)};
  // Written on the node's thread and read by main while it waits, hence atomic.
  std::atomic<int> sent_{0};
  std::atomic<bool> loggedIn_{false};
};

void setting(const char* section, const QString& key, const QString& value) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QLatin1String(section), key, value);
}

// Makes the entity database, the log and the spot database, then saves the settings that point to
// them. False means that the entity or the spot database could not be made.
bool Prepare(const testing_support::TempHome& home) {
  const QString dbs = home.programFolder() + QStringLiteral("/Databases");
  QDir().mkpath(dbs);
  const auto built = RefDataBuilder::BuildEntityDatabase(QStringLiteral("/usr/share/hamradio-files/cty.csv"),
                                                         QStringLiteral("/usr/share/hamradio-files/cty.dat"),
                                                         dbs + QStringLiteral("/DXCC.mdb"));
  if (!built.ok) return false;
  // Open only for the prefix lookups below, and closed again before the program starts.
  DXCCDatabaseModule::OpenDXCCDatabase();
  QList<QVariantList> qsos;
  for (int i = 0; i < kQSOs; ++i) {
    const QString call = Call(i % 40000);
    // Days stop at 28 so that each date is valid in any month: entry 1234 falls on 2009-11-03.
    qsos.push_back({call, QStringLiteral("20m"), QStringLiteral("CW"), DateValue::FromParts({2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0}),
                    DXCCDatabaseModule::Lookup(call).DXCCPrefix});
  }
  DXCCDatabaseModule::CloseDXCCDatabase();
  const QString log = home.path() + QStringLiteral("/Station.mdb");
  testing_support::FixtureLog()
      .Values(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"), qsos)
      .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W"), QStringLiteral("JA W")})
      .Write(log);
  const QString spots = dbs + QStringLiteral("/Spots.mdb");
  if (!SpotDatabaseModule::CreateSpotDatabase(spots)) return false;
  {
    Jet::Database db = Jet::Database::Open(spots);
    // One transaction around all the inserts spares a commit for each row; it must be committed
    // before the database is closed.
    Jet::Transaction t(db);
    const double now = UTC::CurrentTime();
    for (int i = 0; i < kEntries; ++i) {
      // The times rise evenly over the last two days, in step with the index: with 200,000
      // entries, number 50,000 lies a day and a half back.
      const double last = now - 2.0 + 2.0 * i / kEntries;
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, DXCCPrefix, Frequency, FirstTime, LastTime, SpotTime, Source, "
                                "Notes, Network, Band, Mode, Origin, [Index], Hidden, SpotCount) "
                                "VALUES (?, 'DL', ?, ?, ?, ?, 'W3LPL', 'CQ', 'DXC', '20M', 'CW', 'EU', ?, 'N', 1)"),
                 {Call(i % 40000), 14010.0 + i % 50, last, last, last, i + 1});
    }
    t.Commit();
    db.Close();
  }
  setting("General", QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
  // The same variable later names the file to which the log is copied.
  if (qEnvironmentVariableIsSet("CLUSTER_KEEP_LOG")) setting("General", QStringLiteral("DiagMode"), QStringLiteral("1"));
  setting("General", QStringLiteral("OperatorLocation"), QStringLiteral("1"));
  for (const auto& [key, value] : {std::pair{"LatDeg", "42"}, {"LatMin", "30"}, {"LonDeg", "71"}, {"LonSign", "-1"}})
    setting("QTH", QLatin1String(key), QLatin1String(value));
  setting("General", QStringLiteral("WAZMixedRecompute"), QStringLiteral("-1"));
  setting("Configuration", QStringLiteral("LogMode"), QStringLiteral("2"));
  setting("Configuration", QStringLiteral("FixedLogPathname"), log);
  setting("Spot", QStringLiteral("SpotDatabasePathname"), spots);
  return true;
}

// Takes the vector by value so that sorting leaves the caller's order alone. The index is rounded
// down and held to the last element: 150 values at 0.99 give index 148. An empty vector gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is constructed, which picks the platform plugin; a value
  // already given is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench_support::CNumbers();
  testing_support::TempHome home;
  if (!Prepare(home)) return Phase("databases could not be made"), 1;
  Phase("databases made");

  const int lines = kRate * kSeconds;
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<std::unique_ptr<QThread>> threads;
  for (int i = 0; i < kNodes; ++i) {
    nodes.push_back(std::make_unique<Node>(i, lines));
    const QString n = QString::number(i);
    setting("Cluster", QStringLiteral("ClusterEnabled") + n, QStringLiteral("1"));
    setting("Cluster", QStringLiteral("ClusterAutoConnect") + n, QStringLiteral("1"));
    setting("Cluster", QStringLiteral("ClusterHost") + n, QStringLiteral("127.0.0.1"));
    setting("Cluster", QStringLiteral("ClusterPort") + n, QString::number(nodes.back()->Port()));
    setting("Cluster", QStringLiteral("ClusterCaption") + n, QStringLiteral("BENCH") + n);
    setting("Cluster", QStringLiteral("ClusterUsername") + n, QStringLiteral("K1ABC"));
    threads.push_back(std::make_unique<QThread>());
    // Done before the thread starts and while the node still belongs to the main thread, as Qt
    // requires. From here on main reads only the node's atomics until the threads have ended.
    nodes.back()->moveToThread(threads.back().get());
    threads.back()->start();
  }

  HarnwickProgram program;
  if (program.Start(false) != HarnwickProgram::StartResult::Started) return Phase("the program did not start"), 1;
  // The program's store, with each spot it records counted.
  struct CountingStore : UnlinkedSpotStore {
    SpotStore& program;
    std::int64_t recorded = 0;
    explicit CountingStore(SpotStore& given) : program(given) {}
    // Counts the spot and passes it on, so the program still records it as usual. The other
    // overrides only forward.
    void recordSpot(SpotQueueEntry& spot) override {
      ++recorded;
      program.recordSpot(spot);
    }
    bool updateSpotRecordsetFlag() const override { return program.updateSpotRecordsetFlag(); }
    void clearUpdateSpotRecordsetFlag() override { program.clearUpdateSpotRecordsetFlag(); }
    void updateSpotRecordsets(const QString& caller) override { program.updateSpotRecordsets(caller); }
    bool updateSpotRecordsetInProgress() const override { return program.updateSpotRecordsetInProgress(); }
    bool displayRecordsetHasEntries() const override { return program.displayRecordsetHasEntries(); }
  } counting(Intake::Store());
  Intake::SetSpotStore(&counting);
  const std::int64_t& recorded = counting.recorded;
  // A baseline: the count is compared by its growth from here.
  const std::int32_t enqueuedBefore = SpotDatabaseModule::GetEnqueuedSpotCount();
  Phase("program started");

  // The event loop's lateness: a 10 ms timer, each expiry's delay beyond its due time.
  std::vector<double> stalls;
  QElapsedTimer since;
  QTimer probe;
  // Qt's default coarse timers may drift by some percent of the interval, which would show up as
  // lateness here.
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(10);
  // With the variable unset the name is empty and no stall file is opened.
  QFile stallLog(qEnvironmentVariable("CLUSTER_STALLS"));
  if (!stallLog.fileName().isEmpty() && !stallLog.open(QIODevice::WriteOnly)) return Phase("no stall log"), 1;
  const auto monotonicNs = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  qint64 lastTick = monotonicNs();
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // Time since the previous tick, less the 10 ms interval and never below zero: a tick after 34
    // ms counts as a stall of 24 ms, and its logged stretch starts 10 ms after the previous tick.
    const double stall = std::max(0.0, since.nsecsElapsed() / 1e6 - 10.0);
    stalls.push_back(stall);
    since.restart();
    const qint64 now = monotonicNs();
    if (stallLog.isOpen() && stall >= 20) stallLog.write(QByteArray::number(lastTick + 10000000) + ' ' + QByteArray::number(now) + '\n');
    lastTick = now;
  });
  probe.start();
  since.start();

  int paneMax = 0;
  QElapsedTimer sample;
  sample.start();
  QElapsedTimer wall;
  wall.start();
  const auto allDone = [&] {
    return std::all_of(nodes.begin(), nodes.end(), [](const auto& n) { return n->Done(); });
  };
  // The planned sending time plus a minute for logins and delays: 90 seconds for a run of 30.
  const qint64 limit = qint64(kSeconds) * 1000 + 60000;
  while (!allDone() && wall.elapsed() < limit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Panes are looked at once a second only, since walking the widgets takes time on the very
    // thread being measured.
    if (sample.elapsed() < 1000) continue;
    sample.restart();
    for (QWidget* w : QApplication::topLevelWidgets())
      for (QTextEdit* pane : w->findChildren<QTextEdit*>()) paneMax = std::max(paneMax, pane->document()->characterCount());
  }
  // Let the lines still on their way arrive and the queue drain (the nodes count what they wrote).
  const std::int64_t sent = [&] {
    std::int64_t s = 0;
    for (const auto& n : nodes) s += n->Sent();
    return s;
  }();
  QElapsedTimer drain;
  drain.start();
  // Both conditions are needed: a line still in a socket isn't yet counted, and a counted one may
  // still wait in the queue. After three minutes the loop gives up, and lines still missing show
  // in the exit status.
  while (drain.elapsed() < 180000 && (SpotDatabaseModule::GetEnqueuedSpotCount() - enqueuedBefore < sent ||
                                     SpotDatabaseModule::GetActiveSpotQueueEntries() > 0))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Stopped before Terminate, so that stalls during the drain count but those of the shutdown
  // don't.
  probe.stop();
  const std::int64_t accounted = SpotDatabaseModule::GetEnqueuedSpotCount() - enqueuedBefore;
  // The wrapper is declared after the program and so destroyed before it; the program must not be
  // left pointing to it.
  Intake::SetSpotStore(&counting.program);  // the program's own again for its end
  program.Terminate();
  // Copied after Terminate, to include what the shutdown logs, and before the temporary home goes.
  // QFile::copy doesn't replace an existing file.
  if (qEnvironmentVariableIsSet("CLUSTER_KEEP_LOG")) QFile::copy(home.logPath(), qEnvironmentVariable("CLUSTER_KEEP_LOG"));
  // The nodes are destroyed on the main thread, so their own threads must have finished first.
  for (auto& t : threads) {
    t->quit();
    t->wait();
  }
  std::printf("seconds=%.1f recorded=%lld queue_rejected_or_overrun=%lld pane_chars_max=%lld p50_stall_ms=%.2f\n",
              wall.elapsed() / 1000.0, static_cast<long long>(recorded), static_cast<long long>(accounted - recorded),
              static_cast<long long>(paneMax), Percentile(stalls, 0.5));
  std::printf("lines_sent=%lld\n", static_cast<long long>(sent));
  std::printf("lines_accounted=%lld\n", static_cast<long long>(accounted));
  std::printf("p99_stall_ms=%.2f\n", Percentile(stalls, 0.99));
  return accounted == sent ? 0 : 2;
}
