#include "ProgramRun.h"
#include "WindowFrames.h"

#include "common/Settings.h"
#include "common/ui/DDECommonWindows.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>

namespace {

// A window's place as stored: its section and the keys' common start.
struct StoredPlace {
  const char* section;
  const char* name;
  bool withState = true;
};

// The windows with a place of their own that a start loads and an operator
// may leave unopened all run.
const StoredPlace kUnopened[] = {
    {"Spot", "Config", false}, {"Windows", "Stats"},     {"Windows", "SpotViewUI"}, {"Windows", "DXSolar"},
    {"Windows", "MessageUI"},  {"Windows", "TCPServer"}, {"Windows", "NotesForm"},  {"Windows", "PrefilterUI"},
    {"Windows", "AwardProgress"}, {"General", "IRCUI"},
};

QString xprop(const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("xprop"), arguments);
  return p.waitForFinished(5000) ? QString::fromLatin1(p.readAllStandardOutput()) : QString();
}

// Minimized as the window manager has it: its window withdrawn to an icon,
// whatever the program asked.
bool iconic(const QWidget* w) {
  return xprop({QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("WM_STATE")})
      .contains(QStringLiteral("window state: Iconic"));
}

// The operator's return to the program through the window manager (a task
// bar's button, the window list): it activates the main window.
bool activateThroughTheWindowManager(const QWidget* main) {
  return QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), QString::number(main->winId())}) == 0;
}

std::set<QWidget*> shownWindows() {
  std::set<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown.insert(w);
  return shown;
}

QString describe(const QWidget* w) {
  const QRect f = frameOf(w);
  return QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

class PlacesAcrossRunsTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("Cluster", "IRCEnabled", QStringLiteral("0"));  // its window stays unopened
  }
  // Until the window manager has stopped moving and sizing the window's frame.
  static void settle(const QWidget* w) { (void)settledFrame(w); }
  // The window the main window's button opens: the one its click shows.
  QWidget* open(const char* button) {
    const std::set<QWidget*> before = shownWindows();
    QWidget* control = window()->control(QLatin1String(button));
    if (!control) return nullptr;
    QTest::mouseClick(control, Qt::LeftButton);
    QWidget* opened = nullptr;
    (void)QTest::qWaitFor([&] {
      for (QWidget* w : shownWindows())
        if (!before.count(w)) opened = w;
      return opened != nullptr;
    }, 5000);
    return opened && QTest::qWaitForWindowExposed(opened) ? opened : nullptr;
  }
  static QString key(const StoredPlace& p, const char* edge) { return QLatin1String(p.name) + QLatin1String(edge); }
  static QString stored(const StoredPlace& p, const char* edge) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(p.section), key(p, edge), QStringLiteral("<none>"));
  }
  static std::vector<const char*> edges(const StoredPlace& p) {
    std::vector<const char*> e{"Left", "Top", "Width", "Height"};
    if (p.withState) e.push_back("WindowState");
    return e;
  }
  // The window of node 0, which the start opens, for ""; else the one the button opens.
  QWidget* openedBy(const char* button) {
    if (*button) return open(button);
    for (QWidget* shown : shownWindows())
      if (shown->inherits("ClusterUI")) return shown;
    return nullptr;
  }
  static void operatorMinimizes(QWidget& main) { main.showMinimized(); }
  void expectTheWindowsGoWithTheMainWindow(void (*minimize)(QWidget&));
  // The operator minimizes the main window: every window goes with it, those
  // minimized already among them; restored through the window manager, it
  // brings each back as it was, at its place, and those minimized before stay so.
  void expectMinimizedWithTheMainWindowAndBack(const std::vector<QWidget*>& windows, void (*minimize)(QWidget&) = operatorMinimizes) {
    std::vector<QRect> frames;
    std::vector<bool> minimized;
    for (QWidget* w : windows) {
      frames.push_back(frameOf(w));
      minimized.push_back(w->isMinimized());
    }
    minimize(*window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconic(window()); }, 3000));
    for (QWidget* w : windows) EXPECT_TRUE(QTest::qWaitFor([w] { return iconic(w); }, 3000)) << describe(w).toStdString();

    ASSERT_TRUE(activateThroughTheWindowManager(window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !iconic(window()); }, 3000));
    // Those brought back, once the window manager and the program have done so; then those left minimized.
    for (bool back : {true, false})
      for (std::size_t i = 0; i < windows.size(); ++i) {
        QWidget* w = windows[i];
        if (minimized[i] == back) continue;
        SCOPED_TRACE(describe(w).toStdString());
        if (!back) {
          EXPECT_TRUE(iconic(w));
          EXPECT_TRUE(w->isMinimized());
          continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !iconic(w) && !w->isMinimized() && frameOf(w) == frames[i]; }, 5000))
            << (iconic(w) ? "minimized" : "shown") << ", was at " << frames[i].x() << "," << frames[i].y() << " "
            << frames[i].width() << "x" << frames[i].height();
      }
  }
  // Each window's place stored, one a little apart from the next, all of it on the screen.
  static void storePlaces() {
    int i = 0;
    for (const StoredPlace& p : kUnopened) {
      ++i;
      const QString values[] = {QString::number(1500 + 150 * i), QString::number(1200 + 90 * i), QString::number(5400 + 30 * i),
                                QString::number(3600 + 15 * i), QStringLiteral("0")};
      int e = 0;
      for (const char* edge : edges(p))
        Common::SaveSetting(QStringLiteral("Harnwick"), QLatin1String(p.section), key(p, edge), values[e++]);
    }
  }
  static std::map<QString, QString> storedPlaces() {
    std::map<QString, QString> places;
    for (const StoredPlace& p : kUnopened)
      for (const char* edge : edges(p)) places[QLatin1String(p.section) + QLatin1Char('/') + key(p, edge)] = stored(p, edge);
    return places;
  }
};

}  // namespace

