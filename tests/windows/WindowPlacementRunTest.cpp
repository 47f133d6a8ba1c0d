#include "ProgramRun.h"

#include "app/HarnwickBridge.h"
#include "awards/ui/NewLogUI.h"
#include "bridgelink/ui/TCPServer.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "common/MessageBox.h"
#include "common/Shell.h"
#include "common/ui/WidgetWindow.h"
#include "config/ui/ConfigWindow.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterUI.h"
#include "filters/SpotDisplayModel.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "common/MainWindowView.h"
#include "common/Options.h"
#include "common/Prompts.h"
#include "spotdb/SpotFields.h"
#include "sources/ui/MacroWindow.h"
#include "mainwindow/ui/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QHostAddress>
#include <QScopeGuard>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QUrl>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

using SpotDatabaseUI::MainWindow;

// A window as the operator opens it: the main window's button, with Ctrl where
// the button opens an editor only so, or what else opens it.
struct Opening {
  const char* name;  // the button, or the window's name
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  void (*act)(MainWindow&) = nullptr;
};

void openAwardTracking(MainWindow&) {
  SpotDatabaseUI::PopupSpotInfo entry;
  entry.indexNumber = DisplayModel().rowAt(0)->text(SpotDatabaseModule::SpotFieldIndex(QStringLiteral("Index"))).toInt();
  SpotDatabaseUI::Neighbours().showAwardTracking(entry);
}
void openIgnoreUntil(MainWindow&) { SpotDatabaseUI::Neighbours().openIgnoreUntil(QStringLiteral("JA1XYZ")); }
// A filter the database refuses.
void openSQLError(MainWindow& w) {
  FilterWindows::SQL().SetSQLFilter(1, QStringLiteral("(Callsign ="));
  QTest::mouseClick(w.control(QStringLiteral("FilterSQLCmd(1)")), Qt::LeftButton);
}
// Ctrl and a double-click of the status frame: the first mouse-down, then the second.
void openPrefilter(MainWindow& w) {
  QWidget* frame = w.control(QStringLiteral("SpotStatusFrame"));
  QTest::mousePress(frame, Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::ControlModifier);
}
void openNotes(MainWindow&) {
  SpotDatabaseUI::Neighbours().showNotes(QStringLiteral("Spots of JA1XYZ near 14025.0 in CW"),
                                         QStringLiteral("2024-05-01 1200 de W3LPL (NA-E): tnx qso"));
}
// A notice of two lines at the window's width.
const QString kTwoLineNotice = QStringLiteral(
    "On the Configuration window's Spot Sources tab, you have not designated a Spot Source to convey outgoing spots");
void openMessage(MainWindow&) { Common::Prompt().displayMessage(kTwoLineNotice); }

const Opening kWindows[] = {
    {"ConfigCmd"},        {"FilterBandCmd"},    {"FilterModeCmd"},  {"FilterContCmd"}, {"FilterOriginCmd"},
    {"FilterHiddenCmd"},  {"FilterSQLCmd(0)", Qt::ControlModifier}, {"StatsCmd"},      {"PropCmd"},
    {"SolaryHistoryCmd"}, {"LED(4)"},           {"LED(5)"},
    {"award tracking", {}, openAwardTracking},  {"ignore-until", {}, openIgnoreUntil}, {"pre-filter", {}, openPrefilter},
    {"notes", {}, openNotes},
    // Last, as they stay on top of the others.
    {"SQL error", {}, openSQLError},            {"message", {}, openMessage},
};

// The program's shown window of that class.
QWidget* topLevel(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits(className)) return w;
  return nullptr;
}

// Ctrl and a macro button of node 0's window: the macro window, to edit that macro.
void openMacros(MainWindow&) {
  QWidget* node = topLevel("ClusterUI");
  if (!node) return;
  for (QGroupBox* frame : node->findChildren<QGroupBox*>())
    if (frame->title() == QLatin1String("Macros"))
      if (auto* first = frame->findChild<QPushButton*>()) QTest::mouseClick(first, Qt::LeftButton, Qt::ControlModifier);
}
// A double-click of a macro's contents in the macro window.
void openMacroEditor(MainWindow&) {
  if (auto* macros = qobject_cast<MacroWindow*>(topLevel("MacroWindow")))
    QTest::mouseDClick(macros->MacroContents(0), Qt::LeftButton);
}
void openLinkNotice(MainWindow&) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* notice = qobject_cast<TCPServer*>(w)) notice->InformUser(QStringLiteral("The link to Brindle was lost"));
}
void openNewLog(MainWindow&) {
  NewLogUI::Show(QStringLiteral("/tmp/Vantrell.mdb"), QStringLiteral("/tmp/Station.mdb"));
}

// The windows that open from others, or from a source's own window, and keep no place of their own across a stop.
const Opening kOtherWindows[] = {
    {"macros", {}, openMacros},
    {"macro editor", {}, openMacroEditor},
    {"bridge link notice", {}, openLinkNotice},
    {"new log", {}, openNewLog},
};

// The window's frame as the window system has it now (on X11 a widget keeps
// the one it learnt at its last move or resize).
QRect frameOf(const QWidget* w) {
  const QWindow* native = w->windowHandle();
  if (native && w->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) return native->frameGeometry();
  return w->frameGeometry();
}

// With HARNWICK_WINDOW_SHOTS naming a folder (a run on a real display with a
// window manager: scripts/screenshots), the window, raised, or else the whole
// screen is saved there as it opens, to be looked at.
void shoot(const QString& name, QWidget* window = nullptr) {
  const QString folder = qEnvironmentVariable("HARNWICK_WINDOW_SHOTS");
  if (folder.isEmpty()) return;
  if (window) {
    window->raise();
    window->activateWindow();
  }
  QTest::qWait(400);  // the window manager's frame drawn
  const QRect area = window ? frameOf(window) : QRect();
  QString file = name;
  file.replace(QLatin1Char(' '), QLatin1Char('-'));
  QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.isNull() ? -1 : area.width(), area.isNull() ? -1 : area.height())
      .save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}

std::set<QWidget*> shownWindows() {
  std::set<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown.insert(w);
  return shown;
}

QRect onTheDesktop(const QWidget* w) { return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect(); }

// The right edge on the desktop of the grid's columns that name an entry and
// its times, Callsign to RcvdTime, as they stand at the start.
int keyColumnsRight(const MainWindow& w) {
  const QTableView* grid = w.grid();
  const int column = SpotDatabaseModule::SpotFieldIndex(QStringLiteral("SpotTime"));
  return grid->viewport()->mapToGlobal(QPoint(grid->columnViewportPosition(column) + grid->columnWidth(column) - 1, 0)).x();
}

// The main window's controls above its grid, on the desktop.
QRect controlsOf(const MainWindow& w) {
  const int gridTop = w.grid()->mapToGlobal(QPoint(0, 0)).y();
  QRect controls;
  for (const QString& name : w.controlNames()) {
    const QWidget* c = w.control(name);
    const QRect at(c->mapToGlobal(QPoint(0, 0)), c->size());
    if (c->isVisible() && at.bottom() < gridTop) controls |= at;
  }
  return controls;
}

QString describe(const QWidget* w) {
  const QRect f = frameOf(w);
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
      .arg(w->objectName(), w->windowTitle())
      .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The windows the window manager manages, from the bottom of its stack to the top.
std::vector<WId> stackingOrder() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  if (!xprop.waitForFinished(5000)) return {};
  std::vector<WId> ids;
  static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
  for (auto m = hex.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())); m.hasNext();)
    ids.push_back(WId(m.next().captured().toULongLong(nullptr, 16)));
  return ids;
}

// What the window system holds of the window's property, as xprop tells it.
QString windowProperty(WId window, const char* property) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QLatin1String(property)});
  if (!xprop.waitForFinished(5000)) return {};
  return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

// The screen's root window, as xprop names windows.
QString rootWindow() {
  static const QString root = [] {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    if (!xwininfo.waitForFinished(5000)) return QString();
    static const QRegularExpression id(QStringLiteral("Window id: (0x[0-9a-fA-F]+)"));
    return id.match(QString::fromLatin1(xwininfo.readAllStandardOutput())).captured(1);
  }();
  return root;
}

// Whether the window belongs to the program's windows as a whole: transient
// for the root window, which window managers keep above the program's others.
bool ownedByTheProgram(const QWidget* w) {
  const QString owner = windowProperty(w->winId(), "WM_TRANSIENT_FOR");
  return !rootWindow().isEmpty() && owner.endsWith(QStringLiteral("# ") + rootWindow());
}

// Whether the window belongs to one that belongs to the program's windows
// (a notice to the window it came from), which window managers keep above it.
bool ownedByAnOwnedWindow(const QWidget* w) {
  const QString owner = windowProperty(w->winId(), "WM_TRANSIENT_FOR");
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != w && other->isVisible() && owner.endsWith(QStringLiteral("0x%1").arg(other->winId(), 0, 16)))
      return ownedByTheProgram(other);
  return false;
}

// Above every other window of the program on the screen but those that stay
// on top and those that belong to the program's windows as a whole.
bool inFront(QWidget* w) {
  const std::vector<WId> order = stackingOrder();
  const auto at = [&](QWidget* x) { return std::find(order.begin(), order.end(), x->winId()) - order.begin(); };
  if (std::size_t(at(w)) >= order.size()) return false;
  for (QWidget* other : QApplication::topLevelWidgets())
    if (other != w && other->isVisible() && !other->isMinimized() && !(other->windowFlags() & Qt::WindowStaysOnTopHint) &&
        at(other) > at(w) && std::size_t(at(other)) < order.size() && !ownedByTheProgram(other) &&
        !ownedByAnOwnedWindow(other))
      return false;
  return true;
}

// In sight beside the main window: shown, not minimized, and above the main
// window in the window manager's stack or clear of it.
bool inSight(QWidget* w, QWidget* main) {
  if (!w->isVisible() || w->isMinimized()) return false;
  if (!frameOf(w).intersects(frameOf(main))) return true;
  const std::vector<WId> order = stackingOrder();
  const auto at = [&](QWidget* x) { return std::find(order.begin(), order.end(), x->winId()) - order.begin(); };
  return std::size_t(at(w)) < order.size() && at(w) > at(main);
}

