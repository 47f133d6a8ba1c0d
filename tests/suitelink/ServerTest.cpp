/*
 * Checks the commands the program's DDEServer takes from its siblings: which are accepted, which
 * run at once, which wait in the queue, and what the log says of those refused or dropped. The
 * fixture starts the program with a recording Target and lets a second connection own the logger's
 * name; commands go over the bus through send() and flood(), or straight into the queue through
 * Enqueue(). Acceptance and execution are separate: the answer tells just whether a command was
 * taken, so a test calls settle() before it reads what queued commands did in target.done. The
 * last tests cover the published items and the start and stop announcements.
 */
#include "SiblingDoubles.h"
#include "support/standins/UnlinkedCommandTarget.h"

#include "common/Options.h"
#include "support/TempHome.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

using namespace SuiteDoubles;

// Records what the commands did; "failing" callsigns make the spot fail.
struct Target : UnlinkedCommandTarget {
  void shutdown() override { done << "shutdown"; }
  void activate() override { done << "activate"; }
  void resetWindows(int twips) override { done << QStringLiteral("reset %1").arg(twips); }
  bool bridgeConnected() const override { return bridge; }
  void activateTolvarEntry(int index) override { done << QStringLiteral("entry %1").arg(index); }
  void newLog(const QString& path) override { done << "newlog " + path; }
  void refreshGrid() override { done << "refresh"; }
  void bandspreadUpdate() override { done << "bandspread"; }
  // Reads the third field, so a progress command needs at least three; the number of fields is
  // recorded too, to show how far the list was filled up.
  void updateProgress(const QStringList& f) override { done << QStringLiteral("progress %1 %2").arg(f.size()).arg(f.at(2)); }
  void spotStation(const QString& call) override {
    // Throws before anything is recorded, so a failed spot leaves no entry in done.
    if (call == QLatin1String("FAIL")) throw std::runtime_error("the main window is gone");
    done << "station " + call;
  }
  void conveySpot(int kind, const QString& call, const QString& freq, const QString& mode, const QString& sub,
                  const QString& notes) override {
    done << QStringLiteral("spot %1 %2 %3 %4 %5 [%6]").arg(kind).arg(call, freq, mode, sub, notes);
  }
  void updateFilter(const QString& caption, const QString& sql) override { done << "filter " + caption + " " + sql; }
  void prune() override { done << "prune"; }
  QStringList done;
  bool bridge = false;
};

