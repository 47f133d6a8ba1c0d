#include "ProgramRun.h"
#include "WindowFrames.h"

#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <functional>

namespace {

// As the operator does it through the window manager.
bool wmctrl(const QWidget* w, const QStringList& arguments) {
  return QProcess::execute(QStringLiteral("wmctrl"), QStringList{QStringLiteral("-i"), QStringLiteral("-r"), QString::number(w->winId())} + arguments) == 0;
}

class PropagationWindowSizesTest : public ProgramRun {
 protected:
  QWidget* openAnalysis() {
    QTest::mouseClick(window()->control(QStringLiteral("PropCmd")), Qt::LeftButton);
    QWidget* shown = nullptr;
    (void)QTest::qWaitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("SpotViewUI")) shown = w;
      return shown != nullptr;
    }, 5000);
    return shown && QTest::qWaitForWindowExposed(shown) ? shown : nullptr;
  }
  static QRect settled(const QWidget* w) { return settledFrame(w); }
  static const QScrollArea* viewport(const QWidget* w) { return w->findChild<QScrollArea*>(QStringLiteral("picOuter")); }
  // As tall as it may be: the whole chart in view, or 0.95 of the screen's height.
  static ::testing::AssertionResult atItsHighest(const QWidget* w) {
    const int height = settled(w).height();
    const int screen = int(std::lround(0.95 * w->screen()->availableGeometry().height()));
    const QScrollArea* v = viewport(w);
    const bool wholeChart = v->viewport()->height() >= v->widget()->height();
    if (height <= screen && (wholeChart || height >= screen - 1)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << height << " high, 0.95 of the screen " << screen << ", viewport "
                                         << v->viewport()->height() << " for a chart of " << v->widget()->height();
  }
  // Three times the viewport's top in the frame and a third of it again.
  static ::testing::AssertionResult atItsLowest(const QWidget* w) {
    const QRect frame = settled(w);
    const int top = viewport(w)->mapToGlobal(QPoint(0, 0)).y() - frame.top();
    const int lowest = int(std::lround(3.3 * top));
    if (std::abs(frame.height() - lowest) <= 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << frame.height() << " high, the viewport's top at " << top;
  }
};

}  // namespace

// The window opens as designed, the whole chart in view as far as the
// screen has room; the operator's height stays between its lowest and its
// highest; maximized, it is normal again at its highest.
TEST_F(PropagationWindowSizesTest, TheWindowKeepsBetweenItsLowestAndItsHighest) {
  if (!onX11()) GTEST_SKIP() << "no window manager to size the window";
  ASSERT_TRUE(start(Window::Exposed));
  QWidget* w = openAnalysis();
  ASSERT_NE(w, nullptr);
  const int screen = w->screen()->availableGeometry().height();
  EXPECT_TRUE(atItsHighest(w)) << "as it opens";
  const struct {
    const char* what;
    std::function<void()> act;
    bool highest;
  } cases[] = {
      {"made taller than the screen", [&] { wmctrl(w, {QStringLiteral("-e"), QStringLiteral("0,-1,-1,-1,%1").arg(screen + 200)}); }, true},
      {"made 40 px high", [&] { wmctrl(w, {QStringLiteral("-e"), QStringLiteral("0,-1,-1,-1,40")}); }, false},
      {"maximized", [&] { wmctrl(w, {QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")}); }, true},
      {"maximized by the program", [&] { w->showMaximized(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->resize(w->width(), w->minimumHeight() + 20);  // neither of the two
    (void)settled(w);
    c.act();
    EXPECT_TRUE(c.highest ? atItsHighest(w) : atItsLowest(w));
    EXPECT_FALSE(w->isMaximized());
  }
}

// A window left taller than the screen allows comes back no taller than
// 0.95 of it, one left maximized at its highest, and one that fits as it
// was left.
TEST_F(PropagationWindowSizesTest, AStoredPlaceComesBackWithinTheScreen) {
  if (!onX11()) GTEST_SKIP() << "no window manager to size the window";
  const struct {
    const char* what;
    int height;  // px
    const char* state;
  } cases[] = {{"900 px high", 900, "0"}, {"600 px high", 600, "0"}, {"maximized", 400, "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stop();
    setting("Windows", "SpotViewUILeft", QStringLiteral("300"));
    setting("Windows", "SpotViewUITop", QStringLiteral("300"));
    setting("Windows", "SpotViewUIHeight", QString::number(c.height * 15));
    setting("Windows", "SpotViewUIWindowState", QLatin1String(c.state));
    ASSERT_TRUE(start(Window::Exposed));
    QWidget* w = openAnalysis();
    ASSERT_NE(w, nullptr);
    const int room = int(std::lround(0.95 * w->screen()->availableGeometry().height()));
    if (std::string(c.state) == "2") {
      EXPECT_TRUE(atItsHighest(w));
    } else if (c.height <= room) {
      EXPECT_EQ(settled(w).height(), c.height);
    } else {
      EXPECT_LE(settled(w).height(), room);
    }
    EXPECT_FALSE(w->isMaximized());
  }
}
