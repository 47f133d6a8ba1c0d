// The help pages against the running program's windows: each window's Help
// button opens the page of that window (one a configuration tab), and the
// page names every caption the window shows, as the window writes it.
#include "ProgramRun.h"

#include "common/ErrorLog.h"
#include "filters/SpotDisplayModel.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "mainwindow/ui/MainWindow.h"
#include "spotdb/SpotFields.h"
#include "support/HelpPages.h"

#include <QApplication>
#include <QGroupBox>
#include <QFileInfo>
#include <QLabel>
#include <QTextDocumentFragment>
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

namespace {

// A help page as the program opens it, from its program folder.
QString pagePath(const QString& page) { return Common::Program().programFolder + QStringLiteral("/Help/") + page; }

// A help page's text as the reader sees it, on one line.
QString pageText(const QString& page) {
  QFile file(pagePath(page));
  return file.open(QIODevice::ReadOnly) ? QTextDocumentFragment::fromHtml(QString::fromUtf8(file.readAll())).toPlainText().simplified()
                                        : QString();
}

// The bold names of a page's sentence that begins with `start`, up to its full stop.
QStringList namedAfter(const QString& page, const QString& start) {
  QFile file(pagePath(page));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString html = QString::fromUtf8(file.readAll()).simplified();
  const qsizetype at = html.indexOf(start);
  if (at < 0) return {};
  const QString sentence = html.mid(at, html.indexOf(QLatin1String("."), at + start.size()) - at);
  QStringList names;
  static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"));
  for (auto it = bold.globalMatch(sentence); it.hasNext();) names << it.next().captured(1).simplified();
  return names;
}

}  // namespace

// What the pages say of their windows beyond the captions: the tab a control
// is on, a title and a label as the window shows them, a folder that is there,
// and the colours each page of the source panes offers.
TEST_F(HelpPagesRunTest, EachPageSaysWhatItsWindowShows) {
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Exposed));
  program_->ShowConfig();
  ConfigWindow* config = configWindow();
  ASSERT_NE(config, nullptr);
  QTabWidget* tabs = config->tabs();
  const auto tabOf = [tabs](const char* control) {
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->widget(t)->findChild<QWidget*>(QLatin1String(control))) return t;
    return -1;
  };

  {
    SCOPED_TRACE("the WSJT-X Enable box");
    const int wsjtx = tabOf("WSJTXEnabled");
    ASSERT_GE(wsjtx, 0);
    const QString claim = QStringLiteral("tick Enable in the WSJT-X frame of the same <a href=\"%1\">%2</a> tab")
                              .arg(ConfigWindow::HelpPage(wsjtx), tabs->tabText(wsjtx));
    QFile collecting(pagePath(QStringLiteral("CollectingSpots.htm")));
    ASSERT_TRUE(collecting.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(collecting.readAll()).simplified().contains(claim)) << claim.toStdString();
  }
  {
    SCOPED_TRACE("the IRC window's title before its first connection");
    QWidget* irc = button("LED(5)", "IRCUI")(*window());
    ASSERT_NE(irc, nullptr);
    EXPECT_TRUE(pageText(QStringLiteral("CQDXInteraction.htm"))
                    .contains(QStringLiteral("Until its first connection the title reads ") + irc->windowTitle() + QLatin1Char(';')))
        << irc->windowTitle().toStdString();
  }
  {
    SCOPED_TRACE("award tracking's log label");
    QWidget* award = awardTracking(*window());
    ASSERT_NE(award, nullptr);
    auto* logLabel = award->findChild<QLabel*>(QStringLiteral("LogLabel"));
    ASSERT_NE(logLabel, nullptr);
    EXPECT_EQ(namedAfter(QStringLiteral("AwardTracking.htm"), QStringLiteral("<li><b>log")),
              QStringList{help_pages::Name(logLabel->text())});
  }
  {
    SCOPED_TRACE("the macro window's folder");
    EXPECT_TRUE(pageText(QStringLiteral("Macros.htm")).contains(QStringLiteral("in the Scripts folder")));
    EXPECT_TRUE(QFileInfo(home_->programFolder() + QStringLiteral("/Scripts")).isDir());
  }
  {
    SCOPED_TRACE("the colours of the source panes");
    auto* display = tabs->widget(8)->findChild<QTabWidget*>(QStringLiteral("DisplayTab"));
    ASSERT_NE(display, nullptr);
    const auto colours = [display](int page, const char* prefix) {
      QStringList captions;
      for (int slot = 1; slot < 6; ++slot)
        if (auto* b = display->widget(page)->findChild<QAbstractButton*>(QStringLiteral("%1DisplayColorCmd(%2)").arg(QLatin1String(prefix)).arg(slot)))
          captions << b->text();
      return captions;
    };
    const QString page = QStringLiteral("ConfigurationDisplay.htm");
    EXPECT_EQ(namedAfter(page, QStringLiteral("On the DX Cluster and Packet Cluster pages:")), colours(0, "Cluster"));
    EXPECT_EQ(colours(2, "Packet"), colours(0, "Cluster"));
    EXPECT_EQ(namedAfter(page, QStringLiteral("On the IRC page:")), colours(1, "IRC"));
  }
}