// Brings up the program first and the logger's bus name second, so a test body begins with a
// caller the server accepts. Options, target and program are made anew for every test, and so is
// the queue.
class SuiteServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Off by default here; a test that wants filter updates carried out has to switch it on.
    options.defineCheckBox(QStringLiteral("AcceptFilterUpdatesCheck"), false);
    Options::SetCurrent(&options);
    // The target is in place before the start, so no command can arrive while there is nothing to
    // carry it out.
    program.suite.server().setTarget(&target);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(sibling.start());
  }
  // The options member is destroyed after this, so the shared pointer must be cleared here.
  void TearDown() override { Options::SetCurrent(nullptr); }

  // A command from the logger, answered accepted or refused.
  bool send(const QString& command, Connection* from = nullptr) {
    // Without a connection of its own the command comes from the logger's, which owns a suite
    // name; passing another one tests a caller that does not.
    Link::Client client(from ? from->bus : siblingBus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")),
                        QStringLiteral("DDEServer"));
    // Both spies are attached before the call goes out, so a quick answer cannot be missed.
    QSignalSpy done(&client, &Link::Client::done);
    QSignalSpy failed(&client, &Link::Client::callFailed);
    client.execute(command);
    WaitFor([&] { return !done.isEmpty() || !failed.isEmpty(); });
    // False stands for a refusal and also for no answer at all within the wait.
    return !done.isEmpty();
  }
  // Commands `of(1)` .. `of(count)` from the logger to the topic, all sent
  // before the first answer is read; how many were refused.
  int flood(const QString& topic, int count, const std::function<QString(int)>& of) {
    Link::Client client(siblingBus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), topic);
    // Thousands of calls wait for their answers together, so the last ones need far longer than a
    // single call would.
    client.setTimeout(60000);
    int answered = 0, refused = 0;
    QObject::connect(&client, &Link::Client::done, [&] { ++answered; });
    // A refusal counts as an answer too; otherwise the wait for all the answers would run into its
    // limit whenever something is refused.
    QObject::connect(&client, &Link::Client::callFailed, [&] { ++answered, ++refused; });
    for (int i = 1; i <= count; ++i) client.execute(of(i));
    // ADD_FAILURE is used because the fatal ASSERT macros cannot be used in a function that
    // returns a value.
    if (!WaitFor([&] { return answered == count; }, 60000)) ADD_FAILURE() << answered << " of " << count << " answered";
    return refused;
  }
  QDBusConnection siblingBus() { return siblingConnection.bus; }
  // Gives the queue time to run; the condition is never met, so the whole time passes.
  void settle(int ms = 200) { WaitFor([] { return false; }, ms); }

  OptionsModel options;
  Target target;
  Program program;
  // The logger's connection owns the logger's name, so the program trusts it.
  Connection siblingConnection{QStringLiteral("logger")};
  struct Owner {
    explicit Owner(QDBusConnection bus) : server(bus) {}
    bool start() {
      // The name is acquired asynchronously and the outcome comes with this signal, so the spy has
      // to exist before publish() is called.
      QSignalSpy published(&server, &Link::Server::published);
      server.publish(SuiteLink::BusName(Prefix(), QStringLiteral("Vantrell")));
      return WaitFor([&] { return !published.isEmpty(); }) && published.first().at(0).toBool();
    }
    Link::Server server;
  } sibling{siblingConnection.bus};
};

TEST_F(SuiteServer, ImmediateCommandsRunAtOnceAndOthersGoThroughTheQueue) {
  struct Case {
    const char* command;
    bool accepted;
  };
  // Refused are a verb whose number is missing and a server number that is letters. An unknown
  // verb is accepted all the same and simply does nothing.
  for (const Case& c : {Case{"004TESTING", true}, Case{"004activate", true}, Case{"004resetwindows300", true},
                        Case{"004resetwindows", false}, Case{"abcshutdown", false}, Case{"004updateoverideparam", true},
                        Case{"004nosuchverb", true}, Case{"004newlog/tmp/log.mdb", true}}) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(send(QLatin1String(c.command)), c.accepted);
  }
  // Read without settling, since activate and reset must be done by the time they are answered.
  // Only the first two entries are compared, because queued commands may have begun to run.
  EXPECT_EQ(target.done.mid(0, 2), (QStringList{"activate", "reset 300"}));
  settle();
  EXPECT_EQ(target.done.mid(2), (QStringList{"newlog /tmp/log.mdb", "refresh", "bandspread"}));
  // The unknown verb must leave the queue as well; if it stayed there it would hold a slot for
  // good.
  EXPECT_EQ(program.suite.server().queuedCount(), 0);
}

TEST_F(SuiteServer, ACallerOwningNoSuiteNameIsRefusedWithALogLineAndNothingHappens) {
  testing_support::TempHome home;
  Connection stranger(QStringLiteral("stranger"));
  // The line break inside the command would start a second log line if it were written as sent,
  // which the check on "forged line" further down looks for.
  EXPECT_FALSE(send(QStringLiteral("004prune\r\nforged line"), &stranger));
  EXPECT_FALSE(send(QStringLiteral("004shutdown"), &stranger));
  settle();
  EXPECT_TRUE(target.done.isEmpty());
  const QString written = home.readLog();
  // The first refusal is told with what was asked, on one line; the second call is only counted.
  EXPECT_EQ(written.count(QStringLiteral("refused to ")), 1) << written.toStdString();
  EXPECT_TRUE(written.contains(QStringLiteral("suite link: Execute 004prune"))) << written.toStdString();
  EXPECT_FALSE(written.contains(QStringLiteral("\nforged line"))) << written.toStdString();
  EXPECT_FALSE(written.contains(QStringLiteral("004shutdown"))) << written.toStdString();
  // The same command runs when the logger sends it, so the refusal above was due to the caller and
  // not to the command.
  EXPECT_TRUE(send(QStringLiteral("004shutdown")));
  EXPECT_EQ(target.done, QStringList{"shutdown"});
}

