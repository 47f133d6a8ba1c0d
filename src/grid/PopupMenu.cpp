/*
 * Turns a clicked grid row into a record and that record into menu captions, enabled states and a
 * clipboard line. Cells are read by field name through the caller's reader, and award cells are
 * added only for awards active in the log. PreparePopupMenu needs a record already filled by
 * ReadPopupSpotInfo and may empty its QSX, which the QSY command and the clipboard line then see.
 * Captions and actions are joined by item name alone, so the names here must match the keys in
 * PopupCommands::run.
 */
#include "grid/PopupMenu.h"

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/NumberText.h"
#include "reference/BandTables.h"
#include "spotdb/SpotFields.h"

#include <cmath>

namespace SpotDatabaseUI {

namespace {

// Resolves the name to a field index on each call, so callers do not depend on the order of the
// fields.
QString cell(const FieldReader& row, const char* name) {
  return row(SpotDatabaseModule::SpotFieldIndex(QLatin1StringView(name)));
}

// Stores each cell under its own field name, so a reader of the award hash uses the same names as
// the Spots table.
void readGroup(PopupSpotInfo& info, const FieldReader& row, std::initializer_list<const char*> names) {
  for (const char* name : names) info.award.insert(QString::fromLatin1(name), cell(row, name));
}

// Keys of an inactive award are not inserted, so on a fresh record a missing key means the award
// is off, while an empty value means the cell was empty. Inserting replaces a value of the same
// name and leaves other keys alone.
void readAwardGroups(PopupSpotInfo& info, const FieldReader& row) {
  if (LogDatabaseModule::GetWAZActive())
    readGroup(info, row, {"CQZEn", "CQZProg", "CQZWB4", "CQZBandEn", "CQZBandProg", "CQZBandWB4", "CQZModeEn",
                          "CQZModeProg", "CQZModeWB4", "CQZBandModeEn", "CQZBandModeProg", "CQZBandModeWB4"});
  if (LogDatabaseModule::GetMarathonActive()) {
    // Worked out from the DXCCID and RegCode cells, as Spots has no field of this name;
    // MarathonZone below is the CQ cell under a second name.
    info.award.insert(QStringLiteral("MarathonCode"),
                      MarathonProgressTableDefinitions::GetMarathonCode(cell(row, "DXCCID"), cell(row, "RegCode")));
    info.award.insert(QStringLiteral("MarathonZone"), cell(row, "CQ"));
    readGroup(info, row, {"MarCntryProg", "MarCntryBandProg", "MarCntryModeProg", "MarZoneProg", "MarZoneBandProg",
                          "MarZoneModeProg", "MarMixedEn", "MarBandEn", "MarModeEn"});
  }
  if (LogDatabaseModule::GetIOTAActive())
    readGroup(info, row, {"IotaProg", "IotaWB4", "IotaCatProg", "IotaCatWB4", "IotaMixedEn", "IotaCatEn"});
  if (LogDatabaseModule::GetVUCCActive()) readGroup(info, row, {"GridBandProg", "GridBandWB4", "GridBandEn", "DXGridSource"});
  if (LogDatabaseModule::GetWASActive())
    readGroup(info, row, {"StateProg", "StateWB4", "StateEn", "StateBandProg", "StateBandWB4", "StateBandEn",
                          "StateModeProg", "StateModeWB4", "StateModeEn"});
  if (LogDatabaseModule::GetWPXActive())
    readGroup(info, row, {"WPX", "WPXProg", "WPXWB4", "WPXEn", "WPXBandProg", "WPXBandWB4", "WPXBandEn", "WPXModeProg",
                          "WPXModeWB4", "WPXModeEn"});
}

// The part shared by the menu and the award window. A field added here is read for both.
void readEntry(PopupSpotInfo& i, const FieldReader& row) {
  i.callsign = cell(row, "Callsign");
  i.mode = cell(row, "Mode");
  i.band = cell(row, "Band");
  i.dxccCountry = cell(row, "DXCCCountry");
  i.countryProgress = cell(row, "CountryProgress");
  i.countryWorked = cell(row, "CountryWorked");
  i.bandSought = cell(row, "BandSought");
  i.bandProgress = cell(row, "BandProgress");
  i.bandWorked = cell(row, "BandWorked");
  i.modeSought = cell(row, "ModeSought");
  i.modeProgress = cell(row, "ModeProgress");
  i.modeWorked = cell(row, "ModeWorked");
  i.needed = cell(row, "Needed");
  i.dxccPrefix = cell(row, "DXCCPrefix");
}

// Names just the connected sources, in a fixed order. With the log and QSL servers connected the
// result is "prev QSOs, QSL info"; with none it is empty, and the caller drops the brackets.
QString lookupSources(const SuiteCommands& suite) {
  QStringList sources;
  if (suite.serverConnected(kLogServer)) sources << QStringLiteral("prev QSOs");
  if (suite.serverConnected(kOrliskServer)) sources << QStringLiteral("DX info");
  if (suite.serverConnected(kQSLInfoServer)) sources << QStringLiteral("QSL info");
  return sources.join(QStringLiteral(", "));
}

// The QSY caption's target for a weak-signal entry.
QString weakSignalTarget(const PopupSpotInfo& info, int modeIndex, const BrindleModule::TolvarBaseFreq& table) {
  // Unreadable frequency text counts as 0, so a caption can still be built.
  const double kHz = Common::LocaleTextToDouble(info.frequency).value_or(0);
  const std::int16_t band = SpotDatabaseModule::BandNameFilterIndex(info.band.toLower());
  const QString p = QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent");
  if (band == 0) {
    Common::DebugLog(p + QStringLiteral(": unrecogniszed band: ") + info.band);
    // With no band index the table cannot be asked, so the fraction is cut off: 14074.6 becomes
    // 14074 before formatting.
    return FrequencyText(std::floor(kHz));
  }
  const double qsy = Tolvar_QSYFreq(table, kHz, band, static_cast<std::int16_t>(modeIndex));
  // -1 means no subband covers the spot; the DialBelow value is then shown, as DoPopQSY would tune
  // to it.
  if (qsy > -1) {
    Common::DebugLog(p + QStringLiteral(" QSYFreq  = ") + FrequencyText(qsy));
    return FrequencyText(qsy);
  }
  const QString target = FrequencyText(DialBelow(kHz));
  Common::DebugLog(p + QStringLiteral(": %1 is not within a defined subband for %2; QSYFreq  = %1").arg(target, info.mode));
  return target;
}

// Three cases in order: a weak-signal mode shows the frequency to be tuned and ignores the QSX; a
// QSX with the split option on fills both QSY items; anything else clears the QSX and leaves one
// plain QSY caption.
void qsyCaptions(PopupSpotInfo& info, PopupMenuState& state, const SuiteCommands& suite, const ActivationOptions& o,
                 const BrindleModule::TolvarBaseFreq& table, const QString& modeText) {
  const QString freq = info.frequency.trimmed();
  const QString to = QStringLiteral("QSY to ");
  const int modeIndex = BrindleModule::TolvarModeIndex(info.mode);
  // With no split to leave out the item stays in its place, greyed under its
  // own name: an empty caption would show as an empty row.
  state.captions[QStringLiteral("popQSYsimplex")] = QStringLiteral("QSY simplex");
  // Stays false in the weak-signal and no-split cases; the split case alone can turn it on.
  state.qsySimplexEnabled = false;
  if (modeIndex != -1) {
    state.captions[QStringLiteral("popQSY")] =
        to + weakSignalTarget(info, modeIndex, table).trimmed() + " in " + info.mode + " for " + info.callsign;
    return;
  }
  // Both are needed: a QSX with split switched off is treated as if the spot had none.
  if (!info.qsx.isEmpty() && o.xcvrSplit) {
    state.captions[QStringLiteral("popQSY")] =
        to + freq + " with QSX " + info.qsx.trimmed() + " in " + modeText + " for " + info.callsign;
    state.captions[QStringLiteral("popQSYsimplex")] = to + freq + " in " + modeText + " for " + info.callsign;
    // The simplex item follows the transceiver server's connection, even though its caption is set
    // either way.
    state.qsySimplexEnabled = suite.serverConnected(kXcvrControlServer);
    return;
  }
  // Changes the caller's record, not a copy. The popQSY command later passes this field on, so
  // without the clearing it would send a QSX that the caption does not mention.
  info.qsx.clear();
  state.captions[QStringLiteral("popQSY")] = to + freq + " in " + modeText + " for " + info.callsign;
}

}  // namespace

// Built once and shared, so callers must not expect it to vary by entry. popUndelete, popClipboard
// and popEnableAutoScroll get no caption from PreparePopupMenu; popDelete and the two clipboard
// items have no command in PopupCommands::run.
const QStringList& PopupMenuItems() {
  static const QStringList items = {
      "popQSY", "popQSYsimplex", "popQSYNoModeChange", "-", "popShortpath", "popLongpath", "-", "popLookup", "-",
      "popDisplayAward", "-", "popDisplayNotes", "-", "popDisplayNear", "-", "popPredict", "popPredictLong",
      "popPredictSNR", "-", "popOveride", "-", "popHide", "-", "popDelete", "popUndelete", "-", "popIgnore",
      "popIgnoreUntil", "-", "popCallsignClipboard", "popClipboard", "-", "PopFilterCall", "PopFilterPrefix", "-",
      "popEnableAutoScroll"};
  return items;
}

void ReadPopupSpotInfo(PopupSpotInfo& i, const FieldReader& row) {
  readEntry(i, row);
  // Grouping is removed here because later steps parse this text as a number and place it in
  // captions.
  i.frequency = RemoveComma(cell(row, "Frequency"));
  i.qsx = RemoveComma(cell(row, "QSX"));
  i.submode = cell(row, "Submode");
  i.index = cell(row, "Index");
  i.lastTime = cell(row, "LastTime");
  i.dxGrid = cell(row, "DXGrid");
  i.cq = cell(row, "CQ");
  i.itu = cell(row, "ITU");
  i.iota = cell(row, "IOTA");
  i.primary = cell(row, "Primary");
  i.secondary = cell(row, "Secondary");
  i.regCode = cell(row, "RegCode");
  i.cont = cell(row, "Cont");
  i.tags = cell(row, "Tags");
  i.npota = cell(row, "NPOTA");
  i.sota = cell(row, "SOTA");
  i.pota = cell(row, "POTA");
  i.wwff = cell(row, "WWFF");
  i.cumulative = cell(row, "Cumulative");
  readAwardGroups(i, row);
  // Set first so that a reader that throws on the Hidden field leaves the entry counted as not
  // hidden; the rest of the record is still filled.
  i.hidden = QStringLiteral("N");
  try {
    i.hidden = cell(row, "Hidden").toUpper();
  } catch (...) {
  }
  // Index text that is no number gives 0, and the commands that search the table by indexNumber
  // then look for 0.
  i.indexNumber = Common::LocaleTextToLong(i.index).value_or(0);
}

// Fills less than ReadPopupSpotInfo: frequency, QSX, notes and the hidden mark keep whatever the
// record held, so the result is not enough for PreparePopupMenu.
void ReadPopupAwardValues(PopupSpotInfo& i, const FieldReader& row) {
  readEntry(i, row);
  // The award tracking finds its entry again by Index.
  i.index = cell(row, "Index");
  i.indexNumber = Common::LocaleTextToLong(i.index).value_or(0);
  // Each of these four cells is read only when the award that uses it is active; otherwise the
  // field keeps its earlier value.
  if (LogDatabaseModule::GetWAZActive()) i.cq = cell(row, "CQ");
  if (LogDatabaseModule::GetIOTAActive()) i.iota = cell(row, "IOTA");
  if (LogDatabaseModule::GetVUCCActive()) i.dxGrid = cell(row, "DXGrid");
  if (LogDatabaseModule::GetWASActive()) i.primary = cell(row, "Primary");
  readAwardGroups(i, row);
}

PopupMenuState PreparePopupMenu(PopupSpotInfo& info, const SuiteCommands& suite, const ActivationOptions& o,
                                const BrindleModule::TolvarBaseFreq& table) {
  PopupMenuState state;
  auto& c = state.captions;
  const QString call = info.callsign;
  const QString freq = info.frequency.trimmed();
  // The submode is joined with a hyphen when there is one: mode MFSK with submode FT4 gives
  // "MFSK-FT4", and CW without a submode stays "CW".
  const QString modeText = info.mode + (info.submode.isEmpty() ? QString() : "-" + info.submode);
  const QString onFreq = call + " on " + freq + " in " + modeText;
  c["popDisplayAward"] = "Display Award Tracking for " + call;
  c["popDisplayNear"] = "Display entries near " + freq;
  c["PopFilterCall"] = "Place " + call + " in the Filter panel's textbox";
  c["PopFilterPrefix"] = "Place " + info.dxccPrefix + " in the Filter panel's textbox";
  c["popDisplayNotes"] = "Display spots of " + call + " near " + freq + " in " + modeText;
  const QString sources = lookupSources(suite);
  c["popLookup"] = sources.isEmpty() ? "Lookup " + call : "Lookup " + call + " (" + sources + ")";
  c["popCallsignClipboard"] = "Copy " + call + " to Windows Clipboard";
  // The one step here that can change the record; the captions around it do not use the QSX, so
  // their order does not matter.
  qsyCaptions(info, state, suite, o, table, modeText);
  c["popQSYNoModeChange"] = "QSY to " + freq + " for " + call + " (no mode change)";
  c["popShortpath"] = "Rotate to short path heading for " + call;
  c["popLongpath"] = "Rotate to long path heading for " + call;
  c["popPredict"] = "Display current short path propagation for " + call;
  c["popPredictLong"] = "Display current long path propagation for " + call;
  c["popPredictSNR"] = "Update entry with short and long path SNR predictions for " + call;
  // Empty counts as not hidden, as it does in PopupCommands::hide.
  const bool hidden = !info.hidden.isEmpty() && info.hidden != QLatin1StringView("N");
  c["popHide"] = (hidden ? "Un-hide " : "Hide ") + onFreq;
  c["popOveride"] = "Create an override for " + call;
  c["popDelete"] = "Delete the Entry for " + onFreq;
  c["popIgnore"] = "Ignore future spots of " + call;
  c["popIgnoreUntil"] = "Ignore future spots of " + call + " until ...";
  // The limits are inclusive, in kHz: 14025 can enable the item, while 1840 and 50313 cannot.
  // Unreadable text becomes -1 and falls below the range. The option and the propagation server's
  // connection are needed as well.
  const double kHz = Common::LocaleTextToDouble(info.frequency).value_or(-1);
  state.predictSNREnabled =
      kHz >= 2000 && kHz <= 30000 && o.enableSNRPrediction && suite.serverConnected(kPropagationServer);
  return state;
}

// With a QSX of 14030 the middle reads " (QSX 14030) in "; without one it is just " in ". A QSX
// that PreparePopupMenu emptied is therefore missing here too.
QString ClipboardLine(const PopupSpotInfo& i) {
  const QString qsx = i.qsx.isEmpty() ? QStringLiteral(" in ") : " (QSX " + i.qsx.trimmed() + ") in ";
  return i.callsign + " on " + i.frequency.trimmed() + qsx + i.mode + " at " + i.lastTime + "Z (" + i.dxccPrefix + ": " +
         i.dxccCountry + ")";
}

}  // namespace SpotDatabaseUI