// A press and release of the pointer's left button at that point of the
// screen, made by the X server's test extension as the operator's hand would:
// the window manager sees it as it sees the operator's.
bool clickOnTheScreen(const QPoint& at) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  static void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (!x11 || !xtst) return false;
  using Motion = int (*)(Display*, int, int, int, unsigned long);
  using Button = int (*)(Display*, unsigned, int, unsigned long);
  using Flush = int (*)(Display*);
  const auto motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
  const auto button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
  const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
  if (!motion || !button || !flush) return false;
  Display* display = x11->display();
  motion(display, -1, at.x(), at.y(), 0);
  button(display, 1, 1, 0);
  button(display, 1, 0, 0);
  flush(display);
  return true;
}

// A point of the main window's title bar that no other window of the program covers.
std::optional<QPoint> uncoveredTitleBar(QWidget* main) {
  const QRect frame = frameOf(main), client = main->geometry();
  const int y = (frame.top() + client.top()) / 2;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (int x = frame.left() + 40; x < frame.right() - 120; x += 16) {
    const QPoint p(x, y);
    const bool covered = std::any_of(windows.begin(), windows.end(), [&](QWidget* w) {
      return w != main && w->isVisible() && !w->isMinimized() && frameOf(w).contains(p);
    });
    if (!covered) return p;
  }
  return std::nullopt;
}

// Where on the screen a frame of that size would lie clear of the main window
// and of every frame given, looked for every 4 pixels; none where it found no such place.
std::optional<QPoint> roomBeside(const QRect& screen, const QRect& main, const QSize& frame, const std::vector<QRect>& taken) {
  for (int y = screen.top(); y + frame.height() <= screen.bottom() + 1; y += 4)
    for (int x = screen.left(); x + frame.width() <= screen.right() + 1; x += 4) {
      const QRect r(QPoint(x, y), frame);
      if (r.intersects(main)) continue;
      if (std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(r); })) return r.topLeft();
    }
  return std::nullopt;
}

// Until the window manager has stopped moving and sizing the window's frame.
void waitPlaced(const QWidget* w) {
  QRect last;
  int same = 0;
  for (int i = 0; i < 40 && same < 4; ++i) {
    QTest::qWait(100);
    const QRect now = frameOf(w);
    same = now == last ? same + 1 : 0;
    last = now;
  }
}

// The running program on a 1366 by 768 screen, stopped and started again as
// the operator would.
class WindowPlacementRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // Node 0's window opens with the program; with no host it stays unconnected.
    setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
    setting("Cluster", "IRCEnabled", QStringLiteral("0"));
  }
  void TearDown() override {
    stop();
    Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
    ProgramRun::TearDown();
  }
  // With an entry shown, for the windows that open for one.
  ::testing::AssertionResult startWithAnEntry() {
    if (::testing::AssertionResult started = start(Window::Exposed); !started) return started;
    if (DisplayModel().rowCount() == 0) enqueueSpot(QStringLiteral("JA1XYZ"));
    if (QTest::qWaitFor([] { return DisplayModel().rowCount() > 0; }, 15000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no entry shown\n" << logTail();
  }
  // The operator's stop: no window of the program stays on the screen.
  void stopLeavingNoWindow() {
    stop();
    for (QWidget* w : QApplication::topLevelWidgets()) ASSERT_FALSE(w->isVisible()) << describe(w).toStdString();
  }
  // The window the button opens: the one shown by the click.
  QWidget* open(const Opening& o) {
    const std::set<QWidget*> before = shownWindows();
    if (!o.act && !window()->control(QLatin1String(o.name))) return nullptr;
    ask(o);
    QWidget* opened = nullptr;
    const bool shown = QTest::qWaitFor([&] {
      for (QWidget* w : shownWindows())
        if (!before.count(w)) opened = w;
      return opened != nullptr;
    }, 5000);
    if (shown && !QTest::qWaitForWindowExposed(opened)) return nullptr;
    return opened;
  }
  static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // The operator's click on the main window's title bar, where no other
  // window covers it: the window manager raises the main window.
  ::testing::AssertionResult clickTheMainWindow() {
    // Two clicks within the window manager's double-click time would maximize the window.
    if (lastClick_.isValid()) QTest::qWait(std::max<qint64>(0, 600 - lastClick_.elapsed()));
    const std::optional<QPoint> at = uncoveredTitleBar(window());
    if (!at) return ::testing::AssertionFailure() << "the main window's title bar is covered";
    if (!clickOnTheScreen(*at)) return ::testing::AssertionFailure() << "the X server has no test extension to click with";
    lastClick_.start();
    if (!QTest::qWaitFor([&] { return inFront(window()); }, 3000))
      return ::testing::AssertionFailure() << "the main window did not come to the front";
    QTest::qWait(100);  // the window manager's restack of what belongs to it
    return ::testing::AssertionSuccess();
  }
  QElapsedTimer lastClick_;
  // The operator's click of the button, or what else opens the window.
  void ask(const Opening& o) {
    if (o.act) return o.act(*window());
    if (QWidget* button = window()->control(QLatin1String(o.name))) QTest::mouseClick(button, Qt::LeftButton, o.modifiers);
  }

  // Each window, by what opened it, with its name and frame.
  using Places = std::map<QString, std::pair<QString, QRect>>;
  // After a stop and a start each window, opened again as the operator
  // would, comes back to the pixel to where it was.
  void expectBackAfterAStop(const Places& placed) {
    stopLeavingNoWindow();
    ASSERT_TRUE(startWithAnEntry());
    for (const auto& [button, was] : placed) {
      const auto find = [&was = was] {
        for (QWidget* shown : shownWindows())
          if (shown->objectName() == was.first) return shown;
        return static_cast<QWidget*>(nullptr);
      };
      // A source's window the start-up opened again is there already.
      QWidget* w = find();
      if (!w) {
        const Opening* o = std::find_if(std::begin(kWindows), std::end(kWindows),
                                        [&](const Opening& k) { return button == QLatin1String(k.name); });
        ASSERT_NE(o, std::end(kWindows)) << button.toStdString() << " is not open after the start";
        open(*o);
        w = find();
      }
      ASSERT_NE(w, nullptr) << button.toStdString() << " opened no window";
      // A window manager may frame the window a little after it shows.
      (void)QTest::qWaitFor([&, &was = was] { return frameOf(w) == was.second; }, 3000);
      EXPECT_EQ(frameOf(w), was.second) << describe(w).toStdString();
    }
  }
};

// Each window opens on the screen, its title bar where it can be grabbed, at
// least at the size its controls need.
TEST_F(WindowPlacementRunTest, EachWindowOpensOnTheScreenAtAUsefulSize) {
  ASSERT_TRUE(startWithAnEntry());
  const std::set<QWidget*> atStart = shownWindows();
  ASSERT_GE(atStart.size(), 2u) << "the main window and node 0's";
  std::vector<QWidget*> windows(atStart.begin(), atStart.end());
  shoot(QStringLiteral("main"), window());
  for (QWidget* w : atStart)
    if (w != window()) shoot(w->objectName(), w);
  for (const Opening& o : kWindows) {
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr) << o.name << " opened no window";
    windows.push_back(w);
    shoot(QLatin1String(o.name), w);
  }
  shoot(QStringLiteral("all"));
  for (QWidget* w : windows) {
    SCOPED_TRACE(describe(w).toStdString());
    EXPECT_TRUE(screen().contains(frameOf(w))) << "the screen is " << screen().width() << "x" << screen().height();
    EXPECT_GT(frameOf(w).height(), w->height()) << "the window has no frame of its own above its client area";
    const QSize useful = w->minimumSizeHint().expandedTo(w->minimumSize());
    EXPECT_GE(w->width(), useful.width());
    EXPECT_GE(w->height(), useful.height());
    // A source window shows a node's line on one line of its pane where the screen is that wide.
    if (const auto* pane = w->findChild<QTextEdit*>(QStringLiteral("Display"))) {
      const int line = 75 * QFontMetrics(pane->font()).horizontalAdvance(QLatin1Char('0'));
      if (screen().width() >= 2 * line) {
        EXPECT_GE(pane->viewport()->width(), line);
      }
    }
  }
}

// Moved and resized by the operator, every window comes back to the pixel
// after a stop and a start, and again after a second: no window grows by its
// frame at each start, none is placed by its client area.
TEST_F(WindowPlacementRunTest, AStopAndAStartKeepEachWindowsPlaceAndSize) {
  ASSERT_TRUE(startWithAnEntry());
  std::map<QString, QWidget*> windows;
  for (QWidget* w : shownWindows()) windows[w->objectName()] = w;
  for (const Opening& o : kWindows) {
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr) << o.name << " opened no window";
    windows[QLatin1String(o.name)] = w;
  }
  QTest::qWait(500);  // each window framed and placed
  int i = 0;
  for (auto& [button, w] : windows) {
    ++i;
    // A little smaller where it can be resized, and somewhere only the
    // operator would put it, all of it on the screen.
    const QSize margins = frameOf(w).size() - w->size();
    // The configuration window opens no smaller than shows a whole tab (its own test below).
    const bool sizable = w->minimumSize() != w->maximumSize() && w->objectName() != QLatin1String("Config");
    if (sizable) w->resize(w->size() - QSize(i, 2 * i));
    const QSize frame = w->size() + margins;
    w->move(std::min(40 + 17 * i, screen().right() + 1 - frame.width()), std::min(30 + 11 * i, screen().bottom() + 1 - frame.height()));
  }
  // A window manager moves and resizes a framed window when it is asked, a little later.
  QTest::qWait(500);
  Places placed;
  for (auto& [button, w] : windows) placed[button] = {w->objectName(), frameOf(w)};

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("start " + std::to_string(round + 1));
    ASSERT_NO_FATAL_FAILURE(expectBackAfterAStop(placed));
  }
}

// The frame of the window at the least size it opens at: the configuration
// window's is the one that shows a whole tab (its own test below).
QSize smallestFrameOf(const QWidget* w) {
  if (w->objectName() == QLatin1String("Config")) return frameOf(w).size();
  return w->minimumSizeHint().expandedTo(w->minimumSize()) + (frameOf(w).size() - w->size());
}

