/*
 * Runs the program's suite link against a sibling that answers commands only after a set delay.
 * The tests check that commands leave one at a time, that an answer past the time out ends the
 * connection, and that a flood of commands is dropped with few log lines. Sibling and program
 * share one process and one event loop, so both get on only while WaitFor processes events. Each
 * test starts the sibling, then the program, and waits for ServerConnected(2) before it asks for
 * anything.
 */
#include "SiblingDoubles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace {

using namespace SuiteDoubles;

// A QSL-information application that answers every command late, from the
// event loop, as a sibling busy with other work does.
class SlowSibling : public QDBusVirtualObject {
 public:
  explicit SlowSibling(int delayMs) : connection_(QStringLiteral("slow")), delayMs_(delayMs) {
    // A virtual object is handed the raw message, so handleMessage decides when the reply goes
    // out.
    connection_.bus.registerVirtualObject(QStringLiteral("/DDEServer"), this, QDBusConnection::SingleNode);
  }
  // The name may still be leaving with an earlier case's connection.
  bool start() {
    return WaitFor([&] { return connection_.bus.registerService(SuiteLink::BusName(Prefix(), QStringLiteral("Wistmark"))); }, 3000);
  }
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Answered at once and without items; further down it would be recorded as a command and
    // delayed like one.
    if (message.member() == QLatin1String("GetAll")) {
      connection.send(message.createReply(QVariant(QVariantMap{})));
      return true;
    }
    commands << message.arguments().value(0).toString();
    message.setDelayedReply(true);
    // The lambda keeps its own copies of message and connection, as the references end with this
    // call.
    QTimer::singleShot(delayMs_, [message, connection] { connection.send(message.createReply()); });
    return true;
  }
  // Filled on arrival, before the answer, so its size counts commands sent, not commands answered.
  QStringList commands;

 private:
  Connection connection_;
  int delayMs_;
};

TEST(SuiteSlowSibling, ASlowSiblingHoldsNeitherTheLoopNorTheOrderOfItsCommands) {
  SlowSibling qsl(400);
  ASSERT_TRUE(qsl.start());
  Program program;
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(2); }));

  QElapsedTimer clock;
  clock.start();
  program.client().RequestQSLInfo(QStringLiteral("K1ABC"));
  program.client().RequestQSLInfo(QStringLiteral("DL1ABC"));
  // Waiting for even one answer would take 400 ms.
  EXPECT_LT(clock.elapsed(), 100);  // the calls return at once
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  // The second command leaves only once the first is answered.
  ASSERT_TRUE(WaitFor([&] { return qsl.commands.size() == 1; }));
  // The condition never holds, so this just runs the loop for 200 ms, well inside the 400 ms
  // before the first answer.
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(qsl.commands.size(), 1);
  ASSERT_TRUE(WaitFor([&] { return qsl.commands.size() == 2; }));
  // A 20 ms ticker fires about 20 times in 400 ms; asking for more than 10 leaves room for a busy
  // machine.
  EXPECT_GT(ticks, 10);  // the loop ran meanwhile
  EXPECT_EQ(qsl.commands, (QStringList{"002getqslinfo<callsign:5>K1ABC", "002getqslinfo<callsign:6>DL1ABC"}));
  EXPECT_TRUE(program.client().ServerConnected(2));
}

TEST(SuiteSlowSibling, ACommandUnansweredWithinTheTimeOutTakesTheSiblingDown) {
  SlowSibling qsl(3000);
  ASSERT_TRUE(qsl.start());
  Program program;
  SuiteLink::DDEClient::Timings timings;
  // A retry after 60 s cannot bring the link back while the test watches it go down.
  timings.retryMs = 60000;
  timings.defaultTimeoutMs = 300;
  program.client().setTimings(timings);
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(2); }));
  program.client().RequestQSLInfo(QStringLiteral("K1ABC"));
  // The wait ends 1 s before the answer is due at 3000 ms, so only the time out of 300 ms can end
  // the connection.
  ASSERT_TRUE(WaitFor([&] { return !program.client().ServerConnected(2); }, 2000));
}

// Lookups asked faster than the sibling answers: past the commands that may
// wait, each is dropped, told once with what was dropped, then counted.
TEST(SuiteSlowSibling, CommandsASiblingCannotKeepUpWithAreDroppedToldOnceThenCounted) {
  testing_support::TempHome home;
  SlowSibling qsl(1000);
  ASSERT_TRUE(qsl.start());
  Program program;
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(2); }));
  // No events are processed in this loop, so no answer makes room: K0 to K255 are taken, K256 is
  // the first one dropped, and 2000 - 256 = 1744 are dropped in all.
  for (int i = 0; i < 2000; ++i) program.client().RequestQSLInfo(QStringLiteral("K%1").arg(i));
  const QString written = home.readLog();
  EXPECT_LT(QFileInfo(home.logPath()).size(), 4096);
  EXPECT_EQ(written.count(QStringLiteral("does not keep up, 256 commands wait; dropped: getqslinfo<callsign:4>K256; later ones are counted")), 1)
      << written.toStdString();
  for (int n : {10, 100, 1000})
    EXPECT_TRUE(written.contains(QStringLiteral("suite link: %1 commands to QSLInfoServer dropped, it did not keep up").arg(n)))
        << n << "\n" << written.toStdString();
  // One line for the first drop and one each at 10, 100 and 1000; 1744 drops do not reach a
  // further power of ten.
  EXPECT_EQ(written.count(QStringLiteral("suite link: ")), 4) << written.toStdString();
  EXPECT_TRUE(program.client().ServerConnected(2));
}

}  // namespace
