/*
 * Turns an entry into commands for the suite and the decoder bridge. ActivateSpot runs the
 * lookups, then splits on whether the mode has a weak-signal index: ordinary modes go through
 * ServeOrTune and, when unserved, newLogEntry, weak-signal modes through weakSignal to
 * configureAndTune. ActivateTolvarEntry refills the record from the database and enters
 * configureAndTune directly. While the chosen decoder client reports another band, the configure
 * request waits in deferred_, and WSJTXClientFreqChange issues it once that client reports the
 * expected dial frequency. One request can wait at a time; a later deferral replaces it.
 */
#include "grid/SpotActivation.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "intake/IntakeNeighbours.h"
#include "intake/NumberFormat.h"
#include "common/NumberText.h"
#include "intake/SpotQueue.h"
#include "platform/RuntimeError.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <QElapsedTimer>

#include <cmath>
#include <optional>

namespace SpotDatabaseUI {

namespace {

const QString kActivateSpot = QStringLiteral("SpotDatabaseUI.ActivateSpot");
const QString kActivateTolvar = QStringLiteral("SpotDatabaseUI.ActivateTolvarEntry");

// Raises a type mismatch for unreadable text, so callers never go on with an invented 0 kHz.
double numberOf(const QString& text) {
  const auto value = Common::LocaleTextToDouble(text);
  if (!value) Common::Raise(Common::kTypeMismatch);
  return *value;
}

QString option(int index, std::initializer_list<std::pair<int, const char*>> choices, const QString& none) {
  for (const auto& [i, mode] : choices)
    if (index == i) return QString::fromLatin1(mode);
  return none;
}

// An option value outside 0..5 leaves the entry's own mode as the transceiver mode.
QString digiXcvrMode(int digiMode, const QString& mode) {
  return option(digiMode, {{0, "RTTY"}, {1, "RTTY-R"}, {2, "USB"}, {3, "LSB"}, {4, "PKT"}, {5, "PKT-R"}}, mode);
}

// The slot of (mode, band) holding f: L <= f < U over all eight slots.
std::optional<double> foundSlot(const BrindleModule::TolvarBaseFreq& table, double f, int band, int mode) {
  // slot() computes a flat array index without checking it, so a negative mode must stop here;
  // band 0 is the unknown band.
  if (mode < 0 || band <= 0) return std::nullopt;
  for (int s = 0; s < BrindleModule::kSlots; ++s) {
    const auto& slot = table.slot(mode, band, s);
    // An empty or higher slot is passed over and the scan goes on, unlike in Tolvar_QSYFreq. The
    // upper edge is exclusive: a slot from 14074 to 14077 holds 14076.9 but not 14077.
    if (slot.lower != -1 && slot.lower <= f && f < slot.upper) return slot.lower;
  }
  return std::nullopt;
}

qint64 monotonicMs() {
  // The timer starts at the first call, so only differences between two readings mean anything.
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

}  // namespace

// The values are matched to EntryFields by position and all are QString, so a changed order there
// or here would still compile and swap fields silently.
EntryFields FieldsOf(const SelectedSpotInfo& i) {
  return {i.callsign, i.dxccPrefix, i.dxGrid, i.cq,   i.itu,   i.iota, i.primary, i.secondary,
          i.regCode,  i.cont,       i.tags,   i.npota, i.sota, i.pota, i.wwff};
}

// The suite and the bridge are held by reference and must outlive this object. An empty clock is
// replaced by monotonicMs.
SpotActivation::SpotActivation(SuiteCommands& suite, DecoderBridge& bridge, Clock clock)
    : suite_(suite), bridge_(bridge), clock_(clock ? std::move(clock) : Clock(monotonicMs)) {}

void SpotActivation::ActivateSpot(SelectedSpotInfo& info, std::int16_t& modifiers, const ActivationOptions& o) {
  Common::Trap(kActivateSpot, [&] {
    Common::DebugLog(kActivateSpot + QStringLiteral(": call = %1, freq = %2, QSX = %3, band = %4, mode = %5, submode = %6, "
                                                    "DXCCPrefix = %7, CQ = %8, ITU = %9")
                                         .arg(info.callsign, info.frequency, info.qsx, info.band, info.mode, info.submode,
                                              info.dxccPrefix, info.cq, info.itu) +
                     QStringLiteral(", IOTA = %1, Primary = %2, Secondary = %3, RegionCode = %4, Cont = %5, Tags = %6, "
                                    "NPOTA = %7, SOTA = %8, POTA = %9")
                         .arg(info.iota, info.primary, info.secondary, info.regCode, info.cont, info.tags, info.npota,
                              info.sota, info.pota) +
                     QStringLiteral(", WWFF = %1, Network = %2").arg(info.wwff, info.network));
    // A blank callsign ends the activation before the modifiers or any shared state are touched.
    if (info.callsign.trimmed().isEmpty()) return;
    // The rotator tests compare the whole value with 2 and 4, so the Shift bit has to go first: 3
    // becomes 2 and still rotates.
    modifiers = static_cast<std::int16_t>(modifiers & ~1);
    Intake::OutgoingWindow().setPanelCallsign(info.callsign);
    // Cleared for every activation; only weakSignal sets it again, so it stays empty after an
    // ordinary entry.
    suite_.setLastActivatedTolvarSpotCall(QString());
    const int modeIndex = BrindleModule::TolvarModeIndex(info.mode);
    const bool weak = modeIndex != -1;
    // Runs before ServeOrTune because that may rewrite info.mode, and the forecast request is to
    // carry the mode as captured.
    const bool lookupDone = lookups(info, weak, o);
    const bool served = !weak && ServeOrTune(suite_, info, modifiers, o, ModeRewrites::Activation, kActivateSpot);
    const double kHz = numberOf(info.frequency);
    if (weak)
      weakSignal(info, {info.callsign, info.mode, info.band, info.dxGrid.left(4), kHz, modeIndex}, modifiers, lookupDone, o);
    else if (!served)
      newLogEntry(info, kHz, modifiers);
    if (SpotDatabaseModule::GetActiveSpotQueueEntries() > 0) SpotDatabaseModule::StartDequeueTimers(1);
    Common::DebugLog(kActivateSpot + QStringLiteral(": complete"));
  });
}

// True means the prefix lookup has been made synchronously and weakSignal need not make it. The
// result matters only for weak-signal entries.
bool SpotActivation::lookups(const SelectedSpotInfo& info, bool weak, const ActivationOptions& o) {
  // The forecast request carries no callsign or location, so the prefix lookup and the position
  // update go ahead of it. This path leaves lastLookupCallsign as it is.
  if (o.autoPropForecast && suite_.serverConnected(kPropagationServer) && suite_.serverConnected(kOrliskServer)) {
    suite_.prefixLookup(info.callsign, info.dxccPrefix, false);
    suite_.updateBestPosition(info.dxGrid, info.pota, info.sota, QString());
    suite_.requestForecast(info.frequency, info.mode, false, false);
    return true;
  }
  // The remembered callsign counts once. An ordinary entry just looked up by the row change is not
  // looked up again, but activating it a second time does ask. For a weak-signal entry the false
  // result moves the lookup behind the tuning, into weakSignal.
  const bool asked = lastLookupCallsign == info.callsign;
  lastLookupCallsign.clear();
  if (asked) return false;
  if (!weak) {
    suite_.asyncPrefixLookup(info.callsign, info.dxccPrefix, info.dxGrid, info.pota, info.sota, false);
    return false;
  }
  suite_.prefixLookup(info.callsign, info.dxccPrefix, false);
  if (suite_.serverConnected(kOrliskServer)) suite_.updateBestPosition(info.dxGrid, info.pota, info.sota, QString());
  return true;
}

// The mode family's transceiver mode and whether the keyboard application
// serves the entry; an unserved entry is tuned here. True when served.
bool ServeOrTune(SuiteCommands& suite, SelectedSpotInfo& info, std::int16_t rotate, const ActivationOptions& o,
                 ModeRewrites rewrites, const QString& p) {
  // A copy, because the digital branch rewrites info.mode. A served PSK entry thus goes out with
  // transceiver mode PSK and log mode PSK31.
  const QString mode = info.mode;
  const bool keyboard = suite.serverConnected(kModeServer);
  QString xcvrMode = mode;
  bool digital = false, served = false;
  // The family number indexes the option arrays: 0 for RTTY and the other digital modes, 1 CW, 2
  // SSB, 3 AM, 4 FM.
  auto serve = [&](int family) {
    suite.sendSoundcardNewEntry({info.frequency, info.qsx, xcvrMode, info.mode, info.submode, rotate, FieldsOf(info)});
    served = true;
    if (o.autoRestore[family]) suite.activateDigiModeServer();
  };
  auto iconify = [&](int family) {
    if (o.autoMinimize[family]) suite.iconifyDigiModeServer();
  };
  // When the family is set to be served but the keyboard application is not connected, neither
  // branch acts and the entry is tuned below.
  auto phone = [&](int family) {
    if (!o.serviceViaFK[family]) iconify(family);
    else if (keyboard) serve(family);
  };
  auto is = [&mode](const char* text) { return mode == QLatin1StringView(text); };
  if (is("SSB")) {
    // Sideband follows the frequency, with 60M as the exception: 14250 gives USB, 7150 gives LSB,
    // and 5357 gives USB if the band text is 60M. Exactly 10000 still gives LSB.
    const bool upper = numberOf(info.frequency) > 10000 || info.band.trimmed().toUpper() == QLatin1StringView("60M");
    xcvrMode = upper ? QStringLiteral("USB") : QStringLiteral("LSB");
    phone(2);
  } else if (is("AM") || is("FM")) {
    phone(is("AM") ? 3 : 4);
  } else if (is("CW")) {
    // The CW or CW-R choice applies only when tuning here; a served entry goes out as plain CW.
    if (o.serviceViaFK[1] && keyboard) {
      serve(1);
    } else {
      iconify(1);
      xcvrMode = option(o.cwMode, {{1, "CW-R"}}, QStringLiteral("CW"));
    }
  } else if (is("RTTY")) {
    // RTTY has no serviceViaFK test: a connected keyboard application is enough. Option values not
    // listed, 3 among them, give LSB.
    if (keyboard) serve(0);
    else xcvrMode = option(o.rttyMode, {{0, "RTTY"}, {1, "RTTY-R"}, {4, "PKT"}, {5, "PKT-R"}, {2, "USB"}}, QStringLiteral("LSB"));
  } else {
    digital = true;
    const bool popup = rewrites == ModeRewrites::Popup;
    // The rewrite stays in the caller's record, so both the keyboard entry sent below and a later
    // newLogEntry use the new mode. The two callers' sets differ: FSK441 and HFSK change only for
    // Popup, QPSK only for Activation.
    if (is("FSK31") || (popup && (is("FSK441") || is("HFSK")))) info.mode = QStringLiteral("RTTY");
    else if (is("PSK")) info.mode = QStringLiteral("PSK31");
    else if (!popup && is("QPSK")) info.mode = QStringLiteral("QPSK31");
    if (keyboard) serve(0);
  }
  // A served entry gets no transceiver command from here.
  if (served) return true;
  Common::DebugLog(QStringLiteral("   DigiMode = %1").arg(digital ? QStringLiteral("True") : QStringLiteral("False")));
  if (digital) xcvrMode = digiXcvrMode(o.digiMode, xcvrMode);
  if (suite.serverConnected(kXcvrControlServer)) {
    suite.xcvrFreqMode(info.frequency, xcvrMode);
    // The captured QSX is "0" while the split option is off, which is not empty, so the option has
    // to be tested as well.
    if (!info.qsx.isEmpty() && o.xcvrSplit) suite.xcvrSplit(info.qsx);
  } else {
    Common::DebugLog(p + QStringLiteral(": XcvrControlServer not connected"));
  }
  return false;
}

// The logging application gets the modifiers inside the entry; without it the QSL request and the
// rotation are made from here. 14025.5 kHz is sent as 14.0255 in the locale's form.
void SpotActivation::newLogEntry(const SelectedSpotInfo& info, double kHz, std::int16_t modifiers) {
  if (suite_.serverConnected(kLogServer)) {
    // The locale's decimal separator and no grouping, also at 1,296 MHz and above.
    const QString mhz = NumberFormat::Format(kHz / 1000.0, NumberFormat::kFourDecimals);
    suite_.sendLogNewEntry({mhz, SpotDatabaseModule::GetModeLogEnum(info.mode), modifiers, FieldsOf(info)});
    return;
  }
  suite_.requestQSLInfo(info.callsign);
  if (modifiers == 2) suite_.rotate(true);
  if (modifiers == 4) suite_.rotate(false);
}

void SpotActivation::weakSignal(const SelectedSpotInfo& info, const WeakSignalEntry& e, std::int16_t modifiers,
                                bool lookupDone, const ActivationOptions& o) {
  // Decoder and transceiver come first, and a lookup still owed waits until they have their
  // commands.
  configureAndTune(e, kActivateSpot, true, o);
  if (!lookupDone) {
    suite_.prefixLookup(info.callsign, info.dxccPrefix, false);
    if (suite_.serverConnected(kOrliskServer)) suite_.updateBestPosition(info.dxGrid, info.pota, info.sota, QString());
  }
  suite_.setLastActivatedTolvarSpotCall(info.callsign);
  if (o.logFilterCall) suite_.checkCallsign(info.callsign, true);
  else suite_.filterLogCallOrPrefix(info.callsign, info.dxccPrefix);
  suite_.setFilterPanelTextbox(info.callsign);
  suite_.requestQSLInfo(info.callsign);
  if (modifiers == 2) suite_.rotate(true);
  if (modifiers == 4) suite_.rotate(false);
}

// First picks and configures the decoder client, then tunes the transceiver; either half can be
// skipped without the other. With fromGrid false the entry came by Index and its mode has not been
// checked.
void SpotActivation::configureAndTune(const WeakSignalEntry& e, const QString& p, bool fromGrid, const ActivationOptions& o) {
  const bool linked = bridge_.connected();
  std::int16_t client = -1;
  if (linked) {
    // After both attempts -1 means that no client qualifies, which also prevents the tuning at the
    // end.
    client = bridge_.clientForBandMode(e.band, e.mode);
    if (client == -1) client = bridge_.localInstanceClient();
  }
  const std::int16_t band = SpotDatabaseModule::BandNameFilterIndex(e.band.toLower());
  const auto& table = bridge_.baseFreq();
  std::optional<double> slot;
  if (linked && client != -1) {
    if (band == 0) {
      Common::DebugLog(p + QStringLiteral(": unknown band: ") + e.band);
    } else {
      // ActivateTolvarEntry passes on whatever TolvarModeIndex gives, and -1 would index outside
      // the mode's slots.
      if (e.modeIndex < 0) Common::Raise(Common::kSubscriptOutOfRange);
      if (!fromGrid || e.kHz >= table.slot(e.modeIndex, band, 0).lower) slot = foundSlot(table, e.kHz, band, e.modeIndex);
      // This equals the frequency tuned further down, since Tolvar_QSYFreq finds no slot that this
      // search missed. The deferred request depends on that, as it waits for exactly this value.
      const double base = slot ? *slot : DialBelow(e.kHz);
      const DecoderClient c = bridge_.client(client);
      if (Common::GetDebug())
        Common::DebugLog(p + QStringLiteral(" WSJT-X Client = %1, SpotBand = %2, DecoderFreq= %3")
                                 .arg(client).arg(e.band, FrequencyText(c.decodeFreq)));
      // A client still on another band is configured only after it reports the new dial frequency.
      // The call, mode and grid are copied because the request outlives this entry. A client
      // without valid data is configured at once.
      if (c.valid && SpotDatabaseModule::FreqBandFilterIndex(c.decodeFreq) != band)
        deferred_ = {true, client, base, e.call, e.mode, e.grid, clock_()};
      else
        bridge_.configureClient(client, e.call, e.mode, e.grid);
    }
  } else {
    Common::DebugLog(p + QStringLiteral(": not directly connected to a qualifying WSJT-X client"));
  }
  if (!suite_.serverConnected(kXcvrControlServer)) {
    Common::DebugLog(p + QStringLiteral(": XcvrControlServer not connected"));
    return;
  }
  QString freq, xcvrMode;
  if (band != 0) {
    xcvrMode = o.wsjtxMode == 0 ? QStringLiteral("USB") : QStringLiteral("PKT-R");
    // The second search covers the cases where no client was available and the slot was never
    // looked for.
    const double qsy = slot ? *slot : Tolvar_QSYFreq(table, e.kHz, band, static_cast<std::int16_t>(e.modeIndex));
    if (qsy == -1) {
      freq = FrequencyText(DialBelow(e.kHz));
      Common::DebugLog(p + QStringLiteral(": %1 is not within a defined subband for %2; QSYing to %1").arg(freq, e.mode));
    } else {
      freq = FrequencyText(qsy);
      Common::DebugLog(p + QStringLiteral(" QSYing to %1 in %2").arg(freq, xcvrMode));
    }
  } else {
    // Without a known band there is no sub-band table to consult, so the frequency is cut to whole
    // kHz: 50313.7 becomes 50313.
    freq = FrequencyText(std::floor(e.kHz));
    xcvrMode = fromGrid ? e.mode : QString();
    Common::DebugLog(p + QStringLiteral(": unrecogniszed band: ") + e.band);
  }
  // A linked bridge without a usable client leaves the transceiver alone, while an unlinked bridge
  // does not prevent tuning.
  if (linked && client == -1) {
    Common::DebugLog(p + QStringLiteral(": directly connected but no qualifying WSJT-X client"));
    return;
  }
  suite_.xcvrFreqMode(freq, xcvrMode);
}

void SpotActivation::ActivateTolvarEntry(SelectedSpotInfo& info, std::int32_t index, const ActivationOptions& o) {
  Common::Trap(kActivateTolvar, [&] {
    using SpotDatabaseModule::GetSpotFieldText;
    // The search moves the clone's position and leaves the shared recordset's where it was.
    Jet::Recordset entry = SpotDatabaseModule::SpotRecordset().Clone();
    const bool found = entry.FindFirst(QStringLiteral("[Index] = ?"), {index});
    // An Index that is not found yields empty texts, so nothing of the previous entry remains in
    // the fields filled here. The record's other fields are not touched.
    auto field = [&](int f) { return found ? GetSpotFieldText(entry, f) : QString(); };
    info.callsign = field(0);
    info.mode = field(10);
    info.dxccPrefix = field(1);
    info.dxGrid = field(35);
    // The store writes numbers with a point, and numberOf reads the locale's form.
    info.frequency = RemoveComma(field(2));
    info.band = field(9);
    const double kHz = numberOf(info.frequency);
    const int modeIndex = BrindleModule::TolvarModeIndex(info.mode);
    if (bridge_.connected()) {
      std::int16_t client = bridge_.clientForBandMode(info.band, info.mode);
      if (client == -1) client = bridge_.localInstanceClient();
      if (client != -1) Common::DebugLog(kActivateTolvar + QStringLiteral(" routing to WSJT-X Client = %1").arg(client));
    }
    configureAndTune({info.callsign, info.mode, info.band, info.dxGrid.left(4), kHz, modeIndex}, kActivateTolvar, false, o);
  });
}

void SpotActivation::WSJTXClientFreqChange(std::int16_t client, double kHz) {
  Common::Trap("SpotDatabaseUI.WSJTXClientFreqChange", [&] {
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.WSJTXClientFreqChange IssueDeferred = %1, DeferredFreq = %2, NewFreq = %3")
                           .arg(deferred_.issue ? QStringLiteral("True") : QStringLiteral("False"),
                                FrequencyText(deferred_.freq), FrequencyText(kHz)));
    if (!deferred_.issue) return;
    // Expiry is noticed only when a client reports, so issueDeferred can stay true beyond the
    // minute. At exactly 60,000 ms the request may still be issued.
    if (clock_() - deferred_.since > kDeferredExpiryMs) {
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.WSJTXClientFreqChange: the configure request for %1 expired unissued")
                           .arg(deferred_.call));
      deferred_.issue = false;
      return;
    }
    // Reports from other clients or at other frequencies leave the request waiting. For 14074 a
    // report of 14074.0005 matches and 14074.002 does not.
    if (client != deferred_.client || std::abs(kHz - deferred_.freq) >= kDeferredToleranceKHz) return;
    // Dropped before the call, so a report arriving during configureClient cannot issue the
    // request twice.
    deferred_.issue = false;
    bridge_.configureClient(deferred_.client, deferred_.call, deferred_.mode, deferred_.grid);
  });
}

}  // namespace SpotDatabaseUI
