#include "intake/IntakeNeighbours.h"
#include "ProgramRun.h"

#include "common/MainWindowView.h"
#include "common/UTC.h"
#include "filters/FilterWindows.h"
#include "filters/SpotDisplayModel.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/IgnoreUntilWindow.h"
#include "filters/ui/SQLFilterWindow.h"
#include "intake/SpotQueue.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "mainwindow/AwardTracking.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/AwardTracking.h"
#include "mainwindow/AwardTrackingWindow.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
#include "mainwindow/ui/MainWindow.h"
#include "common/Options.h"
#include "config/Config.h"
#include "recompute/ProgressRecomputation.h"
#include "common/Settings.h"
#include "common/ConfigWindowView.h"
#include "spotdb/SpotDatabaseStore.h"
#include "platform/DateValue.h"
#include "reference/ReferenceDatabases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>

namespace {

// The running program with three spots shown, oldest first.
class MainWindowPanelsTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // Member lists with nobody on them: their filter boxes can be ticked and show nothing.
    ReferenceDatabases::Create(ReferenceDatabases::Kind::LotW, databases() + QStringLiteral("/LotW.mdb"));
    ReferenceDatabases::Create(ReferenceDatabases::Kind::eQSL, databases() + QStringLiteral("/eQSLAG.mdb"), false);
    ASSERT_TRUE(start());
    ASSERT_TRUE(spotsShown({"DL1ABC", "JA1XYZ", "VK2DEF"}));
  }

  QAbstractButton* box(const char* name) const { return static_cast<QAbstractButton*>(window()->control(QLatin1String(name))); }
  QString frameCaption(const char* frame) const { return window()->control(QLatin1String(frame))->property("title").toString(); }
  void filterText(const QString& text) const {
    static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField")))->setText(text);
  }
  static QString stored(const char* section, const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
  }
  QTableView* grid() const { return window()->grid(); }
  QPushButton* button(const char* name) const { return static_cast<QPushButton*>(window()->control(QLatin1String(name))); }
};

}  // namespace

TEST_F(MainWindowPanelsTest, NavigationMovesTheSelectionAndSwitchesAutoscrollOff) {
  window()->show();
  ASSERT_TRUE(Common::MainWindow().autoScrollEnabled());
  EXPECT_EQ(grid()->currentIndex().row(), 2);  // the newest, sorted ascending
  button("SpotFirstCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 0);
  EXPECT_FALSE(Common::MainWindow().autoScrollEnabled());
  EXPECT_TRUE(button("SpotLastCmd")->isEnabled());  // the newest end brings autoscroll back
  button("SpotNextCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 1);
  button("SpotLastCmd")->click();
  button("SpotNextCmd")->click();  // stays on the last
  EXPECT_EQ(grid()->currentIndex().row(), 2);
  button("SpotPrevCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 1);
}

// A resize used to bring the newest entry back into view even with
// autoscroll off, taking the operator's selection away.
TEST_F(MainWindowPanelsTest, AResizeKeepsTheSelectionWhileAutoscrollIsOff) {
  window()->show();
  button("SpotFirstCmd")->click();
  window()->resize(window()->width() + 40, window()->height() + 60);
  QTest::qWait(400);
  EXPECT_EQ(grid()->currentIndex().row(), 0);
  Common::MainWindow().setAutoScrollEnabled(true);
  window()->resize(window()->width() - 40, window()->height() - 60);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->currentIndex().row() == 2; }, 2000));
}

TEST_F(MainWindowPanelsTest, TheCallButtonFiltersTheDisplayThroughTheDisplayFilter) {
  static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField")))->setText(QStringLiteral("JA1XYZ"));
  button("FilterCallCmd")->click();
  ASSERT_EQ(DisplayModel().rowCount(), 1);
  EXPECT_EQ(DisplayModel().rowAt(0)->text(0), QStringLiteral("JA1XYZ"));
  EXPECT_NE(window()->control(QStringLiteral("FilterFrame"))->property("title").toString(), QStringLiteral("Filter: All"));
}

// The modifiers of a click are those of its own mouse-down: a Ctrl held
// earlier (and released while focus was elsewhere) does not linger.
TEST_F(MainWindowPanelsTest, AClickCarriesTheModifiersOfItsOwnMouseDown) {
  window()->show();
  QSignalSpy clicks(window(), &SpotDatabaseUI::MainWindow::filterClicked);
  QTest::mouseClick(button("FilterNeededCmd"), Qt::LeftButton, Qt::ControlModifier);
  QTest::keyPress(window(), Qt::Key_Control, Qt::ControlModifier);  // a Ctrl that goes down and never comes up here
  QTest::mouseClick(button("FilterNeededCmd"), Qt::LeftButton, Qt::NoModifier);
  button("FilterNeededCmd")->click();  // by the program, no mouse
  ASSERT_EQ(clicks.count(), 3);
  EXPECT_EQ(clicks.at(0).at(1).toInt(), 2);
  EXPECT_EQ(clicks.at(1).at(1).toInt(), 0);
  EXPECT_EQ(clicks.at(2).at(1).toInt(), 0);
}

