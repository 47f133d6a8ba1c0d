#include "mainwindow/ui/MainWindowCommands.h"

#include "common/ConfigWindowView.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/Shell.h"
#include "filters/FilterPanel.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterUI.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/SQLFilterWindow.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/GridNavigation.h"
#include "mainwindow/HorizontalScroll.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace SpotDatabaseUI {

namespace {

constexpr int kGeneralTab = 3;  // the configuration window's tab the Config button opens

// A filter window its button opens, in front of the main window that was just clicked; the keyboard
// stays where the command puts it. Shown first: its first showing restores the state it was left in,
// which the click then makes normal.
void bringToFront(QWidget* w) {
  w->show();
  w->showNormal();
  w->raise();
}

// Each command's button, for the error log's name of the command that failed.
// Ctrl+S in the filter text box has no button: its text as an SQL filter.
const char* const kFilterButtons[] = {"FilterCallCmd", "FilterDXCCCmd",  "FilterTagCmd",   "FilterFreqCmd", "FilterTextboxSQL",
                                      "FilterNeededCmd", "FilterClearCmd", "PrevFilterCmd", "NextFilterCmd"};
const char* const kSortFields[] = {"FirstTime", "LastTime", "SpotTime", "Callsign", "Frequency", "Azimuth"};
const char* const kSortButtons[] = {"SortFirstButton", "SortLastButton", "SortRcvdButton",
                                    "SortCallButton",  "SortFreqButton", "SortAzimuthButton"};

QString clickName(const char* control) { return QStringLiteral("SpotDatabaseUI.") + QLatin1String(control) + QStringLiteral("_Click"); }

}  // namespace

MainWindowCommands::MainWindowCommands(MainWindow& window, ConfigWindowView& config, const ScrolledGrid& columns)
    : window_(window), config_(config), columns_(columns) {
  connect(&window, &MainWindow::filterClicked, this, &MainWindowCommands::filter);
  connect(&window, &MainWindow::sqlFilterClicked, this, &MainWindowCommands::sqlFilter);
  connect(&window, &MainWindow::filterWindowClicked, this, &MainWindowCommands::openFilterWindow);
  connect(&window, &MainWindow::sortClicked, this, &MainWindowCommands::sort);
  connect(&window, &MainWindow::gridStepClicked, this, &MainWindowCommands::step);
  connect(&window, &MainWindow::spotHistoryClicked, this, &MainWindowCommands::spotHistory);
  connect(&window, &MainWindow::configClicked, this, &MainWindowCommands::openConfig);
  connect(&window, &MainWindow::helpClicked, this, &MainWindowCommands::help);
}

template <class Body>
void MainWindowCommands::exclusive(const QString& control, Body&& body) {
  CommandGuard guard;
  if (!guard.acquired()) return;
  Common::Trap(control, std::forward<Body>(body));
  SpotDatabaseModule::UpdateCaption();
}

void MainWindowCommands::focusFilterField() {
  if (QWidget* field = window_.control(QStringLiteral("FilterField")); field->isVisible()) field->setFocus();
}

// The panel's filters read the text box as it stands when a filter button is pressed.
void MainWindowCommands::takeFilterField() {
  FilterWindows::Panel().SetFilterField(static_cast<QLineEdit*>(window_.control(QStringLiteral("FilterField")))->text());
}

void MainWindowCommands::filter(MainWindow::PanelFilter filter, int shift) {
  using F = MainWindow::PanelFilter;
  exclusive(clickName(kFilterButtons[int(filter)]), [&] {
    FilterPanelCommands& f = FilterPanelCommands::Instance();
    takeFilterField();
    switch (filter) {
      case F::Call: return f.FilterCallCmd_Click();
      case F::DXCC: return f.FilterDXCCCmd_Click();
      case F::Tag: return f.FilterTagCmd_Click();
      case F::Freq: return f.FilterFreqCmd_Click();
      case F::TextboxSQL: return f.FilterTextboxSQL();
      case F::Needed: return f.FilterNeededCmd_Click(shift);
      case F::Clear: return f.FilterClearCmd_Click(shift);
      case F::PreviousHistory: return f.PreviousFilterHistory();
      case F::NextHistory: return f.NextFilterHistory();
    }
  });
}