TEST_F(SuiteServer, SeventeenCommandsInOneBurstRunSixteenInOrder) {
  // Enqueue is called in a plain loop that does not go back to the event loop, so nothing is taken
  // out in between: 01 to 16 fill the queue and 17 is dropped.
  for (int i = 1; i <= 17; ++i) program.suite.server().Enqueue(QStringLiteral("004spotstation<call:2>%1").arg(i, 2, 10, QLatin1Char('0')));
  settle(300);
  ASSERT_EQ(target.done.size(), 16);
  EXPECT_EQ(target.done.first(), QStringLiteral("station 01"));
  EXPECT_EQ(target.done.last(), QStringLiteral("station 16"));
  program.suite.server().Enqueue(QStringLiteral("004prune"));
  settle();
  EXPECT_EQ(target.done.last(), QStringLiteral("prune"));
}

// A logger flooding the queue over the bus: every command is accepted, those
// the full queue cannot take are dropped, told once with what was dropped and
// then counted, so the log stays small; what was kept runs in arrival order.
TEST_F(SuiteServer, AFloodOverTheBusOverfillsTheQueueToldOnceThenCounted) {
  testing_support::TempHome home;
  constexpr int kFlood = 3000;
  const QString notes(1000, QLatin1Char('n'));  // each command far longer than a log line
  // Zero refusals are expected, as a command dropped from the full queue is still answered as
  // accepted.
  EXPECT_EQ(flood(QStringLiteral("DDEServer"), kFlood,
                  [&](int i) {
                    // Each tag carries the length of its value: K and five digits make the 6 of
                    // <c:6>, for example K00001. The padding keeps that length right up to 3000.
                    return QStringLiteral("004conveyspot<c:6>K%1<f:5>14025<m:2>CW<n:%2>%3<k:1>0<s:0>")
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(notes.size())
                        .arg(notes);
                  }),
            0);
  ASSERT_TRUE(WaitFor([&] { return program.suite.server().queuedCount() == 0; }));
  settle();

  // Arrival order, the first sixteen among them: they found the queue empty.
  QList<int> run;
  // Takes the call out of a record such as "spot 0 K00001 14025 CW" by its third word, then drops
  // the K to get the number 1.
  for (const QString& d : target.done) run << d.section(u' ', 2, 2).mid(1).toInt();
  ASSERT_GE(run.size(), SuiteLink::DDEServer::kQueueSlots);
  for (int i = 0; i < SuiteLink::DDEServer::kQueueSlots; ++i) EXPECT_EQ(run.at(i), i + 1);
  // Sorted and without equal neighbours means strictly rising: gaps are allowed where commands
  // were dropped, repeats and swaps are not.
  EXPECT_TRUE(std::is_sorted(run.begin(), run.end()) && std::adjacent_find(run.begin(), run.end()) == run.end());
  const int dropped = kFlood - int(run.size());
  // With at least 100 dropped, the lines for 10 and for 100 must both be in the log, so the
  // counting is really tested.
  ASSERT_GE(dropped, 100) << "the flood did not overfill the queue";

  const QString written = home.readLog();
  EXPECT_LT(QFileInfo(home.logPath()).size(), 64 * 1024);
  EXPECT_EQ(written.count(QStringLiteral("16 commands wait; dropped: 004conveyspot<c:6>K")), 1) << written.toStdString();
  EXPECT_EQ(written.count(QStringLiteral("later ones dropped are counted")), 1);
  // Starts at 1 for the line about the first drop and adds one for each power of ten reached: 2500
  // dropped would give 10, 100 and 1000, so 4 lines.
  int lines = 1;
  for (int n = 10; n <= dropped; n *= 10, ++lines)
    EXPECT_TRUE(written.contains(QStringLiteral("DDEServerModule.Enqueue: %1 commands dropped, the queue was full").arg(n)))
        << n << "\n" << written.toStdString();
  EXPECT_EQ(written.count(QStringLiteral("DDEServerModule.Enqueue")), lines) << written.toStdString();
  EXPECT_FALSE(written.contains(QStringLiteral("program error")));

  // The queue takes commands again once it has room.
  EXPECT_TRUE(send(QStringLiteral("004prune")));
  settle();
  EXPECT_EQ(target.done.last(), QStringLiteral("prune"));
}

