#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The main window's lifecycle and busy state: whether start-up has finished
// and shutdown begun, the flags with which operations that pump events keep
// out of each other's way, the clock's cached time and the timed re-enable of
// a muted audio alarm. One instance for the program; the window mirrors the
// pointer and the audio label from the signals.
class MainWindowState : public QObject {
  Q_OBJECT

 public:
  static MainWindowState& Instance();

  // The start values, with the clock at `now` (a UTC date value).
  void Reset(double now);

  bool GetInitialized() const { return initialized_; }
  void SetInitialized(bool on) { initialized_ = on; }
  bool GetShutdownInProgress() const { return shutdownInProgress_; }
  void SetShutdownInProgress() { shutdownInProgress_ = true; }
  bool GetClusterWindowPositionsSaved() const { return clusterWindowPositionsSaved_; }
  void SetClusterWindowPositionsSaved(bool on) { clusterWindowPositionsSaved_ = on; }

  bool GetCommandInProgress() const { return commandInProgress_; }
  void SetCommandInProgress(bool on) { commandInProgress_ = on; }
  // Raising leaves the pointer to the caller; lowering restores it.
  void SpotDatabaseUpdateInProgress(bool on);
  bool GetSpotDatabaseUpdateInProgress() const { return updateInProgress_; }
  // The default pointer, unless a display update runs.
  void DefaultMainMousepointer();
  void ShowBusyPointer();
  bool BusyPointer() const { return busyPointer_; }

  bool GetEnableAgeFilter() const { return enableAgeFilter_; }
  void SetEnableAgeFilter(bool on) { enableAgeFilter_ = on; }

  // Mutes with re-enable 15 minutes from now.
  void SetAudioReenableTimer();
  void ClearAudioReenableTimer();
  bool GetAudioReenablePending() const { return audioReenablePending_; }
  double GetAudioReenableTime() const { return audioReenableTime_; }

  double GetCurrentTime() const { return clockTime_; }
  void SetClockTime(double t) { clockTime_ = t; }
  // The grid's mouse-move handler marks movement; the clock samples it.
  void SpotGridMouseMoved() { mouseMoved_ = true; }
  void SampleSpotGridMouse();
  bool GetSpotGridMouseMovingFlag() const { return mouseMovingFlag_; }

  bool GetClustersAutoConnected() const { return clustersAutoConnected_; }
  void SetClustersAutoConnected(bool on) { clustersAutoConnected_ = on; }

  // The step a start-up stopped at; empty when it ran through.
  QString StartupFailedStep() const { return startupFailedStep_; }
  void SetStartupFailedStep(const QString& step) { startupFailedStep_ = step; }

 Q_SIGNALS:
  void pointerChanged(bool busy);
  void audioLabelChanged(bool reenablePending);

 private:
  void setPointer(bool busy);

  bool initialized_ = false;
  bool shutdownInProgress_ = false;
  bool clusterWindowPositionsSaved_ = false;
  bool commandInProgress_ = false;
  bool updateInProgress_ = false;
  bool busyPointer_ = false;
  bool enableAgeFilter_ = true;
  bool audioReenablePending_ = false;
  double audioReenableTime_ = 0;
  double clockTime_ = 0;
  bool mouseMoved_ = false;
  bool mouseMovingFlag_ = false;
  bool clustersAutoConnected_ = false;
  QString startupFailedStep_;
};

// A main-window command: dropped while another runs, else it raises the
// command flag and the hourglass for its lifetime and lowers both on every
// path out, an exception's too.
class CommandGuard {
 public:
  CommandGuard();
  ~CommandGuard();
  CommandGuard(const CommandGuard&) = delete;
  CommandGuard& operator=(const CommandGuard&) = delete;
  bool acquired() const { return acquired_; }

 private:
  bool acquired_ = false;
};
