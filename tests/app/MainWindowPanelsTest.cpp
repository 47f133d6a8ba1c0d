#include "HarnwickFixture.h"

#include "app/HarnwickProgram.h"
#include "common/MainWindowView.h"
#include "common/UTC.h"
#include "filters/FilterWindows.h"
#include "filters/SpotDisplayModel.h"
#include "intake/SpotQueue.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/DateValue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// The running program with three spots shown, oldest first.
class MainWindowPanelsTest : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    program_ = std::make_unique<HarnwickProgram>();
    ASSERT_EQ(program_->Start(false), HarnwickProgram::StartResult::Started);
    for (const char* call : {"DL1ABC", "JA1XYZ", "VK2DEF"}) enqueue(QLatin1String(call));
    ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 3; }, 15000));
  }
  void TearDown() override {
    program_->Terminate();
    program_.reset();
    HarnwickFixture::TearDown();
  }

  static void enqueue(const QString& call) {
    SpotQueueEntry s = recentSpot(call, QStringLiteral("14025.0"));
    SpotDatabaseModule::EnqueueSpot(s);
  }

  SpotDatabaseUI::MainWindow* window() const { return program_->window(); }
  QTableView* grid() const { return window()->grid(); }
  QPushButton* button(const char* name) const { return static_cast<QPushButton*>(window()->control(QLatin1String(name))); }

  std::unique_ptr<HarnwickProgram> program_;
};

}  // namespace

TEST_F(MainWindowPanelsTest, NavigationMovesTheSelectionAndSwitchesAutoscrollOff) {
  window()->show();
  ASSERT_TRUE(Common::MainWindow().autoScrollEnabled());
  EXPECT_EQ(grid()->currentIndex().row(), 2);  // the newest, sorted ascending
  button("SpotFirstCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 0);
  EXPECT_FALSE(Common::MainWindow().autoScrollEnabled());
  EXPECT_FALSE(button("SpotFirstCmd")->isEnabled());
  button("SpotNextCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 1);
  button("SpotLastCmd")->click();
  button("SpotNextCmd")->click();  // stays on the last
  EXPECT_EQ(grid()->currentIndex().row(), 2);
  button("SpotPrevCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 1);
}

// A resize used to bring the newest entry back into view even with
// autoscroll off, taking the operator's selection away.
TEST_F(MainWindowPanelsTest, AResizeKeepsTheSelectionWhileAutoscrollIsOff) {
  window()->show();
  button("SpotFirstCmd")->click();
  window()->resize(window()->width() + 40, window()->height() + 60);
  QTest::qWait(400);
  EXPECT_EQ(grid()->currentIndex().row(), 0);
  Common::MainWindow().setAutoScrollEnabled(true);
  window()->resize(window()->width() - 40, window()->height() - 60);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->currentIndex().row() == 2; }, 2000));
}

TEST_F(MainWindowPanelsTest, TheCallButtonFiltersTheDisplayThroughTheDisplayFilter) {
  static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField")))->setText(QStringLiteral("JA1XYZ"));
  button("FilterCallCmd")->click();
  ASSERT_EQ(DisplayModel().rowCount(), 1);
  EXPECT_EQ(DisplayModel().rowAt(0)->text(0), QStringLiteral("JA1XYZ"));
  EXPECT_NE(window()->control(QStringLiteral("FilterFrame"))->property("title").toString(), QStringLiteral("Filter: All"));
}

// The modifiers of a click are those of its own mouse-down: a Ctrl held
// earlier (and released while focus was elsewhere) does not linger.
TEST_F(MainWindowPanelsTest, AClickCarriesTheModifiersOfItsOwnMouseDown) {
  window()->show();
  QSignalSpy clicks(window(), &SpotDatabaseUI::MainWindow::commandClicked);
  QTest::mouseClick(button("FilterNeededCmd"), Qt::LeftButton, Qt::ControlModifier);
  QTest::keyPress(window(), Qt::Key_Control, Qt::ControlModifier);  // a Ctrl that goes down and never comes up here
  QTest::mouseClick(button("FilterNeededCmd"), Qt::LeftButton, Qt::NoModifier);
  button("FilterNeededCmd")->click();  // by the program, no mouse
  ASSERT_EQ(clicks.count(), 3);
  EXPECT_EQ(clicks.at(0).at(1).toInt(), 2);
  EXPECT_EQ(clicks.at(1).at(1).toInt(), 0);
  EXPECT_EQ(clicks.at(2).at(1).toInt(), 0);
}
