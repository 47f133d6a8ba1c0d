// The help pages against the running program's windows: each window's Help
// button opens the page of that window (one a configuration tab), and the
// page names every caption the window shows, as the window writes it.
#include "ProgramRun.h"

#include "filters/SpotDisplayModel.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "mainwindow/ui/MainWindow.h"
#include "spotdb/SpotFields.h"
#include "support/HelpPages.h"

#include <QApplication>
#include <QGroupBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <set>

namespace {

using SpotDatabaseUI::MainWindow;

// Controls that show what the program knows, or the operator's own texts,
// rather than name a control: by their names.
bool isValue(const QWidget* w) {
  static const QRegularExpression valueNames(QStringLiteral(
      "^(SpotQueueEntries|PerfDisplay|AutoscrollDisabled"                       // main window
      "|Macro|MacroLabel|AddCmd"                                                // macro titles, "Ignore" and the callsign
      "|[A-Za-z]+Status|SpecialCallsignTags|LogPathname"                        // award tracking's statuses
      "|[A-Za-z]+StatusLabel(?=\\([123]\\))"                                      // and its rows named by band and mode
      "|TCPPort|HostNameLabel|PerfParam|SpotRateLabel|[A-Za-z]+FontSelector"    // configuration: ports, hosts, counts, fonts
      "|ScommVersionLabel|CurrentLeaderboardStartDate|SpecialCallsignDatabaseName"
      ")(\\(\\d+\\))?$"));
  // The special callsign list's "Make unique to" names the operator's callsign.
  return valueNames.match(w->objectName()).hasMatch() || w->objectName() == QLatin1String("SpecialCallCmd(8)");
}

// The window a step opens: the top-level window shown after it that was not before.
QWidget* opening(const std::function<void()>& step) {
  std::set<QWidget*> before;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) before.insert(w);
  step();
  QWidget* opened = nullptr;
  const bool seen = QTest::qWaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !before.count(w)) opened = w;
    return opened != nullptr;
  }, 5000);
  return seen ? opened : nullptr;
}
QWidget* shown(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits(className)) return w;
  return nullptr;
}
// The main window's button, and the window it opens; one of the class named, shown already or not.
std::function<QWidget*(MainWindow&)> button(const char* name, const char* className = nullptr) {
  return [name, className](MainWindow& w) {
    const auto click = [&] { QTest::mouseClick(w.control(QLatin1String(name)), Qt::LeftButton); };
    if (!className) return opening(click);
    click();
    return QTest::qWaitFor([&] { return shown(className) != nullptr; }, 5000) ? shown(className) : nullptr;
  };
}

struct HelpWindow {
  const char* what;
  std::function<QWidget*(MainWindow&)> open;
  const char* page;
};

class HelpPagesRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));  // node 0's window opens, unconnected
    recordOpened();
  }

  // The page the window's Help button opens; empty when it opens none or several.
  QString pressHelp(QWidget* window) {
    opened_.clear();
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Help") && b->isVisibleTo(window)) b->click();
    return opened_.size() == 1 ? opened_.first() : QString();
  }

  void expectNamed(const std::string& what, QWidget* window, const QString& page, const char* expected) {
    ASSERT_NE(window, nullptr) << what << " did not open";
    EXPECT_EQ(QFileInfo(page).fileName(), QLatin1String(expected)) << what;
    const QStringList unnamed = help_pages::Unnamed(help_pages::Captions(window, isValue), page);
    EXPECT_TRUE(unnamed.isEmpty()) << what << ": " << expected << " does not name \""
                                   << unnamed.join(QStringLiteral("\", \"")).toStdString() << "\"";
  }

};

QWidget* awardTracking(MainWindow&) {
  SpotDatabaseUI::PopupSpotInfo entry;
  entry.indexNumber = DisplayModel().rowAt(0)->text(SpotDatabaseModule::SpotFieldIndex(QStringLiteral("Index"))).toInt();
  return opening([&] { SpotDatabaseUI::Neighbours().showAwardTracking(entry); });
}

}  // namespace

