// The main window's navigation in the running program: the newest-end button,
// the indicator's click, the entry menu's "Enable Autoscroll" and a refresh
// keep or bring back autoscroll, First,
// Previous, Next and a scroll hold the display at the entry reached, and the
// indicator blinks while autoscroll is off; in either time order.
#include "ProgramRun.h"

#include "app/HarnwickGrid.h"

#include "filters/SpotDisplayModel.h"
#include "grid/ui/SpotGridController.h"
#include "intake/SpotQueue.h"
#include "spotdb/SpotFields.h"
#include "mainwindow/GridNavigation.h"
#include "mainwindow/SpotHistory.h"
#include "mainwindow/ui/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kEntries = 5;

class GridNavigationRunTest : public ProgramRun {
 protected:
  // Five spots queued for the running program, shown once recorded.
  static void spots() {
    for (int i = 1; i <= kEntries; ++i) {
      SpotQueueEntry s = recentSpot(QStringLiteral("JA%1XYZ").arg(i), QStringLiteral("1402%1.0").arg(i));
      SpotDatabaseModule::EnqueueSpot(s);
    }
  }
  // The entry number shown on a row.
  static std::int32_t entryOn(int row) { return DisplayModel().rowAt(row)->text(18).toInt(); }

  void click(const char* button) const {
    auto* b = qobject_cast<QAbstractButton*>(window()->control(QLatin1String(button)));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
  }
  int row() const { return window()->grid()->currentIndex().row(); }
  bool enabled(const char* button) const { return window()->control(QLatin1String(button))->isEnabled(); }
  // The indicator shows and blanks its caption in turn.
  bool blinks() const {
    auto* label = qobject_cast<QLabel*>(window()->control(QStringLiteral("AutoscrollDisabled")));
    bool shown = false, blank = false;
    return QTest::qWaitFor([&] {
      (label->text() == QLatin1String("Autoscroll Disabled") ? shown : blank) = true;
      return shown && blank;
    }, 3000);
  }
};

}  // namespace

