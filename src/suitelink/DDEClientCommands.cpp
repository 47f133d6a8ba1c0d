/*
 * Turns the program's requests into command texts, a verb followed by a bare value or by
 * EncodeField fields, and hands them to send or sendFront, with a Command where callbacks are
 * wanted. Nothing goes to the transceiver controller or the propagation application unless
 * ServerConnected is true, while commands for the keyboard application alone are sent without that
 * test. An accepted QSY leads on to executePostQSYSequence through the done callback. SyncIcom and
 * the SNR forecast request span many passes of the event loop: one polls a text, the other starts
 * a timer that other methods of the class stop or restart.
 */
#include "suitelink/DDEClient.h"

#include "common/DDECommon.h"
#include "common/ErrorLog.h"

#include <QLocale>

// The command texts sent to the transceiver controller, the propagation
// application and the keyboard application.
namespace SuiteLink {

using DDECommon::EncodeField;

namespace {

QString Flag(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// --- Transceiver controller ---------------------------------------------------

void DDEClient::XCVRQSY(double kHz) {
  if (!ServerConnected(kTransceiver)) return;
  Command c;
  reportDownOnFailure(kTransceiver, c);
  c.done = [this] { executePostQSYSequence(); };
  // toString groups the thousands, so those separators are taken out while the locale's decimal
  // separator stays. 14025.5 becomes 14,025.5 and then qsy14025.5 in an English locale, and
  // qsy14025,5 in a German one.
  send(kTransceiver, QStringLiteral("qsy") + QLocale().toString(kHz, 'g', 15).remove(QLocale().groupSeparator()), c);
}

void DDEClient::XCVRFreqMode(const QString& frequency, const QString& mode) {
  Common::DebugLog(QStringLiteral("DDEClientModule.XCVRFreqMode: theFreq = ") + frequency + QStringLiteral(", theMode = ") + mode);
  if (!ServerConnected(kTransceiver)) return;
  // Stopped before sending, so that a timer left from an earlier QSY cannot run out while this
  // command is still waiting.
  qsyAssuranceTimer_.stop();
  Command c;
  reportDownOnFailure(kTransceiver, c, QStringLiteral("DDEClientModule.XCVRFreqMode: "));
  c.done = [this] {
    // The wait counts from acceptance, not from sending. A RcvFreq change stops it in
    // rcvFreqChanged; failing that, qsyAssurance asks the controller for RcvFreq.
    qsyAssuranceTimer_.start(timings_.secondMs);
    executePostQSYSequence();
  };
  send(kTransceiver, QStringLiteral("xcvrfreqmode") + EncodeField(QStringLiteral("xcvrfreq"), frequency) +
                         EncodeField(QStringLiteral("xcvrmode"), mode),
       c);
}

void DDEClient::XCVRSplit(const QString& transmitFrequency) {
  Common::DebugLog(QStringLiteral("DDEClientModule.XCVRSplit: theFreq = ") + transmitFrequency);
  if (!ServerConnected(kTransceiver)) return;
  Command c;
  reportDownOnFailure(kTransceiver, c, QStringLiteral("DDEClientModule.XCVRSplit: "));
  send(kTransceiver, QStringLiteral("split") + transmitFrequency, c);
}

void DDEClient::XCVRBandspreadBand(int band) {
  if (!ServerConnected(kTransceiver)) return;
  Command c;
  reportDownOnFailure(kTransceiver, c);
  send(kTransceiver, QStringLiteral("bandspreadband") + QString::number(band), c);
}

void DDEClient::ExecuteNamedUserSequence(const QString& name) {
  if (!ServerConnected(kTransceiver)) return;
  Command c;
  reportDownOnFailure(kTransceiver, c, QStringLiteral("DDEClientModule.ExecuteNamedUserSequence ") + name + QStringLiteral(" : "));
  sendFront(kTransceiver, QStringLiteral("seqname") + name, c);
}

// Runs right after the QSY that was accepted: at once (ahead of anything the
// caller queued after the QSY) or once when the delay, at most 10 s, is over.
void DDEClient::executePostQSYSequence() {
  // Text that is not a whole number gives 0 from toInt and so means no delay. A setting of 250
  // waits 250 ms, 25000 is cut to 10000, and 0, a negative value or abc runs the sequence now.
  const int delay = option(QStringLiteral("PostQSYDelay"), QStringLiteral("0")).trimmed().toInt();
  const QString name = option(QStringLiteral("PostQSYCommand")).trimmed();
  if (name.isEmpty()) return;
  if (delay <= 0) return ExecuteNamedUserSequence(name);
  // A running timer is left alone, so several QSYs within the delay lead to one sequence, timed
  // from the first of them.
  if (!postQSYTimer_.isActive()) postQSYTimer_.start(std::min(delay, 10000));
}

void DDEClient::doUpdateBandSpread(const BandspreadEntry& e) {
  if (!ServerConnected(kTransceiver)) return;
  // Folds the need category into the value sent: 3 goes out as 2, -1 as 0, and others unchanged.
  // The color field below is looked up with the unfolded category, so 2 and 3 share a need value
  // but can differ in colour.
  const int need = e.needCategory == 3 ? 2 : e.needCategory == -1 ? 0 : e.needCategory;
  const QString fields =
      EncodeField(QStringLiteral("prefix"), e.prefix) + EncodeField(QStringLiteral("band"), e.band) +
      EncodeField(QStringLiteral("mode"), e.mode) + EncodeField(QStringLiteral("origin"), e.origin) +
      EncodeField(QStringLiteral("call"), e.call) + EncodeField(QStringLiteral("freq"), e.freq) +
      EncodeField(QStringLiteral("time"), e.time) + EncodeField(QStringLiteral("index"), e.index) +
      EncodeField(QStringLiteral("dxgrid"), e.dxgrid) + EncodeField(QStringLiteral("origingrid"), e.origingrid) +
      EncodeField(QStringLiteral("country"), neighbours_->countryOf(e.prefix)) +
      EncodeField(QStringLiteral("need"), QString::number(need)) +
      EncodeField(QStringLiteral("color"), QString::number(neighbours_->needColor(e.needCategory))) +
      EncodeField(QStringLiteral("notes"), e.notes) + EncodeField(QStringLiteral("kind"), e.kind) +
      EncodeField(QStringLiteral("QSX"), e.qsx) + EncodeField(QStringLiteral("LOTW"), e.lotw) +
      EncodeField(QStringLiteral("LOTWColor"), QString::number(neighbours_->swatchColor(4))) +
      EncodeField(QStringLiteral("EQSL"), e.eqsl) +
      EncodeField(QStringLiteral("EQSLColor"), QString::number(neighbours_->swatchColor(8))) +
      EncodeField(QStringLiteral("LOTWEQSLColor"), QString::number(neighbours_->swatchColor(9))) +
      EncodeField(QStringLiteral("localspot"), Flag(e.local));
  Common::DebugLog(QStringLiteral("DDEClientModule.doUpdateBandSpread: ") + fields);
  send(kTransceiver, QStringLiteral("updatespots") + fields);
}

void DDEClient::XCVRClearSpots() {
  if (!ServerConnected(kTransceiver)) return;
  Command c;
  reportDownOnFailure(kTransceiver, c);
  send(kTransceiver, QStringLiteral("clearspots"), c);
}

void DDEClient::SendNewSpotColors() {
  for (int server : {kTransceiver, kLogger, kKeyboard})
    if (ServerConnected(server)) send(server, QStringLiteral("newspotcolors"));
}

// Waits for "I", sends "syncicom", waits for "S" and for "I" again, each
// wait at most 500 polls; the event loop runs throughout.
void DDEClient::SyncIcom(std::function<void()> then) {
  // With N there is nothing to wait for and the callback runs before SyncIcom returns. Otherwise
  // it runs from a later timer tick, so a caller must not rely on either order.
  const QString flag = text(QStringLiteral("SyncIcomFlag"));
  Common::DebugLog(QStringLiteral("DDEClientModule.SyncIcom, DDEClient.SyncIcomFlag.text = ") + flag);
  if (flag == QLatin1String("N")) {
    if (then) then();
    return;
  }
  struct Wait {
    int stage = 0;
    int polls = 0;
    std::function<void()> then;
  };
  auto wait = std::make_shared<Wait>(Wait{0, 0, std::move(then)});
  // The function holds a shared_ptr to itself so that each tick can schedule the next. That cycle
  // would keep it alive for good, which is why both ends of the sequence set *tick to nullptr.
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [this, wait, tick] {
    static const char* wanted[] = {"I", "S", "I"};
    const QString flag = text(QStringLiteral("SyncIcomFlag"));
    const bool arrived = flag == QLatin1String(wanted[wait->stage]);
    // An arrival skips the increment. The 500th miss within one stage makes this test false and
    // falls through with arrived still false.
    if (!arrived && ++wait->polls < 500) {
      QTimer::singleShot(timings_.syncPollMs, this, *tick);
      return;
    }
    // Only the first wait can cancel the operation, since syncicom has not been sent yet; the
    // callback then runs without it. A timeout in stage 1 or 2 is treated like an arrival and
    // moves on to the next stage.
    if (wait->stage == 0 && !arrived) {
      Common::DebugLog(QStringLiteral("DDEClientModule.SyncIcom: DDEClient.SyncIcomFlag preventing SyncIcom operation, theFlag = ") + flag);
      if (wait->then) wait->then();
      *tick = nullptr;
      return;
    }
    Common::DebugLog(QStringLiteral("DDEClientModule.SyncIcom, Wait%1 = %2 ms").arg(wait->stage + 1).arg(wait->polls * 10));
    // The link is tested here because it may have gone during the wait. Without it the remaining
    // stages still run, at worst to their limits, and the callback still comes.
    if (wait->stage == 0 && ServerConnected(kTransceiver)) send(kTransceiver, QStringLiteral("syncicom"));
    wait->polls = 0;
    if (++wait->stage == 3) {
      if (wait->then) wait->then();
      *tick = nullptr;
      return;
    }
    QTimer::singleShot(timings_.syncPollMs, this, *tick);
  };
  (*tick)();
}

// --- Propagation application ----------------------------------------------------

void DDEClient::SendSuvelaNewWWV(const QString& shortDate, int sfi, int a, int k) {
  if (!ServerConnected(kPropagation)) return;
  Command c;
  reportDownOnFailure(kPropagation, c);
  send(kPropagation, QStringLiteral("newwwv") + EncodeField(QStringLiteral("NewDate"), shortDate) +
                         EncodeField(QStringLiteral("NewSFI"), QString::number(sfi)) +
                         EncodeField(QStringLiteral("NewA"), QString::number(a)) +
                         EncodeField(QStringLiteral("NewK"), QString::number(k)),
       c);
}

void DDEClient::RequestSuvelaForecast(const QString& frequency, const QString& mode, bool activate) {
  requestForecast(frequency, mode, activate, false);
}

void DDEClient::RequestSuvelaLongpathForecast(const QString& frequency, const QString& mode, bool activate) {
  requestForecast(frequency, mode, activate, true);
}

// Older versions take the bare frequency, newer ones the fields with the path.
void DDEClient::requestForecast(const QString& frequency, const QString& mode, bool activate, bool longPath) {
  Common::DebugLog(QStringLiteral("DDEClientModule.RequestSuvela%1Forecast: theFreq = ")
                       .arg(longPath ? QStringLiteral("Longpath") : QString()) +
                   frequency + QStringLiteral(", theMode = ") + mode);
  if (!ServerConnected(kPropagation)) return;
  Command c;
  reportDownOnFailure(kPropagation, c);
  // Queued as a command of its own ahead of the forecast. Both use the same Command, so a refusal
  // of either gets the same failure handling.
  if (activate) send(kPropagation, QStringLiteral("activate"), c);
  // Up to version 170 the path is part of the verb, and mode and default SNR are not passed: a
  // long-path request for 14074 is predlp14074, a short-path one predsp14074. Above 170 the verb
  // is the same for both paths.
  if (suvelaVersion_ <= 170)
    return send(kPropagation, (longPath ? QStringLiteral("predlp") : QStringLiteral("predsp")) + frequency, c);
  send(kPropagation, QStringLiteral("predfmp") + EncodeField(QStringLiteral("PredictFreq"), frequency) +
                         EncodeField(QStringLiteral("PredictMode"), mode) +
                         EncodeField(QStringLiteral("PredictPath"), longPath ? QStringLiteral("L") : QStringLiteral("S")) +
                         EncodeField(QStringLiteral("PredictDefaultSNR"), option(QStringLiteral("DefaultSNR"), QStringLiteral("20"))) +
                         EncodeField(QStringLiteral("PredictResults"), QStringLiteral("D")),
       c);
}

void DDEClient::RequestSuvelaSNRForecast(const QString& frequency, const QString& mode, const QString& grid) {
  Common::DebugLog(QStringLiteral("DDEClientModule.RequestSuvelaSNRForecast: theFreq = ") + frequency +
                   QStringLiteral(", theMode = ") + mode + QStringLiteral(", theGrid = ") + grid);
  // Leaving here also keeps the response timer untouched, so no wait starts for a request that was
  // not sent.
  if (!ServerConnected(kPropagation) || !SuvelaPredictsSNR()) return;
  // Count and timer are set before sending, so a new request gets the full wait even if an earlier
  // one is pending. snrForecastChanged stops the timer when a forecast comes; otherwise
  // snrResponseTick counts to 60 and gives up.
  snrResponseSeconds_ = 0;
  snrResponseTimer_.start(timings_.secondMs);
  Command c;
  reportDownOnFailure(kPropagation, c);
  send(kPropagation, QStringLiteral("reqsnr") + EncodeField(QStringLiteral("ReqSNRFreq"), frequency) +
                         EncodeField(QStringLiteral("ReqSNRMode"), mode) +
                         EncodeField(QStringLiteral("ReqSNRDefaultSNR"), option(QStringLiteral("DefaultSNR"), QStringLiteral("20"))) +
                         EncodeField(QStringLiteral("ReqSNRGrid"), grid),
       c);
}

// --- Keyboard application -------------------------------------------------------

void DDEClient::InvokeDigiModeMacro(int number) {
  Command c;
  reportDownOnFailure(kKeyboard, c);
  send(kKeyboard, QStringLiteral("invokemacro") + QString::number(static_cast<qint16>(number)), c);
}

void DDEClient::SendSoundcardNewEntry(const KeyboardEntry& e) {
  Common::DebugLog(QStringLiteral("DDEClientModule.SendSoundcardNewEntry: theFreq = ") + e.frequency +
                   QStringLiteral(", theQSX = ") + e.qsx + QStringLiteral(", theMode = ") + e.mode +
                   QStringLiteral(", theCallsign = ") + e.callsign);
  if (e.frequency.trimmed().isEmpty()) return;
  // The option is read afresh for each entry; 0, also the default, filters by call and other
  // values filter by entity.
  const bool byCall = option(QStringLiteral("LogFilterButton"), QStringLiteral("0")) == QLatin1String("0");
  const QString fields =
      EncodeField(QStringLiteral("scfreq"), e.frequency) + EncodeField(QStringLiteral("scqsx"), e.qsx) +
      EncodeField(QStringLiteral("scmode"), e.mode) + EncodeField(QStringLiteral("sccall"), e.callsign) +
      EncodeField(QStringLiteral("logmode"), e.logMode) + EncodeField(QStringLiteral("rotate"), QString::number(e.rotation)) +
      EncodeField(QStringLiteral("logfilter"), byCall ? QStringLiteral("call") : QStringLiteral("entity")) +
      EncodeField(QStringLiteral("prefix"), e.prefix) + EncodeField(QStringLiteral("grid"), e.grid) +
      EncodeField(QStringLiteral("scsubmode"), e.submode) + EncodeField(QStringLiteral("cq"), e.cq) +
      EncodeField(QStringLiteral("itu"), e.itu) + EncodeField(QStringLiteral("iota"), e.iota) +
      EncodeField(QStringLiteral("primary"), e.primary) + EncodeField(QStringLiteral("region"), e.region) +
      EncodeField(QStringLiteral("continent"), e.continent) + EncodeField(QStringLiteral("tags"), e.tags) +
      EncodeField(QStringLiteral("npota"), e.npota) + EncodeField(QStringLiteral("sota"), e.sota) +
      EncodeField(QStringLiteral("pota"), e.pota) + EncodeField(QStringLiteral("wwff"), e.wwff) +
      EncodeField(QStringLiteral("secondary"), e.secondary);
  Command c;
  reportDownOnFailure(kKeyboard, c);
  // The flag is set for the entry alone; the macro, activate and iconify commands leave it at its
  // default.
  c.waitForLookups = true;
  send(kKeyboard, QStringLiteral("setscnewentry") + fields, c);
}

void DDEClient::ActivateDigiModeServer() {
  Command c;
  reportDownOnFailure(kKeyboard, c);
  send(kKeyboard, QStringLiteral("Activate"), c);
}

void DDEClient::IconifyDigiModeServer() {
  Command c;
  reportDownOnFailure(kKeyboard, c);
  send(kKeyboard, QStringLiteral("Iconify"), c);
}

}  // namespace SuiteLink
