/*
 * Drives a small state machine from the link's up and down reports. Initialize checks the program
 * file and may open the hold; the next NotConnected decides whether to start the program, and
 * HandleAutostartTimer then asks for connection attempts by signal until Connected arrives or the
 * count runs out. One single-shot timer paces the attempts, a second bounds the hold. Initialize
 * has to come before the link's reports, because they use the path and options it stores.
 */
#include "propagation/PropagationAutostart.h"

#include "common/ErrorLog.h"

#include <QFileInfo>
#include <QProcess>

namespace Propagation {

bool ProcessLauncher::start(const QString& program) { return QProcess::startDetached(program, {}); }

PropagationAutostart::PropagationAutostart(PropagationLauncher& launcher, QObject* parent)
    : QObject(parent), launcher_(launcher) {
  tick_.setSingleShot(true);
  tick_.setInterval(kTickMs);
  connect(&tick_, &QTimer::timeout, this, &PropagationAutostart::HandleAutostartTimer);
  holdLimit_.setSingleShot(true);
  holdLimit_.setInterval(kHoldLimitMs);
  connect(&holdLimit_, &QTimer::timeout, this, [this] {
    Common::WriteErrorLog(QStringLiteral("SuvelaModule: spots held for too long while the propagation application "
                                         "did not answer; spot processing resumes"));
    // A hold opened by Initialize alone leaves the state at Unknown, so a later NotConnected can
    // still start the program.
    if (state_ == Started) state_ = Failed;
    tick_.stop();
    setSuppress(false);
  });
}

QString PropagationAutostart::AutoStartState() const {
  switch (state_) {
    case Uninstalled: return QStringLiteral("uninstalled");
    case Unknown: return QStringLiteral("unknown");
    case Running: return QStringLiteral("running");
    case Started: return QStringLiteral("started");
    case Failed: return QStringLiteral("failed");
  }
  return QString();
}

void PropagationAutostart::log(const QString& event) const {
  Common::DebugLog(QStringLiteral("SuvelaModule.%1: state = %2, attempts = %3, %4")
                       .arg(event, AutoStartState())
                       .arg(seconds_)
                       .arg(foundRunning_ ? QStringLiteral("found running") : QStringLiteral("started by this program")));
}

void PropagationAutostart::setSuppress(bool on) {
  // Starting a running QTimer restarts it, so a hold opened again in NotConnected gets its full
  // time.
  if (on) holdLimit_.start();
  else holdLimit_.stop();
  suppress_ = on;
}

bool PropagationAutostart::Initialize(const QString& installPath, bool autostart, bool predictSNR) {
  setSuppress(false);
  state_ = Unknown;
  autostart_ = autostart;
  predict_ = predictSNR;
  path_ = installPath.trimmed();
  const QFileInfo file(path_);
  available_ = !path_.isEmpty() && file.isFile() && file.isExecutable();
  if (!available_) {
    if (!path_.isEmpty())
      Common::WriteErrorLog(QStringLiteral("SuvelaModule.Initialize: ") + path_ + QStringLiteral(" is no executable file"));
    state_ = Uninstalled;
    return false;
  }
  if (autostart_ && predict_) setSuppress(true);
  log(QStringLiteral("Initialize"));
  return true;
}

void PropagationAutostart::SetOptions(bool autostart, bool predictSNR) {
  autostart_ = autostart;
  predict_ = predictSNR;
}

void PropagationAutostart::Connected() {
  // Read before the state is overwritten. The signal below goes out after the hold is lifted, so a
  // slot that asks GetSuppressSpotProcessing gets false.
  const bool wasStarted = state_ == Started;
  state_ = Running;
  tick_.stop();
  setSuppress(false);
  if (wasStarted) Q_EMIT spotsReleased();
  log(QStringLiteral("Connected"));
}

// In Started a further report changes nothing and the attempts go on; in Running it means the link
// was lost, which ends in Failed without a new start.
void PropagationAutostart::NotConnected() {
  switch (state_) {
    case Unknown:
      if (!(autostart_ && predict_ && available_)) {
        // Nothing will be started: a hold from start-up must not outlive this answer.
        setSuppress(false);
        break;
      }
      setSuppress(true);
      seconds_ = 0;
      state_ = Started;
      foundRunning_ = launcher_.running();
      // The test stops at a program found running, so no second copy is started; the attempts
      // below then wait for that one.
      if (!foundRunning_ && !launcher_.start(path_)) {
        Common::WriteErrorLog(QStringLiteral("SuvelaModule.NotConnected: could not start ") + path_);
        state_ = Failed;
        setSuppress(false);
        break;
      }
      tick_.start();
      break;
    case Running:
      state_ = Failed;
      setSuppress(false);
      break;
    default:
      break;
  }
  log(QStringLiteral("NotConnected"));
}

void PropagationAutostart::HandleAutostartTimer() {
  tick_.stop();
  if (state_ != Started) return;
  // Ticks 1 to 30 each ask for an attempt and the 31st gives up, after about 31 seconds and so
  // within the 35-second hold limit.
  if (seconds_ >= kAttempts) {
    state_ = Failed;
    setSuppress(false);
    log(QStringLiteral("HandleAutostartTimer"));
    return;
  }
  ++seconds_;
  log(QStringLiteral("HandleAutostartTimer"));
  // Rearmed before the signal, so a slot that calls Connected directly also stops this tick.
  tick_.start();
  Q_EMIT connectAttempt();
}

}  // namespace Propagation
