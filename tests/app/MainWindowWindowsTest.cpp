#include "ProgramRun.h"

#include "app/HarnwickColours.h"
#include "app/HarnwickGrid.h"
#include "common/LocaleInfo.h"
#include "common/MainWindowView.h"
#include "common/Prompts.h"
#include "common/Options.h"
#include "common/Shell.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "filters/SpotDisplayModel.h"
#include "intake/IntakeNeighbours.h"
#include "intake/SpotQueue.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/HorizontalScroll.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/NotesForm.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "sources/ui/ClusterUI.h"
#include "filters/FilterPanel.h"
#include "filters/FilterWindows.h"
#include "propagation/ui/AnalysisChart.h"
#include "propagation/ui/PropagationAnalysisWindow.h"
#include "reference/OriginRegions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

namespace {

// Windows the later subsystems will give, as plain widgets the test watches.
struct GivenWindows : SpotDatabaseUI::SecondaryWindows {
  QWidget stats, prop, history;
  int propUpdates = 0, decoderRaised = 0;
  QWidget* spotStatisticsWindow() override { return &stats; }
  QWidget* propagationAnalysisWindow() override { return &prop; }
  QWidget* solarHistoryWindow() override { return &history; }
  void updatePropagationAnalysis() override { ++propUpdates; }
  void raiseDecoderWindows() override { ++decoderRaised; }
};

// The running program with three spots shown.
class MainWindowWindowsTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    Common::DesktopLauncher l = Common::DefaultDesktopLauncher();
    l.openUrl = [this](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    };
    Common::SetDesktopLauncher(l);
  }
  ::testing::AssertionResult startWithThreeSpots() { return startShowing({"DL1ABC", "JA1XYZ", "VK2DEF"}); }
  void TearDown() override {
    SpotDatabaseUI::SetSecondaryWindows(nullptr);
    stop();
    Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
    ProgramRun::TearDown();
  }
  QWidget* control(const char* name) const { return window()->control(QLatin1String(name)); }
  static NotesForm* notesWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<NotesForm*>(w)) return n;
    return nullptr;
  }
  static QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name)) return w;
    return nullptr;
  }

  QStringList opened;
};

}  // namespace

// The operator scrolls the grid sideways; half a second later the place is
// remembered, and a refresh with new entries puts the grid back there.
TEST_F(MainWindowWindowsTest, TheGridComesBackToTheOperatorsColumnAfterARefresh) {
  ASSERT_TRUE(startWithThreeSpots());
  window()->resize(900, 600);
  ASSERT_TRUE(windowExposed());
  QScrollBar* bar = window()->grid()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 2) << "the grid is not wider than its view";
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ScrolledGrid& grid = program_->Grid().Columns();
  const int left = grid.leftColumn(0);
  ASSERT_GT(left, 0);
  EXPECT_EQ(HorizontalScroll::Instance().CurrentLeftCol(), 0);  // not yet: 500 ms after the last scroll
  ASSERT_TRUE(QTest::qWaitFor([&] { return HorizontalScroll::Instance().CurrentLeftCol() == left; }, 2000));

  bar->setValue(0);  // as a re-bound grid comes back, at its first columns
  Common::MainWindow().setAutoScrollEnabled(true);  // the scroll switched it off, which holds refreshes
  enqueueSpot(QStringLiteral("ZS6ABC"));
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 4; }, 15000));
  QTest::qWait(50);
  EXPECT_EQ(grid.leftColumn(0), left);
}