// A sibling repeating a bad command on either topic: each is refused, the
// first told with the command, cut short, the rest counted.
TEST_F(SuiteServer, RepeatedBadCommandsAreEachRefusedAndToldOnceThenCounted) {
  testing_support::TempHome home;
  const QString tail(5000, QLatin1Char('x'));
  const struct {
    const char* topic;
    QString command;
    const char* told;
    const char* counted;
  } cases[] = {
      {"DDEServer", QStringLiteral("abcprune") + tail, "DDEServer.Form_LinkExecute CmdStr = abcprunexxx",
       "DDEServer.Form_LinkExecute: 1000 commands refused: the first three characters are not a number"},
      {"DDEServer", QStringLiteral("004resetwindows") + tail, "DDEServer.Form_LinkExecute CmdStr = 004resetwindowsxxx",
       "DDEServer.Form_LinkExecute: 1000 commands refused: the start position is not a number"},
      {"DDEClient", QStringLiteral("abcstart") + tail, "DDEClient.Form_LinkExecute CmdStr = abcstartxxx",
       "DDEClient.Form_LinkExecute: 1000 commands refused: no server number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    // The three cases write to one log, so each is measured by how much it adds.
    const qint64 before = QFileInfo(home.logPath()).size();
    // A thousand bad commands bring the counter exactly to the line "1000 commands refused" that
    // is looked for below.
    EXPECT_EQ(flood(QLatin1String(c.topic), 1000, [&](int) { return c.command; }), 1000);
    const QString written = home.readLog();
    EXPECT_LT(QFileInfo(home.logPath()).size() - before, 4096);
    EXPECT_EQ(written.count(QLatin1String(c.told)), 1) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String(c.counted))) << written.toStdString();
  }
  EXPECT_FALSE(home.readLog().contains(tail));
  EXPECT_TRUE(target.done.isEmpty());
}

TEST_F(SuiteServer, AFailingCommandIsReportedAndDroppedAndTheRestRun) {
  QSignalSpy run(&program.suite.server(), &SuiteLink::DDEServer::commandRun);
  program.suite.server().Enqueue(QStringLiteral("004spotstation<call:4>FAIL"));
  program.suite.server().Enqueue(QStringLiteral("004spotstation<call:5>K1ABC"));
  settle();
  // Both commands are reported as run, the failed one with false as its second argument.
  ASSERT_EQ(run.size(), 2);
  EXPECT_FALSE(run.at(0).at(1).toBool());
  EXPECT_EQ(target.done, QStringList{"station K1ABC"});
  program.suite.server().Enqueue(QStringLiteral("004prune"));
  settle();
  EXPECT_EQ(target.done.last(), QStringLiteral("prune"));  // the failed one is not run again
}

TEST_F(SuiteServer, QueuedCommandsReadTheirFieldsAndGates) {
  program.suite.server().Enqueue(QStringLiteral("004updateprogress<a:5>K1ABC<b:3>20M<c:2>CW"));
  // The six characters of the note include a bell and a carriage return; both are removed, leaving
  // "up 2". Call and mode arrive in capitals, and the empty sub-mode leaves two spaces in the
  // record.
  program.suite.server().Enqueue(QStringLiteral("004conveyspot<c:5>k1abc<f:5>14025<m:2>cw<n:6>up\x07 2\r<k:1>1<s:0>"));
  // The kind is a letter, so this spot is not made and leaves no entry.
  program.suite.server().Enqueue(QStringLiteral("004conveyspot<c:5>k1abc<f:5>14025<m:2>cw<n:0><k:1>x<s:0>"));
  program.suite.server().Enqueue(QStringLiteral("004updatefilter<c:3>DXC<s:9>Band='20'"));
  settle();
  // Switched on after the pause, so the first filter update has been dealt with while the box was
  // off; the same command sent again is the one that gets through.
  options.setChecked(QStringLiteral("AcceptFilterUpdatesCheck"), true);
  program.suite.server().Enqueue(QStringLiteral("004updatefilter<c:3>DXC<s:9>Band='20'"));
  settle();
  EXPECT_EQ(target.done, (QStringList{"progress 20 CW", "bandspread", "spot 1 K1ABC 14025 CW  [up 2]", "filter DXC Band='20'"}));
}