// A box is saved at once and re-applies the filter in force with its clause;
// the filter history brings earlier filters back with the boxes as they
// were, without saving them or recording anything new.
TEST_F(MainWindowPanelsTest, FilterBoxesRefilterAndTheFilterHistoryBringsThemBack) {
  filterText(QStringLiteral("JA1XYZ"));
  button("FilterCallCmd")->click();
  ASSERT_EQ(shownCalls(), QStringList{QStringLiteral("JA1XYZ")});
  EXPECT_EQ(FilterPanelCommands::Instance().GetLastFilter(), FilterPanelCommands::Call);
  box("LotWFilterCheck")->click();
  EXPECT_EQ(stored("Spot", "LotWFilter"), QStringLiteral("1"));
  EXPECT_TRUE(frameCaption("FilterFrame").endsWith(QStringLiteral(" and LotW")));
  EXPECT_TRUE(shownCalls().isEmpty());  // none of the stations is known to use LotW
  EXPECT_TRUE(button("PrevFilterCmd")->isEnabled());
  EXPECT_FALSE(button("NextFilterCmd")->isEnabled());

  button("PrevFilterCmd")->click();
  EXPECT_FALSE(box("LotWFilterCheck")->isChecked());
  EXPECT_EQ(stored("Spot", "LotWFilter"), QStringLiteral("1"));  // a history step saves no box
  EXPECT_EQ(shownCalls(), QStringList{QStringLiteral("JA1XYZ")});
  EXPECT_TRUE(button("NextFilterCmd")->isEnabled());
  button("NextFilterCmd")->click();
  EXPECT_TRUE(box("LotWFilterCheck")->isChecked());
  EXPECT_TRUE(shownCalls().isEmpty());
  EXPECT_FALSE(button("NextFilterCmd")->isEnabled());

  // X with Ctrl alone removes every filter, the boxes' clauses too.
  QTest::mouseClick(button("FilterClearCmd"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(frameCaption("FilterFrame"), QStringLiteral("Filter: None"));
  EXPECT_EQ(DisplayModel().rowCount(), 3);
  EXPECT_FALSE(FilterPanelCommands::Instance().AgeFilterEnabled());
  // X alone keeps the standard clauses: LotW is still checked.
  button("FilterClearCmd")->click();
  EXPECT_TRUE(shownCalls().isEmpty());
}

TEST_F(MainWindowPanelsTest, ABoxChangedWhileAnotherCommandRunsIsSavedButNotApplied) {
  const QString before = frameCaption("FilterFrame");
  MainWindowState::Instance().SetCommandInProgress(true);
  box("eQSLFilterCheck")->click();
  box("AgeFilterCheck")->click();
  MainWindowState::Instance().SetCommandInProgress(false);
  EXPECT_EQ(stored("Spot", "eQSLFilter"), QStringLiteral("1"));
  EXPECT_EQ(stored("Spot", "AgeFilterEnable"), QStringLiteral("1"));
  EXPECT_EQ(frameCaption("FilterFrame"), before);
  EXPECT_EQ(DisplayModel().rowCount(), 3);
}

// The Marathon box under the entity need used to re-apply it without the
// 60 m exclusion, showing 60 m entries the Need button keeps out.
TEST_F(MainWindowPanelsTest, TheMarathonBoxKeepsSixtyMetresOutOfTheEntityNeed) {
  SpotQueueEntry s = recentSpot(QStringLiteral("ZS6ABC"), QStringLiteral("5357.0"));
  s.Band = QStringLiteral("60M");
  SpotDatabaseModule::EnqueueSpot(s);
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 4; }, 15000));
  Q_EMIT window()->filterClicked(SpotDatabaseUI::MainWindow::PanelFilter::Needed, 2);  // Ctrl+Need
  ASSERT_EQ(FilterPanelCommands::Instance().GetLastFilter(), FilterPanelCommands::EntityNeed);
  const QStringList needed = shownCalls();
  ASSERT_FALSE(needed.isEmpty());
  EXPECT_FALSE(needed.contains(QStringLiteral("ZS6ABC")));
  box("MarathonNeedFilterCheck")->click();
  EXPECT_EQ(stored("Spot", "MarathonNeed"), box("MarathonNeedFilterCheck")->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  EXPECT_EQ(shownCalls(), needed);
}