// A source's lamp is explained by the source's caption (a telnet node's, the
// packet node's, the IRC server's), and by its own text again when the caption is emptied.
TEST_F(MainWindowWindowsTest, ASourcesCaptionNamesItsLamp) {
  ASSERT_TRUE(startWithThreeSpots());
  OptionsModel& options = *Options::Current();
  const struct {
    const char *caption, *lamp, *own;
  } cases[] = {
      {"HostCaption(1)", "LED(1)", "status of connection to Telnet Cluster 1; click to display this Telnet Cluster's window"},
      {"PacketCaption", "LED(4)", "status of connection to Packet Cluster; click to display the Packet Cluster window"},
      {"IRCHostCaption", "LED(5)", "status of IRC connection; click to display the IRC window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    options.setValue(QLatin1String(c.caption), QStringLiteral("Test Source"));
    EXPECT_EQ(control(c.lamp)->toolTip(), "Test Source connection status; click to activate its window");
    EXPECT_FALSE(control("LED(0)")->toolTip().contains("Test Source"));
    options.setValue(QLatin1String(c.caption), QString());
    EXPECT_EQ(control(c.lamp)->toolTip(), QLatin1String(c.own));
  }
}

// Lamps 4 and 5 show the packet and IRC windows; the bridge's lamp asks
// for its windows; a button whose window does not exist yet does nothing.
TEST_F(MainWindowWindowsTest, LampsOpenTheirSourcesWindows) {
  ASSERT_TRUE(startWithThreeSpots());
  window()->show();
  QTest::mouseClick(control("StatsCmd"), Qt::LeftButton);  // no statistics window given: nothing
  GivenWindows given;
  SpotDatabaseUI::SetSecondaryWindows(&given);
  QTest::mouseClick(control("LED(5)"), Qt::LeftButton);
  const QWidget* irc = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("IRCUI")) irc = w;
  ASSERT_NE(irc, nullptr);
  EXPECT_TRUE(irc->isVisible());
  EXPECT_TRUE(Options::Current()->checked(QStringLiteral("IRCEnabled")));
  QTest::mouseClick(control("LED(4)"), Qt::LeftButton);
  const QWidget* packet = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("PacketUI")) packet = w;
  ASSERT_NE(packet, nullptr);
  EXPECT_TRUE(packet->isVisible());
  QTest::mouseClick(control("LED(6)"), Qt::LeftButton);
  EXPECT_EQ(given.decoderRaised, 1);
}

