/*
 * Drives the propagation analysis window through its widgets, against fixed spot entries and a
 * fixed clock. Update fills the chart, a double-click on a bar filters the Spot Database Display,
 * and the tests read the outcome from Shown and frameCaption; those that double-click call Update
 * first. The rest covers layout, input boxes and stored settings, the current-hour marker, and the
 * flag raised while the chart is dragged by its thumb.
 */
#include "FilterTesting.h"

#include "propagation/ui/AnalysisChart.h"
#include "propagation/ui/PropagationAnalysisWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include "common/Settings.h"
#include <QTest>

using namespace filter_testing;
using namespace Propagation;

namespace {

// Twenty 20M entries in hour 11 and one in hour 5, on a clock at 12:00 UTC.
class AnalysisWindow : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    SetClock(2024, 5, 1, 12, 0);
    std::vector<QVariantMap> entries;
    // Every fourth i (0, 4, 8, 12, 16) is on 40M and every third (0, 3 and so on to 18) in AS.
    // That leaves 15 on 20M, and 10 of those in EU, the counts the double-click tests rely on.
    for (int i = 0; i < 20; ++i)
      entries.push_back(Entry(QStringLiteral("K%1A").arg(i), {{"Band", i % 4 ? "20M" : "40M"}, {"Cont", i % 3 ? "EU" : "AS"},
                                                              {"FirstTime", Date(2024, 5, 1, 11, 10 + i)},
                                                              {"LastTime", Date(2024, 5, 1, 11, 30 + i)}}));
    // W5X names no band or continent and takes what Entry supplies; the tests below find it on 20M
    // and in EU.
    entries.push_back(Entry("W5X", {{"FirstTime", Date(2024, 5, 1, 5, 10)}, {"LastTime", Date(2024, 5, 1, 5, 20)}}));
    OpenWith(entries);
    SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, true);
    window_ = std::make_unique<PropagationAnalysisWindow>(QStringLiteral("Harnwick"), [] { return QStringLiteral("mi"); });
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    window_->unload();
    window_.reset();
    FilterTest::TearDown();
  }
  // Double-clicks the middle of a bar of the chart.
  void doubleClickBar(int row, int column, Qt::KeyboardModifiers keys = {}) {
    AnalysisChart& chart = window_->chart();
    const QRectF bar = chart.barRect(row, column);
    // An empty rectangle means the chart has no such bar. ASSERT leaves only this helper, so the
    // calling test still runs on to its own checks.
    ASSERT_FALSE(bar.isEmpty()) << row << "/" << column;
    // The bar may lie outside the scrolled part. This call and the click both take the chart's own
    // coordinates.
    window_->findChild<QScrollArea*>()->ensureVisible(int(bar.center().x()), int(bar.center().y()));
    QTest::mouseDClick(&chart, Qt::LeftButton, keys, bar.center().toPoint());
  }
  std::unique_ptr<PropagationAnalysisWindow> window_;
};

}  // namespace

// The window is as wide as its chart and the chart's scroll bar: no strip of it stays empty.
TEST_F(AnalysisWindow, TheWindowIsNoWiderThanItsChart) {
  QScrollArea* viewport = window_->findChild<QScrollArea*>();
  ASSERT_NE(viewport, nullptr);
  const int chartRight = viewport->mapTo(window_.get(), QPoint(viewport->width(), 0)).x();
  EXPECT_LE(window_->width() - chartRight, 24) << "window " << window_->width() << ", chart ends at " << chartRight;
  EXPECT_EQ(window_->chart().width() + viewport->verticalScrollBar()->sizeHint().width(), viewport->width());
}

TEST_F(AnalysisWindow, ABarDoubleClickedNarrowsTheDisplayToItsEntries) {
  window_->Update(false);
  EXPECT_EQ(window_->windowTitle(), "Propagation: 21 DX stations in Spot Database Display at 2024-04-30 1200 Z");
  // Row 5 is 20M, row 7 is 40M and the column is the hour. With Shift the filter is the band and
  // hour alone; without it the spotter distance and the other filters are added, as the captions
  // show.
  doubleClickBar(5, 5, Qt::ShiftModifier);
  EXPECT_EQ(Shown(), QStringList({"W5X"}));
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 20M @ 5Z");
  doubleClickBar(7, 11);
  EXPECT_EQ(Shown().size(), 5) << "the 40M entries of hour 11, spotter within 500 mi";
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 40M @ 11Z, spotter within 500 mi, with Mode && Continent && Origin filters");

  // A double-click on the total row changes nothing.
  const QStringList before = Shown();
  QTest::mouseDClick(&window_->chart(), Qt::LeftButton, {}, window_->chart().barRect(kTotalRow, 11).center().toPoint());
  EXPECT_EQ(Shown(), before);
  if (const QByteArray dir = qgetenv("HARNWICK_SCREENSHOT_DIR"); !dir.isEmpty())
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/propagation-analysis.png"));
}