// On a first run, with no place stored, every tool and source window opens
// beside the main window or over its grid, clear of the controls above the
// grid and of the sort and filter panels below it (as high as the room
// between them where it can be made so small), and a filter window clear of
// the filter panel that opens it; one too high for that room even at its
// least stands off those panels where the screen has room for it above them.
// Each is wholly on the screen and a step on from the one opened before it,
// and after a stop and a start each comes back where it opened.
TEST_F(WindowPlacementRunTest, OnAFirstRunNoWindowCoversTheMainWindowsControls) {
  ASSERT_TRUE(startWithAnEntry());
  std::vector<QWidget*> opened;
  std::set<QWidget*> fromTheFilterPanel;
  Places placed;
  for (QWidget* w : shownWindows())
    if (w != window()) {
      opened.push_back(w);  // node 0's
      placed[w->objectName()] = {w->objectName(), {}};
    }
  const QWidget* filterPanel = window()->control(QStringLiteral("FilterFrame"));
  ASSERT_NE(filterPanel, nullptr);
  for (const Opening& o : kWindows) {
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr) << o.name << " opened no window";
    opened.push_back(w);
    placed[QLatin1String(o.name)] = {w->objectName(), {}};
    if (const QWidget* button = window()->control(QLatin1String(o.name)); button && filterPanel->isAncestorOf(button))
      fromTheFilterPanel.insert(w);
  }
  ASSERT_GE(fromTheFilterPanel.size(), 6u) << "Band, Mode, Cont, Origin, AutoHide and SQL";
  for (const Opening& o : kOtherWindows) {
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr) << o.name << " opened no window";
    opened.push_back(w);
  }
  QTest::qWait(500);  // each window framed and placed
  shoot(QStringLiteral("first-run"));
  const QRect controls = controlsOf(*window());
  ASSERT_GT(controls.height(), 40) << "the panels above the grid";
  const QRect s = screen();
  QPoint before(-1, -1);
  const QRect filters(filterPanel->mapToGlobal(QPoint(0, 0)), filterPanel->size());
  const QRect panels = filters | onTheDesktop(window()->control(QStringLiteral("SortFrame")));
  for (QWidget* w : opened) {
    const QRect frame = frameOf(w);
    SCOPED_TRACE(describe(w).toStdString());
    EXPECT_TRUE(s.contains(frame)) << "the screen is " << s.width() << "x" << s.height();
    // Clear of the filter panel that opens it, where the screen has room beside, above or below the panel.
    const bool room = filters.top() - s.top() >= frame.height() || s.bottom() - filters.bottom() >= frame.height() ||
                      s.right() - filters.right() >= frame.width() || filters.left() - s.left() >= frame.width();
    if (fromTheFilterPanel.count(w)) {
      if (room) {
        EXPECT_FALSE(frame.intersects(filters)) << "the filter panel it is opened from lies at " << filters.x() << ","
                                                << filters.y() << " " << filters.width() << "x" << filters.height();
      }
    } else if (std::min(frame.height(), smallestFrameOf(w).height()) < panels.top() - controls.bottom()) {
      EXPECT_FALSE(frame.intersects(controls)) << "the controls lie at " << controls.y() << " to " << controls.bottom();
      EXPECT_FALSE(frame.intersects(panels)) << "the sort and filter panels lie at " << panels.y() << " to " << panels.bottom();
    } else if (frame.height() <= panels.top() - s.top()) {
      EXPECT_FALSE(frame.intersects(panels)) << "the sort and filter panels lie at " << panels.y() << " to " << panels.bottom();
    }
    EXPECT_NE(frame.topLeft(), before) << "on the window opened before it";
    before = frame.topLeft();
  }
  for (auto& [button, was] : placed)
    for (QWidget* w : opened)
      if (w->objectName() == was.first) was.second = frameOf(w);
  expectBackAfterAStop(placed);
}

// The other nodes' lamps: each enables its node, whose window opens.
const Opening kNodeLamps[] = {{"LED(1)"}, {"LED(2)"}, {"LED(3)"}};

// Every window the main window opens, node 0's aside: the other nodes' lamps, then its buttons and the rest.
std::vector<Opening> fromTheMainWindow() {
  std::vector<Opening> openings(std::begin(kNodeLamps), std::end(kNodeLamps));
  openings.insert(openings.end(), std::begin(kWindows), std::end(kWindows));
  return openings;
}

// Every window the main window opens lies wholly on the screen; beside the
// main window wherever the screen has room for it there, and covering none
// of the windows opened before it there, or wherever the screen has room for
// it there at its least size; and in front once its lamp or button is
// clicked again, whatever the operator clicked meanwhile.
TEST_F(WindowPlacementRunTest, EveryWindowOpensBesideTheMainWindowWhereThereIsRoomAndComesToTheFrontAgain) {
  ASSERT_TRUE(startWithAnEntry());
  waitPlaced(window());
  const QRect s = screen(), main = frameOf(window());
  std::vector<QRect> before;
  std::vector<std::pair<Opening, QWidget*>> opened;
  for (QWidget* w : shownWindows())
    if (w != window()) {
      before.push_back(frameOf(w));  // node 0's
      opened.push_back({{"LED(0)"}, w});
    }
  for (const Opening& o : fromTheMainWindow()) {
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr) << o.name << " opened no window";
    waitPlaced(w);
    const QRect f = frameOf(w);
    SCOPED_TRACE(std::string(o.name) + ": " + describe(w).toStdString());
    EXPECT_TRUE(s.contains(f)) << "the screen is " << s.width() << "x" << s.height();
    if (const std::optional<QPoint> room = roomBeside(s, main, f.size(), before)) {
      EXPECT_FALSE(f.intersects(main)) << "room beside the main window at " << room->x() << "," << room->y();
    }
    // Beside it, or where the screen has room for it there at its least size.
    const std::optional<QPoint> least = roomBeside(s, main, smallestFrameOf(w), before);
    if (!f.intersects(main) || least) {
      for (const QRect& b : before)
        EXPECT_FALSE(f.intersects(b)) << "over the window at " << b.x() << "," << b.y()
                                      << (least ? QStringLiteral(", with room at %1,%2").arg(least->x()).arg(least->y()).toStdString() : "");
    }
    before.push_back(f);
    opened.push_back({o, w});
  }
  shoot(QStringLiteral("side-by-side-%1x%2").arg(s.width()).arg(s.height()));
  if (!onX11()) return;  // in front as the window manager stacks them
  for (auto& [o, w] : opened) {
    if (w->windowFlags() & Qt::WindowStaysOnTopHint) continue;
    SCOPED_TRACE(std::string(o.name) + ": " + describe(w).toStdString());
    // The main window clicked meanwhile: the window manager raises it over the others.
    window()->raise();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inFront(window()); }, 3000));
    ask(o);
    EXPECT_TRUE(QTest::qWaitFor([&, w = w] { return inFront(w); }, 3000));
  }
}

// Every window the main window opens stands wholly on the screen and stays in
// sight after the operator's next click on the main window: above it, as a
// window kept out of the task bar belongs to it, or clear of it; and all of
// them still once every one is open.
TEST_F(WindowPlacementRunTest, EveryWindowStaysInSightAfterTheNextClickOnTheMainWindow) {
  if (!onX11()) GTEST_SKIP() << "no window manager to stack the windows";
  ASSERT_TRUE(startWithAnEntry());
  waitPlaced(window());
  std::vector<std::pair<std::string, QWidget*>> opened;
  for (QWidget* w : shownWindows())
    if (w != window()) opened.push_back({"LED(0)", w});  // node 0's
  for (const Opening& o : fromTheMainWindow()) {
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr) << o.name << " opened no window";
    waitPlaced(w);
    opened.push_back({o.name, w});
    SCOPED_TRACE(std::string(o.name) + ": " + describe(w).toStdString());
    ASSERT_TRUE(clickTheMainWindow());
    EXPECT_TRUE(screen().contains(frameOf(w))) << "the screen is " << screen().width() << "x" << screen().height();
    EXPECT_TRUE(inSight(w, window()));
  }
  ASSERT_TRUE(clickTheMainWindow());
  shoot(QStringLiteral("in-sight-%1x%2").arg(screen().width()).arg(screen().height()));
  for (const auto& [name, w] : opened) EXPECT_TRUE(inSight(w, window())) << name << ": " << describe(w).toStdString();
}

// On a first start with the IRC source on, its window and the node's open in
// sight of the main window, which shows after them, and stay so after a
// click on it.
TEST_F(WindowPlacementRunTest, OnAFirstStartTheSourceWindowsOpenInSight) {
  if (!onX11()) GTEST_SKIP() << "no window manager to stack the windows";
  setting("Cluster", "IRCEnabled", QStringLiteral("1"));
  ASSERT_TRUE(startWithAnEntry());
  std::vector<QWidget*> sources;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    sources.clear();
    for (const char* name : {"ClusterUI", "IRCUI"})
      if (QWidget* w = topLevel(name)) sources.push_back(w);
    return sources.size() == 2;
  }, 10000)) << sources.size() << " of the two source windows shown";
  waitPlaced(window());
  for (QWidget* w : sources) waitPlaced(w);
  shoot(QStringLiteral("first-start-sources"));
  for (QWidget* w : sources) EXPECT_TRUE(inSight(w, window())) << "at the start: " << describe(w).toStdString();
  ASSERT_TRUE(clickTheMainWindow());
  for (QWidget* w : sources) EXPECT_TRUE(inSight(w, window())) << "after a click: " << describe(w).toStdString();
}

// On a first start the node's window opens over the grid's right-hand
// columns, or beside or below the main window, at least at its least size:
// clear of the columns that name each entry and its times, of the controls
// above the grid and of the sort and filter panels below it.
TEST_F(WindowPlacementRunTest, OnAFirstStartTheNodesWindowOpensClearOfTheKeyColumnsAndThePanels) {
  ASSERT_TRUE(startWithAnEntry());
  QWidget* node = topLevel("ClusterUI");
  ASSERT_NE(node, nullptr);
  waitPlaced(window());
  waitPlaced(node);
  QTest::qWait(500);  // placed again once the main window shows
  waitPlaced(node);
  shoot(QStringLiteral("first-start-node-%1x%2").arg(screen().width()).arg(screen().height()));
  const QRect frame = frameOf(node), panels = onTheDesktop(window()->control(QStringLiteral("SortFrame"))) |
                                              onTheDesktop(window()->control(QStringLiteral("FilterFrame")));
  SCOPED_TRACE(describe(node).toStdString());
  EXPECT_TRUE(screen().contains(frame));
  if (frame.intersects(frameOf(window()))) {
    EXPECT_GT(frame.left(), keyColumnsRight(*window())) << "over the grid's key columns";
  }
  EXPECT_FALSE(frame.intersects(controlsOf(*window()))) << "over the controls above the grid";
  EXPECT_FALSE(frame.intersects(panels)) << "over the sort and filter panels";
  EXPECT_GE(node->width(), node->minimumSizeHint().width());
  EXPECT_GE(node->height(), node->minimumSizeHint().height());
}

