// The suite link on a private session bus: a command's round trip to a sibling
// on a second connection, and how long the event loop stalls while a
// transceiver controller changes an item 2,000 times a second on a hot link.
// Started without a private bus, it runs itself again under dbus-run-session.
#include "bench/support/BenchmarkGoals.h"
#include "platform/LinkClient.h"
#include "platform/LinkServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Marks the process started under the private bus. Without it the second start would launch a
// third, and so on.
constexpr char kOwnBus[] = "HARNWICK_LINK_BENCH_BUS";

struct Accepting : Link::ExecuteHandler {
  bool execute(const QString&) override { return true; }
};

// Both ends of the link in one process and one thread. Each has its own named connection, so calls
// between them travel over the bus. The connections are declared before the servers and the
// client, which are constructed from them.
struct Pair {
  Pair()
      : siblingBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sibling"))),
        programBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("program"))),
        sibling(siblingBus),
        program(programBus),
        client(programBus, QStringLiteral("org.harnwick.Maltren"), QStringLiteral("DDEServer")) {
    // This is the name the program side publishes below; the two strings must stay the same.
    sibling.setTrustedNames({QStringLiteral("org.harnwick.Harnwick")});
    topic = sibling.topic(QStringLiteral("DDEServer"));
    topic->setItem(QStringLiteral("Frequency"), QStringLiteral("14025.0"));
    topic->setExecuteHandler(&handler);
    int published = 0;
    QObject::connect(&sibling, &Link::Server::published, [&](bool ok) { published += ok; });
    QObject::connect(&program, &Link::Server::published, [&](bool ok) { published += ok; });
    sibling.publish(QStringLiteral("org.harnwick.Maltren"));
    program.publish(QStringLiteral("org.harnwick.Harnwick"));
    // The answers arrive through the event loop, so it has to be run while waiting. After five
    // seconds without both names the benchmark only prints a message and goes on.
    QDeadlineTimer deadline(5000);
    while (published < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (published < 2) std::fprintf(stderr, "link_bench: the bus names were not granted\n");
  }
  QDBusConnection siblingBus, programBus;
  Link::Server sibling, program;
  Link::Client client;
  Link::Topic* topic = nullptr;
  Accepting handler;
};

// Benchmark functions receive nothing but their state, so main sets this pointer before it runs
// them.
Pair* pair = nullptr;
std::vector<double> roundTrips;

// Sorts a copy and takes the value at the truncated index: for five values and 0.5, 2.5 becomes 2,
// the third smallest. The min keeps a fraction of 1.0 inside the list, and an empty list gives 0.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

void BM_ExecuteRoundTrip(benchmark::State& state) {
  bool answered = false;
  auto done = QObject::connect(&pair->client, &Link::Client::done, [&] { answered = true; });
  // A failed call also ends the wait; otherwise the loop below would spin for good. Its time is
  // recorded like that of a successful one.
  auto failed = QObject::connect(&pair->client, &Link::Client::callFailed, [&] { answered = true; });
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    answered = false;
    pair->client.execute(QStringLiteral("<command:3>QSY<frequency:6>7005.0"));
    while (!answered) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The library calls this function several times while it looks for an iteration count that
    // fills the minimum time. This list gathers the samples of all those calls, so its median is
    // not exactly the library's own figure.
    roundTrips.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  // The handlers refer to a local variable and the client outlives this call, so they must be
  // removed before returning.
  QObject::disconnect(done);
  QObject::disconnect(failed);
}
BENCHMARK(BM_ExecuteRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(bench_support::Size(1.0, 0.05));

// Two changes every millisecond for two seconds (a fifth of one at the tiny
// size); the gaps between passes of
// the event loop are its stalls.
double P99StallMs(long* delivered) {
  pair->client.advise(QStringLiteral("Frequency"), Link::Advise::Hot);
  QObject::connect(&pair->client, &Link::Client::itemChanged, [delivered] { ++*delivered; });
  // Counts the changes sent and also makes each value new, from 7001 upwards. The tick handler
  // sends until two per elapsed millisecond are reached: a tick at 5 ms with 8 sent adds two more.
  int step = 0;
  QTimer changer;
  changer.setTimerType(Qt::PreciseTimer);
  QElapsedTimer run, pass;
  // Catches up on a late tick, so the rate holds on a loaded machine.
  QObject::connect(&changer, &QTimer::timeout, [&] {
    while (step < 2 * run.elapsed()) pair->topic->setItem(QStringLiteral("Frequency"), QString::number(7000 + ++step));
  });
  std::vector<double> gaps;
  const int runMs = bench_support::Size(2000, 200);
  // Started before the changer, whose handler reads this clock to work out how many changes are
  // due.
  run.start();
  changer.start(1);
  pass.start();
  // Runs without sleeping, so each gap is the length of one pass. Idle passes are recorded too,
  // and the percentile is taken over all passes, not just those that carried a change.
  while (run.elapsed() < runMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    gaps.push_back(double(pass.nsecsElapsed()) / 1e6);
    pass.restart();
  }
  changer.stop();
  // Changes still on their way are delivered here and counted, after the last gap was taken, so
  // the wait does not affect the stall figure.
  QDeadlineTimer drain(bench_support::Size(1000, 200));
  while (!drain.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("item_changes_sent=%d\n", step);
  return Percentile(gaps, 0.99);
}

}  // namespace

// On the first start the process replaces itself with dbus-run-session, which runs the same
// command line on a new bus; execvp returns only if that fails, hence the error exit straight
// after it. The "--" keeps the benchmark's own options from being read as options of
// dbus-run-session.
int main(int argc, char** argv) {
  if (!std::getenv(kOwnBus)) {
    setenv(kOwnBus, "1", 1);
    std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("dbus-run-session", args.data());
    std::perror("link_bench: dbus-run-session");
    return 1;
  }
  QCoreApplication app(argc, argv);
  Pair link;
  pair = &link;
  const int code = bench_support::RunBenchmarks(argc, argv);
  long delivered = 0;
  // Runs after the round trips because the hot link it sets up is not taken down again, and its
  // traffic would be mixed into their times.
  const double stall = P99StallMs(&delivered);
  std::printf("item_changes_delivered=%ld\n", delivered);
  std::printf("round_trip_ms=%.3f\n", Percentile(roundTrips, 0.5));
  std::printf("p99_stall_ms=%.3f\n", stall);
  return code;
}