// A run in which the operator opens none of them leaves every window's
// stored place as it was, the configuration window's among them, which the
// start loads but shows only when asked; the next start finds them there.
TEST_F(PlacesAcrossRunsTest, AWindowNotOpenedInARunKeepsThePlaceStoredForIt) {
  storePlaces();
  const std::map<QString, QString> given = storedPlaces();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(start(Window::Exposed));
    stop();
    const std::map<QString, QString> now = storedPlaces();
    for (const auto& [key, value] : given) EXPECT_EQ(now.at(key), value) << key.toStdString();
  }
}

// How a window stands when the operator minimizes the main window.
struct Before {
  const char* button;  // "" for node 0's window, which the start opens
  Qt::WindowState state;
};

const Before kBefore[] = {
    {"", Qt::WindowNoState},
    {"ConfigCmd", Qt::WindowNoState},
    {"FilterBandCmd", Qt::WindowNoState},
    {"PropCmd", Qt::WindowNoState},
    {"StatsCmd", Qt::WindowMinimized},  // minimized on its own
    {"SolaryHistoryCmd", Qt::WindowNoState},
};

// Minimizing the main window takes every window of the program along;
// restored, as the operator does it through the window manager, it brings
// them back as they were, normal or maximized, at their places, and one the
// operator minimized on its own stays so.
void PlacesAcrossRunsTest::expectTheWindowsGoWithTheMainWindow(void (*minimize)(QWidget&)) {
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  std::vector<QWidget*> windows;
  for (const Before& b : kBefore) {
    QWidget* w = openedBy(b.button);
    ASSERT_NE(w, nullptr) << b.button << " opened no window";
    windows.push_back(w);
  }
  QTest::qWait(500);  // each framed and placed
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (kBefore[i].state == Qt::WindowMaximized) windows[i]->showMaximized();
    if (kBefore[i].state == Qt::WindowMinimized) windows[i]->showMinimized();
  }
  QTest::qWait(500);
  ASSERT_NO_FATAL_FAILURE(expectMinimizedWithTheMainWindowAndBack(windows, minimize));
  for (std::size_t i = 0; i < windows.size(); ++i)
    EXPECT_EQ(windows[i]->isMaximized(), kBefore[i].state == Qt::WindowMaximized) << describe(windows[i]).toStdString();
}

// As the operator minimizes it.
TEST_F(PlacesAcrossRunsTest, TheProgramsWindowsAreMinimizedWithTheMainWindowAndComeBackAsTheyWere) {
  if (!onX11()) GTEST_SKIP() << "no window manager to minimize the windows";
  expectTheWindowsGoWithTheMainWindow(operatorMinimizes);
}

// As a sibling's command to iconify the program minimizes it.
TEST_F(PlacesAcrossRunsTest, ASiblingsIconifyTakesTheProgramsWindowsAlongWithTheMainWindow) {
  if (!onX11()) GTEST_SKIP() << "no window manager to minimize the windows";
  expectTheWindowsGoWithTheMainWindow([](QWidget&) { DDECommon::Iconify(); });
}

// The windows of two runs: node 0's, which the start opens, and those the
// main window's buttons open; the first run opens only some of them.
struct TwoRuns {
  const char* button;
  bool inTheFirst;
};

