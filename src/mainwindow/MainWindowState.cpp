/*
 * Holds the main window's busy and lifecycle flags in one shared instance and signals pointer and
 * audio label changes. Pointer changes go through setPointer, which signals only real changes. A
 * CommandGuard takes the command flag for a scope, while a display update has its own flag, which
 * keeps the pointer busy past the end of a command.
 */
#include "mainwindow/MainWindowState.h"

#include "common/ErrorLog.h"
#include "common/UTC.h"

namespace {
// Date values count days, so 15 minutes are 15/1440, about 0.0104.
constexpr double kFifteenMinutes = 15.0 / (24 * 60);
}

MainWindowState& MainWindowState::Instance() {
  static MainWindowState state;
  return state;
}

void MainWindowState::Reset(double now) {
  initialized_ = false;
  shutdownInProgress_ = false;
  clusterWindowPositionsSaved_ = false;
  commandInProgress_ = false;
  updateInProgress_ = false;
  enableAgeFilter_ = true;
  audioReenablePending_ = false;
  audioReenableTime_ = 0;
  clockTime_ = now;
  mouseMoved_ = mouseMovingFlag_ = false;
  clustersAutoConnected_ = false;
  startupFailedStep_.clear();
  setPointer(false);
}

void MainWindowState::SpotDatabaseUpdateInProgress(bool on) {
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotDatabaseUpdateInProgress, theValue = ") +
                   (on ? QStringLiteral("True") : QStringLiteral("False")));
  // Setting the same value twice does nothing; the flag is no nesting counter, and the first
  // lowering ends the update.
  if (updateInProgress_ == on) return;
  updateInProgress_ = on;
  if (!on) setPointer(false);
  Common::DebugLog(on ? QStringLiteral("   UIP = True") : QStringLiteral("   UIP = False"));
}

void MainWindowState::DefaultMainMousepointer() {
  if (!updateInProgress_) setPointer(false);
}

void MainWindowState::ShowBusyPointer() { setPointer(true); }

void MainWindowState::SetAudioReenableTimer() {
  audioReenablePending_ = true;
  audioReenableTime_ = UTC::CurrentTime() + kFifteenMinutes;
  Q_EMIT audioLabelChanged(true);
}

void MainWindowState::ClearAudioReenableTimer() {
  audioReenablePending_ = false;
  Q_EMIT audioLabelChanged(false);
}

// After this the flag says whether the mouse moved between the previous sample and this one.
void MainWindowState::SampleSpotGridMouse() {
  mouseMovingFlag_ = mouseMoved_;
  mouseMoved_ = false;
}

void MainWindowState::setPointer(bool busy) {
  if (busyPointer_ == busy) return;
  busyPointer_ = busy;
  Q_EMIT pointerChanged(busy);
}

CommandGuard::CommandGuard() {
  MainWindowState& s = MainWindowState::Instance();
  // A nested guard stays unacquired, so its destructor leaves the outer command's flag and pointer
  // alone.
  if (s.GetCommandInProgress()) return;
  acquired_ = true;
  s.SetCommandInProgress(true);
  s.ShowBusyPointer();
}

CommandGuard::~CommandGuard() {
  if (!acquired_) return;
  MainWindowState& s = MainWindowState::Instance();
  // While a display update runs the pointer stays busy, and lowering the update flag restores it
  // later.
  s.DefaultMainMousepointer();
  s.SetCommandInProgress(false);
}
