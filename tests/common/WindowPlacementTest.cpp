#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "common/WindowOpenings.h"
#include "common/WindowPlacement.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Common::WindowState;
using testing_support::TempHome;

// A window as placement sees it, at 96 pixels per inch (15 twips a pixel).
class FakeWindow : public Common::PlacedWindow {
 public:
  FakeWindow(QString name, QRect designed, bool sizable) : name_(std::move(name)), rect_(designed), sizable_(sizable) {}
  QString name() const override { return name_; }
  QRect twips() const override { return rect_; }
  QRect normalTwips() const override { return state_ == WindowState::Normal ? rect_ : normal_; }
  void setLeft(int t) override { rect_.moveLeft(t); }
  void setTop(int t) override { rect_.moveTop(t); }
  void setWidth(int t) override { rect_.setWidth(t); }
  void setHeight(int t) override { rect_.setHeight(t); }
  WindowState state() const override { return state_; }
  void setState(WindowState s) override {
    if (state_ == WindowState::Normal && s != WindowState::Normal) normal_ = rect_;
    if (s == WindowState::Maximized && state_ != WindowState::Maximized) rect_ = {0, 0, 28800, 16200};
    if (s == WindowState::Normal && state_ == WindowState::Maximized) rect_ = normal_;
    state_ = s;
  }
  bool sizable() const override { return sizable_; }
  bool visible() const override { return true; }
  double dpiX() const override { return 96; }
  double dpiY() const override { return 96; }
  void openWhereNew() override { opensWhereNew = true; }
  bool waitingToOpen() const override { return false; }
  bool shownThisRun() const override { return true; }
  WindowState stateToKeep() const override { return state(); }
  bool opensWhereNew = false;

 private:
  QString name_;
  QRect rect_, normal_;
  bool sizable_;
  WindowState state_ = WindowState::Normal;
};

// Primary 1920x1080 pixels = 28800x16200 twips; the second monitor lies to the left.
Common::ScreenLayout oneScreen() { return {28800, 16200, {QRect(0, 0, 1920, 1080)}}; }
Common::ScreenLayout twoScreens() { return {28800, 16200, {QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)}}; }

class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { Common::SetScreenLayoutSource(oneScreen); }
  void TearDown() override { Common::SetScreenLayoutSource({}); }
  void store(const QString& name, int l, int t, int w, int h, int state = 0) {
    const QString app = QStringLiteral("Harnwick"), s = QStringLiteral("Windows");
    Common::SaveSetting(app, s, name + QStringLiteral("Left"), QString::number(l));
    Common::SaveSetting(app, s, name + QStringLiteral("Top"), QString::number(t));
    Common::SaveSetting(app, s, name + QStringLiteral("Width"), QString::number(w));
    Common::SaveSetting(app, s, name + QStringLiteral("Height"), QString::number(h));
    Common::SaveSetting(app, s, name + QStringLiteral("WindowState"), QString::number(state));
  }
  TempHome home;
};

TEST_F(WindowPlacementTest, RangeFunctionsOnOneScreen) {
  const struct {
    int in, left, width;
  } cases[] = {
      {-15, 0, 14400},               // off the left edge; a negative width is half the screen
      {27360, 27360, 27360},         // exactly 0.95 and below 1.1 of the width
      {27361, 0, 27361},
      {31680, 0, 31680},             // exactly 1.1 of the width stays
      {31681, 0, 14400},             // one twip more is half the screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::ReasonableLeft(c.in), c.left) << c.in;
    EXPECT_EQ(Common::ReasonableWidth(c.in < 0 ? -1 : c.in), c.width) << c.in;
  }
  EXPECT_EQ(Common::ReasonableTop(15390), 15390);  // 0.95 of the height
  EXPECT_EQ(Common::ReasonableTop(15391), 0);
  EXPECT_EQ(Common::ReasonableHeight(17821), 8100);
}