TEST_F(GridNavigationRunTest, TheNewestEndFollowsAndTheOtherButtonsHoldTheEntryReached) {
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    setting("General", "DateSortOrder", ascending ? QStringLiteral("0") : QStringLiteral("1"));
    ASSERT_TRUE(start(Window::Shown));
    spots();
    GridNavigation& nav = window()->navigation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->grid()->model()->rowCount() == kEntries; }, 15000));
    // The newest entry is the last row upwards, the first downwards; its button and the other end's.
    const int newest = ascending ? kEntries - 1 : 0, oldest = kEntries - 1 - newest;
    const char* newestButton = ascending ? "SpotLastCmd" : "SpotFirstCmd";
    const char* oldestButton = ascending ? "SpotFirstCmd" : "SpotLastCmd";
    const char* towardsOldest = ascending ? "SpotPrevCmd" : "SpotNextCmd";
    const char* towardsNewest = ascending ? "SpotNextCmd" : "SpotPrevCmd";
    const int step = ascending ? -1 : 1;  // a row towards the oldest

    // Start-up: following the newest entry, its button disabled, the indicator blank.
    EXPECT_TRUE(nav.AutoScrollEnabled());
    EXPECT_EQ(row(), newest);
    EXPECT_FALSE(enabled(newestButton));
    EXPECT_FALSE(nav.Blinking());
    for (const char* b : {newestButton, oldestButton})
      EXPECT_TRUE(window()->control(QLatin1String(b))->toolTip().endsWith(
          b == newestButton ? QLatin1String("enable Autoscroll mode") : QLatin1String("disable Autoscroll mode")))
          << b;

    const struct Step {
      const char* action;
      int row;
      bool autoscroll;
      int current;  // the row whose entry refreshes keep selected, -1 the newest
    } steps[] = {
        {oldestButton, oldest, false, oldest},
        {towardsNewest, oldest - step, false, oldest - step},
        {towardsOldest, oldest, false, oldest},
        {newestButton, newest, true, -1},
        {towardsOldest, newest + step, false, newest + step},
        {"indicator", newest, true, -1},
        {towardsOldest, newest + step, false, newest + step},
        {"menu", newest, true, -1},  // the entry's menu: "Enable Autoscroll"
        {"scroll", newest, false, 0},  // the entry at the top of the grid
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.action);
      if (QLatin1String(s.action) == QLatin1String("indicator")) {
        QTest::mouseClick(window()->control(QStringLiteral("AutoscrollDisabled")), Qt::LeftButton);
      } else if (QLatin1String(s.action) == QLatin1String("menu")) {
        SpotDatabaseUI::SpotGridController* grid = &program_->Grid().Controller();
        grid->setMenuRunner([grid](QMenu&, QPoint) { grid->popupItem(QStringLiteral("popEnableAutoScroll"))->trigger(); });
        QSignalSpy handled(grid, &SpotDatabaseUI::SpotGridController::postEventHandled);
        QTableView* view = window()->grid();
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->currentIndex()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled.contains(QVariantList{std::int16_t(1)}); }, 5000));
      } else if (QLatin1String(s.action) == QLatin1String("scroll")) {
        window()->grid()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_FALSE(nav.AutoScrollEnabled());  // at once
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav.CurrentRecordIndex() != -1; }, 5000));
      } else {
        click(s.action);
      }
      if (HasFatalFailure()) return;
      EXPECT_EQ(row(), s.row);
      EXPECT_EQ(nav.AutoScrollEnabled(), s.autoscroll);
      EXPECT_EQ(nav.CurrentRecordIndex(), s.current == -1 ? -1 : entryOn(s.current));
      EXPECT_EQ(enabled(newestButton), !s.autoscroll);
      if (s.autoscroll) EXPECT_FALSE(nav.Blinking());
      else EXPECT_TRUE(blinks());
    }
    stop();
  }
}

// Ctrl with a spot-history button steps to the history's entry, then goes to
// the newest end through its button: autoscroll is on and no entry is held,
// so the next batch of spots is followed, in either time order.
TEST_F(GridNavigationRunTest, CtrlWithASpotHistoryButtonFollowsTheNewestEntriesAgain) {
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    setting("General", "DateSortOrder", ascending ? QStringLiteral("0") : QStringLiteral("1"));
    ASSERT_TRUE(start(Window::Shown));
    spots();
    GridNavigation& nav = window()->navigation();
    // The first order's new entry stays in the database for the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->grid()->model()->rowCount() >= kEntries; }, 15000));
    const int rows = window()->grid()->model()->rowCount();
    const int oldest = ascending ? 0 : rows - 1;
    const char* newestButton = ascending ? "SpotLastCmd" : "SpotFirstCmd";
    SpotHistory::Instance().NewSpotHistory(entryOn(oldest));
    SpotHistory::Instance().NewSpotHistory(entryOn(2));
    QTest::mouseClick(window()->control(QStringLiteral("PrevSpotCmd")), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(nav.AutoScrollEnabled());
    EXPECT_EQ(nav.CurrentRecordIndex(), -1);
    EXPECT_FALSE(enabled(newestButton));
    EXPECT_FALSE(nav.Blinking());

    const QString call = ascending ? QStringLiteral("VK9UP") : QStringLiteral("VK9DN");
    SpotQueueEntry s = recentSpot(call, QStringLiteral("14030.0"));
    SpotDatabaseModule::EnqueueSpot(s);
    const int newest = ascending ? rows : 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->grid()->model()->rowCount() == rows + 1; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row() == newest; }, 5000)) << "the grid stays on row " << row();
    EXPECT_EQ(DisplayModel().rowAt(newest)->text(SpotDatabaseModule::SpotFieldIndex(QStringLiteral("Callsign"))), call);
    EXPECT_TRUE(nav.AutoScrollEnabled());
    stop();
  }
}
