#include "ProgramRun.h"
#include "WindowFrames.h"

#include "mainwindow/ui/MainWindow.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

class PerformanceLinesTest : public ProgramRun {
 protected:
  QRect onScreen(const char* control) const {
    const QWidget* c = window()->control(QLatin1String(control));
    return {c->mapToGlobal(QPoint(0, 0)), c->size()};
  }
  void toggleLines() {
    QWidget* key = window()->control(QStringLiteral("ColorCodeFrame"));
    QTest::mouseDClick(key, Qt::LeftButton, Qt::ControlModifier, QPoint(2, key->height() - 2));
  }
  QLabel* line(int i) const { return static_cast<QLabel*>(window()->control(QStringLiteral("PerfDisplay(%1)").arg(i))); }
};

}  // namespace

// Shown, the performance lines widen the main window as far as the screen
// has room, the window wholly on it with every button of its top band;
// gone, the window is as wide and where it was before them.
TEST_F(PerformanceLinesTest, TheLinesWidenTheMainWindowWithinTheScreenAndGoWithTheirWidth) {
  if (!onX11()) GTEST_SKIP() << "no window manager to frame the window";
  ASSERT_TRUE(startShowing({"ZS6ABC"}, Window::Exposed));
  const QRect screen = window()->screen()->availableGeometry();
  const QRect before = settledFrame(window());
  toggleLines();
  enqueueSpot(QStringLiteral("ZS6ABD"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return line(2)->text().startsWith(QStringLiteral("Rec: ZS6ABD")); }, 15000)) << line(2)->text().toStdString();
  const QRect with = settledFrame(window());
  EXPECT_TRUE(screen.contains(with)) << with.x() << "," << with.y() << " " << with.width() << "x" << with.height();
  for (const char* control : {"PropCmd", "SpotLastCmd", "PerfFrame"})
    EXPECT_TRUE(screen.contains(onScreen(control))) << control;
  EXPECT_GE(with.width(), before.width());
  // Where the screen has the room, each line is shown whole.
  int widest = 0;
  for (int i = 0; i < 4; ++i) widest = std::max(widest, line(i)->sizeHint().width() - line(i)->width());
  if (with.width() < screen.width()) {
    EXPECT_LE(widest, 0) << "a line cut by " << widest << " px";
  }

  toggleLines();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frameOf(window()).size() == before.size(); }, 3000))
      << "was " << before.width() << " wide, now " << frameOf(window()).width();
  EXPECT_EQ(frameOf(window()).topLeft(), before.topLeft());
  EXPECT_LE(window()->minimumWidth(), before.width());
}
