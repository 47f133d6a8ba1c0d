/*
 * Carries a chosen spot to the transceiver, the outgoing spot panel and then either a lookup or a
 * new log entry. The override seek for the callsign decides the prefix, and the helpers above
 * QsyToSpot read their fields from the record that seek found. So the seek has to come before
 * fillFromOverride, with no other seek in between.
 */
#include "sources/SpotQsy.h"

#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "intake/NumberFormat.h"
#include "intake/IntakeNeighbours.h"
#include "intake/OutgoingSpotWindow.h"
#include "intake/SpotNotesHelpers.h"
#include "platform/Recordset.h"
#include "reference/EntityOverrides.h"
#include "reference/OverrideModule.h"
#include "sources/SiblingApplications.h"


namespace {

// Field n of the override the last seek found, trimmed and cut to width (-1 uncut).
QString overrideField(int n, int width) {
  Jet::Recordset* rs = OverrideModule::OverrideRecordset();
  if (!rs) return {};
  QString v;
  try {
    v = rs->Value(OverrideDefinitions::FieldName(n)).toString().trimmed();
  } catch (...) {
    // A field that cannot be read counts as empty, so the log entry still goes out with the
    // others.
    return {};
  }
  return width < 0 ? v : v.left(width);
}

// As the grid's activation gives it: the locale's decimal separator, no grouping.
QString megahertz(const QString& freqText) {
  // "14074.0" kHz becomes 14.0740 MHz; text that is no number gives "0".
  const std::optional<double> kHz = Common::StoredTextToDouble(freqText);
  if (!kHz) return QStringLiteral("0");
  return NumberFormat::Format(*kHz / 1000.0, NumberFormat::kFourDecimals);
}

void fillFromOverride(LogNewEntry& e) {
  if (!EntityOverrides::GetOverrideDatabasePresent()) return;
  e.grid = overrideField(6, 8);
  e.cq = overrideField(3, 2);
  e.itu = overrideField(4, 2);
  e.iota = overrideField(10, 6);
  e.continent = overrideField(5, 2);
  e.sota = overrideField(18, 12);
  e.pota = overrideField(17, 10);
  // Read uncut, since the three codes below are all taken out of this one text.
  const QString location = overrideField(2, -1);
  e.primary = SpotDatabaseModule::GetPrimaryCode(location);
  e.secondary = SpotDatabaseModule::GetSecondaryCode(location);
  e.region = SpotDatabaseModule::GetRegionCode(location);
}

}  // namespace

namespace SpotQsy {

void QsyToSpot(const QString& freqText, const QString& mode, const QString& callsign, SiblingApplications& siblings) {
  Common::Trap("ClusterDisplayModule.SelectClickedLine", [&] {
    if (siblings.TransceiverConnected()) siblings.XCVRFreqMode(freqText, mode);
    // The operator can post a spot of the station at once.
    Intake::OutgoingWindow().setPanelCallsign(callsign);
    const bool found = EntityOverrides::SeekOverride(callsign, QString());
    const QString prefix = found ? EntityOverrides::GetOverridePrefix() : QString();
    // Without the logger the spot is only looked up, by prefix when an override gave one, and no
    // entry is built.
    if (!siblings.LoggerConnected()) {
      if (prefix.isEmpty())
        siblings.Lookup(callsign);
      else
        siblings.PrefixLookup(prefix, callsign, false);
      return;
    }
    LogNewEntry e;
    e.callsign = callsign;
    const QString upper = mode.toUpper();
    // The upper-case copy serves the comparison only; a mode other than the two sidebands goes out
    // as it was given.
    e.mode = upper == QLatin1String("USB") || upper == QLatin1String("LSB") ? QStringLiteral("SSB") : mode;
    e.freqMHz = megahertz(freqText);
    if (!prefix.isEmpty()) {
      e.prefix = prefix;
      fillFromOverride(e);
    }
    siblings.SendLogNewEntry(e);
  });
}

}  // namespace SpotQsy
