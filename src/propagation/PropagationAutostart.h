#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Starting the propagation application when forecasts are wanted and it is
// absent: spot processing is held while it starts, the link is retried once a
// second for up to 30 seconds, and the hold ends at the connection or at the
// end of the wait. The hold also has a time-out of its own, so spots are never
// held for longer than the wait whatever the link reports.
namespace Propagation {

// How the application is found running and started; given by the composition root.
class PropagationLauncher {
 public:
  virtual ~PropagationLauncher() = default;
  // The application already runs (its name is on the bus).
  virtual bool running() const = 0;
  // Starts the program file as a detached process without arguments; false when it could not start.
  virtual bool start(const QString& program) = 0;
};

// Starts the file directly (never through a shell).
class ProcessLauncher : public PropagationLauncher {
 public:
  bool running() const override { return false; }
  bool start(const QString& program) override;
};

class PropagationAutostart : public QObject {
  Q_OBJECT
 public:
  enum State { Uninstalled = -1, Unknown = 0, Running = 1, Started = 3, Failed = 4 };
  static constexpr int kAttempts = 30;
  static constexpr int kTickMs = 1000;
  // Longest hold: the 30 attempts and a margin for the last one's answer.
  static constexpr int kHoldLimitMs = (kAttempts + 5) * kTickMs;

  explicit PropagationAutostart(PropagationLauncher& launcher, QObject* parent = nullptr);

  // The installed program's path (trimmed here) and the two options. Returns
  // whether the autostart box may be used: only for an existing executable file.
  bool Initialize(const QString& installPath, bool autostart, bool predictSNR);
  void SetOptions(bool autostart, bool predictSNR);

  // The link to the application reported up or down.
  void Connected();
  void NotConnected();
  void HandleAutostartTimer();

  bool GetSuppressSpotProcessing() const { return suppress_; }
  State state() const { return state_; }
  QString AutoStartState() const;
  int AutoStartSeconds() const { return seconds_; }

  void SetTickInterval(int ms) { tick_.setInterval(ms); }
  void SetHoldLimit(int ms) { holdLimit_.setInterval(ms); }

 Q_SIGNALS:
  // Another connection attempt to the application is due.
  void connectAttempt();
  // The hold ended with the application connected after a start: spots waiting can be taken now.
  void spotsReleased();

 private:
  void setSuppress(bool on);
  void log(const QString& event) const;

  PropagationLauncher& launcher_;
  QString path_;
  bool autostart_ = false;
  bool predict_ = false;
  bool available_ = false;
  bool suppress_ = false;
  bool foundRunning_ = false;
  State state_ = Unknown;
  int seconds_ = 0;
  QTimer tick_;
  QTimer holdLimit_;
};

}  // namespace Propagation
