#include "ProgramRun.h"

#include "common/Options.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "propagation/ui/PropagationAnalysisWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The running program's propagation analysis window.
class AnalysisRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(start());
    analysis_ = qobject_cast<Propagation::PropagationAnalysisWindow*>(SpotDatabaseUI::Windows().propagationAnalysisWindow());
    ASSERT_NE(analysis_, nullptr);
  }
  Propagation::PropagationAnalysisWindow* analysis_ = nullptr;
};

}  // namespace

TEST_F(AnalysisRunTest, TheUnitSwitchConvertsTheMaximumDistance) {
  analysis_->radius().setText(QStringLiteral("500"));
  Options::Current()->select(QStringLiteral("DistanceUnit"), 1);
  EXPECT_EQ(analysis_->radius().text(), QStringLiteral("804.7"));
  EXPECT_EQ(analysis_->findChild<QLabel*>(QStringLiteral("DistanceLabel"))->text(), QStringLiteral("Max distance (km)"));
  Options::Current()->select(QStringLiteral("DistanceUnit"), 0);
  EXPECT_EQ(analysis_->radius().text(), QStringLiteral("500.0"));
  EXPECT_EQ(analysis_->findChild<QLabel*>(QStringLiteral("DistanceLabel"))->text(), QStringLiteral("Max distance (mi)"));
  analysis_->radius().clear();
  Options::Current()->select(QStringLiteral("DistanceUnit"), 1);
  EXPECT_EQ(analysis_->radius().text(), QString());
  EXPECT_EQ(analysis_->findChild<QLabel*>(QStringLiteral("DistanceLabel"))->text(), QStringLiteral("Max distance (km)"));
}

// While the chart's thumb is dragged a queued spot waits; it is recorded once the drag ends.
TEST_F(AnalysisRunTest, IntakeWaitsWhileTheChartIsDragged) {
  analysis_->show();
  analysis_->resize(analysis_->width(), analysis_->minimumHeight());
  QScrollBar* bar = analysis_->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
  bar->setSliderDown(true);
  bar->setSliderPosition(1);
  ASSERT_TRUE(analysis_->ScrollInProgress());
  enqueueSpot(QStringLiteral("DL1ABC"));
  // The thumb keeps moving for longer than the queue's dequeue interval (3 s at this rate).
  for (int step = 0; step < 28; ++step) {
    QTest::qWait(250);
    bar->setSliderPosition(step % 2 ? 1 : bar->maximum());
  }
  EXPECT_EQ(SpotDatabaseModule::GetActiveSpotQueueEntries(), 1) << "the spot still waits in the queue";
  EXPECT_TRUE(shownCalls().isEmpty());
  bar->setSliderDown(false);
  EXPECT_TRUE(QTest::qWaitFor([] { return shownCalls() == QStringList{QStringLiteral("DL1ABC")}; }, 15000));
}