// A window never saved keeps its designed size and opens where new windows
// do; one with either edge stored goes there instead.
TEST_F(WindowPlacementTest, OnlyAWindowWithNoStoredEdgeOpensWhereNewWindowsDo) {
  FakeWindow w(QStringLiteral("BandFilterUI"), {1200, 900, 6000, 4500}, true);
  Common::RestoreWindowPosition(w);
  EXPECT_EQ(w.twips(), QRect(1200, 900, 6000, 4500));
  EXPECT_EQ(w.state(), WindowState::Normal);
  EXPECT_TRUE(w.opensWhereNew);

  const QString app = QStringLiteral("Harnwick"), section = QStringLiteral("Windows");
  for (const char* edge : {"Left", "Top"}) {
    const QString name = QStringLiteral("Stored") + QLatin1String(edge);
    Common::SaveSetting(app, section, name + QLatin1String(edge), QStringLiteral("3000"));
    FakeWindow stored(name, {1200, 900, 6000, 4500}, true);
    Common::RestoreWindowPosition(stored);
    EXPECT_FALSE(stored.opensWhereNew) << edge;
    EXPECT_EQ(edge == std::string("Left") ? stored.twips().x() : stored.twips().y(), 3000) << edge;
  }
}

// Where a new window opens by a main window of 1360 by 720 pixels at the top
// left of the screen, its controls 100 pixels high: beside it where the
// screen has room, else below its controls, a step on for each window
// before it in the run, and always all of it on the screen.
TEST(WindowOpenings, ANewWindowOpensBesideOrBelowTheMainWindowsControlsWhollyOnTheScreen) {
  const QRect main(0, 0, 1360, 720), controls(7, 30, 1346, 100);
  const std::vector<QRect> wide = {QRect(0, 0, 1920, 1080)}, laptop = {QRect(0, 0, 1366, 768)};
  const struct {
    const char* what;
    std::vector<QRect> screens;
    QRect main;
    QSize frame;
    int step;
    QPoint at;
  } cases[] = {
      {"beside, where the screen has room", wide, main, {400, 300}, 0, {1360, 0}},
      {"beside, a step on", wide, main, {400, 300}, 2, {1408, 48}},
      {"beside, the steps no nearer the screen's edge than it has room", wide, main, {540, 300}, 3, {1380, 72}},
      {"to the left of a main window at the right", wide, main.translated(560, 0), {500, 300}, 1, {36, 24}},
      {"below the controls, too wide to go beside", wide, main, {700, 300}, 0, {7, 130}},
      {"below the controls, a step on", laptop, main, {700, 300}, 1, {31, 154}},
      {"the next round of eight steps starts two steps right", laptop, main, {700, 300}, 9, {79, 154}},
      {"four rounds, then again", laptop, main, {700, 300}, 33, {31, 154}},
      {"too high for the room below: its bottom at the screen's", laptop, main, {700, 700}, 0, {7, 68}},
      {"too wide for the room after the steps: its right at the screen's", laptop, main, {1300, 300}, 7, {66, 298}},
      {"larger than the screen: at its top left, the title bar in reach", laptop, main, {1400, 800}, 4, {0, 0}},
      {"on the screen holding most of the main window", {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1366, 768)}, main,
       {700, 300}, 0, {7, 130}},
  };
  for (const auto& c : cases) {
    const QRect inMain = controls.translated(c.main.topLeft());
    EXPECT_EQ(Common::OpeningPlace(c.main, inMain, c.frame, c.screens, c.step), c.at) << c.what;
  }
}