// A panel of the desktop along the bottom of the screen, such as a task bar:
// the window manager keeps its room free of other windows.
class Panel {
 public:
  Panel() : panel_(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    panel_.setGeometry(s.left(), s.bottom() + 1 - kHigh, s.width(), kHigh);
    panel_.show();
    if (!QTest::qWaitForWindowExposed(&panel_)) return;
    QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(panel_.winId()), QStringLiteral("-f"),
                                                QStringLiteral("_NET_WM_STRUT"), QStringLiteral("32c"), QStringLiteral("-set"),
                                                QStringLiteral("_NET_WM_STRUT"), QStringLiteral("0,0,0,%1").arg(kHigh)});
  }
  bool keepsRoom() const {
    return QTest::qWaitFor([] {
      const QScreen* s = QGuiApplication::primaryScreen();
      return s->availableGeometry() != s->geometry();
    }, 5000);
  }
  bool gone() {
    panel_.hide();
    return QTest::qWaitFor([] {
      const QScreen* s = QGuiApplication::primaryScreen();
      return s->availableGeometry() == s->geometry();
    }, 5000);
  }

 private:
  static constexpr int kHigh = 30;
  QWidget panel_;
};

// The task bar option reaches the window system: a node's window is an
// ordinary window, or a utility window that belongs to the program's windows
// (transient for them all), which task bars leave out; at a start and once
// the option changes. On a desktop with no task bar to find it in, it
// belongs to the program whatever the option.
TEST_F(WindowPlacementRunTest, TheTaskBarOptionReachesTheWindowSystem) {
  if (!onX11()) GTEST_SKIP() << "no window system to ask";
  const auto expectInTaskBar = [](bool in) {
    QWidget* node = topLevel("ClusterUI");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(node));
    const QString type = windowProperty(node->winId(), "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(type.contains(in ? QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL") : QLatin1String("_NET_WM_WINDOW_TYPE_UTILITY")))
        << type.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownedByTheProgram(node) == !in; }, 2000))
        << windowProperty(node->winId(), "WM_TRANSIENT_FOR").toStdString();
  };
  setting("General", "SourceWindowTaskBar", QStringLiteral("0"));
  ASSERT_TRUE(startWithAnEntry());
  Panel taskBar;
  ASSERT_TRUE(taskBar.keepsRoom());
  {
    SCOPED_TRACE("out at the start");
    expectInTaskBar(false);
  }
  Options::Current()->setChecked(QStringLiteral("SourceWindowTaskBarCheck"), true);
  {
    SCOPED_TRACE("in once changed");
    expectInTaskBar(true);
  }
  Options::Current()->setChecked(QStringLiteral("SourceWindowTaskBarCheck"), false);
  {
    SCOPED_TRACE("out once changed");
    expectInTaskBar(false);
  }
  Options::Current()->setChecked(QStringLiteral("SourceWindowTaskBarCheck"), true);
  ASSERT_TRUE(taskBar.gone());
  SCOPED_TRACE("in, with no task bar on the desktop");
  expectInTaskBar(false);
}

// How a window was left at a stop, and how it comes back at the next start.
struct LeftAs {
  Opening opening;  // "" for a window the start-up opens itself
  const char* className;
  Qt::WindowState left;
  bool moved;
  Qt::WindowState back;  // as its button or the start-up shows it
};

const LeftAs kLeftAs[] = {
    {{""}, "ClusterUI", Qt::WindowMinimized, false, Qt::WindowMinimized},
    {{""}, "SpotDatabaseUI::MainWindow", Qt::WindowNoState, true, Qt::WindowNoState},
    // The configuration window keeps its edges and size, not its state.
    {{"ConfigCmd"}, "ConfigWindow", Qt::WindowMaximized, false, Qt::WindowNoState},
    // The fixed windows have no maximize button; the propagation window maximized is normal again at once.
    {{"PropCmd"}, "PropagationAnalysisWindow", Qt::WindowNoState, true, Qt::WindowNoState},
    {{"FilterBandCmd"}, "BandFilterWindow", Qt::WindowNoState, true, Qt::WindowNoState},
    {{"FilterModeCmd"}, "CheckFilterWindow", Qt::WindowNoState, false, Qt::WindowNoState},
    {{"SolaryHistoryCmd"}, "SolarHistoryWindow", Qt::WindowMinimized, true, Qt::WindowNoState},
    {{"notes", {}, openNotes}, "NotesForm", Qt::WindowNoState, true, Qt::WindowNoState},
    {{"pre-filter", {}, openPrefilter}, "PrefilterUI", Qt::WindowMinimized, false, Qt::WindowNoState},
};

Qt::WindowState stateOf(const QWidget* w) {
  return w->isMinimized() ? Qt::WindowMinimized : w->isMaximized() ? Qt::WindowMaximized : Qt::WindowNoState;
}

void leave(QWidget* w, Qt::WindowState state) {
  if (state == Qt::WindowMinimized) w->showMinimized();
  if (state == Qt::WindowMaximized) w->showMaximized();
}

// Windows left normal, minimized or maximized, moved or where they opened,
// come back so at each of three starts: in the state their start or button
// gives them, and, once normal, with the frame they had when last normal.
TEST_F(WindowPlacementRunTest, EachWindowComesBackAsItWasLeftOverThreeStarts) {
  ASSERT_TRUE(startWithAnEntry());
  std::vector<QRect> normal;
  std::vector<QWidget*> windows;
  int i = 0;
  for (const LeftAs& c : kLeftAs) {
    SCOPED_TRACE(c.className);
    QWidget* w = *c.opening.name ? open(c.opening) : topLevel(c.className);
    ASSERT_NE(w, nullptr);
    windows.push_back(w);
    waitPlaced(w);
    if (c.moved) {
      const QSize frame = frameOf(w).size();
      w->move(std::min(60 + 37 * i, screen().right() + 1 - frame.width()), std::min(40 + 23 * i, screen().bottom() + 1 - frame.height()));
      waitPlaced(w);
    }
    ++i;
    normal.push_back(frameOf(w));
  }
  for (std::size_t c = 0; c < windows.size(); ++c) leave(windows[c], kLeftAs[c].left);
  QTest::qWait(500);
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    stopLeavingNoWindow();
    ASSERT_TRUE(startWithAnEntry());
    for (std::size_t c = 0; c < std::size(kLeftAs); ++c) {
      const LeftAs& as = kLeftAs[c];
      SCOPED_TRACE(as.className);
      QWidget* w = topLevel(as.className);
      if (!w && *as.opening.name) w = open(as.opening);
      if (!w) w = topLevel(as.className);  // shown minimized
      ASSERT_NE(w, nullptr) << "not back";
      waitPlaced(w);
      EXPECT_EQ(stateOf(w), as.back) << describe(w).toStdString();
      w->showNormal();
      EXPECT_TRUE(QTest::qWaitFor([&] { return frameOf(w) == normal[c]; }, 3000))
          << describe(w).toStdString() << ", left at " << normal[c].x() << "," << normal[c].y() << " "
          << normal[c].width() << "x" << normal[c].height();
      // Once normal: the picture raises the window, which a minimized one would take as a restore.
      if (start == 1) shoot(QStringLiteral("back-%1-%2").arg(QLatin1String(as.className)).arg(int(as.left)), w);
      leave(w, as.left);
    }
    QTest::qWait(500);
  }
}

// Maximized, the main window becomes normal at the top of the screen, 0.9 of
// its height, as wide as it was.
TEST_F(WindowPlacementRunTest, TheMainWindowMaximizedBecomesNormalAtTheTopNineTenthsOfTheScreenHigh) {
  ASSERT_TRUE(startWithAnEntry());
  waitPlaced(window());
  const QRect before = frameOf(window());
  window()->showMaximized();
  const int high = int(screen().height() * 0.9);
  const auto atTheTop = [&] {
    const QRect f = frameOf(window());
    return !window()->isMaximized() && f.top() == screen().top() && std::abs(f.height() - high) <= 1 && f.width() == before.width();
  };
  // The window manager maximizes, and then restores, a little later on a busy machine.
  EXPECT_TRUE(QTest::qWaitFor(atTheTop, 10000)) << describe(window()).toStdString() << ", " << high << " high wanted\n" << logTail();
  EXPECT_TRUE(screen().contains(frameOf(window()))) << describe(window()).toStdString();
}

// Maximized, the notes window becomes normal with its frame, title bar and
// all, at the screen's top left corner.
TEST_F(WindowPlacementRunTest, TheNotesWindowMaximizedComesBackWithItsTitleBarOnTheScreen) {
  ASSERT_TRUE(startWithAnEntry());
  QWidget* notes = open({"notes", {}, openNotes});
  ASSERT_NE(notes, nullptr);
  QTest::qWait(300);  // framed and placed
  notes->showMaximized();
  const auto atTheCorner = [&] { return !notes->isMaximized() && frameOf(notes).topLeft() == screen().topLeft(); };
  ASSERT_TRUE(QTest::qWaitFor(atTheCorner, 3000)) << describe(notes).toStdString();
  EXPECT_TRUE(screen().contains(frameOf(notes))) << describe(notes).toStdString();
}

// The bridge link's notice stands where it was left, on top; dismissed and
// shown again, it is there again.
TEST_F(WindowPlacementRunTest, TheBridgeLinksNoticeShowsWhereItWasLeftOnTop) {
  const QPoint left(300, 200);
  setting("Windows", "TCPServerLeft", QString::number(left.x() * 15));
  setting("Windows", "TCPServerTop", QString::number(left.y() * 15));
  ASSERT_TRUE(startWithAnEntry());
  auto* notice = qobject_cast<TCPServer*>(open(kOtherWindows[2]));
  ASSERT_NE(notice, nullptr);
  for (int shown = 1; shown <= 2; ++shown) {
    SCOPED_TRACE("shown " + std::to_string(shown));
    (void)QTest::qWaitFor([&] { return frameOf(notice).topLeft() == left; }, 3000);
    EXPECT_EQ(frameOf(notice).topLeft(), left) << describe(notice).toStdString();
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    notice->DismissCmd_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isMinimized(); }, 3000));
    EXPECT_FALSE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    notice->InformUser(QStringLiteral("The link to Brindle was lost again"));
  }
}