TEST_F(MainWindowPanelsTest, SortButtonsAndHeadingDoubleClicksOrderTheDisplay) {
  box("SortCallButton")->click();
  EXPECT_EQ(shownCalls(), QStringList({QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("VK2DEF")}));
  EXPECT_EQ(stored("Spot", "SortField"), QStringLiteral("Callsign"));
  EXPECT_EQ(frameCaption("SortFrame"), QStringLiteral("Sort"));
  SortPanel& sort = SortPanel::Instance();
  sort.HeadingDoubleClicked(0, QStringLiteral("Callsign"), QStringLiteral("Call"));
  EXPECT_EQ(frameCaption("SortFrame"), QStringLiteral("Sort: Call"));
  EXPECT_TRUE(sort.GetCustomSortAscending());
  EXPECT_FALSE(box("SortCallButton")->isChecked());
  sort.HeadingDoubleClicked(0, QStringLiteral("Callsign"), QStringLiteral("Call"));
  EXPECT_EQ(frameCaption("SortFrame"), QStringLiteral("Sort: Call desc"));
  EXPECT_EQ(shownCalls(), QStringList({QStringLiteral("VK2DEF"), QStringLiteral("JA1XYZ"), QStringLiteral("DL1ABC")}));
  EXPECT_EQ(stored("Spot", "SortField"), QStringLiteral("Callsign DESC"));
  // Another column keeps its own direction; a button resets them all.
  sort.HeadingDoubleClicked(1, QStringLiteral("Frequency"), QStringLiteral("Freq"));
  EXPECT_EQ(frameCaption("SortFrame"), QStringLiteral("Sort: Freq"));
  box("SortLastButton")->click();
  EXPECT_EQ(sort.GetCustomSortField(), -1);
  sort.HeadingDoubleClicked(0, QStringLiteral("Callsign"), QStringLiteral("Call"));
  EXPECT_EQ(frameCaption("SortFrame"), QStringLiteral("Sort: Call"));
}

// Stepping back selects the activated entry and asks for its activation.
TEST_F(MainWindowPanelsTest, TheSpotHistorySelectsAndActivatesEarlierEntries) {
  SpotHistory& history = SpotHistory::Instance();
  QSignalSpy activated(&history, &SpotHistory::activateSpot);
  std::int32_t index[3];
  for (int row = 0; row < 3; ++row) {
    index[row] = DisplayModel().rowAt(row)->text(18).toInt();
    history.NewSpotHistory(index[row]);
  }
  ASSERT_TRUE(button("PrevSpotCmd")->isEnabled());
  button("PrevSpotCmd")->click();
  EXPECT_EQ(grid()->currentIndex().row(), 1);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated[0][0].toInt(), index[1]);
  EXPECT_TRUE(button("NextSpotCmd")->isEnabled());
  // Ctrl alone: the older entry, then the newest with autoscroll on.
  QTest::mouseClick(button("PrevSpotCmd"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(activated.last()[0].toInt(), index[0]);
  EXPECT_EQ(grid()->currentIndex().row(), 2);
  EXPECT_TRUE(Common::MainWindow().autoScrollEnabled());

}

TEST_F(MainWindowPanelsTest, TheColourKeyFollowsThePaneColours) {
  EXPECT_EQ(window()->keySwatchColour(4), DisplaySettings::DefaultPaneColor(4));
  DisplaySettings::Instance().UpdateDisplayColor(4, 0x00A0A0);
  EXPECT_EQ(window()->keySwatchColour(4), 0x00A0A0u);
  EXPECT_EQ(stored("Spot", "PaneColor4"), QString::number(0x00A0A0));
  DisplaySettings::Instance().ResetDisplayColors();
  EXPECT_EQ(window()->keySwatchColour(4), DisplaySettings::DefaultPaneColor(4));
}

// A lamp opens its source's window, enabling a source that is off; "Q:"
// acknowledges an overflow.
TEST_F(MainWindowPanelsTest, ALampClickEnablesItsClusterAndTheQueueLabelAcknowledges) {
  window()->show();
  ASSERT_FALSE(Options::Current()->checked(QStringLiteral("ClusterEnabled(2)")));
  QTest::mouseClick(window()->control(QStringLiteral("LED(2)")), Qt::LeftButton);
  EXPECT_TRUE(Options::Current()->checked(QStringLiteral("ClusterEnabled(2)")));
  const auto shown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("ClusterUI") && w->isVisible()) return true;
    return false;
  };
  EXPECT_TRUE(shown());
  Intake::QueueWindow().showQueueOverrun(true);
  QWidget* q = window()->control(QStringLiteral("SpotQueueEntryLabel"));
  EXPECT_FALSE(q->styleSheet().isEmpty());
  QTest::mouseClick(q, Qt::LeftButton);
  EXPECT_TRUE(q->styleSheet().isEmpty());
}

