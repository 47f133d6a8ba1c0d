#include "ProgramRun.h"

#include "common/Options.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "propagation/ui/PropagationAnalysisWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QCoreApplication>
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
  const QString decimal = QLocale::system().decimalPoint();  // the box shows the locale's form
  EXPECT_EQ(analysis_->radius().text(), QStringLiteral("804") + decimal + QStringLiteral("7"));
  EXPECT_EQ(analysis_->findChild<QLabel*>(QStringLiteral("DistanceLabel"))->text(), QStringLiteral("Max distance (km)"));
  Options::Current()->select(QStringLiteral("DistanceUnit"), 0);
  EXPECT_EQ(analysis_->radius().text(), QStringLiteral("500") + decimal + QStringLiteral("0"));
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

// A click in the scroll bar beside its thumb moves the chart by one band row
// (an eleventh of the chart), an arrow by a twentieth of the viewport, at
// every height the window is given.
TEST_F(AnalysisRunTest, TheScrollBarPagesByOneBandRow) {
  analysis_->show();
  auto* viewport = analysis_->findChild<QScrollArea*>();
  QScrollBar* bar = viewport->verticalScrollBar();
  const int chart = viewport->widget()->height();
  for (const int height : {analysis_->minimumHeight(), (analysis_->minimumHeight() + analysis_->maximumHeight()) / 2}) {
    SCOPED_TRACE(height);
    analysis_->resize(analysis_->width(), height);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    QCoreApplication::processEvents();  // the layout's own pass, which lays the bar out again
    const int row = chart / 11, arrow = viewport->viewport()->height() / 20;
    EXPECT_EQ(bar->pageStep(), row);
    EXPECT_EQ(bar->singleStep(), arrow);
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), row);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), row + arrow);
  }
}
