/*
 * Decides whether an incoming spot is dropped, by testing it against one set of options shared by
 * the whole module. Options() hands that set out for writing, and UpdatePrefilteringStatus has to
 * run after a change, because it derives the cached continent, entity and active flags and reports
 * the state to the main window and to listeners. DiscardSpot reads the options directly for the
 * cheap rules and uses the cached flags to decide whether the costly station lookup is needed. The
 * first rule that matches ends the check, so the order of the rules decides which reason is
 * logged.
 */
#include "intake/Prefilter.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/ValueTests.h"
#include "intake/IntakeNeighbours.h"
#include "intake/SpotQueueEntry.h"
#include "intake/SpotTimeTokens.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "reference/OriginRegions.h"

#include <QHash>
#include <QStringList>

#include <cmath>

namespace PrefilterModule {

namespace {

PrefilterOptions g_options;
bool g_loading = false;
bool g_contFiltering = false;
bool g_dxccFiltering = false;
bool g_active = false;

// Station location index of an override's continent; 9 is North America
// without a known region.
int continentLocationIndex(const QString& continent) {
  static const QHash<QString, int> kIndex = {{QStringLiteral("NA"), 9}, {QStringLiteral("SA"), 4},
                                             {QStringLiteral("EU"), 5}, {QStringLiteral("AF"), 6},
                                             {QStringLiteral("AS"), 7}, {QStringLiteral("OC"), 8}};
  // An unknown or empty continent gives 0, so DiscardSpot tests box 0 of Cont for it.
  return kIndex.value(continent.toUpper(), 0);
}

bool isBeaconCallsign(const QString& upperCall) {
  static const QStringList kBeacons = {
      QStringLiteral("4U1UN"), QStringLiteral("VE8AT"),  QStringLiteral("W6WX"),   QStringLiteral("KH6RS"),
      QStringLiteral("ZL6B"),  QStringLiteral("VK6RBP"), QStringLiteral("JA2IGY"), QStringLiteral("RR9O"),
      QStringLiteral("VR2B"),  QStringLiteral("4S7B"),   QStringLiteral("ZS6DN"),  QStringLiteral("5Z4B"),
      QStringLiteral("4X6TU"), QStringLiteral("OH2B"),   QStringLiteral("CS3B"),   QStringLiteral("LU4AA"),
      QStringLiteral("OA4B"),  QStringLiteral("YV5B")};
  // Only the exact call matches: W6WX is found, W6WX/B is not.
  return kBeacons.contains(upperCall);
}

// Returns true whatever the debug setting, so a rule can log its reason and reject the spot in one
// return statement.
bool discard(const QString& reason) {
  if (Common::GetDebug()) Common::DebugLog(reason);
  return true;
}

}  // namespace

PrefilterOptions& Options() { return g_options; }
// Clearing the flag recomputes nothing. UpdatePrefilteringStatus has to be called once loading is
// over, or the cached flags stay as they were before it.
void SetLoading(bool loading) { g_loading = loading; }
bool GetLoading() { return g_loading; }
bool GetPrefilterCont() { return g_contFiltering; }
bool GetPrefilterDXCC() { return g_dxccFiltering; }
bool PrefilteringActive() { return g_active; }

void UpdatePrefilteringStatus() {
  Common::Trap("PrefilterUI.UpdatePrefilteringStatus", [&] {
    if (g_loading) return;
    // The code below only ever sets these flags, so they must start from false for a cleared box
    // or a switched-off Enable to take effect.
    g_contFiltering = false;
    g_dxccFiltering = false;
    g_active = false;
    const PrefilterOptions& o = g_options;
    const auto any = [](const auto& boxes) {
      for (bool b : boxes)
        if (b) return true;
      return false;
    };
    if (o.Enable) {
      for (const QString& prefix : o.DXCC)
        if (!prefix.isEmpty()) g_dxccFiltering = true;
      g_contFiltering = any(o.Cont);
      g_active = g_contFiltering || g_dxccFiltering || any(o.Band) || any(o.Mode) || any(o.Origin) || o.NCDXFBeacons;
    }
    Intake::PrefilterWindow().setSpotStatusCaption(g_active ? PrefilterStatusWindow::PrefilteredCaption()
                                                            : PrefilterStatusWindow::IdleCaption());
    Q_EMIT Intake::Events().prefilterStatusChanged(g_active);
  });
}

std::int16_t ModeFilterIndex(const QString& mode) {
  return Common::Trap("PrefilterModule.ModeFilterIndex", std::int16_t(0), [&]() -> std::int16_t {
    // Built once, on the first call. Names must be added in upper case, since the lookup uses the
    // upper-cased mode.
    static const QHash<QString, std::int16_t> kFamilies = [] {
      QHash<QString, std::int16_t> t;
      const auto add = [&](std::int16_t family, std::initializer_list<const char*> names) {
        for (const char* n : names) t.insert(QString::fromLatin1(n), family);
      };
      add(1, {"SSB"});
      add(2, {"AM"});
      add(3, {"FM"});
      add(4, {"CW", "CCW"});
      add(5, {"RTTY", "RTTYM"});
      add(6, {"QPSK", "QPSK31", "QPSK63", "QPSK125", "QPSK250"});
      add(7, {"FT4"});
      add(8, {"FT8"});
      add(9, {"JT9", "JTMS"});
      add(10, {"ALE",     "ASC",      "ASCII",    "ATV",     "CLO",     "CLOVER",   "CONTESTI", "CONTESTIA",
               "FAX",     "FMHELL",   "FSK31",    "FSK441",  "GTOR",    "FELDHELL", "SLOWHELL", "HFSK",
               "MT63",    "OLIVIA",   "PKT",      "PACKET",  "PAC",     "PACTOR",   "PAC2",     "PACTOR2",
               "PAC3",    "PACTOR3",  "PAX",      "PAX2",    "Q15",     "TOR",      "AMTOR",    "SITOR",
               "SITORB",  "AMTORFEC", "VOI",      "ROS",     "WINMOR",  "VARA HF",  "WSPR",     "MSK144",
               "ISCAT",   "JS8",      "Q65",      "NAVTEXT"});
      add(11, {"SSTV"});
      add(12, {"FST4"});
      add(13, {"FT2"});
      return t;
    }();
    const QString m = mode.toUpper();
    // Taking the prefix first means PSK31 or PSK125 needs no entry in the table, which lists only
    // the QPSK forms.
    if (m.startsWith(QLatin1String("PSK"))) return 6;
    if (const auto it = kFamilies.constFind(m); it != kFamilies.constEnd()) return *it;
    const auto starts = [&](std::initializer_list<const char*> prefixes) {
      for (const char* p : prefixes)
        if (m.startsWith(QLatin1String(p))) return true;
      return false;
    };
    if (starts({"DOM"})) return 10;
    if (starts({"JT4", "JT6"})) return 9;
    if (starts({"8PSK"})) return 6;
    // Prefixes catch variants that the table does not list, such as MFSK16 or Q65-30A.
    if (starts({"CHIP", "HELL", "MFSK", "THOR", "THRB", "Q65", "QRA64", "THROB", "VARA"})) return 10;
    // A mode that no rule knows, such as USB, is family 0, which has a box of its own in Mode.
    return 0;
  });
}

bool DiscardSpot(const SpotQueueEntry& spot, float freq) {
  const PrefilterOptions& o = g_options;
  if (!o.Enable) return false;
  const QString& source = spot.Source;
  if (o.IgnoreDXSummitSpot && source.size() > 2 && source.endsWith(QLatin1String("-@")))
    return discard(QStringLiteral("   discarding spot whose source callsign ends withs -@"));
  // Worked out only when one of the two options needs it; otherwise it is false whatever the
  // source. The size test keeps a source that is nothing but the marker from matching.
  const bool skimmer = (o.SkimmersOnly || o.IgnoreSkimmerSpot) && source.size() > 2 &&
                       source.endsWith(QLatin1String("-#"));
  if (o.IgnoreSkimmerSpot && skimmer)
    return discard(QStringLiteral("   discarding spot whose source callsign ends with -#"));
  if (o.IgnoreInvalidCallSpot && !Common::PreciselyValidCallsign(spot.Callsign))
    return discard(QStringLiteral("   discarding spot of invalid callsign"));
  // With SkimmersOnly set, the rules below apply to skimmer spots alone, and a spot from any other
  // source is kept here. The rules above have already been applied to both kinds.
  if (o.SkimmersOnly && !skimmer) return false;

  const int band = SpotDatabaseModule::BandFilterIndex(spot.Band);
  // A band whose index has no box is not filtered; the range test also guards the array access.
  if (band >= 0 && band < kBandBoxes && o.Band[std::size_t(band)])
    return discard(QStringLiteral("   discarding spot on ") + spot.Band);
  const int family = ModeFilterIndex(spot.Mode);
  // No range test is needed, because ModeFilterIndex returns 0 to 13 and Mode has 14 boxes. A new
  // family needs kModeFamilies raised with it.
  if (o.Mode[std::size_t(family)]) return discard(QStringLiteral("   discarding spot in ") + spot.Mode);
  if (o.Origin[std::size_t(SpotDatabaseModule::OriginFilterIndex(spot.Origin))])
    return discard(QStringLiteral("   discarding spot from ") + spot.Origin);

  if (g_contFiltering || g_dxccFiltering) {
    // Only now the costly lookups: an override of the station, else its entity.
    QString prefix;
    int location = 0;
    const double when = SpotDatabaseModule::ComposeSpotTime(spot.SpotDate, spot.SpotTime);
    const EntityReference& ref = Intake::Reference();
    // An override found for the call at the spot's time takes precedence over the ordinary origin
    // lookup. Within this if and its else, o is the override and hides the options; after them it
    // means the options again.
    if (const std::optional<OverrideEntity> o = ref.findOverride(Common::CleanCallsign(spot.Callsign), when)) {
      prefix = o->prefix.toUpper();
      location = continentLocationIndex(o->continent);
    } else {
      const StationOrigin origin = ref.origin(spot.Callsign, spot.Notes);
      location = origin.code;
      prefix = origin.prefix.toUpper();
    }
    // Unused selectors are blank, so without the empty test a station with no known prefix would
    // match one of them.
    if (g_dxccFiltering && !prefix.isEmpty()) {
      for (const QString& selector : o.DXCC)
        if (selector.toUpper() == prefix) return discard(QStringLiteral("   discarding spot from ") + prefix);
    }
    if (g_contFiltering) {
      // Code 9 has no box of its own. As the region is unknown, the spot goes only when all three
      // North American boxes, 1 to 3, are checked; with two checked it is kept.
      if (location == 9) {
        if (o.Cont[1] && o.Cont[2] && o.Cont[3]) return discard(QStringLiteral("   discarding spot from NA"));
      } else if (location >= 0 && location < kRegionBoxes && o.Cont[std::size_t(location)]) {
        return discard(QStringLiteral("   discarding spot from ") + SpotDatabaseModule::GetOriginString(std::int16_t(location)));
      }
    }
  }

  if (o.NCDXFBeacons) {
    for (int i = 0; i < SpotDatabaseModule::kBeaconFreqCount; ++i) {
      // A spot 0.2 kHz off a beacon frequency still counts as on it, and one 0.3 kHz off does not.
      if (std::fabs(freq - SpotDatabaseModule::BeaconFreq(i)) < 0.21f) {
        const QString call = spot.Callsign.toUpper();
        if (isBeaconCallsign(call))
          return discard(QStringLiteral("   discarding NCDXF beacon spot of ") + call + QStringLiteral(" on ") +
                         Common::LocaleNumberText(freq, 7));
        // The first beacon frequency in range settles the matter: another station spotted there is
        // kept.
        return false;
      }
    }
  }
  return false;
}

}  // namespace PrefilterModule