// Unchecking Audio with the automatic re-enable set mutes for 15 minutes
// (the label turns blue); checking it again ends the mute; the
// configuration window's option follows the box.
TEST_F(MainWindowPanelsTest, TheAudioBoxMirrorsTheOptionAndArmsItsReEnable) {
  Options::Current()->setChecked(QStringLiteral("AudioAutoReenableCheck"), true);
  Options::Current()->setChecked(QStringLiteral("AudioAlarmCheck"), true);
  QAbstractButton* audio = box("MainAudioCheck");
  ASSERT_TRUE(audio->isChecked());
  audio->click();
  EXPECT_FALSE(Options::Current()->checked(QStringLiteral("AudioAlarmCheck")));
  EXPECT_TRUE(MainWindowState::Instance().GetAudioReenablePending());
  EXPECT_FALSE(window()->control(QStringLiteral("AudioLabel"))->styleSheet().isEmpty());
  audio->click();
  EXPECT_TRUE(Options::Current()->checked(QStringLiteral("AudioAlarmCheck")));
  EXPECT_FALSE(MainWindowState::Instance().GetAudioReenablePending());
  // A change in the configuration window reaches the box and arms nothing.
  Options::Current()->setChecked(QStringLiteral("AudioAlarmCheck"), false);
  EXPECT_FALSE(audio->isChecked());
  EXPECT_FALSE(MainWindowState::Instance().GetAudioReenablePending());
}

// Every band of the window is on screen inside it, none on top of another;
// with HARNWICK_SCREENSHOT set the window is also saved there as a picture.
TEST_F(MainWindowPanelsTest, TheShownWindowLaysOutEveryPanel) {
  ASSERT_TRUE(windowExposed());
  const QRect inside = window()->rect();
  QList<QRect> placed;
  for (const char* name : {"PropFrame", "OutgoingSpotFrame", "SpotStatusFrame", "SpotGrid", "SortFrame", "FilterFrame",
                           "ColorCodeFrame"}) {
    QWidget* w = window()->control(QLatin1String(name));
    ASSERT_TRUE(w->isVisible()) << name;
    const QRect r(w->mapTo(window(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(inside.contains(r)) << name;
    for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << name;
    placed << r;
  }
  if (const QByteArray path = qgetenv("HARNWICK_SCREENSHOT"); !path.isEmpty()) {
    EXPECT_TRUE(window()->grab().save(QString::fromLocal8Bit(path)));
  }
}

// The filter panel and the colour key stay where the window's design puts
// them whatever the sort and filter frames say; the performance lines shown
// beside the key widen the window as far as the screen has room, the panels
// keep their size.
TEST_F(MainWindowPanelsTest, TheBottomPanelsKeepTheirPlacesAndThePerformanceLinesWidenTheWindow) {
  ASSERT_TRUE(windowExposed());
  const auto place = [this](const char* name) {
    QWidget* w = window()->control(QLatin1String(name));
    return QRect(w->mapTo(window(), QPoint(0, 0)), w->size());
  };
  const QRect filter = place("FilterFrame"), key = place("ColorCodeFrame");
  SortPanel& sort = SortPanel::Instance();
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a long sort caption",
       [&] {
         sort.HeadingDoubleClicked(4, QStringLiteral("LastTime"), QStringLiteral("LastTime"));
         sort.HeadingDoubleClicked(4, QStringLiteral("LastTime"), QStringLiteral("LastTime"));
       }},
      {"a long filter caption",
       [&] {
         filterText(QStringLiteral("JA1XYZ").repeated(20));  // a caption wider than the panel
         button("FilterCallCmd")->click();
         ASSERT_GT(window()->fontMetrics().horizontalAdvance(frameCaption("FilterFrame")), filter.width());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    QTest::qWait(100);
    EXPECT_EQ(place("FilterFrame"), filter);
    EXPECT_EQ(place("ColorCodeFrame"), key);
  }
  // As narrow as the window goes, then the lines shown and written.
  window()->resize(window()->minimumSizeHint().width(), window()->height());
  QTest::qWait(100);
  const int narrow = window()->width();
  QTest::mouseDClick(window()->control(QStringLiteral("ColorCodeFrame")), Qt::LeftButton, Qt::ControlModifier, QPoint(2, key.height() - 2));
  enqueueSpot(QStringLiteral("ZS6ABC"));
  const auto line = [this](int i) { return static_cast<QLabel*>(window()->control(QStringLiteral("PerfDisplay(%1)").arg(i)))->text(); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return line(2).startsWith(QStringLiteral("Rec: ZS6ABC")); }, 15000)) << line(2).toStdString();
  QTest::qWait(200);
  const QRect perf = place("PerfFrame");
  ASSERT_TRUE(window()->control(QStringLiteral("PerfFrame"))->isVisible());
  EXPECT_EQ(place("FilterFrame"), filter);
  EXPECT_EQ(place("ColorCodeFrame"), key);
  EXPECT_TRUE(window()->rect().contains(perf)) << window()->width() << " wide, narrow " << narrow;
  EXPECT_GT(perf.left(), key.right());
  // Where the screen has room for them: a screen narrower than the window leaves them cut.
  if (window()->width() < window()->screen()->availableGeometry().width()) {
    EXPECT_GT(window()->width(), narrow);
    for (int i = 0; i < 4; ++i) {
      auto* label = static_cast<QLabel*>(window()->control(QStringLiteral("PerfDisplay(%1)").arg(i)));
      EXPECT_GE(label->width(), label->sizeHint().width()) << line(i).toStdString();
    }
  }
  QPushButton* hidden = button("FilterHiddenCmd");
  EXPECT_GE(hidden->width(), hidden->sizeHint().width()) << "its caption cut";
}

TEST_F(MainWindowPanelsTest, FunctionKeysInTheBoxesRunKeyboardMacrosWhenAskedTo) {
  window()->show();
  QSignalSpy macros(program_.get(), &HarnwickProgram::invokeMacro);
  QWidget* field = window()->control(QStringLiteral("FilterField"));
  QTest::keyClick(field, Qt::Key_F5);
  EXPECT_TRUE(macros.isEmpty());  // "Main F-keys via FK" is off
  Options::Current()->setChecked(QStringLiteral("FKMacrosEnabledCheck"), true);
  QTest::keyClick(field, Qt::Key_F5);
  QTest::keyClick(window()->control(QStringLiteral("SpotNotes")), Qt::Key_F12, Qt::ShiftModifier);
  QTest::keyClick(grid(), Qt::Key_Escape);
  QTest::keyClick(field, Qt::Key_F6, Qt::ControlModifier);
  ASSERT_EQ(macros.count(), 3);
  EXPECT_EQ(macros[0][0].toInt(), 0);
  EXPECT_EQ(macros[1][0].toInt(), 23);
  EXPECT_EQ(macros[2][0].toInt(), -1);
}

// The Config button opens the configuration window on its Spot Database tab,
// where it was last closed but never off the screen.
TEST_F(MainWindowPanelsTest, TheConfigButtonPlacesTheConfigurationWindowOnItsTab) {
  window()->show();
  setting("Spot", "ConfigLeft", QStringLiteral("99999999"));
  setting("Spot", "ConfigTop", QStringLiteral("-500"));
  button("ConfigCmd")->click();
  QWidget* config = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("ConfigWindow")) config = w;
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(config->isVisible());
  EXPECT_EQ(config->findChild<QTabWidget*>()->currentIndex(), 3);
  EXPECT_EQ(config->x(), 0);
  EXPECT_EQ(config->y(), 0);
  config->findChild<QTabWidget*>()->setCurrentIndex(0);
  config->move(40, 30);
  button("ConfigCmd")->click();  // already shown: it stays where it is
  EXPECT_EQ(config->pos(), QPoint(40, 30));
  EXPECT_EQ(config->findChild<QTabWidget*>()->currentIndex(), 3);
}