// Where a new window opens beside those open already, by the same main
// window: to its right, its left, below it, else over its grid below the
// controls, each covering none of the windows open, or nowhere.
TEST(WindowOpenings, ANewWindowOpensSideBySideWithTheWindowsOpenWhereThereIsRoom) {
  const QRect main(0, 0, 1360, 720), controls(7, 30, 1346, 100);
  const std::vector<QRect> wide = {QRect(0, 0, 1920, 1080)}, laptop = {QRect(0, 0, 1366, 768)};
  const struct {
    const char* what;
    std::vector<QRect> screens;
    QRect main;
    QSize frame;
    std::vector<QRect> taken;
    std::optional<QPoint> at;
  } cases[] = {
      {"to the right, at the top", wide, main, {400, 300}, {}, QPoint(1360, 0)},
      {"to the right, below the one there", wide, main, {400, 300}, {{1360, 0, 400, 300}}, QPoint(1360, 300)},
      {"beside it where the one there is narrower", wide, main, {150, 300}, {{1360, 0, 400, 300}}, QPoint(1760, 0)},
      {"below, too wide for the right", wide, main, {600, 300}, {}, QPoint(0, 720)},
      {"below, beside the one there", wide, main, {600, 300}, {{0, 720, 600, 300}}, QPoint(600, 720)},
      {"to the left of a main window at the right, nearest it", wide, main.translated(560, 0), {500, 300}, {},
       QPoint(60, 0)},
      {"over the grid's right-hand columns below the controls, no room beside", laptop, main, {700, 300}, {}, QPoint(666, 130)},
      {"over the grid, under the one there", laptop, main, {700, 300}, {{666, 130, 700, 300}}, QPoint(666, 430)},
      {"over the grid, beside the one there", laptop, main, {300, 300}, {{1066, 130, 300, 300}}, QPoint(766, 130)},
      {"nowhere: too high for the room below the controls", laptop, main, {700, 700}, {}, std::nullopt},
      {"nowhere: every place covers a window open", laptop, main, {700, 300}, {{0, 130, 1366, 638}}, std::nullopt},
      {"on the screen holding most of the main window", {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1366, 768)}, main,
       {700, 300}, {}, QPoint(666, 130)},
  };
  for (const auto& c : cases) {
    const QRect inMain = controls.translated(c.main.topLeft());
    EXPECT_EQ(Common::FreePlace(c.main, inMain, c.frame, c.screens, c.taken), c.at) << c.what;
  }
}

