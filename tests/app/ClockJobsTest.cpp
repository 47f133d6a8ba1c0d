#include "ClockedProgramFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/SuiteLinkView.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/FilterWindows.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include "support/standins/UnlinkedSuiteLink.h"

namespace {

// The program started at a moment of 2025-06-15, which the test then moves
// by hand.
class ClockJobsTest : public ClockedProgramFixture {
 protected:
  // Band 20 m (row 10) filtered from start to end.
  static void bandWindow(const QString& start, const QString& end) {
    BandFilterUI& band = FilterWindows::Band();
    band.SetAdvancedEnableCheck(true);
    band.SetBandFilterStart(10, start);
    band.SetBandFilterEnd(10, end);
  }
};

}  // namespace

// A tick that comes minutes late still acts on the band window's edge that
// fell in the gap; before, the edge was matched only at the exact minute.
TEST_F(ClockJobsTest, ABandWindowEdgeInASkippedMinuteStillActs) {
  ASSERT_TRUE(start());
  bandWindow(QStringLiteral("0905"), QStringLiteral("1800"));
  const int before = SpotDatabaseModule::BandAgeFilterActionsPending();
  tick(9, 4, 10);
  EXPECT_EQ(SpotDatabaseModule::BandAgeFilterActionsPending(), before);
  tick(9, 8, 2);  // 09:05 to 09:08 crossed in one tick
  EXPECT_EQ(SpotDatabaseModule::BandAgeFilterActionsPending(), before + 1);
}

// Started at 09:03, after the 06:00 edge: the windows and the age limit are
// brought up to date at once instead of at their next edge.
TEST_F(ClockJobsTest, StartUpBringsBandWindowsAndTheAgeFilterUpToDate) {
  struct Case {
    const char* advanced;
    const char* age;
    int queued;
  };
  for (const Case c : {Case{"1", "1", 3}, Case{"1", "0", 2}, Case{"0", "1", 1}, Case{"0", "0", 0}}) {
    setting("Spot", "AdvancedEnable", QLatin1String(c.advanced));
    setting("Spot", "AgeFilterEnable", QLatin1String(c.age));
    setting("Spot", "BandFilterStart10", QStringLiteral("0600"));
    setting("Spot", "BandFilterEnd10", QStringLiteral("1800"));
    setting("Spot", "BandFilterStart8", QStringLiteral("1200"));
    setting("Spot", "BandFilterEnd8", QStringLiteral("2200"));
    while (SpotDatabaseModule::BandAgeFilterActionsPending() > 0) SpotDatabaseModule::DequeueBandAgeFilterAction();
    ASSERT_TRUE(start());
    EXPECT_EQ(SpotDatabaseModule::BandAgeFilterActionsPending(), c.queued) << c.advanced << c.age;
    stop();
  }
}

TEST_F(ClockJobsTest, TheAgeFilterIsReappliedOncePerNewMinute) {
  ASSERT_TRUE(start());
  FilterWindows::Panel().SetAgeFilterCheck(true);
  const int before = SpotDatabaseModule::BandAgeFilterActionsPending();
  tick(9, 3, 45);
  EXPECT_EQ(SpotDatabaseModule::BandAgeFilterActionsPending(), before);
  tick(9, 6, 0);
  EXPECT_EQ(SpotDatabaseModule::BandAgeFilterActionsPending(), before + 1);
  MainWindowState::Instance().SetEnableAgeFilter(false);  // the current filter has no age clause
  tick(9, 7, 0);
  EXPECT_EQ(SpotDatabaseModule::BandAgeFilterActionsPending(), before + 1);
}

TEST_F(ClockJobsTest, TheHourlyPruneIsQueuedAtANewHourWhenChecked) {
  setting("Spot", "PruneHourly", QStringLiteral("1"));
  ASSERT_TRUE(start());
  // The program's own command queue, kept for the test while it runs.
  struct Queue : UnlinkedSuiteLink {
    QStringList queued;
    void enqueueCommand(const QString& command) override { queued << command; }
  } queue;
  struct Given {
    SuiteLinkView& program = Common::SuiteLink();
    ~Given() { Common::SetSuiteLink(&program); }
  } given;
  Common::SetSuiteLink(&queue);
  const QStringList& queued = queue.queued;
  Options::Set(OptionKeys::PruneHourly, QStringLiteral("1"));
  tick(9, 59, 59);
  EXPECT_TRUE(queued.isEmpty());
  tick(10, 0, 0);
  ASSERT_EQ(queued.size(), 1);
  EXPECT_TRUE(queued.first().endsWith(QStringLiteral("prune")));
}

TEST_F(ClockJobsTest, AMutedAudioAlarmComesBackAtTheFirstTickAfterFifteenMinutes) {
  ASSERT_TRUE(start());
  auto* box = static_cast<QCheckBox*>(program_->window()->control(QStringLiteral("MainAudioCheck")));
  box->setChecked(false);
  MainWindowState::Instance().SetAudioReenableTimer();  // muted at 09:03:30
  tick(9, 18, 30);
  EXPECT_TRUE(MainWindowState::Instance().GetAudioReenablePending());
  EXPECT_FALSE(box->isChecked());
  tick(9, 18, 31);
  EXPECT_FALSE(MainWindowState::Instance().GetAudioReenablePending());
  EXPECT_TRUE(box->isChecked());
}

TEST_F(ClockJobsTest, TheCurrentTimeIsTheStartTimeUntilTheFirstTick) {
  ASSERT_TRUE(start());
  const double started = MainWindowState::Instance().GetCurrentTime();
  at(9, 3, 50);
  EXPECT_DOUBLE_EQ(MainWindowState::Instance().GetCurrentTime(), started);
  program_->ClockTimer_Timer();
  EXPECT_DOUBLE_EQ(MainWindowState::Instance().GetCurrentTime(), UTC::CurrentTime());
}

// The packet window's title names the window, not an empty caption before
// "@", and its clock goes on with the telnet windows' at each tick.
TEST_F(ClockJobsTest, TheSourceWindowsTitlesFollowTheClock) {
  ASSERT_TRUE(start());
  const auto title = [](const char* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(window)) return w->windowTitle();
    return QStringLiteral("<no window>");
  };
  tick(9, 4, 10);
  EXPECT_TRUE(title("PacketUI").startsWith(QStringLiteral("PacketCluster @ "))) << title("PacketUI").toStdString();
  tick(9, 5, 0);
  for (const char* window : {"PacketUI", "ClusterUI"})
    EXPECT_TRUE(title(window).contains(QStringLiteral("0905 Z"))) << window << ": " << title(window).toStdString();
  tick(10, 17, 0);
  for (const char* window : {"PacketUI", "ClusterUI"})
    EXPECT_TRUE(title(window).contains(QStringLiteral("1017 Z"))) << window << ": " << title(window).toStdString();
}