// Stats shows its window; Prop brings a minimized window back as it was
// (maximized stays maximized) and has its counts recomputed; History with
// Ctrl alone keeps the history window on top.
TEST_F(MainWindowWindowsTest, TheWindowButtonsShowRestoreAndRaiseTheirWindows) {
  ASSERT_TRUE(startWithThreeSpots());
  window()->show();
  GivenWindows given;
  SpotDatabaseUI::SetSecondaryWindows(&given);
  QTest::mouseClick(control("StatsCmd"), Qt::LeftButton);
  EXPECT_TRUE(given.stats.isVisible());

  given.prop.showMaximized();
  given.prop.setWindowState(given.prop.windowState() | Qt::WindowMinimized);
  QTest::mouseClick(control("PropCmd"), Qt::LeftButton);
  EXPECT_FALSE(given.prop.isMinimized());
  EXPECT_TRUE(given.prop.isMaximized());
  EXPECT_EQ(given.propUpdates, 1);

  QTest::mouseClick(control("SolaryHistoryCmd"), Qt::LeftButton);
  EXPECT_TRUE(given.history.isVisible());
  EXPECT_FALSE(given.history.windowFlags() & Qt::WindowStaysOnTopHint);
  QTest::mouseClick(control("SolaryHistoryCmd"), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(given.history.windowFlags() & Qt::WindowStaysOnTopHint);
  QTest::mouseClick(control("SolaryHistoryCmd"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(given.history.windowFlags() & Qt::WindowStaysOnTopHint);
}

// Report writes the displayed entries under the grid's captions into the
// dated report file and opens it.
TEST_F(MainWindowWindowsTest, TheReportButtonWritesTheDisplayAndOpensIt) {
  ASSERT_TRUE(startWithThreeSpots());
  window()->show();
  QTest::mouseClick(control("ReportCmd"), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith(QStringLiteral("Spots ") + LocaleInfo::DayMonthYear(QDate::currentDate()) +
                                 QStringLiteral(".txt")))
      << opened[0].toStdString();
  QFile report(opened[0]);
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const QString text = QString::fromLocal8Bit(report.readAll());
  for (const char* call : {"DL1ABC", "JA1XYZ", "VK2DEF"}) EXPECT_TRUE(text.contains(QLatin1String(call))) << call;
  EXPECT_TRUE(text.contains(DisplayModel().headerData(0, Qt::Horizontal).toString()));
}

// The notes window keeps its text against every key, copies all of it with
// Ctrl+C, follows new notes of its entry while shown, and hides on close.
TEST_F(MainWindowWindowsTest, TheNotesWindowShowsFollowsAndKeepsItsText) {
  ASSERT_TRUE(startWithThreeSpots());
  const QString notes = QStringLiteral("2024-05-01 1200 de W3LPL (NA-E): tnx\r\n2024-05-01 1201 de K1TTT (NA-E): 599");
  Intake::NotesWindow().showNotes(QStringLiteral("ignored while hidden"));
  NotesForm* form = notesWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->notes().isEmpty());

  form->display(QStringLiteral("Spots of DL1ABC near 14025.0 in CW"), notes);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_TRUE(Intake::NotesWindow().notesWindowVisible());
  auto* pane = form->findChild<QPlainTextEdit*>(QStringLiteral("NotesDisplay"));
  const QString shown = pane->toPlainText();
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  pane->moveCursor(QTextCursor::Start);
  QTest::keyClicks(pane, QStringLiteral("xy"));
  for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Right})
    QTest::keyClick(pane, k);
  QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(pane->toPlainText(), shown);
  EXPECT_EQ(pane->textCursor().position(), 0);
  // A selection does not limit the copy.
  pane->setTextCursor([&] { QTextCursor c = pane->textCursor(); c.setPosition(3); c.setPosition(5, QTextCursor::KeepAnchor); return c; }());
  QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), shown);

  Intake::NotesWindow().showNotes(notes + QStringLiteral("\r\n2024-05-01 1203 de N2IC (NA-E): up 2"));
  EXPECT_TRUE(pane->toPlainText().endsWith(QStringLiteral("up 2")));
  // The newest line in view from its start, its date shown.
  EXPECT_EQ(pane->textCursor().position(), pane->toPlainText().lastIndexOf(QLatin1Char('\n')) + 1);
  EXPECT_EQ(pane->horizontalScrollBar()->value(), 0);

  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(notesWindow(), form);
}

// Dragged smaller than 40 letters by 10 lines it snaps back; maximized it
// becomes a normal window at the screen's top left, 90 % of its size, its
// frame at the corner, wherever it stood before: where it opened with no
// place stored, or where it was left.
TEST_F(MainWindowWindowsTest, TheNotesWindowKeepsItsLeastSizeAndNeverStaysMaximized) {
  const struct {
    const char* what;
    const char* left;
    const char* top;
  } openings[] = {{"no place stored", nullptr, nullptr}, {"left elsewhere", "4500", "3000"}};
  for (const auto& o : openings) {
    SCOPED_TRACE(o.what);
    stop();
    if (o.left) {
      setting("Windows", "NotesFormLeft", QLatin1String(o.left));
      setting("Windows", "NotesFormTop", QLatin1String(o.top));
    }
    ASSERT_TRUE(startWithThreeSpots());
    NotesForm* form = notesWindow();
    ASSERT_NE(form, nullptr);
    form->display(QStringLiteral("notes"), QStringLiteral("one line"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->resize(20, 20);
    EXPECT_GE(form->width(), form->minimumWidthPixels());
    EXPECT_GE(form->height(), form->minimumHeightPixels());
    EXPECT_GT(form->minimumWidthPixels(), 100);
    form->showMaximized();
    const QRect screen = form->screen()->availableGeometry();
    const auto normalAgain = [&] { return !form->isMaximized() && form->width() == screen.width() * 9 / 10; };
    ASSERT_TRUE(QTest::qWaitFor(normalAgain, 2000));
    EXPECT_EQ(form->height(), screen.height() * 9 / 10);
    (void)QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == screen.topLeft(); }, 2000);
    EXPECT_EQ(form->frameGeometry().topLeft(), screen.topLeft());
  }
}