// Over the grid a free place keeps clear of the panels below it and of the
// grid's key columns as well: to their right, or nowhere.
TEST(WindowOpenings, AFreePlaceOverTheGridKeepsClearOfThePanelsBelowItAndTheKeyColumns) {
  const QRect main(0, 0, 1360, 720), controls(7, 30, 1346, 100);
  const QRect band(7, 562, 1190, 147), keyColumns(7, 130, 705, 428);
  const std::vector<QRect> laptop = {QRect(0, 0, 1366, 768)};
  const struct {
    const char* what;
    QSize frame;
    std::vector<QRect> taken;
    std::optional<QPoint> at;
  } cases[] = {
      {"right of the key columns, above the panels", {600, 400}, {}, QPoint(766, 130)},
      {"as high as the room between the controls and the panels", {600, 432}, {}, QPoint(766, 130)},
      {"nowhere: higher than that room", {600, 433}, {}, std::nullopt},
      {"nowhere: wider than the room right of the key columns", {655, 300}, {}, std::nullopt},
      {"below the one there", {600, 200}, {{766, 130, 600, 200}}, QPoint(766, 330)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Common::FreePlace(main, controls, c.frame, laptop, c.taken, {band, keyColumns}), c.at) << c.what;
}

// A window with no free place opens where it covers the least of the main
// window: in the room over the grid's right-hand columns where it fits
// there, each step on lower as far as the room lets it and to the left; too
// high for that room, over the controls above the grid rather than the
// panels below it, or beside those panels where it is narrow enough. A step
// never covers more of the controls for the title bar of a window there.
TEST(WindowOpenings, AWindowWithNoFreePlaceCoversTheLeastOfTheMainWindow) {
  const QRect main(0, 0, 1360, 720), controls(7, 30, 1346, 100), panels(7, 562, 1190, 147);
  const QRect keyColumns(7, 130, 705, 428), room(712, 130, 648, 432);
  const std::vector<QRect> laptop = {QRect(0, 0, 1366, 768)};
  const std::vector<Common::CoveredPart> parts = {{controls, 100}, {panels, 10000}, {keyColumns, 4}};
  const struct {
    const char* what;
    QSize frame;
    int step;
    QPoint at;
    std::vector<QRect> windows = {};  // open already
  } cases[] = {
      {"at the room's top right corner", {600, 400}, 0, {760, 130}},
      {"a step on: lower as far as the room lets it, and to the left", {600, 400}, 2, {712, 162}},
      {"as high as the room: to the left only", {600, 432}, 1, {736, 130}},
      {"too high for the room: over the controls above the grid rather than the panels below it", {878, 544}, 0, {488, 0}},
      {"too high but narrow: beside the panels below the grid", {150, 600}, 0, {1210, 130}},
      {"larger than the screen: at its top left", {1400, 800}, 3, {0, 0}},
      // Two windows as high as the room below the controls over them side by
      // side, one at the screen's right edge, where the controls end soonest.
      {"on the window where the controls end soonest", {878, 562}, 0, {488, 0}, {{0, 0, 878, 562}, {488, 0, 878, 562}}},
      {"a step on: there still rather than to the left over more of the controls", {878, 562}, 1, {488, 0},
       {{0, 0, 878, 562}, {488, 0, 878, 562}}},
      {"further steps alike", {878, 562}, 9, {488, 0}, {{0, 0, 878, 562}, {488, 0, 878, 562}}},
  };
  for (const auto& c : cases) {
    std::vector<Common::CoveredPart> covered = parts;
    for (const QRect& w : c.windows) covered.push_back({w, 8, true});
    EXPECT_EQ(Common::LeastCoveringPlace(main, room, c.frame, laptop, covered, c.step), c.at) << c.what;
  }
}

// A window that can be made smaller and finds no room beside the main window
// at its own size opens as large as the room beside or below it, no smaller
// than it can be; as it is where it fits, or where no side has room, unless
// it is too high for the room below the controls, where it is as high as that.
TEST(WindowOpenings, AWindowTooLargeForTheRoomBesideOpensAsLargeAsThatRoom) {
  const QRect main(0, 0, 1360, 720), controls(7, 30, 1346, 100);
  const std::vector<QRect> wide = {QRect(0, 0, 1920, 1080)}, laptop = {QRect(0, 0, 1366, 768)};
  const struct {
    const char* what;
    std::vector<QRect> screens;
    QSize frame, smallest;
    std::vector<QRect> taken;
    QSize size;
  } cases[] = {
      {"fits to the right as it is", wide, {500, 535}, {400, 270}, {}, {500, 535}},
      {"as narrow as the room to the right", wide, {688, 535}, {500, 270}, {}, {560, 535}},
      {"too narrow to the right: as low as the room below", wide, {688, 535}, {641, 270}, {}, {688, 360}},
      {"below, beside the one there", wide, {688, 535}, {641, 270}, {{0, 720, 688, 360}}, {688, 360}},
      {"no side left: as it is", wide, {688, 535}, {641, 270}, {{0, 720, 1920, 360}}, {688, 535}},
      {"below, as wide as the room between the windows there", wide, {688, 531}, {506, 291},
       {{0, 720, 688, 360}, {1360, 0, 560, 1012}}, {672, 360}},
      {"below, the room between the windows there narrower than it can be: as it is", wide, {688, 531}, {680, 291},
       {{0, 720, 688, 360}, {1360, 0, 560, 1012}}, {688, 531}},
      {"too low for the room below: as it is", wide, {688, 535}, {641, 400}, {}, {688, 535}},
      {"no room beside on a laptop screen: as it is", laptop, {688, 535}, {200, 200}, {}, {688, 535}},
      {"too high for the room below the controls: as high as that room", laptop, {679, 743}, {677, 224}, {}, {679, 638}},
      {"too high, and that room lower than it can be: as it is", laptop, {679, 743}, {677, 700}, {}, {679, 743}},
  };
  for (const auto& c : cases) {
    const QRect inMain = controls.translated(main.topLeft());
    EXPECT_EQ(Common::FittingSize(main, inMain, c.frame, c.smallest, c.screens, c.taken), c.size) << c.what;
  }
  // With the room over the grid's right-hand columns, between the controls above and below the grid.
  const QRect room(712, 130, 648, 432);
  const struct {
    const char* what;
    QSize frame, smallest, size;
  } overGrid[] = {
      {"as large as the room over the grid", {688, 535}, {510, 291}, {648, 432}},
      {"as wide as that room, too high for it even at its least", {688, 535}, {510, 500}, {648, 535}},
      {"as high as that room, too wide for it even at its least", {688, 535}, {660, 291}, {688, 432}},
      {"fits that room as it is", {400, 300}, {200, 200}, {400, 300}},
  };
  for (const auto& c : overGrid)
    EXPECT_EQ(Common::FittingSize(main, controls, c.frame, c.smallest, laptop, {}, room), c.size) << c.what;
}

// A window opened from controls below the grid (the filter panel's buttons)
// opens clear of them: beside them at the height it was placed, else above them.
TEST(WindowOpenings, AWindowOpensClearOfTheControlsItIsOpenedFrom) {
  const QRect main(0, 0, 1360, 720), opener(145, 590, 706, 125);
  const std::vector<QRect> wide = {QRect(0, 0, 1920, 1080)}, laptop = {QRect(0, 0, 1366, 768)};
  const struct {
    const char* what;
    std::vector<QRect> screens;
    QRect placed;
    QPoint at;
  } cases[] = {
      {"clear of them already: where it was placed", wide, {7, 130, 400, 300}, {7, 130}},
      {"over them: to their right, where the screen has room", wide, {7, 130, 878, 544}, {851, 130}},
      {"no room beside them: above them", laptop, {7, 130, 878, 544}, {7, 46}},
      {"no place clear of them: where it was placed", laptop, {0, 0, 1366, 768}, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::ClearOf(opener, c.placed, main, c.screens), c.at) << c.what;
  // The first place clear of them is taken by a window open: the next one clear of both.
  const std::vector<QRect> taken = {{851, 300, 400, 400}};
  EXPECT_EQ(Common::ClearOf(opener, {7, 300, 400, 400}, main, wide, taken), QPoint(7, 190));
  // Every place clear of them is taken: the first of those.
  EXPECT_EQ(Common::ClearOf(opener, {7, 300, 400, 400}, main, wide, {{0, 0, 1920, 589}, {851, 300, 400, 400}}), QPoint(851, 300));
}

// A window that found no free place steps over the grid below the controls
// even where the screen has room beside the main window: there it would lie
// over the windows that took that room.
TEST(WindowOpenings, AWindowWithNoFreePlaceStepsOverTheGridWhateverRoomIsBeside) {
  const QRect main(0, 0, 1360, 720), controls(7, 30, 1346, 100);
  const std::vector<QRect> wide = {QRect(0, 0, 1920, 1080)}, laptop = {QRect(0, 0, 1366, 768)};
  const struct {
    const char* what;
    std::vector<QRect> screens;
    QSize frame;
    int step;
    QPoint at;
  } cases[] = {
      {"room beside on a wide screen: over the grid all the same", wide, {400, 300}, 0, {7, 130}},
      {"a step on", wide, {400, 300}, 2, {55, 178}},
      {"the next round starts two steps right", laptop, {700, 300}, 9, {79, 154}},
      {"too high for the room below: its bottom at the screen's", laptop, {700, 700}, 0, {7, 68}},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::CascadeOverGrid(main, controls, c.frame, c.screens, c.step), c.at) << c.what;
}

TEST_F(WindowPlacementTest, StoredPlacementIsClampedToThePrimaryScreen) {
  store(QStringLiteral("SpotDatabaseUI"), -300, 2000, 50000, 3000);
  FakeWindow w(QStringLiteral("SpotDatabaseUI"), {0, 0, 9000, 6000}, true);
  Common::RestoreWindowPosition(w);
  EXPECT_EQ(w.twips(), QRect(0, 2000, 14400, 3000));
  FakeWindow fixed(QStringLiteral("SpotDatabaseUI"), {0, 0, 9000, 6000}, false);
  Common::RestoreWindowPosition(fixed);
  EXPECT_EQ(fixed.twips().size(), QSize(9000, 6000));  // a fixed dialog keeps its size
}

TEST_F(WindowPlacementTest, MultipleMonitorsKeepAnyRectangleOnSomeMonitor) {
  Common::SetScreenLayoutSource(twoScreens);
  Common::SetDualMonitor(true);
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"), QStringLiteral("DualMonitor"),
                                     QString()),
            QStringLiteral("True"));
  store(QStringLiteral("OnLeft"), -15000, 1500, 60000, 3000);
  FakeWindow left(QStringLiteral("OnLeft"), {0, 0, 100, 100}, true);
  Common::RestoreWindowPosition(left);
  EXPECT_EQ(left.twips(), QRect(-15000, 1500, 60000, 3000));  // a huge width stays as stored

  store(QStringLiteral("Lost"), 90000, 90000, 3000, 3000);
  FakeWindow lost1(QStringLiteral("Lost"), {0, 0, 100, 100}, true), lost2(QStringLiteral("Lost"), {0, 0, 100, 100}, true);
  Common::RestoreWindowPosition(lost1);
  Common::RestoreWindowPosition(lost2);
  EXPECT_EQ(lost1.twips().topLeft(), QPoint(360, 360));
  EXPECT_EQ(lost2.twips().topLeft(), QPoint(720, 720));
  EXPECT_EQ(Common::GetRestorePoint(), QPoint(720, 720));
  Common::SetDualMonitor(false);
}