// An SQL filter button applies its filter; with Ctrl alone it opens that filter in the editor.
void MainWindowCommands::sqlFilter(int index, int shift) {
  exclusive(QStringLiteral("SpotDatabaseUI.FilterSQLCmd_Click"), [&] {
    if (shift != 2) {
      takeFilterField();
      return FilterPanelCommands::Instance().FilterSQLCmd_Click(index);
    }
    FilterWindows::SQL().SelectFilter(index);
    QWidget* editor = FilterWindowsUi::SQL();
    bringToFront(editor);
    QCoreApplication::processEvents();
    if (auto* tabs = editor->findChild<QTabWidget*>()) tabs->setCurrentIndex(index / 8);
  });
}

// The filter windows open without the command flag.
void MainWindowCommands::openFilterWindow(MainWindow::FilterWindowKind kind) {
  using K = MainWindow::FilterWindowKind;
  QWidget* w = nullptr;
  switch (kind) {
    case K::Band: w = FilterWindowsUi::Band(); break;
    case K::Mode: w = FilterWindowsUi::Mode(); break;
    case K::Cont: w = FilterWindowsUi::Cont(); break;
    case K::Origin: w = FilterWindowsUi::Origin(); break;
    case K::Hidden: w = FilterWindowsUi::Hidden(); break;
  }
  focusFilterField();
  bringToFront(w);
}

void MainWindowCommands::sort(MainWindow::SortKey key) {
  exclusive(clickName(kSortButtons[int(key)]),
            [key] { SortPanel::Instance().SortButton_Click(QLatin1String(kSortFields[int(key)])); });
}

// First, Previous, Next and Last hold the command flag themselves.
void MainWindowCommands::step(MainWindow::GridStep step) {
  using S = MainWindow::GridStep;
  GridNavigation& navigation = window_.navigation();
  switch (step) {
    case S::First: return navigation.SpotFirstCmd_Click();
    case S::Previous: return navigation.SpotPrevCmd_Click();
    case S::Next: return navigation.SpotNextCmd_Click();
    case S::Last: return navigation.SpotLastCmd_Click();
  }
}

// The spot history's buttons keep the grid's columns where they were, and
// Ctrl alone brings the newest entry back with autoscroll on.
void MainWindowCommands::spotHistory(bool back, int shift) {
  Common::Trap(back ? "SpotDatabaseUI.PrevSpotCmd_Click" : "SpotDatabaseUI.NextSpotCmd_Click", [&] {
    const GridScroll columns = Common::MainWindow().gridScroll();
    if (back) SpotHistory::Instance().PreviousSpotHistory();
    else SpotHistory::Instance().NextSpotHistory();
    focusFilterField();
    Common::MainWindow().setGridScroll(columns);
    HorizontalScroll::Instance().SaveHorizontalScroll(columns_);
    // Through the newest end's own button, which also forgets the entry stepped to.
    if (shift == 2) {
      if (SpotDatabaseModule::GetSpotRecordsetAscendingSort()) window_.navigation().SpotLastCmd_Click();
      else window_.navigation().SpotFirstCmd_Click();
    }
  });
}

void MainWindowCommands::openConfig() {
  Common::Trap("SpotDatabaseUI.ConfigCmd_Click", [this] {
    focusFilterField();
    config_.show();
    if (config_.visible()) config_.focus();
    config_.setTab(kGeneralTab);
  });
}

// Ctrl alone opens the task-oriented pages instead of the reference.
void MainWindowCommands::help(int shift) {
  Common::Trap("SpotDatabaseUI.HelpCmd_Click", [this, shift] {
    focusFilterField();
    Common::InvokeHelp(shift == 2 ? QStringLiteral("CollectingSpots.htm") : QStringLiteral("index.htm"));
  });
}

}  // namespace SpotDatabaseUI
