/*
 * Runs both ends of a link in one process, each on its own session bus connection, and checks what
 * crosses between them. Sibling publishes a topic with items and an execute handler; Program holds
 * the client that calls it and normally owns a bus name the sibling trusts. Calls return at once
 * and their outcome arrives later as signals, so a test sets up its spies first, makes the call
 * and then runs the event loop through WaitFor. A call is matched to its answer by the id it
 * returned.
 */
#include "platform/LinkClient.h"
#include "platform/LinkServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Link::Advise;
using Link::Failure;

// Runs the event loop in slices of at most 10 ms until the condition holds, and gives false once
// the time is up. The condition is tested before the deadline, so one that already holds succeeds
// without any event being processed.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Bus names of this test process only: CTest runs the cases in parallel on one bus.
QString Name(const QString& application) {
  // The letter before the process id is needed because an element of a bus name may not begin with
  // a digit: id 4711 gives "t4711".
  return QStringLiteral("org.harnwick.t%1.%2").arg(QCoreApplication::applicationPid()).arg(application);
}

// A private connection to the session bus, closed when the test ends.
struct Connection {
  // Qt returns the existing connection when a name is used twice, so the counter gives every
  // instance its own, as in "sibling1" and "program2". Without it two ends could share one
  // connection and look like the same caller.
  explicit Connection(const QString& label)
      : name(label + QString::number(++count)), bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
  ~Connection() { QDBusConnection::disconnectFromBus(name); }
  static inline int count = 0;
  // Must stay declared before bus, which is built from it.
  QString name;
  QDBusConnection bus;
};

// Keeps every command, the refused ones too. The return value decides the caller's answer: false
// for a command starting with BAD reaches the client as Failure::Refused.
struct Recorder : Link::ExecuteHandler {
  bool execute(const QString& command) override {
    commands << command;
    return !command.startsWith(QLatin1String("BAD"));
  }
  QStringList commands;
};

// The fake sibling: a transceiver controller on its own connection.
struct Sibling {
  Sibling() : connection(QStringLiteral("sibling")), server(connection.bus) {
    // Trusted names, items and handler are all in place before the name is published, so a caller
    // that finds the sibling on the bus finds it complete.
    server.setTrustedNames({Name(QStringLiteral("SpotServer")), Name(QStringLiteral("XcvrControlServer"))});
    topic = server.topic(QStringLiteral("DDEServer"));
    topic->setItem(QStringLiteral("Frequency"), QStringLiteral("14025.0"));
    topic->setItem(QStringLiteral("Mode"), QStringLiteral("CW"));
    topic->setItem(QStringLiteral("Split"), QStringLiteral("0"));
    topic->setExecuteHandler(&recorder);
    // The spy has to exist before publish is called, or the signal could be missed. On a time-out
    // the && stops before first() would read an empty list.
    QSignalSpy published(&server, &Link::Server::published);
    server.publish(Name(QStringLiteral("XcvrControlServer")));
    ok = WaitFor([&] { return !published.isEmpty(); }) && published.first().at(0).toBool();
  }
  Connection connection;
  Link::Server server;
  Link::Topic* topic = nullptr;
  Recorder recorder;
  bool ok = false;
};

// This program: owns its suite name, so the sibling takes its commands.
struct Program {
  // Without a suite name nothing is published and ok keeps its initial true; the client is still
  // built, which makes this the untrusted caller.
  explicit Program(bool suiteName = true) : connection(QStringLiteral("program")), server(connection.bus) {
    if (suiteName) {
      QSignalSpy published(&server, &Link::Server::published);
      server.publish(Name(QStringLiteral("SpotServer")));
      ok = WaitFor([&] { return !published.isEmpty(); }) && published.first().at(0).toBool();
    }
    // The client uses the connection that owns the suite name, because the sibling judges a caller
    // by the connection its message comes from.
    client = std::make_unique<Link::Client>(connection.bus, Name(QStringLiteral("XcvrControlServer")),
                                            QStringLiteral("DDEServer"));
  }
  Connection connection;
  Link::Server server;
  std::unique_ptr<Link::Client> client;
  bool ok = true;
};