// Each filter window button opens its own window; Ctrl on an SQL filter
// button opens the editor on that filter's bank instead of applying it.
TEST_F(MainWindowPanelsTest, TheFilterWindowButtonsAndCtrlOnAnSQLButtonOpenTheirWindows) {
  window()->show();
  const std::pair<const char*, QWidget* (*)()> windows[] = {
      {"FilterBandCmd", [] { return static_cast<QWidget*>(FilterWindowsUi::Band()); }},
      {"FilterModeCmd", [] { return static_cast<QWidget*>(FilterWindowsUi::Mode()); }},
      {"FilterContCmd", [] { return static_cast<QWidget*>(FilterWindowsUi::Cont()); }},
      {"FilterOriginCmd", [] { return static_cast<QWidget*>(FilterWindowsUi::Origin()); }},
      {"FilterHiddenCmd", [] { return static_cast<QWidget*>(FilterWindowsUi::Hidden()); }},
  };
  for (const auto& [name, shown] : windows) {
    ASSERT_FALSE(shown()->isVisible()) << name;
    button(name)->click();
    EXPECT_TRUE(shown()->isVisible()) << name;
    shown()->hide();
  }
  const QString caption = frameCaption("FilterFrame");
  static_cast<QAbstractButton*>(window()->control(QStringLiteral("SQLBankButton(1)")))->click();
  QTest::mouseClick(button("FilterSQLCmd(9)"), Qt::LeftButton, Qt::ControlModifier);
  QWidget* editor = FilterWindowsUi::SQL();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->findChild<QTabWidget*>()->currentIndex(), 1);
  EXPECT_EQ(frameCaption("FilterFrame"), caption);  // nothing applied
}

// The flux and the sunspot number take turns in one place: the frames beside the panel stay where they are.
TEST_F(MainWindowPanelsTest, ThePropagationPanelShowsTheFluxOrTheSunspotNumber) {
  window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
  static_cast<QLineEdit*>(window()->control(QStringLiteral("SFI")))->setText(QStringLiteral("150"));
  EXPECT_EQ(static_cast<QLineEdit*>(window()->control(QStringLiteral("SSN")))->text(), QStringLiteral("105"));
  ASSERT_TRUE(window()->control(QStringLiteral("SFI"))->isVisible());
  QWidget* outgoing = window()->control(QStringLiteral("OutgoingSpotFrame"));
  const QRect place = outgoing->geometry();
  const auto laidOut = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return outgoing->geometry();
  };
  QTest::mouseDClick(window()->control(QStringLiteral("SFILabel")), Qt::LeftButton);
  EXPECT_TRUE(window()->control(QStringLiteral("SSN"))->isVisible());
  EXPECT_FALSE(window()->control(QStringLiteral("SFI"))->isVisible());
  EXPECT_EQ(laidOut(), place) << "with the sunspot number";
  QTest::mouseDClick(window()->control(QStringLiteral("SSNLabel")), Qt::LeftButton);
  EXPECT_TRUE(window()->control(QStringLiteral("SFI"))->isVisible());
  EXPECT_EQ(laidOut(), place) << "with the flux again";
  static_cast<QLineEdit*>(window()->control(QStringLiteral("K")))->setText(QStringLiteral("8"));
  EXPECT_TRUE(window()->control(QStringLiteral("K"))->styleSheet().contains(QStringLiteral("bold")));
}

