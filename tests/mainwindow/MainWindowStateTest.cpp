/*
 * Exercises the shared main-window state, the runner of start-up and shutdown steps, and the lock
 * that keeps a second instance out. The fixture pins the UTC clock and resets the singleton before
 * each test, so no flag or time leaks from one test into the next. State tests call the setters,
 * then read the result through getters and signal spies. Lifecycle tests let their steps write
 * into a local list and compare it with the returned outcome. The lock test needs a real child
 * process, since it has to kill the holder.
 */
#include "common/UTC.h"
#include "mainwindow/LifecycleSequence.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/SingleInstance.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class MainWindowStateTest : public ::testing::Test {
 protected:
  // The clock has to be pinned before Reset, because Reset is handed the current time.
  void SetUp() override {
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 10, 0, 0, 0}; });
    s().Reset(UTC::CurrentTime());
  }
  void TearDown() override { UTC::SetClock({}); }
  static MainWindowState& s() { return MainWindowState::Instance(); }
  testing_support::TempHome home_;
};

}  // namespace

// The flag is no counter: after two raisings a single lowering clears it and brings the pointer
// back.
TEST_F(MainWindowStateTest, UpdateFlagRaisedTwiceIsLoweredOnceAndRestoresThePointer) {
  QSignalSpy pointer(&s(), &MainWindowState::pointerChanged);
  s().ShowBusyPointer();
  s().SpotDatabaseUpdateInProgress(true);
  s().SpotDatabaseUpdateInProgress(true);
  s().DefaultMainMousepointer();  // a command ending during the update keeps the hourglass
  EXPECT_TRUE(s().BusyPointer());
  s().SpotDatabaseUpdateInProgress(false);
  EXPECT_FALSE(s().GetSpotDatabaseUpdateInProgress());
  EXPECT_FALSE(s().BusyPointer());
  // Counted after the real lowering, so that a pointer signal from the redundant second one would
  // show as a difference.
  const int changes = pointer.count();
  s().SpotDatabaseUpdateInProgress(false);  // lowered already: nothing, not even the pointer
  EXPECT_EQ(pointer.count(), changes);
}

// Both guards live in one block and are destroyed in reverse order, the refused one first. The
// flag and the pointer are checked once both are gone.
TEST_F(MainWindowStateTest, CommandGuardDropsASecondCommandAndLowersOnEveryPath) {
  {
    CommandGuard first;
    ASSERT_TRUE(first.acquired());
    EXPECT_TRUE(s().GetCommandInProgress());
    EXPECT_TRUE(s().BusyPointer());
    CommandGuard second;
    EXPECT_FALSE(second.acquired());
  }
  EXPECT_FALSE(s().GetCommandInProgress());
  EXPECT_FALSE(s().BusyPointer());
  // Stack unwinding destroys the guard before the catch block is entered, so the flag must be down
  // again although the command ended in an error.
  try {
    CommandGuard failing;
    throw Common::RuntimeError(Common::kInternalError);
  } catch (const Common::RuntimeError&) {
  }
  EXPECT_FALSE(s().GetCommandInProgress());
}

// Times count in days, so 15 minutes are 15/1440 of a day. The pinned clock makes the sum
// comparable: a running one could move between setting the timer and the check.
TEST_F(MainWindowStateTest, AudioReenableIsDueFifteenMinutesAfterTheMute) {
  QSignalSpy label(&s(), &MainWindowState::audioLabelChanged);
  s().SetAudioReenableTimer();
  EXPECT_TRUE(s().GetAudioReenablePending());
  EXPECT_DOUBLE_EQ(s().GetAudioReenableTime(), UTC::CurrentTime() + 15.0 / 1440);
  ASSERT_EQ(label.count(), 1);
  EXPECT_TRUE(label.at(0).at(0).toBool());
  // Clearing sends the label signal a second time, now with false, which is why index 1 is read
  // below.
  s().ClearAudioReenableTimer();
  EXPECT_FALSE(s().GetAudioReenablePending());
  EXPECT_FALSE(label.at(1).at(0).toBool());
}

