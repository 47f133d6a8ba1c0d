// Clicks on the running program's grid where there is no entry, and a
// double click whose first press never reached the grid: only a row is
// captured and activated.
#include "ProgramRun.h"

#include "app/HarnwickGrid.h"
#include "grid/ui/SpotGridController.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

class GridClicksRunTest : public ProgramRun {
 protected:
  QTableView* grid() const { return window()->grid(); }
  QWidget* cells() const { return grid()->viewport(); }
  // A point of the cells' area below every row shown.
  QPoint belowTheRows() const {
    const int rows = grid()->model()->rowCount();
    const int bottom = rows == 0 ? 0 : grid()->visualRect(grid()->model()->index(rows - 1, 0)).bottom();
    return {40, std::min(cells()->height() - 4, bottom + 3 * grid()->verticalHeader()->defaultSectionSize())};
  }
  QPoint onRow(int row) const { return grid()->visualRect(grid()->model()->index(row, 0)).center(); }
  // The second press of a double click alone, as the grid has it when the
  // first press went to a cell tip above it.
  void secondPressOnly(QPoint at) const {
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, cells()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cells(), &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, at, cells()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cells(), &up);
  }
  // The log written since the mark, once the click's timers have run.
  QString logSince(qsizetype mark) const {
    QTest::qWait(700);
    return home_->readLog().mid(mark);
  }
  const SpotDatabaseUI::SelectedSpotInfo& selected() const { return program_->Grid().Controller().selectedSpotInfo(); }
};

}  // namespace

// On an empty display, and below the rows of one with entries but none
// current: clicks and double clicks capture nothing and write nothing to the
// log, however often.
TEST_F(GridClicksRunTest, AClickWhereThereIsNoEntryCapturesAndActivatesNothing) {
  for (const bool entries : {false, true}) {
    SCOPED_TRACE(entries ? "below two entries" : "empty display");
    ASSERT_TRUE(start(Window::Exposed));
    if (entries) {
      ASSERT_TRUE(spotsShown({"DL1ABC", "JA1XYZ"}));
      grid()->setCurrentIndex({});
    }
    const qsizetype mark = home_->readLog().size();
    for (int i = 0; i < 4; ++i) {
      QTest::mouseClick(cells(), Qt::LeftButton, {}, belowTheRows());
      QTest::qWait(600);  // apart: each a click of its own
    }
    QTest::mouseDClick(cells(), Qt::LeftButton, {}, belowTheRows());
    secondPressOnly(belowTheRows());
    EXPECT_EQ(logSince(mark), QString());
    EXPECT_EQ(selected().index, QString());
    EXPECT_EQ(selected().callsign, QString());
  }
}

// A double click activates the row it lands on, also when its first press
// went to a cell tip: that row is made current and captured first.
TEST_F(GridClicksRunTest, ADoubleClickActivatesTheRowItLandsOn) {
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  ASSERT_TRUE(spotsShown({"DL1ABC", "JA1XYZ", "VK2DEF"}));
  const auto callOn = [this](int row) { return grid()->model()->index(row, 0).data().toString(); };
  const struct {
    const char* what;
    int row;
    std::function<void(QPoint)> doubleClick;
  } cases[] = {
      {"the first press on a tip, nothing captured yet", 1, [this](QPoint at) { secondPressOnly(at); }},
      {"both presses on the grid", 0, [this](QPoint at) { QTest::mouseDClick(cells(), Qt::LeftButton, {}, at); }},
      {"the first press on a tip, another row captured", 2, [this](QPoint at) { secondPressOnly(at); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString call = callOn(c.row);
    const qsizetype mark = home_->readLog().size();
    c.doubleClick(onRow(c.row));
    const QString log = logSince(mark);
    EXPECT_FALSE(log.contains(QStringLiteral("program error"))) << log.toStdString();
    EXPECT_EQ(selected().callsign, call);
    EXPECT_TRUE(log.contains(QStringLiteral("SpotDatabaseUI.ActivateSpot: call = ") + call + QStringLiteral(", freq = 14")))
        << log.toStdString();
    EXPECT_EQ(grid()->currentIndex().row(), c.row);
  }
}

// The entry's pop-up menu, right-clicked as the operator does: every row of
// it names what it does, the QSY rows of an entry without a split included.
TEST_F(GridClicksRunTest, EveryRowOfAnEntrysPopupMenuHasItsCaption) {
  ASSERT_TRUE(start(Window::Exposed));
  ASSERT_TRUE(spotsShown({"DL1ABC"}));
  SpotDatabaseUI::SpotGridController& controller = program_->Grid().Controller();
  QStringList rows;
  controller.setMenuRunner([&](QMenu& menu, QPoint) {
    for (QAction* a : menu.actions())
      if (!a->isSeparator() && a->isVisible()) rows << a->text();
  });
  QSignalSpy handled(&controller, &SpotDatabaseUI::SpotGridController::postEventHandled);
  QTest::mouseClick(cells(), Qt::LeftButton, {}, onRow(0));
  QTest::mouseClick(cells(), Qt::RightButton, {}, onRow(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled.contains(QVariantList{std::int16_t(1)}); }, 5000));
  controller.setMenuRunner([](QMenu&, QPoint) {});
  ASSERT_GE(rows.size(), 3);
  EXPECT_EQ(rows.mid(0, 3), (QStringList{QStringLiteral("QSY to 14025 in CW for DL1ABC"), QStringLiteral("QSY simplex"),
                                         QStringLiteral("QSY to 14025 for DL1ABC (no mode change)")}));
  EXPECT_FALSE(rows.contains(QString())) << rows.join(u'|').toStdString();
}