// A restored window's title bar lies on a monitor there is now, where it can be
// grabbed; on one screen a window that can be resized is no larger than it.
TEST_F(WindowPlacementTest, ARestoredTitleBarIsOnAMonitorAndAWindowNoLargerThanTheScreen) {
  store(QStringLiteral("Wide"), 0, 0, 31000, 17000);
  FakeWindow wide(QStringLiteral("Wide"), {0, 0, 100, 100}, true);
  Common::RestoreWindowPosition(wide);
  EXPECT_EQ(wide.twips(), QRect(0, 0, 28800, 16200));

  Common::SetScreenLayoutSource(twoScreens);
  Common::SetDualMonitor(true);
  const struct {
    const char* name;
    QRect stored, restored;
  } cases[] = {
      {"AboveTheTop", {3000, -2000, 6000, 4500}, {3000, 0, 6000, 4500}},             // title bar above both monitors
      {"BelowTheLeft", {-15000, 15300, 6000, 4500}, {-15000, 10860, 6000, 4500}},    // the left monitor is shorter
      {"OnTheLeft", {-15000, 1500, 6000, 4500}, {-15000, 1500, 6000, 4500}},         // where it was left
  };
  for (const auto& c : cases) {
    const QString name = QLatin1String(c.name);
    store(name, c.stored.x(), c.stored.y(), c.stored.width(), c.stored.height());
    FakeWindow w(name, {0, 0, 100, 100}, true);
    Common::RestoreWindowPosition(w);
    EXPECT_EQ(w.twips(), c.restored) << c.name;
  }
  Common::SetDualMonitor(false);
}