// A sample turns any movement since the previous sample into the flag and uses it up. The second
// sample, with no move in between, therefore clears the flag.
TEST_F(MainWindowStateTest, TheMouseFlagTellsMovementDuringTheLastSecond) {
  s().SpotGridMouseMoved();
  s().SampleSpotGridMouse();
  EXPECT_TRUE(s().GetSpotGridMouseMovingFlag());
  s().SampleSpotGridMouse();
  EXPECT_FALSE(s().GetSpotGridMouseMovingFlag());
}

// The step added with addIgnoringErrors throws as well, yet counts as run and lets the sequence go
// on. "two" ends it: it is named as the failed step, is absent from the steps that ran, and
// "three" is not started.
TEST_F(MainWindowStateTest, StartupStopsAtTheFailingStepAndSaysWhich) {
  QStringList ran;
  LifecycleSequence seq(QStringLiteral("SpotDatabaseUI.Form_Load"));
  seq.add(QStringLiteral("one"), [&] { ran << QStringLiteral("one"); });
  seq.addIgnoringErrors(QStringLiteral("ignored"), [&] { throw Common::RuntimeError(Common::kInternalError); });
  seq.add(QStringLiteral("two"), [&] { throw Common::RuntimeError(Common::kFileNotFound, "no such file"); });
  seq.add(QStringLiteral("three"), [&] { ran << QStringLiteral("three"); });
  const LifecycleSequence::Outcome o = seq.runUntilFailure();
  EXPECT_EQ(ran, QStringList{QStringLiteral("one")});
  EXPECT_EQ(o.failedStep, QStringLiteral("two"));
  EXPECT_EQ(o.ran, (QStringList{QStringLiteral("one"), QStringLiteral("ignored")}));
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("SpotDatabaseUI.Form_Load: step \"two\" failed: no such file")));
}

TEST_F(MainWindowStateTest, ShutdownRunsEveryStepPastAFailure) {
  QStringList ran;
  LifecycleSequence seq(QStringLiteral("SpotDatabaseUI.Form_Unload"));
  seq.add(QStringLiteral("a"), [&] { throw Common::RuntimeError(Common::kInternalError); });
  seq.add(QStringLiteral("save options"), [&] { ran << QStringLiteral("save options"); });
  const LifecycleSequence::Outcome o = seq.runAll();
  EXPECT_EQ(ran, QStringList{QStringLiteral("save options")});
  EXPECT_EQ(o.failedSteps, QStringList{QStringLiteral("a")});
}

// A second instance is refused while the first lives; a killed first leaves
// its lock file behind, which the next start takes over.
TEST_F(MainWindowStateTest, SecondInstanceIsRefusedAndAKilledHoldersLockIsTakenOver) {
  const QString folder = home_.programFolder();
  // The child reports through this pipe whether it got the lock. The parent's blocking read keeps
  // it from trying the lock before the child holds it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The holder must stay in scope while the parent tests the lock, so the child sleeps in pause()
  // until it is killed. _exit would end it without running the parent's test teardown a second
  // time.
  if (child == 0) {
    SingleInstance holder(folder, QStringLiteral("Harnwick"));
    const char ok = holder.acquire() ? '1' : '0';
    [[maybe_unused]] ssize_t n = write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  {
    SingleInstance second(folder, QStringLiteral("Harnwick"));
    EXPECT_FALSE(second.acquire());
  }
  // SIGKILL cannot be caught, so the holder's destructor does not run and the lock file stays.
  // waitpid then reaps the child; until that is done its process id would still exist as a zombie.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  SingleInstance next(folder, QStringLiteral("Harnwick"));
  EXPECT_TRUE(QFile::exists(next.lockPath()));  // left behind by the killed run
  EXPECT_TRUE(next.acquire());
  EXPECT_EQ(SingleInstance::AlreadyRunningText(QStringLiteral("Harnwick")), QStringLiteral("Harnwick is already running on this PC"));
}