TEST_F(HelpPagesRunTest, EachWindowsHelpPageNamesTheControlsItShows) {
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Exposed));
  expectNamed("main window", window(), pressHelp(window()), "index.htm");

  QWidget* config = opening([&] { program_->ShowConfig(); });
  ASSERT_NE(config, nullptr);
  auto* tabs = config->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    const QString page = pressHelp(config);
    ASSERT_FALSE(page.isEmpty()) << tabs->tabText(t).toStdString();
    expectNamed("tab " + tabs->tabText(t).toStdString(), tabs->widget(t), page, QFileInfo(page).fileName().toUtf8().constData());
  }
  config->hide();

  const HelpWindow windows[] = {
      {"node window", [](MainWindow&) { return shown("ClusterUI"); }, "DXClusterInteraction.htm"},
      {"IRC window", button("LED(5)", "IRCUI"), "CQDXInteraction.htm"},
      {"packet window", button("LED(4)", "PacketUI"), "PacketClusterInteraction.htm"},
      {"statistics", button("StatsCmd"), "Statistics.htm"},
      {"propagation", button("PropCmd"), "Propagation.htm"},
      {"award tracking", awardTracking, "AwardTracking.htm"},
      {"ignore-until",
       [](MainWindow&) { return opening([] { SpotDatabaseUI::Neighbours().openIgnoreUntil(QStringLiteral("JA1XYZ")); }); },
       "ConfigurationSpecialCallsigns.htm"},
  };
  for (const HelpWindow& w : windows) {
    QWidget* opened = w.open(*window());
    ASSERT_NE(opened, nullptr) << w.what;
    expectNamed(w.what, opened, pressHelp(opened), w.page);
  }

  // The macro window, opened to edit node 0's first macro.
  QWidget* node = shown("ClusterUI");
  QPushButton* firstMacro = nullptr;
  for (QGroupBox* frame : node->findChildren<QGroupBox*>())
    if (frame->title() == QLatin1String("Macros")) firstMacro = frame->findChild<QPushButton*>();
  ASSERT_NE(firstMacro, nullptr);
  QWidget* macros = opening([&] { QTest::mouseClick(firstMacro, Qt::LeftButton, Qt::ControlModifier); });
  expectNamed("macro window", macros, pressHelp(macros), "Macros.htm");
}

// What a source window's page says its Config button opens is the tab it opens.
TEST_F(HelpPagesRunTest, EachSourceWindowsPageNamesTheTabItsConfigButtonOpens) {
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Exposed));
  const HelpWindow windows[] = {
      {"node window", [](MainWindow&) { return shown("ClusterUI"); }, "DXClusterInteraction.htm"},
      {"IRC window", button("LED(5)", "IRCUI"), "CQDXInteraction.htm"},
      {"packet window", button("LED(4)", "PacketUI"), "PacketClusterInteraction.htm"},
  };
  for (const HelpWindow& w : windows) {
    SCOPED_TRACE(w.what);
    QWidget* opened = w.open(*window());
    ASSERT_NE(opened, nullptr);
    const QString page = pressHelp(opened);
    ASSERT_EQ(QFileInfo(page).fileName(), QLatin1String(w.page));
    auto* config = opened->findChild<QPushButton*>(QStringLiteral("SetupCmd"));
    ASSERT_NE(config, nullptr);
    QTest::mouseClick(config, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return configWindow() && configWindow()->isVisible(); }, 5000));
    const QString tab = configWindow()->tabs()->tabText(configWindow()->tabs()->currentIndex());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll()).simplified();
    const QString claim = QStringLiteral("<b>Config</b>: opens the configuration window at its ") + tab + QStringLiteral(" tab");
    EXPECT_TRUE(text.contains(claim)) << w.page << " does not say: " << claim.toStdString();
    configWindow()->hide();
  }
}