QWidget* topLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

// The grid's heading double-click and pop-up commands reach the program's own windows and panels.
TEST_F(MainWindowPanelsTest, TheGridsCommandsReachTheirWindows) {
  ASSERT_TRUE(windowExposed());
  QHeaderView* header = grid()->horizontalHeader();
  const QString caption = grid()->model()->headerData(0, Qt::Horizontal).toString();
  const QPoint heading(header->sectionViewportPosition(0) + 5, header->height() / 2);
  for (const char* expected : {"", " desc"}) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(frameCaption("SortFrame"), "Sort: " + caption + QLatin1String(expected));
  }
  EXPECT_EQ(shownCalls(), QStringList({QStringLiteral("VK2DEF"), QStringLiteral("JA1XYZ"), QStringLiteral("DL1ABC")}));
  EXPECT_EQ(stored("Spot", "SortField"), QStringLiteral("Callsign DESC"));

  SpotDatabaseUI::GridNeighbours& n = SpotDatabaseUI::Neighbours();
  n.setFilterPanelText(QStringLiteral("JA1XYZ"));
  EXPECT_EQ(static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField")))->text(), QStringLiteral("JA1XYZ"));

  const std::int32_t index = DisplayModel().rowAt(1)->text(18).toInt();
  n.newSpotHistory(index);
  ASSERT_GE(SpotHistory::Instance().history().size(), 1);
  EXPECT_EQ(SpotHistory::Instance().history().current()->spotIndex, index);

  // The notes window shows the notes, and follows new notes while it is shown.
  EXPECT_FALSE(Intake::NotesWindow().notesWindowVisible());
  n.showNotes(QStringLiteral("Spots of JA1XYZ near 14025.0 in CW"), QStringLiteral("first note"));
  QWidget* notes = topLevel("NotesForm");
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->isVisible());
  EXPECT_EQ(notes->windowTitle(), QStringLiteral("Spots of JA1XYZ near 14025.0 in CW"));
  ASSERT_TRUE(Intake::NotesWindow().notesWindowVisible());
  Intake::NotesWindow().showNotes(QStringLiteral("first note\nsecond note"));
  EXPECT_EQ(notes->findChild<QPlainTextEdit*>(QStringLiteral("NotesDisplay"))->toPlainText(), QStringLiteral("first note\nsecond note"));
  notes->close();
  EXPECT_FALSE(Intake::NotesWindow().notesWindowVisible());

  // Award tracking is filled from the entry's row.
  struct Awards : AwardTrackingWindow {
    std::vector<AwardTrackingView> shown;
    void show(const AwardTrackingView& view) override { shown.push_back(view); }
  } awards;
  SpotDatabaseUI::SetAwardTrackingWindow(&awards);
  const std::vector<AwardTrackingView>& shownAwards = awards.shown;
  SpotDatabaseUI::PopupSpotInfo entry;
  entry.indexNumber = index;
  n.showAwardTracking(entry);
  SpotDatabaseUI::SetAwardTrackingWindow(nullptr);
  ASSERT_EQ(shownAwards.size(), 1u);
  EXPECT_TRUE(shownAwards[0].windowCaption.contains(DisplayModel().rowAt(1)->text(0)));

  // A callsign not listed opens the ignore-until window for it; a listed one, the configuration at the list.
  n.openIgnoreUntil(QStringLiteral("JA1XYZ"));
  ASSERT_NE(IgnoreUntilWindow::Current(), nullptr);
  EXPECT_TRUE(IgnoreUntilWindow::Current()->isVisible());
  IgnoreUntilWindow::Current()->close();
  n.showSpecialCall(QStringLiteral("JA1XYZ"));
  QWidget* configWindow = topLevel("Config");
  ASSERT_NE(configWindow, nullptr);
  auto* config = configWindow->findChild<QTabWidget*>();
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(configWindow->isVisible());
  EXPECT_EQ(config->tabText(config->currentIndex()), QStringLiteral("Special Callsigns"));
  EXPECT_EQ(Common::ConfigWindow().controlProperty(QStringLiteral("SearchCallsign"), QStringLiteral("Text")).toString(),
            QStringLiteral("JA1XYZ"));

  // No override database and no propagation application in this run.
  EXPECT_FALSE(n.overrideDatabasePresent());
  EXPECT_FALSE(n.enqueueSNRPrediction(QStringLiteral("JA1XYZ"), QStringLiteral("14025.0"), QStringLiteral("CW"), QString(), index));
}