// Each tab of the configuration window shows whole, or as much of it as the screen holds.
void expectWholeTabs(QWidget* config, const QRect& screen) {
  auto* tabs = config->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(screen.contains(frameOf(config))) << describe(config).toStdString();
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    QCoreApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(tabs->widget(t));
    ASSERT_NE(scroll, nullptr);
    const QSize page = scroll->widget()->sizeHint(), shown = scroll->viewport()->size();
    SCOPED_TRACE(tabs->tabText(t).toStdString());
    shoot(QStringLiteral("config-%1-").arg(t) + tabs->tabText(t), config);
    EXPECT_TRUE(shown.width() >= page.width() || frameOf(config).width() >= screen.width() - 20)
        << "page " << page.width() << " wide, shown " << shown.width();
    EXPECT_TRUE(shown.height() >= page.height() || frameOf(config).height() >= screen.height() - 40)
        << "page " << page.height() << " high, shown " << shown.height();
  }
}

// The configuration window opens showing a whole tab whatever size was
// stored: none, one too small that an earlier run left, or the one a window
// measured while the window manager had not yet given it back; and closed
// larger than that it opens at that size again.
TEST_F(WindowPlacementRunTest, TheConfigurationWindowOpensShowingAWholeTab) {
  const struct {
    const char* what;
    int left, top, width, height;  // twips; -1 for none stored
  } stored[] = {
      {"nothing stored", -1, -1, -1, -1},
      {"an earlier run's small window", 1500, 1500, 9600, 7800},
      {"a size measured before the window was given back", 0, 0, 9630, 7515},
  };
  for (const auto& c : stored) {
    SCOPED_TRACE(c.what);
    stopLeavingNoWindow();
    for (const auto& [key, value] : {std::pair{"ConfigLeft", c.left}, {"ConfigTop", c.top}, {"ConfigWidth", c.width},
                                     {"ConfigHeight", c.height}})
      setting("Spot", key, QString::number(value));
    ASSERT_TRUE(startWithAnEntry());
    QWidget* config = open({"ConfigCmd"});
    ASSERT_NE(config, nullptr);
    expectWholeTabs(config, screen());
    config->close();
  }
  QWidget* config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  const QSize whole = config->size();
  config->move(screen().topLeft() + QPoint(10, 5));
  // Larger, where the screen has room.
  const QSize frame = frameOf(config).size() - config->size();
  config->resize((whole + QSize(12, 8)).boundedTo(screen().size() - frame - QSize(10, 5)));
  QTest::qWait(300);  // the window manager's move and resize done
  const QRect closedAt = frameOf(config);
  config->close();
  EXPECT_FALSE(config->isVisible());
  stopLeavingNoWindow();
  ASSERT_TRUE(startWithAnEntry());
  config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  (void)QTest::qWaitFor([&] { return frameOf(config) == closedAt; }, 3000);
  EXPECT_EQ(frameOf(config), closedAt);
}

// Closed with the program while minimized or maximized, the configuration
// window stores where it was last normal, whether the operator moved it or
// left it where it opened, and comes back there; nothing counts the spot
// database's entries once the database is closed.
TEST_F(WindowPlacementRunTest, TheConfigurationWindowMinimizedAtTheEndStoresWhereItWasLeft) {
  const struct {
    const char* what;
    bool moved;
    bool maximized;
    int reopened = 0;  // closed and opened again so often before
  } cases[] = {
      {"moved, then minimized", true, false},
      {"untouched, minimized", false, false},
      {"untouched, maximized", false, true},
      {"closed and opened again four times, then maximized", false, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stopLeavingNoWindow();
    for (const char* key : {"ConfigLeft", "ConfigTop", "ConfigWidth", "ConfigHeight"}) setting("Spot", key, QString());
    ASSERT_TRUE(startWithAnEntry());
    QWidget* config = open({"ConfigCmd"});
    ASSERT_NE(config, nullptr);
    QTest::qWait(500);  // framed and placed where it opens
    if (c.moved) {
      // Moved a little, all of it still on the screen.
      const QPoint to = screen().topLeft() + QPoint(std::min(30, screen().width() - frameOf(config).width()),
                                                    std::min(20, screen().height() - frameOf(config).height()));
      config->move(to);
      (void)QTest::qWaitFor([&] { return frameOf(config).topLeft() == to; }, 3000);
    }
    for (int i = 0; i < c.reopened; ++i) {
      config->close();
      ASSERT_EQ(open({"ConfigCmd"}), config);
      waitPlaced(config);
    }
    const QRect normal = frameOf(config);
    if (c.maximized) config->showMaximized();
    else config->showMinimized();
    QTest::qWait(300);
    stopLeavingNoWindow();
    const auto twips = [](const char* key) {
      return Common::GetLongSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QLatin1String(key), QStringLiteral("-1"));
    };
    EXPECT_EQ(QRect(twips("ConfigLeft"), twips("ConfigTop"), twips("ConfigWidth"), twips("ConfigHeight")),
              QRect(normal.x() * 15, normal.y() * 15, normal.width() * 15, normal.height() * 15));
    const QString log = home_->readLog();
    EXPECT_FALSE(log.contains(QStringLiteral("UpdateSizeCaption"))) << log.toStdString();
    ASSERT_TRUE(startWithAnEntry());
    config = open({"ConfigCmd"});
    ASSERT_NE(config, nullptr);
    (void)QTest::qWaitFor([&] { return frameOf(config) == normal; }, 3000);
    EXPECT_EQ(frameOf(config), normal);
  }
}

// The start-up's question for the grid square, where no location is stored,
// opens whole at its own size: each of its controls inside the window and as
// high as it needs, and, as the window cannot be resized, no resize handle
// below them (the frame's bottom as thin as its sides).
TEST_F(WindowPlacementRunTest, TheGridSquarePromptOpensWholeAtItsOwnSize) {
  for (const char* key : {"LatDeg", "LonDeg"}) setting("QTH", key, QStringLiteral("1000"));
  QStringList faults;
  bool seen = false;
  QElapsedTimer shownFor;
  QTimer poll;
  poll.callOnTimeout([&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
    if (!shownFor.isValid()) shownFor.start();
    if (shownFor.elapsed() < 500) return;  // the window manager's frame drawn
    poll.stop();
    seen = true;
    shoot(QStringLiteral("grid-square-prompt"), box);
    const auto fault = [&](const QString& what) { faults << what + QStringLiteral(" in ") + describe(box); };
    if (box->minimumSize() != box->maximumSize()) fault(QStringLiteral("resizable"));
    for (QWidget* child : box->findChildren<QWidget*>()) {
      if (!child->isVisible()) continue;
      const QRect at(child->mapTo(box, QPoint()), child->size());
      const QString name = QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(' ') + child->objectName();
      if (!box->rect().contains(at)) fault(name + QStringLiteral(" outside the window"));
      if (child->height() < child->minimumSizeHint().height()) fault(name + QStringLiteral(" cut"));
    }
    const QRect frame = frameOf(box), client = box->geometry();
    if (frame.bottom() - client.bottom() > client.left() - frame.left())
      fault(QStringLiteral("a frame %1 high below it").arg(frame.bottom() - client.bottom()));
    box->setTextValue(QStringLiteral("JO62qm"));
    box->accept();
  });
  poll.start(20);
  ASSERT_TRUE(start(Window::Shown));
  EXPECT_TRUE(seen) << "no grid square was asked for";
  EXPECT_EQ(faults, QStringList());
}

// The window's Motif window manager hints, as numbers: which fields hold,
// the functions offered, the decorations drawn.
std::vector<uint> motifHints(const QWidget* w) {
  const QString motif = windowProperty(w->winId(), "_MOTIF_WM_HINTS");
  static const QRegularExpression field(QStringLiteral("0x[0-9a-fA-F]+|\\b\\d+\\b"));
  std::vector<uint> hints;
  for (auto m = field.globalMatch(motif.section(u'=', 1)); m.hasNext();) hints.push_back(m.next().captured().toUInt(nullptr, 0));
  return hints;
}
constexpr uint kMotifAll = 1, kMotifResize = 2, kMotifMaximize = 16, kMotifMaximizeButton = 64;

