#include "app/HarnwickWiring.h"

#include "awards/AwardHooks.h"
#include "awards/LogDatabaseModule.h"
#include "awards/ui/AwardWindows.h"
#include "common/ErrorLog.h"
#include "config/ConfigHooks.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterHooks.h"
#include "filters/SpotDisplayModel.h"
#include "filters/ui/FilterWindowsUi.h"
#include "intake/IntakeHooks.h"
#include "intake/IntakeWiring.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/NeedHooks.h"
#include "mainwindow/RowStyle.h"
#include "mainwindow/ui/MainWindow.h"
#include "recording/RecordingHooks.h"
#include "recording/SpotRecording.h"
#include "filters/DisplayRefresh.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseHooks.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace HarnwickWiring {
namespace {

MainWindowState& state() { return MainWindowState::Instance(); }

void installCaption(SpotDatabaseUI::MainWindow* window) {
  SpotDatabaseModule::SetCaptionSink([window](const QString& caption) { window->setWindowTitle(caption); });
  SpotDatabaseModule::SetCaptionEntrySource([]() -> std::optional<qint64> {
    if (!SpotDatabaseModule::SpotDatabaseOpen()) return std::nullopt;
    return DisplayModel().entryCount();
  });
  SpotDatabaseModule::SetCaptionLogSource([]() -> std::optional<QString> {
    if (!LogDatabaseModule::LogOpen()) return std::nullopt;
    return LogDatabaseModule::GetLogSimpleName();
  });
  Common::SetFirstWriteHook([] { SpotDatabaseModule::ErrorLogExists(); });
  Common::SetInteropCaptionSource([] { return SpotDatabaseModule::GetInteropCaption().trimmed(); });
}

void installStore(const Program& p) {
  SpotDatabaseHooks::MainWindow& m = SpotDatabaseHooks::Main();
  m.getCommandInProgress = [] { return state().GetCommandInProgress(); };
  m.setCommandInProgress = [](bool on) { state().SetCommandInProgress(on); };
  m.spotDatabaseUpdateInProgress = [](bool on) { state().SpotDatabaseUpdateInProgress(on); };
  m.updateCaption = [] { SpotDatabaseModule::UpdateCaption(); };
  m.terminate = p.terminate;
  m.refreshGrid = [] { DisplayModel().refreshRows(); };
  m.currentRowIndexText = [w = p.window] {
    const auto row = DisplayModel().rowAt(w->grid()->currentIndex().row());
    return row ? row->text(18) : QString();
  };
}

// The dequeue refreshes the display once per pass when recording marked it.
void installRefresh() {
  IntakeHooks::SpotStore store = IntakeHooks::Store();
  store.updateSpotRecordsetFlag = &SpotDatabaseModule::GetUpdateSpotRecordsetFlag;
  store.clearUpdateSpotRecordsetFlag = [] { SpotDatabaseModule::SetUpdateSpotRecordsetFlag(false); };
  store.updateSpotRecordsets = &SpotDatabaseModule::UpdateSpotRecordsets;
  store.updateSpotRecordsetInProgress = &SpotDatabaseModule::GetUpdateSpotRecordsetInProgress;
  store.displayRecordsetHasEntries = [] { return DisplayModel().entryCount() > 0; };
  store.pruneInProgress = &ConfigSpotDatabase::GetPruneInProgress;
  IntakeHooks::SetSpotStore(store);
  RecordingHooks::Get().raiseUpdateSpotRecordsetFlag = [] { SpotDatabaseModule::SetUpdateSpotRecordsetFlag(true); };
}

void installIntake(const Program& p) {
  IntakeHooks::MainWindow m = IntakeHooks::Main();
  m.initialized = [] { return state().GetInitialized(); };
  m.spotGridMouseMoving = [] { return state().GetSpotGridMouseMovingFlag(); };
  m.spotDatabaseUpdateInProgress = [](bool on) { state().SpotDatabaseUpdateInProgress(on); };
  m.terminate = p.terminate;
  m.autoScrollEnabled = [] { return SpotDatabaseHooks::Main().getAutoScrollEnabled(); };
  m.setAutoScrollEnabled = [](bool on) { SpotDatabaseHooks::Main().setAutoScrollEnabled(on); };
  m.showQueueCount = [w = p.window](std::int16_t count) {
    static_cast<QLabel*>(w->control(QStringLiteral("SpotQueueEntries")))->setText(QString::number(count));
  };
  m.showQueueOverrun = [w = p.window](bool red) {
    w->control(QStringLiteral("SpotQueueEntryLabel"))->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
  };
  m.showPerfLine = [w = p.window](int line, const QString& text) { w->setPerfLine(line, text); };
  m.panelCallsign = [w = p.window] { return static_cast<QLineEdit*>(w->control(QStringLiteral("Callsign")))->text(); };
  m.panelFreq = [w = p.window] { return static_cast<QLineEdit*>(w->control(QStringLiteral("SpotFreq")))->text(); };
  m.panelNotes = [w = p.window] { return static_cast<QLineEdit*>(w->control(QStringLiteral("SpotNotes")))->text(); };
  m.setPanelCallsign = [w = p.window](const QString& t) { static_cast<QLineEdit*>(w->control(QStringLiteral("Callsign")))->setText(t); };
  m.setPanelNotes = [w = p.window](const QString& t) { static_cast<QLineEdit*>(w->control(QStringLiteral("SpotNotes")))->setText(t); };
  IntakeHooks::SetMainWindow(m);
}

void installFilters() {
  FilterHooks::MainWindow& m = FilterHooks::Main();
  m.initialized = [] { return state().GetInitialized(); };
  m.shutdownInProgress = [] { return state().GetShutdownInProgress(); };
  m.setEnableAgeFilter = [](bool on) { state().SetEnableAgeFilter(on); };
  m.enableAgeFilter = [] { return state().GetEnableAgeFilter(); };
  m.busy = [] { return state().GetSpotDatabaseUpdateInProgress() || state().GetCommandInProgress(); };
}

void installAwards() {
  AwardHooks& a = AwardHooks::Installed();
  a.updateCaption = [] { SpotDatabaseModule::UpdateCaption(); };
  a.currentTime = [] { return state().GetCurrentTime(); };
}

void installNeed(SpotDatabaseUI::MainWindow* window) {
  NeedHooks::Windows& n = NeedHooks::Main();
  n.setPerfFrameVisible = [window](bool visible) { window->setPerfFrameVisible(visible); };
  n.filterFieldVisible = [window] { return window->control(QStringLiteral("FilterField"))->isVisible(); };
  n.focusFilterField = [window] { window->control(QStringLiteral("FilterField"))->setFocus(); };
  n.focusMainWindow = [window] { window->activateWindow(); };
}

}  // namespace

void Install(const Program& p) {
  // Dequeued spots go into the spot database, and the display follows it.
  IntakeWiring::ConnectSpotDatabase();
  SpotDatabaseModule::InstallRecordSpot();
  SpotDatabaseModule::InstallDisplayFiltering();
  SpotDatabaseUI::InstallGridRowStyles();
  FilterWindowsUi::Install();
  AwardWindows::Install();
  installCaption(p.window);
  installStore(p);
  installRefresh();
  installIntake(p);
  installFilters();
  installAwards();
  installNeed(p.window);
}

}  // namespace HarnwickWiring