TEST_F(AnalysisWindow, TheContinentChartAndItsDoubleClick) {
  window_->SetKind(AnalysisKind::BandContinent);
  EXPECT_EQ(window_->windowTitle(), "Harnwick Propagation Analysis");
  window_->duration().setText("2");
  EXPECT_EQ(window_->frameCaption(), "DX active during past 2 hours");
  window_->Update(false);
  // The remainder by 24 turns the cell number into a column of its row.
  EXPECT_FALSE(window_->chart().barRect(5, BandContinentCell(0, 3) % 24).isEmpty()) << "20M to EU";
  EXPECT_TRUE(window_->chart().barRect(5, 3).isEmpty()) << "no bar between the continents";
  doubleClickBar(5, 8, Qt::ControlModifier);
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 20M to EU");
  // The filter goes by band and continent, not by the 2 hours in the box: W5X was last heard at
  // 5:20 and still counts.
  EXPECT_EQ(Shown().size(), 11) << "ten of hour 11 and W5X";
  if (const QByteArray dir = qgetenv("HARNWICK_SCREENSHOT_DIR"); !dir.isEmpty())
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/propagation-continents.png"));
}

TEST_F(AnalysisWindow, TheBoxesTakeDigitsAndEnterRunsTheFilteredAnalysis) {
  QLineEdit& radius = window_->radius();
  radius.clear();
  // The x and the dot are dropped as they are typed.
  QTest::keyClicks(&radius, "5x.0");
  EXPECT_EQ(radius.text(), "50");
  radius.clear();
  // Enter fills in the default, runs the analysis with the spotter distance and stores the
  // distance.
  QTest::keyClick(&radius, Qt::Key_Return);
  EXPECT_EQ(radius.text(), "500") << "an empty maximum distance becomes 500";
  EXPECT_TRUE(window_->windowTitle().startsWith("24-hr Propagation: 21 DX stations with spotters within 500 mi")) << window_->windowTitle().toStdString();
  EXPECT_EQ(Common::GetStringSetting("Harnwick", "Analysis", "Radius", ""), "500");
}

TEST_F(AnalysisWindow, TheCurrentHourMarkerFollowsItsBoxAndTheCloseOnlyHides) {
  window_->highlight().setChecked(true);
  EXPECT_EQ(window_->chart().currentHour(), 12);
  EXPECT_EQ(Common::GetStringSetting("Harnwick", "Analysis", "HighlightCurrentHour", ""), "1");
  window_->highlight().setChecked(false);
  EXPECT_EQ(window_->chart().currentHour(), -1);
  window_->close();
  EXPECT_FALSE(window_->isVisible());
}

// Dragging the chart's thumb raises the indication that holds spot intake;
// the drag's end, hiding the window, or a thumb held still for a while lower it.
TEST_F(AnalysisWindow, TheThumbDragHoldsIntakeUntilItEnds) {
  // At its least height the window cannot show the whole chart, which gives the scroll bar a range
  // to drag over.
  window_->resize(window_->width(), window_->minimumHeight());
  QScrollBar* bar = window_->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_FALSE(window_->ScrollInProgress()) << "a page step is no drag";
  bar->setSliderDown(true);
  EXPECT_FALSE(window_->ScrollInProgress()) << "a press alone is no drag";
  // Moving the slider while it is down is what Qt reports as a drag.
  bar->setSliderPosition(bar->maximum() / 2);
  EXPECT_TRUE(window_->ScrollInProgress());
  bar->setSliderDown(false);
  EXPECT_FALSE(window_->ScrollInProgress());

  bar->setSliderDown(true);
  bar->setSliderPosition(bar->maximum());
  window_->hide();
  EXPECT_FALSE(window_->ScrollInProgress());
  window_->show();
  // No new press comes after the hide, and the next move raises the flag again.
  bar->setSliderPosition(0);
  EXPECT_TRUE(window_->ScrollInProgress());
  // The 5 seconds over the hold time are slack for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->ScrollInProgress(); }, PropagationAnalysisWindow::kScrollHoldMs + 5000))
      << "a thumb held still does not hold intake for good";
  bar->setSliderDown(false);
}

// A switch of the distance unit names the new unit, also when there is no
// distance to convert; the converted distance takes further digits.
TEST_F(AnalysisWindow, TheMaximumDistanceFollowsTheDistanceUnit) {
  QLabel* label = window_->findChild<QLabel*>(QStringLiteral("DistanceLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Max distance (mi)");
  // The caller hands over the distance already converted: 500 mi is 804.672 km.
  window_->SwitchDistanceUnit("804.7", "km");
  EXPECT_EQ(label->text(), "Max distance (km)");
  EXPECT_EQ(Common::GetStringSetting("Harnwick", "Analysis", "Radius", ""), "804.7");
  QTest::keyClicks(&window_->radius(), "3");
  EXPECT_EQ(window_->radius().text(), "804.73");
  window_->SwitchDistanceUnit("", "mi");
  EXPECT_EQ(label->text(), "Max distance (mi)");
}