TEST_F(WindowPlacementTest, MaximisedWindowSavesItsNormalRectangleAndReopensMaximised) {
  FakeWindow w(QStringLiteral("SQLFilterUI"), {1500, 1500, 6000, 4500}, true);
  w.setState(WindowState::Maximized);
  Common::SaveWindowPosition(w);
  EXPECT_EQ(w.state(), WindowState::Maximized);
  FakeWindow again(QStringLiteral("SQLFilterUI"), {0, 0, 100, 100}, true);
  Common::RestoreWindowPosition(again);
  EXPECT_EQ(again.state(), WindowState::Maximized);
  again.setState(WindowState::Normal);
  EXPECT_EQ(again.twips(), QRect(1500, 1500, 6000, 4500));
}

TEST_F(WindowPlacementTest, RestorePointAdvancesUpToItsLimit) {
  EXPECT_EQ(Common::GetRestorePoint(), QPoint(0, 0));
  EXPECT_EQ(Common::GetRestorePoint(), QPoint(360, 360));
  EXPECT_EQ(Common::GetRestorePoint(), QPoint(720, 720));
  for (int i = 3; i < 91; ++i) Common::GetRestorePoint();
  EXPECT_EQ(Common::GetRestorePoint(), QPoint(32760, 32760));
  EXPECT_EQ(Common::GetRestorePoint(), QPoint(32760, 32760));
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("program error 6 in module Common.GetRestorePoint")));
}

