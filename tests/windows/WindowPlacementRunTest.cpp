#include "ProgramRun.h"

#include "common/ProgramFolder.h"
#include "common/Shell.h"
#include "config/ui/ConfigWindow.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterUI.h"
#include "filters/SpotDisplayModel.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "common/MainWindowView.h"
#include "common/Prompts.h"
#include "spotdb/SpotFields.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <map>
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
void openMessage(MainWindow&) { Common::Prompt().displayMessage(QStringLiteral("The spot queue overflowed")); }

const Opening kWindows[] = {
    {"ConfigCmd"},        {"FilterBandCmd"},    {"FilterModeCmd"},  {"FilterContCmd"}, {"FilterOriginCmd"},
    {"FilterHiddenCmd"},  {"FilterSQLCmd(0)", Qt::ControlModifier}, {"StatsCmd"},      {"PropCmd"},
    {"SolaryHistoryCmd"}, {"LED(4)"},           {"LED(5)"},
    {"award tracking", {}, openAwardTracking},  {"ignore-until", {}, openIgnoreUntil}, {"pre-filter", {}, openPrefilter},
    {"notes", {}, openNotes},
    // Last, as they stay on top of the others.
    {"SQL error", {}, openSQLError},            {"message", {}, openMessage},
};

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
  const QRect area = window ? window->frameGeometry() : QRect();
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

QString describe(const QWidget* w) {
  const QRect f = w->frameGeometry();
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
      .arg(w->objectName(), w->windowTitle())
      .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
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
    if (o.act) {
      o.act(*window());
    } else {
      QWidget* button = window()->control(QLatin1String(o.name));
      if (!button) return nullptr;
      QTest::mouseClick(button, Qt::LeftButton, o.modifiers);
    }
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
    EXPECT_TRUE(screen().contains(w->frameGeometry())) << "the screen is " << screen().width() << "x" << screen().height();
    EXPECT_GT(w->frameGeometry().height(), w->height()) << "the window has no frame of its own above its client area";
    const QSize useful = w->minimumSizeHint().expandedTo(w->minimumSize());
    EXPECT_GE(w->width(), useful.width());
    EXPECT_GE(w->height(), useful.height());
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
  int i = 0;
  for (auto& [button, w] : windows) {
    ++i;
    // Somewhere only the operator would put it, and a little smaller where it can be resized.
    w->move(40 + 17 * i, 30 + 11 * i);
    if (w->minimumSize() != w->maximumSize()) w->resize(w->size() - QSize(i, 2 * i));
  }
  QCoreApplication::processEvents();
  std::map<QString, std::pair<QString, QRect>> placed;
  for (auto& [button, w] : windows) placed[button] = {w->objectName(), w->frameGeometry()};

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("start " + std::to_string(round + 1));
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
      (void)QTest::qWaitFor([&, &was = was] { return w->frameGeometry() == was.second; }, 3000);
      EXPECT_EQ(w->frameGeometry(), was.second) << describe(w).toStdString();
    }
  }
}

// The configuration window opens, the first time, at a size that shows the
// largest of its tabs whole on this screen, and closed at another size opens
// at that one again.
TEST_F(WindowPlacementRunTest, TheConfigurationWindowOpensShowingAWholeTab) {
  ASSERT_TRUE(startWithAnEntry());
  QWidget* config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  auto* tabs = config->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(screen().contains(config->frameGeometry()));
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    QCoreApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(tabs->widget(t));
    ASSERT_NE(scroll, nullptr);
    const QSize page = scroll->widget()->sizeHint(), shown = scroll->viewport()->size();
    SCOPED_TRACE(tabs->tabText(t).toStdString());
    shoot(QStringLiteral("config-%1-").arg(t) + tabs->tabText(t), config);
    // Whole, or as much of it as the screen holds.
    EXPECT_TRUE(shown.width() >= page.width() || config->frameGeometry().width() >= screen().width() - 20)
        << "page " << page.width() << " wide, shown " << shown.width();
    EXPECT_TRUE(shown.height() >= page.height() || config->frameGeometry().height() >= screen().height() - 40)
        << "page " << page.height() << " high, shown " << shown.height();
  }
  config->move(100, 50);
  config->resize(config->size() - QSize(60, 40));
  QCoreApplication::processEvents();
  const QRect closedAt = config->frameGeometry();
  config->close();
  EXPECT_FALSE(config->isVisible());
  stopLeavingNoWindow();
  ASSERT_TRUE(startWithAnEntry());
  config = open({"ConfigCmd"});
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->frameGeometry(), closedAt);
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

// The window each Help button belongs to, opened in the running program.
QWidget* topLevelOf(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits(className)) return w;
  return nullptr;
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
  QWidget* node = topLevelOf("ClusterUI");
  ASSERT_NE(node, nullptr);
  // Ctrl and a macro button open the macro window to edit that macro.
  QPushButton* firstMacro = nullptr;
  for (QGroupBox* frame : node->findChildren<QGroupBox*>())
    if (frame->title() == QLatin1String("Macros")) firstMacro = frame->findChild<QPushButton*>();
  ASSERT_NE(firstMacro, nullptr);
  QTest::mouseClick(firstMacro, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return topLevelOf("MacroWindow") != nullptr; }, 5000));
  SpotDatabaseUI::Neighbours().openIgnoreUntil(QStringLiteral("JA1XYZ"));
  ASSERT_NE(topLevelOf("IgnoreUntilWindow"), nullptr);

  const std::pair<const char*, const char*> windowPages[] = {
      {"ClusterUI", "DXClusterInteraction.htm"},
      {"IRCUI", "CQDXInteraction.htm"},
      {"PacketUI", "PacketClusterInteraction.htm"},
      {"MacroWindow", "Macros.htm"},
      {"IgnoreUntilWindow", "ConfigurationSpecialCallsigns.htm"},
  };
  for (const auto& [className, page] : windowPages) {
    QWidget* window = topLevelOf(className);
    ASSERT_NE(window, nullptr) << className;
    shoot(QLatin1String(className), window);
    pressHelp(window);
    expectOpened(className, page);
  }
  Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
}

}  // namespace