// Collects the possible outcomes of a call. It counts from its construction, so build it before
// calling.
struct Answers {
  explicit Answers(Link::Client* client)
      : done(client, &Link::Client::done),
        failed(client, &Link::Client::callFailed),
        requested(client, &Link::Client::requested),
        linked(client, &Link::Client::linked) {}
  // Stays true after the first outcome, so it suits only the first call of a test; later calls
  // wait on the size of one spy.
  bool answered() const { return !done.isEmpty() || !failed.isEmpty() || !requested.isEmpty() || !linked.isEmpty(); }
  // Reads the oldest failure only and needs at least one to be recorded.
  Failure failure() const { return failed.first().at(1).value<Failure>(); }
  QSignalSpy done, failed, requested, linked;
};

TEST(Link, ConnectReadsEveryItemAndRequestReadsOne) {
  Sibling sibling;
  Program program;
  ASSERT_TRUE(sibling.ok && program.ok);
  Answers answers(program.client.get());

  const quint64 id = program.client->connectToTopic();
  ASSERT_TRUE(WaitFor([&] { return answers.answered(); }));
  ASSERT_EQ(answers.linked.size(), 1);
  EXPECT_EQ(answers.linked.first().at(0).toULongLong(), id);
  const QVariantMap items = answers.linked.first().at(1).toMap();
  EXPECT_EQ(items.value(QStringLiteral("Frequency")).toString(), QStringLiteral("14025.0"));
  EXPECT_EQ(items.value(QStringLiteral("Mode")).toString(), QStringLiteral("CW"));
  EXPECT_TRUE(program.client->isConnected());

  program.client->request(QStringLiteral("Mode"));
  ASSERT_TRUE(WaitFor([&] { return !answers.requested.isEmpty(); }));
  EXPECT_EQ(answers.requested.first().at(1).toString(), QStringLiteral("Mode"));
  EXPECT_EQ(answers.requested.first().at(2).toString(), QStringLiteral("CW"));

  // An unknown item is reported as a failure of its own kind, not as an empty value.
  program.client->request(QStringLiteral("NoSuchThing"));
  ASSERT_TRUE(WaitFor([&] { return !answers.failed.isEmpty(); }));
  EXPECT_EQ(answers.failure(), Failure::NoItem);
}

TEST(Link, HotLinksCarryTheValueNotifyLinksOnlyTheChange) {
  Sibling sibling;
  Program program;
  ASSERT_TRUE(sibling.ok && program.ok);
  QSignalSpy hot(program.client.get(), &Link::Client::itemChanged);
  QSignalSpy notified(program.client.get(), &Link::Client::itemNotified);
  // Links are set up without connectToTopic, and before the items change.
  program.client->advise(QStringLiteral("Frequency"), Advise::Hot);
  program.client->advise(QStringLiteral("Mode"), Advise::Notify);

  sibling.topic->setItem(QStringLiteral("Split"), QStringLiteral("1"));        // not linked
  sibling.topic->setItem(QStringLiteral("Frequency"), QStringLiteral("14025.0"));  // unchanged
  sibling.topic->setItem(QStringLiteral("Mode"), QStringLiteral("USB"));
  sibling.topic->setItem(QStringLiteral("Frequency"), QStringLiteral("7010.5"));
  sibling.topic->setItem(QStringLiteral("Frequency"), QStringLiteral("7011.0"));

  // Five changes give three signals: Split has no link and the first Frequency equals the old
  // value, which leaves two hot values and one notice.
  ASSERT_TRUE(WaitFor([&] { return hot.size() == 2 && notified.size() == 1; }));
  EXPECT_EQ(hot.at(0).at(1).toString(), QStringLiteral("7010.5"));
  EXPECT_EQ(hot.at(1).at(1).toString(), QStringLiteral("7011.0"));
  EXPECT_EQ(notified.first().at(0).toString(), QStringLiteral("Mode"));

  program.client->unadvise(QStringLiteral("Frequency"));
  sibling.topic->setItem(QStringLiteral("Frequency"), QStringLiteral("3510.0"));
  // Mode serves as a marker. It is set after Frequency and messages from one connection arrive in
  // order, so once its notice is here a Frequency value would have arrived as well.
  sibling.topic->setItem(QStringLiteral("Mode"), QStringLiteral("LSB"));
  ASSERT_TRUE(WaitFor([&] { return notified.size() == 2; }));
  EXPECT_EQ(hot.size(), 2);
}