TEST_F(WindowPlacementTest, MemoryReportOfNoChangeIsZeroOnTheStableLines) {
  Common::SetGlobalMemoryUsageCheckpoint();
  const QStringList lines = Common::GetGlobalMemoryUsageIncrement().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], QStringLiteral("Total physical:             0 kb"));
  EXPECT_EQ(lines[4], QStringLiteral("Total virtual:              0 kb"));
  EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Available extended virtual: ")));
}

TEST_F(WindowPlacementTest, TooltipSettingIsSavedAsWords) {
  Common::SaveTooltipSetting(false);
  EXPECT_FALSE(Common::GetBooleanSetting(QStringLiteral("Harnwick"), QStringLiteral("General"),
                                         QStringLiteral("ShowTooltips"), QStringLiteral("True")));
}

}  // namespace

// The room for new windows that the main program hands to Brindle reads back
// as it was written; text of another form is no room.
TEST(WindowOpenings, TheRoomForNewWindowsReadsBackAsItWasWritten) {
  Common::NewWindowRoom room;
  room.main = QRect(0, 0, 1361, 720);
  room.controls = QRect(7, 26, 1346, 91);
  room.overGrid = QRect(540, 117, 821, 443);
  room.keepClear = {QRect(0, 560, 1200, 150), QRect(8, 117, 532, 443)};
  room.parts = {{QRect(150, 600, 690, 90), 10000}, {QRect(719, 117, 647, 445), 8, true}};
  room.others = {QRect(719, 117, 647, 445), QRect(-5, -3, 10, 10)};
  const std::optional<Common::NewWindowRoom> back = Common::RoomFromText(Common::RoomText(room));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->main, room.main);
  EXPECT_EQ(back->controls, room.controls);
  EXPECT_EQ(back->overGrid, room.overGrid);
  EXPECT_EQ(back->keepClear, room.keepClear);
  EXPECT_EQ(back->others, room.others);
  ASSERT_EQ(back->parts.size(), room.parts.size());
  for (std::size_t i = 0; i < room.parts.size(); ++i) {
    EXPECT_EQ(back->parts[i].rect, room.parts[i].rect);
    EXPECT_EQ(back->parts[i].weight, room.parts[i].weight);
    EXPECT_EQ(back->parts[i].window, room.parts[i].window);
  }
  // The same place for a window opened in it as in the room itself.
  const std::vector<QRect> laptop = {QRect(0, 0, 1366, 768)};
  EXPECT_EQ(Common::PlaceInRoom(*back, QSize(643, 196), laptop, 0), Common::PlaceInRoom(room, QSize(643, 196), laptop, 0));
  for (const char* text : {"", "main 0 0 1361 720", "main 0 0 1361 720;controls 7 26 1346 91;overgrid 540 117 x 443",
                           "main 0 0 1361 720;controls 7 26 1346 91;overgrid 540 117 821 443;part 1 2 3 4",
                           "main 0 0 1361 720;controls 7 26 1346 91;overgrid 540 117 821 443;door 1 2 3 4",
                           "main 0 0 0 0;controls 7 26 1346 91;overgrid 540 117 821 443"})
    EXPECT_FALSE(Common::RoomFromText(QLatin1String(text)).has_value()) << text;
}