TEST_F(SuiteServer, ARefusedWeakSignalActivationLeavesTheAcceptedOneWaiting) {
  EXPECT_FALSE(send(QStringLiteral("004activatetolvarentry12")));  // the bridge's lamp is not green
  target.bridge = true;
  EXPECT_TRUE(send(QStringLiteral("004activatetolvarentry12")));
  EXPECT_FALSE(send(QStringLiteral("004activatetolvarentry-1")));
  EXPECT_FALSE(send(QStringLiteral("004activatetolvarentryabc")));
  settle();
  // Both bad indexes came after the accepted 12, yet 12 is the one entry run: a refused index
  // neither replaces it nor is run itself.
  EXPECT_EQ(target.done, QStringList{"entry 12"});
}

TEST_F(SuiteServer, ItemsArePublishedAndFollowed) {
  Link::Client client(siblingBus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  QSignalSpy linked(&client, &Link::Client::linked);
  client.connectToTopic();
  ASSERT_TRUE(WaitFor([&] { return !linked.isEmpty(); }));
  // The link signal brings all items with their values at once, so a client has a full picture
  // before it asks to follow any of them.
  const QVariantMap items = linked.first().at(1).toMap();
  EXPECT_EQ(items.size(), 14);
  EXPECT_EQ(items.value(QStringLiteral("Version")).toString(), QStringLiteral("1.2.3"));
  EXPECT_EQ(items.value(QStringLiteral("CompactionStatus")).toString(), QStringLiteral("N"));
  client.advise(QStringLiteral("CompactionStatus"), Link::Advise::Hot);
  QSignalSpy changed(&client, &Link::Client::itemChanged);
  // The value goes from "N" to "Y", a real change, and the client that asked to follow the item
  // must be told the new value.
  program.suite.server().setItem(QStringLiteral("CompactionStatus"), QStringLiteral("Y"));
  ASSERT_TRUE(WaitFor([&] { return !changed.isEmpty(); }));
  EXPECT_EQ(changed.first().at(1).toString(), QStringLiteral("Y"));
}

TEST(SuiteAnnouncements, TheStartGoesToFiveSiblingsAndTheStopToTheLauncher) {
  Sibling launcher(QStringLiteral("QuorlanLauncher"), {});
  Sibling keyboard(QStringLiteral("Fennick"), {});
  Sibling xcvr(QStringLiteral("Maltren"), {});
  ASSERT_TRUE(launcher.start() && keyboard.start() && xcvr.start());
  {
    // The inner scope ends the program before the lists are compared, while the siblings live on
    // to receive what it sends.
    Program program;
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(WaitFor([&] { return !launcher.announced.commands.isEmpty() && !keyboard.announced.commands.isEmpty(); }));
    // Stop comes after both starts have arrived, so the launcher's list has a fixed order. The
    // keyboard application must hear nothing of the stop, and the transceiver neither of the two.
    program.suite.Stop();
    ASSERT_TRUE(WaitFor([&] { return launcher.announced.commands.size() == 2; }));
  }
  EXPECT_EQ(launcher.announced.commands, (QStringList{"004start", "004stop"}));
  EXPECT_EQ(keyboard.announced.commands, QStringList{"004start"});
  EXPECT_TRUE(xcvr.announced.commands.isEmpty());
}

}  // namespace