namespace {

// Notes of more lines than the window holds, the longest wider than the
// window's designed size.
QString manyNotes() {
  QStringList lines;
  for (int i = 0; i < 30; ++i)
    lines << QStringLiteral("2024-05-01 12%1 de W3LPL         (NA-E): tnx qso %2")
                 .arg(i, 2, 10, QLatin1Char('0'))
                 .arg(QString(i == 17 ? 30 : 10 + i % 15, QLatin1Char('x')));
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

// The notes window opens at the start of its lines, each line's date in
// view: on a first run wide enough for its longest line, and, left narrower
// and scrolled by the operator, from the start again at the next notes.
TEST_F(MainWindowWindowsTest, TheNotesWindowOpensAtTheStartOfItsLinesWideEnoughForTheLongest) {
  ASSERT_TRUE(startWithThreeSpots());
  NotesForm* form = notesWindow();
  ASSERT_NE(form, nullptr);
  auto* pane = form->findChild<QPlainTextEdit*>(QStringLiteral("NotesDisplay"));
  ASSERT_NE(pane, nullptr);
  const auto expectFromTheStart = [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(pane->verticalScrollBar()->value(), 0);
    // The first line's date at the pane's top left.
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->cursorRect(QTextCursor(pane->document())).topLeft()));
  };
  form->display(QStringLiteral("Spots of JA1XYZ near 14025.0 in CW"), manyNotes());
  expectFromTheStart();
  EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0) << "the longest line cut at " << form->width() << " pixels";
  EXPECT_GT(form->width(), 312) << "wider than designed, for the longest line";

  QTest::qWait(300);  // placed where it opens
  form->resize(form->minimumWidthPixels(), form->height());
  QCoreApplication::processEvents();
  ASSERT_GT(pane->horizontalScrollBar()->maximum(), 0);
  pane->horizontalScrollBar()->setValue(pane->horizontalScrollBar()->maximum());
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
  form->display(QStringLiteral("Spots of DL1ABC near 7025.0 in CW"), manyNotes());
  expectFromTheStart();
  EXPECT_EQ(form->width(), form->minimumWidthPixels()) << "the operator's width kept";
}

// A message shows the message window, which stays on top of nothing (a window
// brought forward goes above it); closing hides it, and the next message
// shows it again with the new text.
TEST_F(MainWindowWindowsTest, MessagesShowTheMessageWindowAgainAfterItIsClosed) {
  ASSERT_TRUE(startWithThreeSpots());
  Common::Prompt().displayMessage(QStringLiteral("DX cluster spotting disabled"));
  QWidget* message = topLevel("MessageUI");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isVisible());
  EXPECT_FALSE(message->windowFlags() & Qt::WindowStaysOnTopHint);
  message->close();
  EXPECT_FALSE(message->isVisible());
  Common::Prompt().displayMessage(QStringLiteral("second"));
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString(), QStringLiteral("second"));
}