namespace {

// The pop-up's award display fills the awards' own window and shows it.
TEST_F(MainWindowPanelsTest, TheAwardDisplayShowsTheAwardWindowFilledForTheEntry) {
  const QString call = DisplayModel().rowAt(1)->text(0);
  SpotDatabaseUI::PopupSpotInfo entry;
  entry.indexNumber = DisplayModel().rowAt(1)->text(18).toInt();
  SpotDatabaseUI::Neighbours().showAwardTracking(entry);
  QWidget* awards = topLevel("AwardProgress");
  ASSERT_NE(awards, nullptr);
  EXPECT_TRUE(awards->isVisible());
  EXPECT_TRUE(awards->windowTitle().startsWith("Realtime Award Tracking for " + call)) << awards->windowTitle().toStdString();
  awards->close();
}

}  // namespace

// Each step through the spot history selects its entry and activates it
// again as a plain double-click does: the outgoing spot panel takes its call.
TEST_F(MainWindowPanelsTest, TheSpotHistoryStepsActivateTheirEntries) {
  window()->show();
  // With autoscroll on, a refresh still due on a busy machine selects the
  // newest entry while the step pumps its events, and the step activates that.
  Common::MainWindow().setAutoScrollEnabled(false);
  const auto indexOf = [](int row) { return DisplayModel().rowAt(row)->text(18).toInt(); };
  for (int row = 0; row < 3; ++row) SpotHistory::Instance().NewSpotHistory(indexOf(row));
  const QStringList calls = shownCalls();
  const struct {
    const char* button;
    int row;
  } steps[] = {{"PrevSpotCmd", 1}, {"PrevSpotCmd", 0}, {"NextSpotCmd", 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    Intake::OutgoingWindow().setPanelCallsign(QString());
    button(s.button)->click();
    EXPECT_EQ(grid()->currentIndex().row(), s.row);
    EXPECT_EQ(Intake::OutgoingWindow().panelCallsign(), calls.at(s.row));
    EXPECT_EQ(Common::MainWindow().currentRecordIndex(), indexOf(s.row));
  }
}

// While a recomputation runs its frame stands in the outgoing spot panel's
// place with the progress, and the filter and sort frames are held; after
// it everything is back.
TEST_F(MainWindowPanelsTest, ARecomputationShowsItsProgressAndHoldsTheFilterAndSortFrames) {
  window()->show();
  auto* bar = qobject_cast<QProgressBar*>(window()->control(QStringLiteral("RecomputeProgressBar")));
  ASSERT_NE(bar, nullptr);
  struct Seen {
    bool recompFrame, outgoingFrame, filterFrame, sortFrame;
    QString filterCaption, recompCaption;
    int redTitlePixels;
  };
  // The pixels of the frame's title row painted in a clear red.
  const auto redTitle = [this] {
    QWidget* frame = window()->control(QStringLiteral("RecompFrame"));
    const QImage image = frame->grab(QRect(0, 0, frame->width(), frame->fontMetrics().height() + 4)).toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
      }
    return red;
  };
  std::vector<Seen> seen;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int done) {
    if (done == 0) return;  // the run being set up
    seen.push_back({window()->control(QStringLiteral("RecompFrame"))->isVisible(),
                    window()->control(QStringLiteral("OutgoingSpotFrame"))->isVisible(),
                    window()->control(QStringLiteral("FilterFrame"))->isEnabled(),
                    window()->control(QStringLiteral("SortFrame"))->isEnabled(), frameCaption("FilterFrame"),
                    frameCaption("RecompFrame"), redTitle()});
  });
  SpotDatabaseModule::RecompCmd_Click(false, false, false);
  ASSERT_TRUE(QTest::qWaitFor([] { return !SpotDatabaseModule::GetRecomputingProgress(); }, 30000));
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.front().recompFrame);
  EXPECT_FALSE(seen.front().outgoingFrame);
  EXPECT_FALSE(seen.front().filterFrame);
  EXPECT_FALSE(seen.front().sortFrame);
  EXPECT_EQ(seen.front().filterCaption, QStringLiteral("Recomputing..."));
  EXPECT_EQ(seen.front().recompCaption, QStringLiteral("Recomputing"));
  EXPECT_GT(seen.front().redTitlePixels, 20) << "the frame's caption is red";
  EXPECT_EQ(bar->maximum(), 3);
  EXPECT_FALSE(window()->control(QStringLiteral("RecompFrame"))->isVisible());
  EXPECT_TRUE(window()->control(QStringLiteral("OutgoingSpotFrame"))->isVisible());
  EXPECT_TRUE(window()->control(QStringLiteral("FilterFrame"))->isEnabled());
  EXPECT_TRUE(window()->control(QStringLiteral("SortFrame"))->isEnabled());
}