// The band filter window, the macro window and the SQL error window have a
// single fixed border: the window manager offers to move them, but neither to
// resize nor to maximize them; the SQL error window has no minimize button
// either (openbox draws its buttons by the Motif hints), and its designed size.
TEST_F(WindowPlacementRunTest, TheWindowsOfAFixedBorderOfferNeitherResizingNorMaximizing) {
  if (!onX11()) GTEST_SKIP() << "no window manager to ask";
  ASSERT_TRUE(startWithAnEntry());
  const struct {
    Opening opening;
    bool minimize;
    QSize twips;  // the designed size, where it is checked here
  } cases[] = {{Opening{"FilterBandCmd"}, true, {}},
               {Opening{"macros", {}, openMacros}, true, {}},
               {Opening{"SQL error", {}, openSQLError}, false, {9630, 7575}}};
  for (const auto& c : cases) {
    const Opening& o = c.opening;
    SCOPED_TRACE(o.name);
    QWidget* w = open(o);
    ASSERT_NE(w, nullptr);
    waitPlaced(w);
    const QString actions = windowProperty(w->winId(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(actions.contains(QLatin1String("_NET_WM_ACTION_MOVE"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE"))) << actions.toStdString();
    if (c.twips.isValid()) {
      const auto px = [w](int twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); };
      EXPECT_EQ(w->size(), QSize(px(c.twips.width()), px(c.twips.height())));
      EXPECT_TRUE(screen().contains(frameOf(w))) << describe(w).toStdString();
    }
    // Its Motif hints say the same, for the window managers that draw buttons by them.
    const QString motif = windowProperty(w->winId(), "_MOTIF_WM_HINTS");
    const std::vector<uint> hints = motifHints(w);
    ASSERT_GE(hints.size(), 3u) << motif.toStdString();
    constexpr uint functions = 1, decorations = 2, all = 1, resize = 2, move = 4, maximize = 16;
    constexpr uint resizeHandles = 4, maximizeButton = 64, minimize = 8, minimizeButton = 32;
    EXPECT_EQ(hints[0] & (functions | decorations), functions | decorations) << motif.toStdString();
    EXPECT_EQ(hints[1] & (all | resize | maximize), 0u) << motif.toStdString();
    EXPECT_NE(hints[1] & move, 0u) << motif.toStdString();
    EXPECT_EQ(hints[2] & (all | resizeHandles | maximizeButton), 0u) << motif.toStdString();
    EXPECT_EQ((hints[1] & minimize) != 0, c.minimize) << motif.toStdString();
    EXPECT_EQ((hints[2] & minimizeButton) != 0, c.minimize) << motif.toStdString();
    if (!c.minimize) w->close();
  }
}

// The first run's questions for the operator's region, callsign and grid
// square open in the middle of the screen, whole, wherever the window they
// are asked over (the hidden configuration window, the main window not yet
// shown) lies.
TEST_F(WindowPlacementRunTest, TheFirstRunsQuestionsOpenInTheMiddleOfTheScreen) {
  setting("General", "OperatorLocation", QStringLiteral("0"));
  setting("General", "Callsign", QString());
  for (const char* key : {"LatDeg", "LonDeg"}) setting("QTH", key, QStringLiteral("1000"));
  std::map<QString, QRect> seen;
  QElapsedTimer shownFor;
  QTimer poll;
  poll.callOnTimeout([&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) return;
    const QString name = dialog->objectName();
    const QStringList asked = {QStringLiteral("CaptureOrigin"), QStringLiteral("CaptureCallsign"), QStringLiteral("InputBox")};
    if (!asked.contains(name) || seen.count(name)) return dialog->accept();
    if (!shownFor.isValid()) shownFor.start();
    if (shownFor.elapsed() < 500) return;  // the window manager's frame drawn
    shownFor.invalidate();
    seen[name] = frameOf(dialog);
    shoot(name, dialog);
    if (auto* box = qobject_cast<QInputDialog*>(dialog)) {
      box->setTextValue(QStringLiteral("JO62qm"));
      return box->accept();
    }
    if (name == QLatin1String("CaptureOrigin")) dialog->findChild<QAbstractButton*>(QStringLiteral("OperatorLocation(5)"))->click();
    else dialog->findChild<QLineEdit*>(QStringLiteral("NewCallsign"))->setText(QStringLiteral("dl1xyz"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("OKCmd"))->click();
  });
  poll.start(20);
  ASSERT_TRUE(start(Window::Shown));
  poll.stop();
  ASSERT_EQ(seen.size(), 3u) << "the region, the callsign and the grid square asked";
  const QPoint middle = screen().center();
  for (const auto& [name, frame] : seen) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(screen().contains(frame));
    EXPECT_LE((frame.center() - middle).manhattanLength(), 4)
        << "at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  }
}

// The bridge link's notice shows a title bar of its own, with the window's
// title and no buttons: the window manager, which puts its close and minimise
// buttons on any title bar it draws whatever the window asks, draws no frame.
// A drag of that title bar moves the window, and Dismiss still minimises it.
TEST_F(WindowPlacementRunTest, TheBridgeLinksNoticeHasATitleBarWithoutButtons) {
  ASSERT_TRUE(start(Window::Exposed));
  TCPServer& notices = program_->Bridge().Notices();
  notices.InformUser(QStringLiteral("lost TCP connection to Brindle; the WSJT-X spot source has been disabled"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&notices));
  QTest::qWait(400);  // framed, where the window manager would frame it
  shoot(QStringLiteral("bridge-link-notice"), &notices);
  EXPECT_EQ(frameOf(&notices), notices.geometry()) << "a frame of the window system's around " << describe(&notices).toStdString();
  EXPECT_TRUE(screen().contains(frameOf(&notices))) << describe(&notices).toStdString();
  auto* caption = notices.findChild<QLabel*>(QStringLiteral("Caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->text(), QStringLiteral("Harnwick Interoperation with WSJT-X"));
  EXPECT_EQ(caption->text(), notices.windowTitle());
  EXPECT_LE(caption->y(), 1);
  EXPECT_GE(caption->width(), notices.width() - 2);
  EXPECT_GE(caption->height(), caption->fontMetrics().height());
  // Where the window system has no move of its own to hand the drag to, the window follows the pointer.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    const QPoint before = notices.pos();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(caption, QPoint(60, 35));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(60, 35));
    EXPECT_EQ(notices.pos(), before + QPoint(50, 30));
  }
  notices.findChild<QPushButton*>(QStringLiteral("DismissCmd"))->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return notices.isMinimized(); }, 3000)) << describe(&notices).toStdString();
}

// The message window is as high as its text: a notice of two lines shows
// both whole, even where an earlier run stored a window one line high.
TEST_F(WindowPlacementRunTest, TheMessageWindowShowsEveryLineOfItsText) {
  setting("Windows", "MessageUIHeight", QString::number(41 * 15));
  ASSERT_TRUE(startWithAnEntry());
  for (const QString& text : {kTwoLineNotice, QStringLiteral("The spot queue overflowed"), kTwoLineNotice}) {
    Common::Prompt().displayMessage(text);
    QWidget* w = topLevel("MessageWindow");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    auto* label = w->findChild<QLabel*>(QStringLiteral("Message"));
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(text.toStdString());
    shoot(QStringLiteral("message-%1-lines").arg(label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing()), w);
    EXPECT_EQ(label->text(), text);
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << describe(w).toStdString();
    EXPECT_TRUE(w->rect().contains(label->geometry()));
    if (text == kTwoLineNotice) {
      EXPECT_GE(label->heightForWidth(label->width()), 2 * label->fontMetrics().lineSpacing());
    }
  }
}

// A notice shown while the operator works in the configuration window comes
// above that window, clear of it where the screen has room, and lifts no
// other window over it: the node's, statistics, propagation and solar
// history windows opened before stay below it. It stays on top of nothing
// else: a window the operator brings forward goes above it.
TEST_F(WindowPlacementRunTest, ANoticeRaisesItsOwnWindowOnlyClearOfTheWindowItCameFrom) {
  if (!onX11()) GTEST_SKIP() << "no window manager to stack the windows";
  ASSERT_TRUE(startWithAnEntry());
  std::vector<QWidget*> before;
  if (QWidget* node = topLevel("ClusterUI")) before.push_back(node);
  for (const char* button : {"StatsCmd", "PropCmd", "SolaryHistoryCmd"}) {
    QWidget* w = open({button});
    ASSERT_NE(w, nullptr) << button << " opened no window";
    waitPlaced(w);
    before.push_back(w);
  }
  QWidget* config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  waitPlaced(config);
  config->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == config && inFront(config); }, 3000));
  Common::Prompt().displayMessage(kTwoLineNotice);
  QWidget* notice = topLevel("MessageWindow");
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
  waitPlaced(notice);
  QTest::qWait(300);  // the window manager's restack
  shoot(QStringLiteral("notice-over-config-%1x%2").arg(screen().width()).arg(screen().height()));
  const std::vector<WId> order = stackingOrder();
  const auto at = [&order](const QWidget* w) { return std::find(order.begin(), order.end(), w->winId()) - order.begin(); };
  EXPECT_GT(at(notice), at(config)) << "below the configuration window it came from";
  for (const QWidget* w : before) EXPECT_LT(at(w), at(config)) << describe(w).toStdString() << " lifted above the configuration window";
  const QRect s = screen(), c = frameOf(config), n = frameOf(notice);
  const bool room = c.top() - s.top() >= n.height() || s.bottom() - c.bottom() >= n.height() ||
                    c.left() - s.left() >= n.width() || s.right() - c.right() >= n.width();
  if (room) {
    EXPECT_FALSE(n.intersects(c)) << describe(notice).toStdString() << " over " << describe(config).toStdString();
  }
  EXPECT_FALSE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(windowProperty(notice->winId(), "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_ABOVE")));
  QWidget* stats = before[1];
  stats->raise();
  stats->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const std::vector<WId> now = stackingOrder();
    const auto in = [&now](const QWidget* w) { return std::find(now.begin(), now.end(), w->winId()) - now.begin(); };
    return in(stats) > in(notice);
  }, 3000)) << "the notice stays above the window brought forward";
}

// A node window opens with a receive pane that holds a node's lines, 80
// columns by 20 lines in a fixed-width font so their columns line up (or as
// many as the room over the grid's right-hand columns, between the panels
// above and below the grid, holds on a screen too small for them), or in the
// operator's font once one is stored.
TEST_F(WindowPlacementRunTest, ANodeWindowsReceivePaneHoldsANodesLinesInAFixedWidthFont) {
  ASSERT_TRUE(startWithAnEntry());
  QWidget* node = topLevel("ClusterUI");
  ASSERT_NE(node, nullptr);
  waitPlaced(window());
  QTest::qWait(500);  // placed again once the main window shows
  waitPlaced(node);
  auto* pane = node->findChild<QTextEdit*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(QFontInfo(pane->font()).fixedPitch()) << pane->font().family().toStdString();
  const QFontMetrics m(pane->font());
  const QRect frame = frameOf(node), main = frameOf(window());
  const int roomWide = main.right() - keyColumnsRight(*window());
  const int roomHigh = onTheDesktop(window()->control(QStringLiteral("SortFrame"))).top() - controlsOf(*window()).bottom() - 1;
  SCOPED_TRACE(describe(node).toStdString());
  if (frame.width() != roomWide) {
    EXPECT_GE(pane->viewport()->width(), 80 * m.horizontalAdvance(QLatin1Char('0')));
  }
  if (frame.height() != roomHigh) {
    EXPECT_GE(pane->viewport()->height(), 20 * m.lineSpacing());
  }
  stopLeavingNoWindow();
  setting("Display", "PaneFontName", QStringLiteral("DejaVu Sans"));
  ASSERT_TRUE(startWithAnEntry());
  node = topLevel("ClusterUI");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->findChild<QTextEdit*>()->font().family(), QStringLiteral("DejaVu Sans"));
}