TEST(Link, ExecuteAndPokeRoundTripFromASuiteApplication) {
  Sibling sibling;
  Program program;
  ASSERT_TRUE(sibling.ok && program.ok);
  Answers answers(program.client.get());
  QSignalSpy hot(program.client.get(), &Link::Client::itemChanged);
  program.client->advise(QStringLiteral("Frequency"), Advise::Hot);

  const quint64 qsy = program.client->execute(QStringLiteral("<command:3>QSY<frequency:6>7005.0"));
  ASSERT_TRUE(WaitFor([&] { return answers.answered(); }));
  ASSERT_EQ(answers.done.size(), 1);
  EXPECT_EQ(answers.done.first().at(0).toULongLong(), qsy);
  EXPECT_EQ(sibling.recorder.commands, QStringList{QStringLiteral("<command:3>QSY<frequency:6>7005.0")});

  program.client->execute(QStringLiteral("BAD command"));
  ASSERT_TRUE(WaitFor([&] { return !answers.failed.isEmpty(); }));
  EXPECT_EQ(answers.failure(), Failure::Refused);

  program.client->poke(QStringLiteral("Frequency"), QStringLiteral("7005.0"));
  // A poke has two effects, the answer to the caller and the change sent over the hot link, and
  // the test waits for both without assuming which comes first. The earlier good command supplied
  // the first done.
  ASSERT_TRUE(WaitFor([&] { return answers.done.size() == 2 && hot.size() == 1; }));
  EXPECT_EQ(sibling.topic->item(QStringLiteral("Frequency")), QStringLiteral("7005.0"));
  EXPECT_EQ(hot.first().at(1).toString(), QStringLiteral("7005.0"));
}

TEST(Link, ACallerWithoutASuiteNameIsDeniedAndNothingHappens) {
  Sibling sibling;
  Program stranger(/*suiteName=*/false);
  ASSERT_TRUE(sibling.ok);
  Answers answers(stranger.client.get());
  // Watches the sibling's side, to show that it notices the denied calls as well as the client.
  QSignalSpy denied(sibling.topic, &Link::Topic::accessDenied);

  stranger.client->execute(QStringLiteral("[CLEAR]"));
  stranger.client->poke(QStringLiteral("Mode"), QStringLiteral("AM"));
  ASSERT_TRUE(WaitFor([&] { return answers.failed.size() == 2; }));
  EXPECT_EQ(answers.failed.at(0).at(1).value<Failure>(), Failure::AccessDenied);
  EXPECT_EQ(answers.failed.at(1).at(1).value<Failure>(), Failure::AccessDenied);
  EXPECT_TRUE(sibling.recorder.commands.isEmpty());
  EXPECT_EQ(sibling.topic->item(QStringLiteral("Mode")), QStringLiteral("CW"));
  ASSERT_EQ(denied.size(), 2);
  // The caller is reported by its unique connection name, the only name it has on the bus.
  EXPECT_EQ(denied.first().at(0).toString(), stranger.connection.bus.baseService());

  // Reading stays open to everyone on the session bus.
  stranger.client->request(QStringLiteral("Mode"));
  ASSERT_TRUE(WaitFor([&] { return !answers.requested.isEmpty(); }));
}