// The spot source status frame says when the pre-filter is in force, and
// its longer caption moves none of the main window's controls, so a click
// aimed at one lands on it.
TEST_F(MainWindowPanelsTest, TheSpotStatusCaptionShowsPrefiltering) {
  ASSERT_TRUE(windowExposed());
  QWidget* prefilter = topLevel("PrefilterUI");
  ASSERT_NE(prefilter, nullptr);
  const auto check = [prefilter](const char* name) { prefilter->findChild<QAbstractButton*>(QLatin1String(name))->click(); };
  const auto places = [this] {
    QCoreApplication::processEvents();
    std::map<QString, QRect> at;
    for (QWidget* w : window()->findChildren<QWidget*>())
      if (w->isVisible() && !w->objectName().isEmpty())
        at[w->objectName()] = QRect(w->mapTo(window(), QPoint(0, 0)), w->size());
    return at;
  };
  check("PrefilterNCDXFBeaconsCheck");
  EXPECT_EQ(frameCaption("SpotStatusFrame"), QStringLiteral("Spot source status"));
  const std::map<QString, QRect> before = places();
  check("PrefilterEnableCheck");
  EXPECT_EQ(frameCaption("SpotStatusFrame"), QStringLiteral("Spot source status: pre-filtered"));
  const std::map<QString, QRect> prefiltered = places();
  for (const auto& [name, at] : before) {
    if (prefiltered.count(name)) {
      EXPECT_EQ(prefiltered.at(name), at) << name.toStdString();
    }
  }
  // The caption fits the frame whole.
  auto* frame = qobject_cast<QGroupBox*>(window()->control(QStringLiteral("SpotStatusFrame")));
  ASSERT_NE(frame, nullptr);
  EXPECT_GE(frame->width(), frame->minimumSizeHint().width());
  check("PrefilterEnableCheck");
  EXPECT_EQ(frameCaption("SpotStatusFrame"), QStringLiteral("Spot source status"));
  EXPECT_EQ(places(), before);
}

// The configuration's time order applies at once: the time sort in force is
// applied again and the First and Last buttons say which end autoscroll follows.
TEST_F(MainWindowPanelsTest, TheTimeSortOrderAppliesAtOnce) {
  window()->show();
  box("SortFirstButton")->click();
  OptionsModel& options = program_->config()->model();
  const struct {
    int order;
    bool ascending;
    const char* first;
    const char* last;
  } cases[] = {{1, false, "enable", "disable"}, {0, true, "disable", "enable"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    options.select(QStringLiteral("DateSort"), c.order);
    EXPECT_EQ(SpotDatabaseModule::GetSpotRecordsetAscendingSort(), c.ascending);
    EXPECT_EQ(stored("General", "DateSortOrder"), QString::number(c.order));
    EXPECT_TRUE(button("SpotFirstCmd")->toolTip().endsWith(QLatin1String(c.first) + QStringLiteral(" Autoscroll mode")))
        << button("SpotFirstCmd")->toolTip().toStdString();
    EXPECT_TRUE(button("SpotLastCmd")->toolTip().endsWith(QLatin1String(c.last) + QStringLiteral(" Autoscroll mode")));
    EXPECT_EQ(grid()->currentIndex().row(), c.ascending ? 2 : 0);  // the newest end
  }
}

// The filter panel's boxes and the autoscroll indicator under their short
// captions, each explained by its tooltip.
TEST_F(MainWindowPanelsTest, TheFilterBoxesAndTheAutoscrollIndicatorCarryTheirCaptionsAndTips) {
  const struct {
    const char* control;
    const char* caption;  // nullptr: the control has none of its own
    const char* tip;
  } cases[] = {
      {"LotWFilterCheck", "LoTW", "Check to display only Spot Database Entries known to QSL via LotW "},
      {"MarathonNeedFilterCheck", "Mrthn", "Check to include the Marathon award in the Need filter"},
      {"eQSLFilterCheck", "eQSL", nullptr},
      {"AgeFilterCheck", "Age", nullptr},
      {"MainAudioCheck", nullptr,
       "check to enable an audio alarm to sound when a needed Spot Database entry is created; uncheck to mute the audio alarm"},
      {"AudioLabel", "Audio", nullptr},
      {"AutoscrollDisabled", nullptr,
       "indicates that Autoscroll is disabled; if displayed in red font, one or more new spot database entries have been "
       "created but are not visible in the Spot Database display; click the \"select last Spot Database entry\" button "
       "(below) to enable Autoscroll mode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* w = window()->control(QLatin1String(c.control));
    ASSERT_NE(w, nullptr);
    if (c.caption) {
      EXPECT_EQ(w->property("text").toString(), QLatin1String(c.caption));
    }
    if (c.tip) {
      EXPECT_EQ(w->toolTip(), QLatin1String(c.tip));
    }
  }
}
