/*
 * Follows PropagationAutostart through its states with a fake launcher, and ends with the real
 * ProcessLauncher. Initialize decides whether spots are held; the tests then play the link by
 * calling NotConnected and Connected. With automatic starting on, the first NotConnected starts
 * the application unless it is running, after which a timer makes connection attempts. The hold
 * ends with a connection, a failed start, the last attempt, a time limit, or an answer of the link
 * after the options changed.
 */
#include "propagation/PropagationAutostart.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Propagation;

namespace {

// Notes a start even when startWorks makes it report failure, so started counts attempts, not
// successes.
struct FakeLauncher : PropagationLauncher {
  bool alreadyRunning = false;
  bool startWorks = true;
  QStringList started;
  bool running() const override { return alreadyRunning; }
  bool start(const QString& program) override {
    started << program;
    return startWorks;
  }
};

// An executable stand-in for the propagation application: it notes how it was started.
struct FakeProgram {
  QTemporaryDir dir;
  QString path;
  explicit FakeProgram(const QString& name = QStringLiteral("propagation")) {
    path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Writes the number of its arguments to a file beside itself, wherever it is run from.
    f.write("#!/bin/sh\necho \"started $#\" > \"$(dirname \"$0\")/started.txt\"\n");
    // Closed before it is run: Linux refuses to execute a file that is still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString marker() const { return dir.filePath("started.txt"); }
};

struct Autostart : ::testing::Test {
  FakeProgram program;
  FakeLauncher launcher;
  // Takes launcher by reference, so launcher must be declared above it, to be made before it and
  // destroyed after it.
  PropagationAutostart autostart{launcher};
  // A short tick keeps the full run of attempts inside the waits below.
  void SetUp() override { autostart.SetTickInterval(10); }
};

}  // namespace

TEST_F(Autostart, WithoutAnExecutableFileNothingIsEverHeldOrStarted) {
  QTemporaryDir dir;
  QFile plain(dir.filePath("notes.txt"));
  plain.open(QIODevice::WriteOnly);
  plain.close();
  // Empty, blank, missing, a folder, and a file without execute permission: all count as not
  // installed.
  for (const QString& path : {QString(), QStringLiteral("   "), dir.filePath("missing"), dir.path(), plain.fileName()}) {
    PropagationAutostart a(launcher);
    EXPECT_FALSE(a.Initialize(path, true, true)) << path.toStdString();
    EXPECT_EQ(a.AutoStartState(), "uninstalled");
    a.NotConnected();
    EXPECT_FALSE(a.GetSuppressSpotProcessing());
  }
  EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_F(Autostart, AnAbsentApplicationIsStartedSpotsHeldAndReleasedAtTheConnection) {
  // The blanks around the path are dropped, as the name of the started program shows.
  ASSERT_TRUE(autostart.Initialize("  " + program.path + " ", true, true));
  EXPECT_TRUE(autostart.GetSuppressSpotProcessing());  // held from start-up
  QSignalSpy attempts(&autostart, &PropagationAutostart::connectAttempt);
  QSignalSpy released(&autostart, &PropagationAutostart::spotsReleased);
  autostart.NotConnected();
  EXPECT_EQ(launcher.started, QStringList{program.path});
  EXPECT_EQ(autostart.AutoStartState(), "started");
  autostart.NotConnected();  // a failed attempt reports twice and changes nothing
  autostart.NotConnected();
  EXPECT_EQ(launcher.started.size(), 1);
  ASSERT_TRUE(attempts.wait(1000));
  // An attempt alone does not end the hold; the connection does.
  EXPECT_TRUE(autostart.GetSuppressSpotProcessing());
  autostart.Connected();
  EXPECT_EQ(autostart.AutoStartState(), "running");
  EXPECT_FALSE(autostart.GetSuppressSpotProcessing());
  EXPECT_EQ(released.count(), 1);
  // Lost later: failed, and nothing is started again.
  autostart.NotConnected();
  EXPECT_EQ(autostart.AutoStartState(), "failed");
  autostart.NotConnected();
  EXPECT_EQ(launcher.started.size(), 1);
  EXPECT_FALSE(autostart.GetSuppressSpotProcessing());
}

TEST_F(Autostart, AnApplicationThatNeverAnswersEndsTheHoldAfterThirtyAttempts) {
  launcher.alreadyRunning = true;  // found running: not started again
  autostart.Initialize(program.path, true, true);
  QSignalSpy attempts(&autostart, &PropagationAutostart::connectAttempt);
  autostart.NotConnected();
  EXPECT_TRUE(launcher.started.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return autostart.state() == PropagationAutostart::Failed; }, 5000));
  // One NotConnected was enough: the timer goes on by itself, and the hold ends once the attempts
  // are used up.
  EXPECT_EQ(attempts.count(), PropagationAutostart::kAttempts);
  EXPECT_FALSE(autostart.GetSuppressSpotProcessing());
}

TEST_F(Autostart, TheHoldNeverOutlivesItsTimeOut) {
  // Held from start-up, but no answer of the link ever comes.
  autostart.SetHoldLimit(50);
  // NotConnected is not called on this object, so the limit alone has to end the hold.
  autostart.Initialize(program.path, true, true);
  ASSERT_TRUE(autostart.GetSuppressSpotProcessing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !autostart.GetSuppressSpotProcessing(); }, 2000));

  // Held, then the options change before the link answers: the answer ends the hold.
  PropagationAutostart b(launcher);
  b.Initialize(program.path, true, true);
  // The first option, automatic starting, is turned off while spots are held.
  b.SetOptions(false, true);
  b.NotConnected();
  EXPECT_FALSE(b.GetSuppressSpotProcessing());
  EXPECT_TRUE(launcher.started.isEmpty());

  // A start that fails ends the hold at once.
  launcher.startWorks = false;
  PropagationAutostart c(launcher);
  c.Initialize(program.path, true, true);
  c.NotConnected();
  EXPECT_EQ(c.AutoStartState(), "failed");
  EXPECT_FALSE(c.GetSuppressSpotProcessing());
}

TEST_F(Autostart, WithoutForecastsNothingIsHeldOrStarted) {
  // The last argument turns forecasts off; the state then stays unknown, although the program is
  // there.
  autostart.Initialize(program.path, true, false);
  EXPECT_FALSE(autostart.GetSuppressSpotProcessing());
  autostart.NotConnected();
  EXPECT_EQ(autostart.AutoStartState(), "unknown");
  EXPECT_TRUE(launcher.started.isEmpty());
  // Running and answering from the start: no start, hold lifted, nothing to release.
  QSignalSpy released(&autostart, &PropagationAutostart::spotsReleased);
  autostart.Connected();
  EXPECT_EQ(autostart.AutoStartState(), "running");
  EXPECT_EQ(released.count(), 0);
}

TEST(ProcessLauncherTest, TheFileRunsItselfWithoutArgumentsAndWithoutAShell) {
  // A name a shell would split into two commands.
  FakeProgram program(QStringLiteral("prop;touch injected"));
  ProcessLauncher launcher;
  ASSERT_TRUE(launcher.start(program.path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program.marker()); }, 5000));
  // The shell creates the file before echo fills it, so the text may come a moment later.
  QTest::qWait(50);
  QFile marker(program.marker());
  ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
  EXPECT_EQ(marker.readAll().trimmed(), QByteArray("started 0"));
  EXPECT_FALSE(QFile::exists(program.dir.filePath("injected")));
  // A relative touch would write to the working folder, so that is looked at as well.
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("injected")));
}