// "Show control explanations" stored off: after start-up the covered windows
// show none and the box is unchecked; on again, each comes back, in the last
// cluster window and the IRC window too; the mode filter window keeps its own.
TEST_F(MainWindowWindowsTest, ControlExplanationsFollowTheStoredOptionAndComeBack) {
  setting("General", "ShowToolTips", QStringLiteral("False"));
  ASSERT_TRUE(startWithThreeSpots());
  const QString designed = QStringLiteral("click to display the Spot Statistics window");
  EXPECT_FALSE(Options::Current()->checked(QStringLiteral("TooltipsCheckbox")));
  EXPECT_TRUE(control("StatsCmd")->toolTip().isEmpty());
  QList<QWidget*> clusters;
  QWidget* irc = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("ClusterUI")) clusters << w;
    if (w->inherits("IRCUI")) irc = w;
  }
  QWidget* mode = FilterWindowsUi::Mode();
  ASSERT_EQ(clusters.size(), 4);
  ASSERT_NE(irc, nullptr);
  const auto tipped = [](QWidget* w) {
    int n = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) n += !c->toolTip().isEmpty();
    return n;
  };
  for (QWidget* c : clusters) EXPECT_EQ(tipped(c), 0);
  EXPECT_EQ(tipped(irc), 0);
  EXPECT_GT(tipped(mode), 0);
  QWidget* config = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Config")) config = w;
  ASSERT_NE(config, nullptr);
  config->show();  // its first showing places its controls and must not explain them again
  ASSERT_TRUE(QTest::qWaitForWindowExposed(config));
  EXPECT_EQ(tipped(config), 0);
  QWidget* host = config->findChild<QWidget*>(QStringLiteral("HostName(2)"));
  ASSERT_NE(host, nullptr);

  control("StatsCmd")->setToolTip(QStringLiteral("changed at run time"));
  Options::Current()->setChecked(QStringLiteral("TooltipsCheckbox"), true);
  EXPECT_EQ(control("StatsCmd")->toolTip(), designed);
  for (QWidget* c : clusters) EXPECT_GT(tipped(c), 0);
  EXPECT_GT(tipped(irc), 0);
  EXPECT_EQ(host->toolTip(), QStringLiteral("internet address of this DXCluster's host"));
  config->hide();
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("General"), QStringLiteral("ShowTooltips"), {}),
            QStringLiteral("True"));
}

// The notes pane fills its window and the message fills its window; with
// HARNWICK_SCREENSHOT set both are saved beside the main window's picture.
TEST_F(MainWindowWindowsTest, TheNotesAndMessageWindowsFillTheirWindows) {
  ASSERT_TRUE(startWithThreeSpots());
  NotesForm* notes = notesWindow();
  notes->display(QStringLiteral("Spots of DL1ABC near 14025.0 in CW"),
                 QStringLiteral("2024-05-01 1200 de W3LPL         (NA-E): tnx qso\n2024-05-01 1201 de K1TTT         (NA-E): 599 up 2"));
  Common::Prompt().displayMessage(QStringLiteral("The spot queue overflowed"));
  QWidget* message = topLevel("MessageUI");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(notes));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(message));
  const auto fills = [](QWidget* window, QWidget* inner) {
    const QRect r(inner->mapTo(window, QPoint(0, 0)), inner->size());
    return window->rect().contains(r) && r.width() * 10 >= window->width() * 9 && inner->isVisible();
  };
  EXPECT_TRUE(fills(notes, notes->findChild<QWidget*>(QStringLiteral("NotesDisplay"))));
  EXPECT_TRUE(fills(message, message->findChild<QWidget*>(QStringLiteral("Message"))));
  if (const QByteArray path = qgetenv("HARNWICK_SCREENSHOT"); !path.isEmpty()) {
    QString base = QString::fromLocal8Bit(path);
    base.chop(4);  // ".png"
    EXPECT_TRUE(notes->grab().save(base + QStringLiteral("-notes.png")));
    EXPECT_TRUE(message->grab().save(base + QStringLiteral("-message.png")));
  }
}

namespace {

// Answers the next colour dialog: with `colour`, or Cancel when it is invalid.
void answerColourDialog(const QColor& colour) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, colour] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QColorDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      if (colour.isValid()) {
        dialog->setCurrentColor(colour);
        dialog->accept();
      } else {
        dialog->reject();
      }
      poll->deleteLater();
      return;
    }
  });
  poll->start(20);
}

}  // namespace