// A sibling that takes calls and never answers them.
struct Silent : QDBusVirtualObject {
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    // Tells QtDBus that the reply comes later, so it sends none itself. Returning true marks the
    // message as handled; otherwise the caller could get an error at once and never reach its
    // time-out.
    message.setDelayedReply(true);
    held << message;
    return true;
  }
  QList<QDBusMessage> held;
};

TEST(Link, ASlowSiblingTimesOutWhileTheEventLoopRuns) {
  Connection slow(QStringLiteral("slow"));
  Silent silent;
  // Takes the object path and bus name that the client calls, in place of a Link::Server.
  ASSERT_TRUE(slow.bus.registerVirtualObject(QStringLiteral("/DDEServer"), &silent));
  ASSERT_TRUE(slow.bus.registerService(Name(QStringLiteral("XcvrControlServer"))));
  Program program;
  ASSERT_TRUE(program.ok);
  program.client->setTimeout(400);
  Answers answers(program.client.get());
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);

  QElapsedTimer clock;
  clock.start();
  program.client->execute(QStringLiteral("<command:3>QSY"));
  EXPECT_LT(clock.elapsed(), 200);  // the call itself returns before the time-out
  ASSERT_TRUE(WaitFor([&] { return answers.answered(); }));
  ASSERT_EQ(answers.failed.size(), 1);
  EXPECT_EQ(answers.failure(), Failure::TimedOut);
  // The limit is 400 ms; the 50 ms of slack allow for a timer that fires a little early.
  EXPECT_GE(clock.elapsed(), 350);
  // About 40 ticks fit into the wait. Asking for 3 tolerates a busy machine but still fails if the
  // call blocks the loop.
  EXPECT_GE(ticks, 3);  // the loop ran while the call waited
}

TEST(Link, ASiblingThatLeavesClosesTheLinkAndCanBeLinkedAgain) {
  auto sibling = std::make_unique<Sibling>();
  Program program;
  ASSERT_TRUE(sibling->ok && program.ok);
  Answers answers(program.client.get());
  QSignalSpy closed(program.client.get(), &Link::Client::linkClosed);
  QSignalSpy hot(program.client.get(), &Link::Client::itemChanged);
  // Asked for once only. The end of the test relies on this link still being wanted after the
  // sibling has gone and come back.
  program.client->advise(QStringLiteral("Frequency"), Advise::Hot);
  program.client->connectToTopic();
  ASSERT_TRUE(WaitFor([&] { return answers.linked.size() == 1; }));

  // Destroys the server and closes its connection, and the bus then gives up the name, which is
  // how the client learns of the departure.
  sibling.reset();
  ASSERT_TRUE(WaitFor([&] { return closed.size() == 1; }));
  EXPECT_FALSE(program.client->isConnected());
  program.client->execute(QStringLiteral("<command:3>QSY"));
  ASSERT_TRUE(WaitFor([&] { return !answers.failed.isEmpty(); }));
  EXPECT_EQ(answers.failure(), Failure::NoApplication);

  // The new sibling has a new connection but takes the same bus name, so the existing client can
  // reach it.
  sibling = std::make_unique<Sibling>();
  ASSERT_TRUE(sibling->ok);
  program.client->connectToTopic();
  ASSERT_TRUE(WaitFor([&] { return answers.linked.size() == 2; }));
  EXPECT_TRUE(program.client->isConnected());
  sibling->topic->setItem(QStringLiteral("Frequency"), QStringLiteral("21074.0"));
  // No second advise was made, so this value shows that reconnecting restores the earlier hot
  // link.
  ASSERT_TRUE(WaitFor([&] { return hot.size() == 1; }));
  EXPECT_EQ(hot.first().at(1).toString(), QStringLiteral("21074.0"));
}

}  // namespace