// A message box shown as another window of the program maps and takes the
// keyboard (the main window at the start) has the keyboard itself once shown,
// each time: Return answers it.
TEST(MessageBoxUnderAWindowManager, TakesTheKeyboardFromAWindowMappedJustBefore) {
  if (!onX11()) GTEST_SKIP() << "no window manager to give the keyboard";
  Common::InstallMessageBoxHandler();
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    QWidget other;
    other.resize(400, 300);
    bool focused = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      watcher.stop();
      focused = QTest::qWaitFor([box] { return box->isActiveWindow() && box->isAncestorOf(QApplication::focusWidget()); }, 3000);
      if (!focused) return box->reject();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    watcher.start(10);
    other.show();
    other.activateWindow();
    const Common::MessageAnswer answer =
        Common::ShowMessage(QStringLiteral("ignore future spots of JA1XYZ ?"), Common::MessageButtons::YesNo, QStringLiteral("Harnwick"));
    EXPECT_TRUE(focused);
    EXPECT_EQ(answer, Common::MessageAnswer::Yes);
  }
  Common::SetMessageHandler(nullptr);
}

// Where the window manager stacks the window, from the bottom; past the end when it is not managed.
std::size_t stackedAt(const QWidget* w) {
  const std::vector<WId> order = stackingOrder();
  return std::size_t(std::find(order.begin(), order.end(), w->winId()) - order.begin());
}

// The macro editor opens in front of the macro window it is opened from
// (which stays above the program's ordinary windows), wholly on the screen,
// and stays in front of it while open, also once the operator clicks the
// macro window: it belongs to that window. The window manager offers no
// maximize for it.
TEST_F(WindowPlacementRunTest, InFrontTheMacroEditorOpensOverTheMacroWindow) {
  if (!onX11()) GTEST_SKIP() << "no window manager to stack the windows";
  ASSERT_TRUE(startWithAnEntry());
  QWidget* macros = open({"macros", {}, openMacros});
  ASSERT_NE(macros, nullptr);
  waitPlaced(macros);
  QWidget* editor = open({"macro editor", {}, openMacroEditor});
  ASSERT_NE(editor, nullptr);
  waitPlaced(editor);
  QTest::qWait(300);  // the window manager's restack
  shoot(QStringLiteral("macro-editor-%1x%2").arg(screen().width()).arg(screen().height()));
  SCOPED_TRACE(describe(editor).toStdString() + " opened from " + describe(macros).toStdString());
  EXPECT_TRUE(screen().contains(frameOf(editor))) << "the screen is " << screen().width() << "x" << screen().height();
  EXPECT_TRUE(inFront(editor));
  EXPECT_GT(stackedAt(editor), stackedAt(macros));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }, 3000)) << "the keyboard is elsewhere";
  // Its Motif hints ask for no maximize button, and a maximize the window
  // manager offers all the same (as it does every window that can be resized)
  // gives a normal window in front, wholly on the screen.
  const std::vector<uint> hints = motifHints(editor);
  ASSERT_GE(hints.size(), 3u);
  EXPECT_EQ(hints[1] & (kMotifAll | kMotifMaximize), 0u);
  EXPECT_NE(hints[1] & kMotifResize, 0u);
  EXPECT_EQ(hints[2] & (kMotifAll | kMotifMaximizeButton), 0u);
  QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(editor->winId()),
                                               QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isMaximized(); }, 2000)) << "the window manager did not maximize it";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isMaximized(); }, 2000));
  waitPlaced(editor);
  // Placed once the window manager has framed it normal again, which a loaded machine does later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen().contains(frameOf(editor)); }, 3000)) << describe(editor).toStdString();
  EXPECT_FALSE(windowProperty(editor->winId(), "_NET_WM_STATE").contains(QLatin1String("MAXIMIZED")));
  EXPECT_GT(stackedAt(editor), stackedAt(macros));
  // The operator's click on the macro window's title bar.
  const QRect m = frameOf(macros);
  QPoint title((m.left() + m.right()) / 2, (m.top() + macros->geometry().top()) / 2);
  for (int x = m.left() + 20; x < m.right() - 80 && frameOf(editor).contains(title); x += 16) title.setX(x);
  ASSERT_FALSE(frameOf(editor).contains(title)) << "the macro window's title bar lies under the editor";
  ASSERT_TRUE(clickOnTheScreen(title));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == macros; }, 3000));
  QTest::qWait(300);
  EXPECT_GT(stackedAt(editor), stackedAt(macros)) << "the editor went behind the macro window";
}

// The box of the program shown whose text starts so.
QMessageBox* boxSaying(const QString& start) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text().startsWith(start)) return box;
  return nullptr;
}

// The Spot Database tab's Open, the log panel's second button, which opens the log again.
void openTheLogAgain(MainWindow&) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* config = qobject_cast<ConfigWindow*>(w))
      if (auto* open = qobject_cast<QAbstractButton*>(config->widget(QStringLiteral("FixedLogPathnameActionButton(1)"))))
        return open->click();
}

// Counts the boxes shown whose text starts so.
class BoxesShown : public QObject {
 public:
  explicit BoxesShown(QString start) : start_(std::move(start)) { qApp->installEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->text().startsWith(start_)) ++count_;
    return false;
  }

 private:
  QString start_;
  int count_ = 0;
};

// Every box the program opens stands in front of its windows, wholly on the
// screen, with the keyboard: the one the start-up shows as it restores the
// node's and the IRC windows, and a notice that the Spot Database tab's Open
// brings while the configuration window is in front. A notice told once is
// not told again in the run.
TEST_F(WindowPlacementRunTest, InFrontEveryBoxStandsOverTheProgramsWindows) {
  if (!onX11()) GTEST_SKIP() << "no window manager to stack the windows";
  const QString modes = home_->path() + QStringLiteral("/Modes.txt");
  {
    QFile file(modes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("FT8, DXCC_RTTY\r\n") > 0);
  }
  const auto modeFile = [](const QString& path) {
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"), path);
  };
  const struct {
    const char* what;
    const char* box;                   // how its text starts
    void (*before)(MainWindow&);       // after the start, before the box is asked for
    void (*act)(MainWindow&);          // what brings the box; none for the start-up
  } cases[] = {
      {"the start-up's, as it restores the node's and IRC windows", "You have not specified a log file", nullptr, nullptr},
      {"the Spot Database tab's Open, from the configuration window", "Vantrell's Mode definition file does not exist",
       [](MainWindow& w) { QTest::mouseClick(w.control(QStringLiteral("ConfigCmd")), Qt::LeftButton); },
       openTheLogAgain},
  };
  Common::InstallMessageBoxHandler();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stopLeavingNoWindow();
    const bool atStart = !c.act;
    setting("Configuration", "FixedLogPathname", atStart ? QString() : logPath());
    setting("Cluster", "IRCEnabled", QStringLiteral("1"));
    modeFile(modes);
    BoxesShown shown(QLatin1String(c.box));
    ASSERT_TRUE(start(Window::Exposed));
    if (c.before) c.before(*window());
    if (!atStart) {
      modeFile(home_->path() + QStringLiteral("/NoModes.txt"));  // gone since the start
      QTest::qWait(1000);
      c.act(*window());
    }
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = boxSaying(QLatin1String(c.box))) != nullptr; }, 10000));
    for (QWidget* w : shownWindows()) waitPlaced(w);
    QTest::qWait(500);  // the window manager's restack
    shoot(QStringLiteral("box-%1-%2x%3").arg(atStart ? "start" : "open").arg(screen().width()).arg(screen().height()));
    SCOPED_TRACE(describe(box).toStdString());
    EXPECT_TRUE(screen().contains(frameOf(box))) << "the screen is " << screen().width() << "x" << screen().height();
    int others = 0;
    for (QWidget* w : shownWindows())
      if (w != box && !w->isMinimized()) {
        ++others;
        EXPECT_GT(stackedAt(box), stackedAt(w)) << "under " << describe(w).toStdString();
      }
    EXPECT_GE(others, atStart ? 3 : 4) << "the main window, the node's and IRC windows, and the configuration window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }, 3000)) << "the keyboard is elsewhere";
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxSaying(QLatin1String(c.box)); }, 3000));
    if (c.act) {
      c.act(*window());
      QTest::qWait(1500);
    }
    EXPECT_EQ(shown.count(), 1) << "told so often";
  }
  Common::SetMessageHandler(nullptr);
}

// The controls the operator works with on the configuration window's tab
// shown, and its tabs, on the desktop.
std::vector<std::pair<QString, QRect>> tabControls(QWidget* config) {
  std::vector<std::pair<QString, QRect>> controls;
  auto* tabs = config->findChild<QTabWidget*>();
  if (!tabs || !tabs->currentWidget()) return controls;
  if (const auto* bar = tabs->findChild<QTabBar*>()) controls.push_back({QStringLiteral("the tabs"), onTheDesktop(bar)});
  for (QWidget* c : tabs->currentWidget()->findChildren<QWidget*>())
    if (c->isVisible() && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSlider*>(c)))
      controls.push_back({c->objectName(), onTheDesktop(c)});
  return controls;
}

// The notice of a sound test asked for while the audio alarm is off comes
// above the configuration window, off it where the screen has room, else
// over none of the Audio tab's controls that it speaks of.
TEST_F(WindowPlacementRunTest, InFrontTheAudioTabsNoticeCoversNoneOfTheTabsControls) {
  if (!onX11()) GTEST_SKIP() << "no window manager to frame the windows";
  setting("General", "AudioAlarm", QStringLiteral("0"));
  ASSERT_TRUE(startWithAnEntry());
  QWidget* config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  waitPlaced(config);
  auto* tabs = config->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  for (int t = 0; t < tabs->count(); ++t)
    if (tabs->tabText(t) == QLatin1String("Audio Alarm")) tabs->setCurrentIndex(t);
  ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Audio Alarm"));
  config->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == config; }, 3000));
  auto* test = config->findChild<QAbstractButton*>(QStringLiteral("SoundFileGroupCmd(2)"));
  ASSERT_NE(test, nullptr);
  test->click();
  QWidget* notice = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (notice = topLevel("MessageWindow")) != nullptr; }, 3000));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
  waitPlaced(notice);
  QTest::qWait(500);  // placed again once framed
  waitPlaced(notice);
  shoot(QStringLiteral("audio-notice-%1x%2").arg(screen().width()).arg(screen().height()));
  const QRect n = frameOf(notice);
  SCOPED_TRACE(describe(notice).toStdString() + " over " + describe(config).toStdString());
  EXPECT_TRUE(screen().contains(n));
  EXPECT_GT(stackedAt(notice), stackedAt(config));
  const std::vector<std::pair<QString, QRect>> controls = tabControls(config);
  ASSERT_GT(controls.size(), 10u);
  for (const auto& [name, at] : controls) EXPECT_FALSE(n.intersects(at)) << "over " << name.toStdString();
}