// A pane colour chosen reaches the display's colours, the colour key and its
// setting; Cancel writes the colour it had again; a cluster keyboard text
// colour reaches all four cluster windows and is stored once.
TEST_F(MainWindowWindowsTest, AChosenColourReachesItsWindowsAndSetting) {
  ASSERT_TRUE(startWithThreeSpots());
  ColorSelectorUI& selector = program_->Colours().Selector();
  QSignalSpy done(&selector, &ColorSelectorUI::selectionDone);
  answerColourDialog(QColor(0x11, 0x22, 0x33));
  selector.SelectSpotDatabaseColor(4);
  ASSERT_TRUE(done.wait(5000));
  EXPECT_EQ(DisplaySettings::Instance().GetPaneColor(4), 0x332211u);
  EXPECT_EQ(window()->keySwatchColour(4), 0x332211u);
  const auto stored = [](const char* section, const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
  };
  EXPECT_EQ(stored("Spot", "PaneColor4"), QString::number(0x332211));

  setting("Spot", "PaneColor4", QStringLiteral("0"));
  answerColourDialog(QColor());
  selector.SelectSpotDatabaseColor(4);
  ASSERT_TRUE(done.wait(5000));
  EXPECT_EQ(DisplaySettings::Instance().GetPaneColor(4), 0x332211u);
  EXPECT_EQ(stored("Spot", "PaneColor4"), QString::number(0x332211));

  answerColourDialog(QColor(0x80, 0x00, 0x40));
  selector.SelectTelnetColor(6);
  ASSERT_TRUE(done.wait(5000));
  int painted = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* cluster = qobject_cast<ClusterUI*>(w)) painted += cluster->Keyboard()->palette().color(QPalette::Text) == QColor(0x80, 0x00, 0x40);
  EXPECT_EQ(painted, 4);
  EXPECT_EQ(stored("Display", "KeyboardColor"), QString::number(0x400080));
}

// Stats shows the spot-rate window, counting the new entries of the last hour;
// the next start counts them again from the stored entries.
TEST_F(MainWindowWindowsTest, TheStatsButtonShowsTheLastHoursEntriesAlsoAfterARestart) {
  const auto statsWindow = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("Stats")) return w;
    return static_cast<QWidget*>(nullptr);
  };
  const auto count20m = [&] { return statsWindow()->findChild<QLabel*>(QStringLiteral("SpotCount(5)"))->text(); };
  ASSERT_TRUE(startWithThreeSpots());
  QTest::mouseClick(control("StatsCmd"), Qt::LeftButton);
  ASSERT_NE(statsWindow(), nullptr);
  EXPECT_TRUE(statsWindow()->isVisible());
  EXPECT_EQ(count20m(), QStringLiteral("3"));
  ASSERT_TRUE(start());
  EXPECT_EQ(count20m(), QStringLiteral("3"));
}

// Prop and History open the program's own windows: Prop counts the three
// spots shown, and a double-click on their bar narrows the display to them.
TEST_F(MainWindowWindowsTest, PropAndHistoryOpenTheAnalysisAndSolarHistoryWindows) {
  ASSERT_TRUE(startWithThreeSpots());
  window()->show();
  QTest::mouseClick(control("PropCmd"), Qt::LeftButton);
  auto* prop = qobject_cast<Propagation::PropagationAnalysisWindow*>(topLevel("SpotViewUI"));
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(prop->isVisible());
  EXPECT_TRUE(prop->windowTitle().startsWith("Propagation: 3 DX stations in Spot Database Display at "))
      << prop->windowTitle().toStdString();
  prop->SetKind(Propagation::AnalysisKind::BandContinent);
  prop->Update(false);
  Propagation::AnalysisChart& chart = prop->chart();
  const int continent = SpotDatabaseModule::GetContIndex(QStringLiteral("EU"));
  const QRectF bar = chart.barRect(5, Propagation::BandContinentCell(0, continent));
  ASSERT_FALSE(bar.isEmpty()) << "DL1ABC on 20M in Europe";
  QTest::mouseDClick(&chart, Qt::LeftButton, Qt::ShiftModifier, bar.center().toPoint());
  EXPECT_EQ(DisplayModel().rowCount(), 1);
  EXPECT_EQ(FilterWindows::Panel().FilterFrameCaption(), "Filter: Propagation on 20M to EU");
  prop->close();
  EXPECT_FALSE(prop->isVisible());

  QTest::mouseClick(control("SolaryHistoryCmd"), Qt::LeftButton);
  QWidget* solar = topLevel("DXSolar");
  ASSERT_NE(solar, nullptr);
  EXPECT_TRUE(solar->isVisible());
  EXPECT_EQ(solar->windowTitle(), "History: Solar and Geomagnetic Parameters");
}