const TwoRuns kTwoRuns[] = {
    {"", true},          {"ConfigCmd", true},         {"StatsCmd", true}, {"FilterBandCmd", true},
    {"PropCmd", false},  {"SolaryHistoryCmd", false}, {"FilterModeCmd", false},
};

// Two starts: in the first the operator opens some of the windows and moves
// them clear of the main window's filter buttons; at the second each of them
// comes back at the place and size it was left, none over the filter
// buttons, and every window, those opened for the first time too, is
// minimized with the main window and back with it.
TEST_F(PlacesAcrossRunsTest, EachWindowComesBackWhereItWasLeftAndGoesWithTheMainWindow) {
  if (!onX11()) GTEST_SKIP() << "no window manager to frame and minimize the windows";
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  const QWidget* filterPanel = window()->control(QStringLiteral("FilterFrame"));
  ASSERT_NE(filterPanel, nullptr);
  const QRect filters(filterPanel->mapToGlobal(QPoint(0, 0)), filterPanel->size());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  std::map<std::string, QRect> left;
  int i = 0;
  for (const TwoRuns& r : kTwoRuns) {
    if (!r.inTheFirst) continue;
    QWidget* w = openedBy(r.button);
    ASSERT_NE(w, nullptr) << r.button << " opened no window";
    settle(w);
    // A little smaller where it can be resized (the configuration window no
    // smaller than shows a whole tab), and below the filter buttons where the
    // screen has room for it there, a step on from the one before.
    if (w->minimumSize() != w->maximumSize() && w->objectName() != QLatin1String("Config")) {
      w->resize(w->size() - QSize(12 + i, 8 + i));
      settle(w);
    }
    const QSize frame = frameOf(w).size();
    const int below = std::min(filters.bottom() + 1 + 23 * i, screen.bottom() + 1 - frame.height());
    w->move(std::min(screen.left() + 41 * i, screen.right() + 1 - frame.width()), std::max(screen.top(), below));
    settle(w);
    left[r.button] = frameOf(w);
    ++i;
  }
  stop();

  ASSERT_TRUE(start(Window::Exposed));
  std::vector<QWidget*> windows;
  for (const TwoRuns& r : kTwoRuns) {
    QWidget* w = openedBy(r.button);
    ASSERT_NE(w, nullptr) << r.button << " opened no window";
    settle(w);
    windows.push_back(w);
    if (!r.inTheFirst) continue;
    const QRect was = left.at(r.button), now = frameOf(w);
    SCOPED_TRACE(describe(w).toStdString());
    EXPECT_EQ(now, was) << "left at " << was.x() << "," << was.y() << " " << was.width() << "x" << was.height();
    if (screen.bottom() - filters.bottom() >= now.height()) {
      EXPECT_FALSE(now.intersects(filters)) << "the filter buttons lie at " << filters.x() << "," << filters.y() << " "
                                            << filters.width() << "x" << filters.height();
    }
  }
  ASSERT_NO_FATAL_FAILURE(expectMinimizedWithTheMainWindowAndBack(windows));
}

// The program stopped while its main window is minimized, as a sibling's
// shutdown or the operator's close from a task bar does: each window that
// went with the main window keeps the state it had, normal or maximized; at
// the next start, which brings the main window back minimized, the windows
// the start opens go with it, and all come back with it where they were.
TEST_F(PlacesAcrossRunsTest, AStopWhileTheMainWindowIsMinimizedKeepsEachWindowAsItWas) {
  if (!onX11()) GTEST_SKIP() << "no window manager to minimize the windows";
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  const struct {
    const char* button;
    const char* section;
    const char* stateKey;
    Qt::WindowState state;
  } cases[] = {
      {"", "General", "ClusterUIWindowState0", Qt::WindowNoState},
      {"StatsCmd", "Windows", "StatsWindowState", Qt::WindowNoState},
      {"PropCmd", "Windows", "SpotViewUIWindowState", Qt::WindowNoState},
  };
  std::vector<QRect> frames;
  for (const auto& c : cases) {
    QWidget* w = openedBy(c.button);
    ASSERT_NE(w, nullptr) << c.button << " opened no window";
    settle(w);
    if (c.state == Qt::WindowMaximized) {
      w->showMaximized();
      settle(w);
    }
    frames.push_back(frameOf(w));
  }
  QTest::qWait(500);
  window()->showMinimized();
  for (QWidget* w : shownWindows()) ASSERT_TRUE(QTest::qWaitFor([w] { return iconic(w); }, 3000)) << describe(w).toStdString();
  stop();
  for (const auto& c : cases)
    EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(c.section), QLatin1String(c.stateKey), {}),
              QString::number(c.state == Qt::WindowMaximized ? 2 : 0))
        << c.stateKey;

  ASSERT_TRUE(start(Window::Shown));
  QWidget* node = openedBy("");
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return iconic(window()) && iconic(node); }, 5000))
      << "the main window " << (iconic(window()) ? "minimized" : "shown") << ", " << describe(node).toStdString();
  ASSERT_TRUE(activateThroughTheWindowManager(window()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !iconic(node) && frameOf(node) == frames[0]; }, 5000)) << describe(node).toStdString();
  for (std::size_t i = 1; i < std::size(cases); ++i) {
    QWidget* w = openedBy(cases[i].button);
    ASSERT_NE(w, nullptr) << cases[i].button << " opened no window";
    settle(w);
    EXPECT_FALSE(w->isMinimized()) << describe(w).toStdString();
    EXPECT_EQ(w->isMaximized(), cases[i].state == Qt::WindowMaximized) << describe(w).toStdString();
    if (cases[i].state == Qt::WindowNoState) {
      EXPECT_EQ(frameOf(w), frames[i]) << describe(w).toStdString();
    }
  }
}