// The frame of another program's window of that title as the window manager
// has it: the client's place and size and the frame's extents around it.
std::optional<QRect> foreignFrame(const QString& title) {
  QProcess wmctrl;
  wmctrl.start(QStringLiteral("wmctrl"), {QStringLiteral("-l")});
  if (!wmctrl.waitForFinished(5000)) return std::nullopt;
  QString id;
  for (const QString& line : QString::fromLocal8Bit(wmctrl.readAllStandardOutput()).split(u'\n'))
    if (line.endsWith(title)) id = line.section(u' ', 0, 0);
  if (id.isEmpty()) return std::nullopt;
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  if (!info.waitForFinished(5000)) return std::nullopt;
  const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
  const auto value = [&text](const char* what) {
    static const QRegularExpression number(QStringLiteral("(-?\\d+)"));
    const qsizetype at = text.indexOf(QLatin1String(what));
    return at < 0 ? 0 : number.match(text, at + qsizetype(std::strlen(what))).captured(1).toInt();
  };
  const QRect client(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
  static const QRegularExpression extents(QStringLiteral("(\\d+), (\\d+), (\\d+), (\\d+)"));
  const QRegularExpressionMatch m = extents.match(windowProperty(WId(id.toULongLong(nullptr, 16)), "_NET_FRAME_EXTENTS"));
  if (!m.hasMatch()) return std::nullopt;
  return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

// Brindle's first window, in the program Harnwick starts for the WSJT-X
// source, opens where Harnwick opens its new windows: wholly on the screen,
// over none of the main window's controls (its filter buttons and colour key
// among them), and where the screen has room for it clear of the main window
// and of Harnwick's windows, over none of those.
TEST_F(WindowPlacementRunTest, InFrontBrindlesFirstWindowOpensWhereHarnwicksNewWindowsDo) {
  if (!onX11()) GTEST_SKIP() << "no window manager to frame the windows";
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  qputenv("BRINDLE_HOME", (home_->path() + QStringLiteral("/Brindle")).toLocal8Bit());
  qputenv("HARNWICK_BRINDLE_PROGRAM", BRINDLE_BINARY);
  joinSuiteBus(QStringLiteral("org.harnwick.w%1").arg(QCoreApplication::applicationPid()));
  const auto restore = qScopeGuard([&] {
    stop();
    qputenv("XDG_RUNTIME_DIR", before);
    for (const char* name : {"BRINDLE_HOME", "HARNWICK_BRINDLE_PROGRAM"}) qunsetenv(name);
  });
  QUdpSocket port;
  port.bind(QHostAddress(QHostAddress::LocalHost), 0);
  setting("WSJTX", "WSJTXEnable", QStringLiteral("1"));
  setting("WSJTX", "WSJTXUDPPort", QString::number(port.localPort()));
  port.close();
  ASSERT_TRUE(startWithAnEntry());
  std::optional<QRect> brindle;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (brindle = foreignFrame(QStringLiteral("Quorlan Brindle"))).has_value(); }, 20000))
      << "no window of Brindle's\n" << logTail();
  QTest::qWait(1000);  // placed, framed
  brindle = foreignFrame(QStringLiteral("Quorlan Brindle"));
  ASSERT_TRUE(brindle.has_value());
  shoot(QStringLiteral("brindle-%1x%2").arg(screen().width()).arg(screen().height()));
  const QRect f = *brindle, s = screen(), main = frameOf(window());
  SCOPED_TRACE(QStringLiteral("Brindle at %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString());
  EXPECT_TRUE(s.contains(f)) << "the screen is " << s.width() << "x" << s.height();
  EXPECT_FALSE(f.intersects(controlsOf(*window()))) << "over the controls above the grid";
  for (const char* panel : {"SortFrame", "FilterFrame", "ColorCodeFrame"})
    EXPECT_FALSE(f.intersects(onTheDesktop(window()->control(QLatin1String(panel))))) << "over " << panel;
  std::vector<QRect> taken;
  for (QWidget* w : shownWindows())
    if (w != window()) taken.push_back(frameOf(w));
  if (const std::optional<QPoint> room = roomBeside(s, main, f.size(), taken)) {
    EXPECT_FALSE(f.intersects(main)) << "room beside the main window at " << room->x() << "," << room->y();
    for (QWidget* w : shownWindows()) {
      if (w == window()) continue;
      EXPECT_FALSE(f.intersects(frameOf(w))) << "over " << describe(w).toStdString();
    }
  }
}

// The help pages the Help buttons and F1 ask for, each shipped with the program.
const char* const kHelpPages[] = {
    "index.htm",           "CollectingSpots.htm",           "ConfigurationGeneral.htm",
    "ConfigurationSources.htm", "ConfigurationSpotDatabaseDisplay.htm", "ConfigurationDatabase.htm",
    "ConfigurationOverrides.htm", "ConfigurationNotifications.htm", "ConfigurationAudio.htm",
    "ConfigurationSpecialCallsigns.htm", "ConfigurationDisplay.htm", "ConfigurationPacket.htm",
    "DXClusterInteraction.htm", "CQDXInteraction.htm", "PacketClusterInteraction.htm", "Macros.htm",
};

TEST(HelpPages, EachPageIsShippedAndTitled) {
  for (const char* name : kHelpPages) {
    QFile page(Common::ShareFolder() + QStringLiteral("/Help/") + QLatin1String(name));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name;
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << name;
    EXPECT_GT(html.size(), 300) << name;
  }
  for (int tab = 0; tab < 10; ++tab)
    EXPECT_NE(std::find_if(std::begin(kHelpPages), std::end(kHelpPages),
                           [&](const char* p) { return ConfigWindow::HelpPage(tab) == QLatin1String(p); }),
              std::end(kHelpPages))
        << "tab " << tab << ": " << ConfigWindow::HelpPage(tab).toStdString();
}

// Every Help button of the running program's windows, and F1 in the
// configuration window, opens its own page of the program folder in the
// desktop's browser.
TEST_F(WindowPlacementRunTest, EachHelpButtonOpensItsPage) {
  recordOpened();
  QStringList& opened = opened_;
  ASSERT_TRUE(startWithAnEntry());
  const auto expectOpened = [&](const std::string& what, const char* expected) {
    ASSERT_EQ(opened.size(), 1) << what << ": " << opened.join(", ").toStdString();
    const QFileInfo page(opened.takeFirst());
    EXPECT_TRUE(page.isFile()) << what << ": " << page.filePath().toStdString();
    EXPECT_EQ(page.fileName(), QLatin1String(expected)) << what;
  };
  const auto pressHelp = [](QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Help")) b->click();
  };
  QTest::mouseClick(window()->control(QStringLiteral("HelpCmd")), Qt::LeftButton);
  expectOpened("main window", "index.htm");
  QTest::mouseClick(window()->control(QStringLiteral("HelpCmd")), Qt::LeftButton, Qt::ControlModifier);
  expectOpened("main window, Ctrl", "CollectingSpots.htm");

  const std::pair<const char*, const char*> tabPages[] = {
      {"General", "ConfigurationGeneral.htm"},
      {"Spot Sources", "ConfigurationSources.htm"},
      {"Spot Database Display", "ConfigurationSpotDatabaseDisplay.htm"},
      {"Spot Database", "ConfigurationDatabase.htm"},
      {"Overrides", "ConfigurationOverrides.htm"},
      {"Email Alarm", "ConfigurationNotifications.htm"},
      {"Audio Alarm", "ConfigurationAudio.htm"},
      {"Special Callsigns", "ConfigurationSpecialCallsigns.htm"},
      {"Spot Source Display", "ConfigurationDisplay.htm"},
      {"TNC Serial Port", "ConfigurationPacket.htm"},
  };
  QWidget* config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  auto* tabs = config->findChild<QTabWidget*>();
  auto* help = config->findChild<QPushButton*>(QStringLiteral("ConfigHelpCmd"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
  ASSERT_EQ(tabs->count(), int(std::size(tabPages)));
  for (int t = 0; t < tabs->count(); ++t) {
    EXPECT_EQ(tabs->tabText(t), QLatin1String(tabPages[t].first));
    tabs->setCurrentIndex(t);
    help->click();
    expectOpened("Help on tab " + tabs->tabText(t).toStdString(), tabPages[t].second);
  }

  open({"LED(4)"});
  open({"LED(5)"});  // shown by the start already, or now
  open({"LED(6)"});
  QWidget* node = topLevel("ClusterUI");
  ASSERT_NE(node, nullptr);
  // Ctrl and a macro button open the macro window to edit that macro.
  QPushButton* firstMacro = nullptr;
  for (QGroupBox* frame : node->findChildren<QGroupBox*>())
    if (frame->title() == QLatin1String("Macros")) firstMacro = frame->findChild<QPushButton*>();
  ASSERT_NE(firstMacro, nullptr);
  QTest::mouseClick(firstMacro, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return topLevel("MacroWindow") != nullptr; }, 5000));
  SpotDatabaseUI::Neighbours().openIgnoreUntil(QStringLiteral("JA1XYZ"));
  ASSERT_NE(topLevel("IgnoreUntilWindow"), nullptr);

  const std::pair<const char*, const char*> windowPages[] = {
      {"ClusterUI", "DXClusterInteraction.htm"},
      {"IRCUI", "CQDXInteraction.htm"},
      {"PacketUI", "PacketClusterInteraction.htm"},
      {"MacroWindow", "Macros.htm"},
      {"IgnoreUntilWindow", "ConfigurationSpecialCallsigns.htm"},
  };
  for (const auto& [className, page] : windowPages) {
    QWidget* window = topLevel(className);
    ASSERT_NE(window, nullptr) << className;
    shoot(QLatin1String(className), window);
    pressHelp(window);
    expectOpened(className, page);
  }
  Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
}

}  // namespace

