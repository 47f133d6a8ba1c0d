#include "ProgramRun.h"

#include "common/Settings.h"
#include "grid/GridNeighbours.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

using SpotDatabaseUI::MainWindow;

void openPrefilter(MainWindow& w) {
  QWidget* frame = w.control(QStringLiteral("SpotStatusFrame"));
  QTest::mousePress(frame, Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::ControlModifier);
}
void openStatistics(MainWindow& w) { QTest::mouseClick(w.control(QStringLiteral("StatsCmd")), Qt::LeftButton); }
void openNotes(MainWindow&) {
  SpotDatabaseUI::Neighbours().showNotes(QStringLiteral("Spots of JA1XYZ near 14025.0 in CW"),
                                         QStringLiteral("2024-05-01 1200 de W3LPL (NA-E): tnx qso"));
}

// A window made before the start reads its settings, its place on a monitor
// other than the first (in twips, 15 to a pixel here).
const struct Placed {
  const char* name;
  const char* className;
  void (*open)(MainWindow&);
  int left, top;
} kPlaced[] = {
    {"PrefilterUI", "PrefilterUI", openPrefilter, 20310, 1500},  // on the second monitor
    {"Stats", "StatsWindow", openStatistics, 40200, 3000},        // on the third
    {"NotesForm", "NotesForm", openNotes, 21000, 6000},
};

QWidget* shown(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits(className)) return w;
  return nullptr;
}

class MonitorPlacesTest : public ProgramRun {};

}  // namespace

// With several monitors in use, a window the start makes before it reads
// that setting (and the debug setting) still comes back on the monitor where
// the operator left it, tells so in the debug log, and keeps that place
// across the run.
TEST_F(MonitorPlacesTest, AWindowMadeEarlyComesBackOnTheMonitorItWasLeftOn) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 3) GTEST_SKIP() << "three monitors wanted, " << screens.size() << " found";
  setting("Windows", "DualMonitor", QStringLiteral("True"));
  setting("General", "DiagMode", QStringLiteral("1"));
  for (const Placed& p : kPlaced) {
    setting("Windows", (std::string(p.name) + "Left").c_str(), QString::number(p.left));
    setting("Windows", (std::string(p.name) + "Top").c_str(), QString::number(p.top));
  }
  ASSERT_TRUE(start(Window::Exposed));
  for (const Placed& p : kPlaced) {
    SCOPED_TRACE(p.name);
    p.open(*window());
    QWidget* w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = shown(p.className)) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QPoint at = w->frameGeometry().topLeft();
    EXPECT_EQ(at, QPoint(p.left / 15, p.top / 15));
    EXPECT_NE(QGuiApplication::screenAt(at + QPoint(1, 1)), screens.first());
    EXPECT_TRUE(home_->readLog().contains(QStringLiteral("Common.RestoreWindowPosition: %1, DualMonitor = True").arg(p.name)));
  }
  stop();
  for (const Placed& p : kPlaced) {
    EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"), QLatin1String(p.name) + QStringLiteral("Left"), {}),
              QString::number(p.left))
        << p.name;
  }
}