namespace {

// The program's windows as the window manager stacks them, lowest first.
std::vector<QWidget*> stacked(const std::vector<QWidget*>& windows) {
  const QString list = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  std::vector<std::pair<qsizetype, QWidget*>> at;
  for (QWidget* w : windows)
    at.emplace_back(list.indexOf(QStringLiteral("0x%1").arg(w->winId(), 0, 16)), w);
  std::sort(at.begin(), at.end());
  std::vector<QWidget*> order;
  for (const auto& [index, w] : at) order.push_back(index < 0 ? nullptr : w);
  return order;
}

std::string names(const std::vector<QWidget*>& windows) {
  std::string text;
  for (const QWidget* w : windows) text += (w ? w->objectName().toStdString() : std::string("(not listed)")) + " ";
  return text;
}

}  // namespace

// Minimized with the main window and back with it, the program's windows
// come back in the order they stood, the one in front in front again.
TEST_F(PlacesAcrossRunsTest, TheWindowsComeBackWithTheMainWindowInTheOrderTheyStood) {
  if (!onX11()) GTEST_SKIP() << "no window manager to stack the windows";
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  std::vector<QWidget*> windows;
  for (const char* button : {"", "StatsCmd", "FilterBandCmd", "PropCmd", "SolaryHistoryCmd"}) {
    QWidget* w = openedBy(button);
    ASSERT_NE(w, nullptr) << button << " opened no window";
    windows.push_back(w);
  }
  QTest::qWait(500);
  // The operator brings them forward in another order than they opened in, the statistics last.
  for (std::size_t i : {3u, 0u, 4u, 2u, 1u}) {
    ASSERT_TRUE(activateThroughTheWindowManager(windows[i]));
    QTest::qWait(150);
  }
  const std::vector<QWidget*> before = stacked(windows);
  ASSERT_EQ(before.back(), windows[1]) << names(before);

  window()->showMinimized();
  for (QWidget* w : windows) ASSERT_TRUE(QTest::qWaitFor([w] { return iconic(w); }, 3000)) << describe(w).toStdString();
  ASSERT_TRUE(activateThroughTheWindowManager(window()));
  for (QWidget* w : windows) ASSERT_TRUE(QTest::qWaitFor([w] { return !iconic(w); }, 5000)) << describe(w).toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return stacked(windows) == before; }, 3000))
      << "before: " << names(before) << "\nafter: " << names(stacked(windows));
}

// A start that brings the main window back minimized takes the node window
// along as the window manager takes it on, and only then: restored alone by
// the operator a moment later, it stays on the desktop.
TEST_F(PlacesAcrossRunsTest, AWindowRestoredAloneAfterAMinimizedStartStaysRestored) {
  if (!onX11()) GTEST_SKIP() << "no window manager to minimize the windows";
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  setting("Windows", "SpotDatabaseUIWindowState", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Shown));
  QWidget* node = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (node = openedBy("")) != nullptr; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return iconic(window()) && iconic(node); }, 5000))
      << "the main window " << (iconic(window()) ? "minimized" : "shown") << ", " << describe(node).toStdString();
  ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), QString::number(node->winId())}), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !iconic(node); }, 3000));
  QTest::qWait(3000);
  EXPECT_FALSE(iconic(node));
  EXPECT_TRUE(iconic(window()));
}
