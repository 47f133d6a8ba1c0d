/*
 * Lets the reference data call on the program around it without naming the parts that answer:
 * owners install functions through the setters, and the calls beside them forward to whatever is
 * installed. With nothing installed a call falls back to an empty text, false, no action, a Qt
 * timer or process exit, and MyCallsign to the options and settings. The functions sit in one
 * shared object, and installing another replaces the former.
 */
#include "reference/ReferenceHooks.h"

#include "common/ErrorLog.h"
#include "common/Options.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace {

struct Hooks {
  std::function<QString()> myCallsign, localGrid, userDigiMode;
  std::function<void(const QString&, const QString&, double, double)> baseUpperFreq;
  std::function<void(const QString&)> subBandCaption;
  std::function<void(ReferenceHooks::MemberService, ReferenceHooks::MemberControl, bool)> memberControls;
  std::function<bool()> updateInProgress;
  std::function<void(bool, std::int16_t)> dequeueEnabled;
  std::function<void(int, std::function<void()>)> overrideRetryTimer;
  std::function<void()> terminate;
};

// Built on first use, so a hook can be installed even while static objects of other source files
// are being initialised.
Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

namespace ReferenceHooks {

void SetMyCallsignSource(std::function<QString()> source) { hooks().myCallsign = std::move(source); }
// Tried in order: installed source, current options model, stored setting. Upper-casing is applied
// here to the stored setting alone; the other two are returned as they come.
QString MyCallsign() {
  if (hooks().myCallsign) return hooks().myCallsign();
  if (const OptionsModel* options = Options::Current()) return options->value(QStringLiteral("MyCallsign"));
  return Common::GetStringSetting(Common::Program().productName, QStringLiteral("General"), QStringLiteral("Callsign"),
                                  QString())
      .toUpper();
}

void SetLocalQTHGridSource(std::function<QString()> source) { hooks().localGrid = std::move(source); }
QString LocalQTHGrid() { return hooks().localGrid ? hooks().localGrid() : QString(); }

void SetUserDigiModeSource(std::function<QString()> source) { hooks().userDigiMode = std::move(source); }
QString UserDigiMode1() { return hooks().userDigiMode ? hooks().userDigiMode() : QString(); }

void SetBaseUpperFreqSink(std::function<void(const QString&, const QString&, double, double)> sink) {
  hooks().baseUpperFreq = std::move(sink);
}
void SetBaseUpperFreq(const QString& mode, const QString& band, double lower, double upper) {
  if (hooks().baseUpperFreq) hooks().baseUpperFreq(mode, band, lower, upper);
}

void SetSubBandCaptionSink(std::function<void(const QString&)> sink) { hooks().subBandCaption = std::move(sink); }
void SetSubBandCaption(const QString& caption) {
  if (hooks().subBandCaption) hooks().subBandCaption(caption);
}

void SetMemberControlsSink(std::function<void(MemberService, MemberControl, bool)> sink) {
  hooks().memberControls = std::move(sink);
}
void EnableMemberControls(MemberService service, MemberControl control, bool enabled) {
  if (hooks().memberControls) hooks().memberControls(service, control, enabled);
}

void SetSpotDatabaseUpdateInProgressSource(std::function<bool()> source) {
  hooks().updateInProgress = std::move(source);
}
bool SpotDatabaseUpdateInProgress() { return hooks().updateInProgress ? hooks().updateInProgress() : false; }

void SetSpotDequeueEnabledSink(std::function<void(bool, std::int16_t)> sink) { hooks().dequeueEnabled = std::move(sink); }
void SetSpotDequeueEnabled(bool enabled, std::int16_t pauseId) {
  if (hooks().dequeueEnabled) hooks().dequeueEnabled(enabled, pauseId);
}

void SetOverrideRetryTimerSink(std::function<void(int, std::function<void()>)> sink) {
  hooks().overrideRetryTimer = std::move(sink);
}
void ArmOverrideRetryTimer(int milliseconds, std::function<void()> handler) {
  if (hooks().overrideRetryTimer) {
    hooks().overrideRetryTimer(milliseconds, std::move(handler));
    return;
  }
  // The application object is the timer's context, so the handler runs in its thread and is
  // dropped if that object is destroyed first. Without an application object no timer is armed and
  // the handler does not run.
  if (QCoreApplication::instance()) QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(handler));
}

void SetTerminateProgramHook(std::function<void()> hook) { hooks().terminate = std::move(hook); }
void TerminateProgram() {
  // A hook that returns hands control back to the caller, unlike the exit below. std::exit runs
  // the destructors of static objects but not those of local objects still on the stack.
  if (hooks().terminate) {
    hooks().terminate();
    return;
  }
  std::exit(EXIT_FAILURE);
}

}  // namespace ReferenceHooks
