/*
 * Takes one queued spot and either adds a row to the Spots table, updates the row the spot
 * continues, or drops it, leaving the result as an outcome value. RecordSpot empties the one
 * shared context and runs RecordSpotBody, which filters the spot, seeks an override and searches
 * the callsign's rows. A match goes to UpdateFoundEntry, no match to AppendSpot. Both collect
 * field values in the context's pending entry, judge awards, forecast and filters in that order,
 * and then store everything with a single INSERT or UPDATE. Context, outcome and prepared
 * statements are static, so one spot must be finished before the next begins.
 */
#include "recording/SpotRecording.h"
#include "platform/Characters.h"

#include "awards/LogDatabaseModule.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/ValueTests.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/UTC.h"
#include "common/WPXPrefix.h"
#include "intake/NotesInfo.h"
#include "intake/SpotNotesHelpers.h"
#include "intake/SpotTimeTokens.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/PreparedStatement.h"
#include "platform/Recordset.h"
#include "recording/RecordingNeighbours.h"
#include "common/PerfDisplay.h"
#include "common/NumberText.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/DXGridModule.h"
#include "reference/EntityOverrides.h"
#include "reference/MemberDatabases.h"
#include "reference/OriginRegions.h"
#include "reference/OverrideModule.h"
#include "reference/POTADatabaseModule.h"
#include "reference/RDADatabaseModule.h"
#include "reference/SOTADatabaseModule.h"
#include "reference/LatLonModule.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QElapsedTimer>
#include <QLocale>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace SpotDatabaseModule {
namespace {

RecordingEvents& Tell() { return SpotRecording::Events(); }

using namespace Qt::StringLiterals;

// Whole minute boundaries from `from` to `to` (date values).
int MinuteBoundaries(double from, double to) {
  // Whole seconds first, so a time stored as a date value lands in its own minute.
  const auto minute = [](double v) {
    // A day fraction seldom holds a minute exactly: 12:01 is 721/1440, and multiplied back it may
    // come out a hair under 43260 seconds. Rounding to the second restores 43260 and so minute
    // 721, where plain truncation could give 720.
    const long long seconds = std::llround(v * 86400.0);
    // Integer division rounds toward zero, which would put the seconds just before day 0 into
    // minute 0. The second form rounds down instead: -1 gives -((1 + 59) / 60) = -1, and -61 gives
    // -2.
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
  };
  // Counts minute changes, not elapsed time: 12:00:59 to 12:01:00 is 1, while 12:01:00 to 12:01:59
  // is 0. The result is negative when `to` is the earlier time.
  return static_cast<int>(minute(to) - minute(from));
}

// The one form both paths store a split in: "14015", "14025.5".
QString QSXText(double kHz) {
  // Three decimals are written first, so trimming zeros stops at the point and cannot eat into the
  // whole number: 14010 becomes "14010.000", then "14010.", then "14010". Zero ends as "0", the
  // text both paths treat as "no split".
  QString t = QString::number(kHz, 'f', 3);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// The notes give a split grouped ("14,015.000", in the locale's separators);
// "" when it is no number.
QString QSXNumber(const QString& text) {
  // Empty and "0" are handed back as they came because the callers tell them apart: for a found
  // entry, empty keeps the stored split and "0" clears it.
  if (text.isEmpty() || text == QLatin1String("0")) return text;
  const std::optional<double> q = Common::LocaleTextToDouble(text);
  return q && std::isfinite(*q) ? QSXText(*q) : QString();
}

// A leaderboard station, but not on 60 m, where the leaderboard does not count.
void WriteLead(SpotRecordingContext& c) {
  // The 60 m rule is applied in RecordSpotBody, which does not set leaderboardTag on that band. N
  // is written out as well, so a found entry loses an earlier Y when the new spot does not carry
  // the tag.
  c.entry.SetText(Field<"Lead">(), c.leaderboardTag ? QStringLiteral("Y") : QStringLiteral("N"));
}

// RecordSpot sets this to Dropped first, and it changes only where a spot is settled. A plain
// early return in RecordSpotBody therefore counts as dropped without having to say so.
RecordOutcome g_outcome = RecordOutcome::None;
bool g_updateInProgress = false;
bool g_updateNewInProgress = false;
QElapsedTimer g_counter;

void ShowPerf(const SpotRecordingContext& c, int label, const QString& callsign, const QString& outcome) {
  if (!c.perf) return;
  // Counting ends before the length test below, so a callsign that gets no line still closes what
  // StartCounters opened.
  EndCounters();
  // The line gives the callsign 14 columns, and leftJustified pads but does not cut, so a longer
  // one would push the outcome out of place.
  if (callsign.size() > 14) return;
  const qint64 d = g_counter.isValid() ? g_counter.nsecsElapsed() / 1000000 : 0;
  Common::Perf().showPerfLine(label, QStringLiteral("Rec: ") + callsign.leftJustified(14) + outcome + QString::number(d));
}

// ---------------------------------------------------------------------------
// Location helpers.

QString OperatorGrid() { return GetDefaultQTH(); }

// Each field of the entry: index, name, size, length, "*" for a text longer than its field, text.
void WriteFieldLines(const PendingEntry& e) {
  for (int i = 0; i < kSpotFieldCount; ++i) {
    const QString t = e.Text(i);
    // The star rests on Characters::Count, the measure SetText's limit goes with, while the
    // printed length is QString's size() in UTF-16 units. Fields without a size are not marked.
    const bool tooLong = SpotFieldSize(i) > 0 && SpotFieldType(i) == 10 && Characters::Count(t) > SpotFieldSize(i);
    Common::WriteErrorLog(QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(i)
                              .arg(SpotFieldName(i))
                              .arg(SpotFieldSize(i))
                              .arg(t.size())
                              .arg(tooLong ? QStringLiteral("*") : QStringLiteral(" "), t));
  }
}

// When the spotter is in the operator's own region the entry keeps the first
// and the latest spot time from there (the latest even when it is older).
void MarkOperatorRegion(PendingEntry& e, const QString& originField, double spottime, bool isNew) {
  const QString own = GetOriginFieldNameFromIndex(std::int16_t(Options::Read(OptionKeys::OperatorLocation)));
  // The option and the spot's origin are compared as field names, whatever their letter case. A
  // spotter from another region leaves both times as they are.
  if (own.compare(originField, Qt::CaseInsensitive) != 0) return;
  const QVariant first = e.Value(Field<"FirstOpLocationTime">());
  // A null or a zero time counts as not yet set, so the first spot from the region fills it and
  // later ones leave it alone.
  if (isNew || first.isNull() || first.toDouble() == 0) e.Set(Field<"FirstOpLocationTime">(), spottime);
  e.Set(Field<"LastOpLocationTime">(), spottime);
}

// A summit's or park's position, north and east positive, in the suite's
// signs: north is -1, as the latitude turned round gives it; west is -1, as
// the longitude already has it.
QString GridOf(double latitude, double longitude) {
  // A summit at 47.6 north, 122.3 west arrives as 47.6 and -122.3 and goes on as -47.6 and -122.3:
  // only the latitude changes its sign.
  LatLonLocation where;
  where.Latitude = LatLonModule::DegreesToDMS(-latitude);
  where.Longitude = LatLonModule::DegreesToDMS(longitude);
  return DXGridModule::GetGridSquare(where);
}

// Notes as the Notes field keeps them: a longer text cut to its width,
// without the blanks the cut leaves at its end.
QString StoredNotes(const QString& notes) {
  const int width = SpotFieldSize(Field<"Notes">());
  // Text that fits is returned untouched, blanks included; only a cut text is trimmed. Search puts
  // incoming notes through this same step before comparing them, so a long note can equal its own
  // stored, shortened form.
  return Characters::Count(notes) <= width ? notes : Characters::Left(notes, width).trimmed();
}

// The current override's first grid, cut to the width of DXGrid.
QString OverrideGrid() { return GetOverrideField(6, 35); }

// Bearing and distance stay unrounded in the context; the callers round them when they write the
// Azimuth and Distance fields.
void SetVector(SpotRecordingContext& c, const QString& grid) {
  const DXVector v = ComputeDXVector(grid);
  c.dxAzimuth = v.azimuth;
  c.dxDistance = v.distance;
}

// ---------------------------------------------------------------------------
// New entry: identity, entity and location fields.

// The US state of a location's primary subdivision: Maryland for the District of Columbia.
void SetUSState(SpotRecordingContext& c) {
  // Only these three prefixes get a state. The primary code itself keeps "DC"; just the state
  // derived from it reads "MD". With another prefix usState is left as it was.
  if (c.dxccPrefix == QLatin1String("K"))
    c.usState = c.primary.toUpper() == QLatin1String("DC") ? QStringLiteral("MD") : c.primary;
  else if (c.dxccPrefix == QLatin1String("KL7") || c.dxccPrefix == QLatin1String("KH6"))
    c.usState = c.primary;
}

// A location text's subdivision codes into their fields, and its readable part.
void SplitLocation(SpotRecordingContext& c) {
  c.primary = Characters::Left(GetPrimaryCode(c.location).trimmed(), SpotFieldSize(Field<"Primary">()));
  c.secondary = Characters::Left(GetSecondaryCode(c.location).trimmed(), SpotFieldSize(Field<"Secondary">()));
  c.regionCode = Characters::Left(GetRegionCode(c.location).trimmed(), SpotFieldSize(Field<"RegCode">()));
  // Must come after the three code lookups, since it strips from the text the very codes they
  // read.
  c.location = RemoveCodes(c.location);
}

// An entity override gives the entry its zones, continent, island, location
// with its subdivisions, and grid (the summit's or the park's when it has none).
void OverrideEntity(SpotRecordingContext& c) {
  c.entry.SetText(Field<"PrefixOveride">(), QStringLiteral("Y"));
  // The override row current again, as the search for the entry may have moved it.
  if (EntityOverrides::GetOverrideDatabasePresent() &&
      EntityOverrides::SeekOverride(c.callsign, DateValue::ToText(c.newSpottime))) {
    c.cqZone = GetOverrideField(3, Field<"CQ">());
    c.ituZone = GetOverrideField(4, Field<"ITU">());
    c.iota = GetOverrideField(10, Field<"IOTA">());
    // -1 asks for the whole text without a cut. SplitLocation still has to read the subdivision
    // codes out of it, and a cut could lose them.
    c.location = GetOverrideField(2, -1);
    const QString cont = GetOverrideField(5, Field<"Cont">());
    // An override without a continent leaves the "?" set by NewEntryIdentity. The zones and the
    // island are taken over even when the override has them empty.
    if (!cont.isEmpty()) c.cont = cont;
  }
  // The grid was put in the context by RecordSpotBody and may come from the override's own grid,
  // its summit or its park. Whichever it was, it is marked "O" here.
  if (!c.theDXGrid.trimmed().isEmpty() && DXGridModule::IsGridSquare(c.theDXGrid)) {
    c.dxGridSource = QStringLiteral("O");
    SetVector(c, c.theDXGrid);
  } else {
    // Text that names no grid square is not kept, but the entry still gets a direction and
    // distance, reckoned from the prefix's grid.
    c.theDXGrid.clear();
    SetVector(c, DXCCDatabaseModule::GetPrefixGrid(c.dxccPrefix));
  }
  SplitLocation(c);
  SetUSState(c);
  Debug(c, QStringLiteral("SpotDatabaseModule.AppendSpot: override present"));
}

// Settles who the station is and where, through one of three routes: an override prefix, which
// ends the matter at once; a location of "*", answered from the callsign's own state and grid
// record; or a named location. With LookupGrid off, the last two stop after entity and continent,
// leaving zones, grid and location unfilled. NewEntryDetails depends on what is set here, so this
// runs first.
void NewEntryIdentity(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  e.SetText(Field<"Tags">(), c.theTags);
  // Two forms are kept: aCallsign is cut to the field and goes into the entry, while c.callsign
  // stays whole for lookups and for the comparison with the operator's own callsign.
  c.aCallsign = Characters::Left(c.callsign, SpotFieldSize(0));
  e.SetText(kCallsignField, c.aCallsign);
  e.Set(Field<"SpotTime">(), c.systemTime);
  c.wpxPrefix = Common::GetWPXPrefix(c.aCallsign);
  e.SetText(Field<"WPX">(), c.wpxPrefix);
  c.local = c.net.toUpper() == QLatin1String("LOCAL");
  if (c.local) e.SetText(Field<"Local">(), QStringLiteral("Y"));

  const bool lookupGrid = Options::Read(OptionKeys::LookupGrid);
  const QString myCall = Options::Read(OptionKeys::MyCallsign).trimmed().toUpper();
  // A callsign that no entity or location places reads "?" as its continent, as its entity does.
  c.cont = QStringLiteral("?");
  // The letter goes with the grid a branch below finds valid: the one the
  // search step gave an override's grid text may name no grid square.
  c.dxGridSource.clear();
  c.dxccPrefix = c.overridePrefix;
  if (!c.dxccPrefix.isEmpty()) {
    OverrideEntity(c);
    return;
  }
  const EntityLookupResult found = DXCCDatabaseModule::Lookup(c.callsign);
  c.dxccPrefix = found.DXCCPrefix.trimmed().toUpper();
  if (c.dxccPrefix.isEmpty()) c.dxccPrefix = QStringLiteral("?");
  // An entity that was not found is stored as prefix "?" with country code "0". The override route
  // does not come here and keeps the code RecordSpotBody took from the override.
  c.dxccID = c.dxccPrefix == QLatin1String("?") ? QStringLiteral("0") : found.CountryCode;
  if (found.Location == QLatin1String("*")) {
    // This call and the two LastCallGrid calls below name no callsign; they rest on the Lookup
    // above, so no other lookup belongs between them.
    const StateLocationInfo state = DXCCDatabaseModule::LastStateInfo();
    c.cont = state.CONT.left(2);
    if (!lookupGrid) return;
    c.theDXGrid = DXCCDatabaseModule::LastCallGridGrid();
    if (!c.theDXGrid.isEmpty()) c.dxGridSource = QStringLiteral("U");
    // Direction and distance come from the grid in full length. Only afterwards is another
    // station's grid shortened to four characters; the operator's own stays whole and is marked
    // "L".
    SetVector(c, c.theDXGrid);
    if (c.callsign == myCall) c.dxGridSource = QStringLiteral("L");
    else c.theDXGrid = c.theDXGrid.left(4);
    c.cqZone = state.CQ.left(2);
    c.ituZone = state.ITU.left(2);
    c.iota = state.IOTA.left(6);
    // A callsign with a slash takes zones, island and grid from the record but neither state nor
    // location.
    if (!c.callsign.contains(QLatin1Char('/'))) {
      const QString st = DXCCDatabaseModule::LastCallGridState();
      if (c.dxccPrefix == QLatin1String("K") || c.dxccPrefix == QLatin1String("KL7") ||
          c.dxccPrefix == QLatin1String("KH6")) {
        c.primary = (c.dxccPrefix == QLatin1String("K") && st.toUpper() == QLatin1String("DC")) ? QStringLiteral("MD") : st;
        c.usState = c.primary;
        c.location = state.LOCATION;
      }
    }
    return;
  }
  const std::optional<EntityLocation> loc = DXCCDatabaseModule::FindLocation(found.Location);
  if (loc) c.cont = loc->Continent.toUpper().left(2);
  // The continent is already set at this point, so it is filled even when grid lookup is switched
  // off.
  if (!lookupGrid) return;
  if (c.callsign == myCall) {
    c.theDXGrid = OperatorGrid();
  } else {
    c.theDXGrid = DXCCDatabaseModule::GetLookedUpGrid(found.Location).left(4);
    if (!c.theDXGrid.isEmpty()) c.dxGridSource = QStringLiteral("D");
  }
  SetVector(c, c.theDXGrid);
  // A named location without a record still leaves the grid and vector found above, but no zones
  // or subdivisions.
  if (!loc) return;
  c.cqZone = loc->CQZone.left(2);
  c.ituZone = loc->ITUZone.left(2);
  c.location = found.Location;
  // Only the primary and region codes are read from a looked-up location; the secondary field is
  // filled by the Russian step below.
  c.primary = GetPrimaryCode(c.location).trimmed().left(32);
  c.regionCode = GetRegionCode(c.location).trimmed().left(32);
  c.location = RemoveCodes(c.location);
  SetUSState(c);
  // A Russian station's district, and its oblast's entity, zones and island.
  if (c.dxccPrefix == QLatin1String("UA") || c.dxccPrefix == QLatin1String("UA0") ||
      c.dxccPrefix == QLatin1String("UA2") || c.dxccPrefix == QLatin1String("R1F")) {
    c.secondary = RDADatabaseModule::GetRDA(c.aCallsign, c.systemTime);
    // A district code has five characters, such as "MO-12", whose first two name the oblast and
    // become the primary code. Any other length ends the step with entity and zones as the lookup
    // gave them.
    if (c.secondary.size() != 5) return;
    c.primary = c.secondary.left(2);
    const OblastLocationInfo oblast = RDADatabaseModule::GetOblastLocationInfo(c.secondary);
    if (!oblast.Found) return;
    // The oblast overrules the callsign's prefix, so a station that was looked up as UA can be
    // stored under another of the Russian entities, with matching zones and island.
    c.dxccPrefix = oblast.DXCCPrefix.trimmed().toUpper();
    c.dxccID = oblast.DXCCID;
    c.cqZone = oblast.CQ.left(2);
    c.ituZone = oblast.ITU.left(2);
    c.iota = oblast.IOTA.left(6);
    // Text and region code belong to the location looked up earlier and would contradict the
    // district that has just replaced it.
    c.location.clear();
    c.regionCode.clear();
  }
}

// Numbers the new entry and fills the fields that come from the spot itself, its notes and the
// identity step. The notes may still replace the grid, the island and the spotter's grid, so those
// fields are written only after the notes have been parsed.
void NewEntryDetails(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  const std::int32_t last = GetLastSpotIndex();
  // Adding 1 to the largest 32-bit number would overflow, so the error is raised before the
  // counter is touched. AppendSpot catches it and the entry is not added.
  if (last == std::numeric_limits<std::int32_t>::max()) Common::Raise(Common::kOverflow);
  // The number is taken before the row is written. If a later step fails, nothing here gives it
  // back, so gaps in Index are possible and must be tolerated.
  SetLastSpotIndex(last + 1);
  c.entryIndex = last + 1;
  e.SetText(Field<"DXCCPrefix">(), c.dxccPrefix);
  e.SetText(Field<"DXCCID">(), c.dxccID);
  QString country = DXCCDatabaseModule::GetDXCCCountry(c.dxccPrefix);
  e.SetText(Field<"DXCCCountry">(), country.isEmpty() ? QStringLiteral("?") : country);
  e.Set(kFrequencyField, NumberOr0(c.freqText));
  const QString qsx = QSXNumber(c.qsx);
  // A split too long for the field is dropped from the context too, so it is not passed on later.
  // One that is "0" or no number at all is stored as empty text.
  if (c.qsx.isEmpty() || Characters::Count(qsx) > SpotFieldSize(Field<"QSX">()))
    c.qsx.clear();
  else
    e.SetText(Field<"QSX">(), qsx == QLatin1String("0") ? QString() : qsx);
  e.Set(Field<"FirstTime">(), c.newSpottime);
  e.Set(kLastTimeField, c.newSpottime);
  e.SetText(kSourceField, c.source);
  e.Set(Field<"SpotCount">(), 1);
  WriteLead(c);

  // Location: spotter grid, notes, DX grid.
  const bool lookupGrid = Options::Read(OptionKeys::LookupGrid);
  // The spotter's grid is taken from the spot first, then from a lookup; a grid given in the notes
  // replaces either further down.
  c.spotterGrid = c.sourceGrid;
  if (c.spotterGrid.isEmpty() && lookupGrid) c.spotterGrid = DXCCDatabaseModule::LookupGrid(c.sourceCallsign).left(4);
  if (c.notes.trimmed().isEmpty()) {
    c.notes = QStringLiteral(" ");
  } else if (Options::Read(OptionKeys::ExtractSpotterGrid)) {
    const NotesInfo info =
        ClusterModule::ParseNotesForInfo(c.notes, c.sourceGrid, c.spotterGrid, c.theDXGrid, c.dxGridSource);
    const bool notesHaveLocation = !info.DXGrid.isEmpty() || !info.POTA.isEmpty() || !info.SOTA.isEmpty();
    // An override that supplied a grid, a park or a summit outranks the notes. An override that
    // supplied none of them, perhaps only an entity, still lets the notes place the station.
    const bool overrideLocation = c.overridePresent && !(c.theDXGrid.isEmpty() && c.pota.isEmpty() && c.sota.isEmpty());
    if (notesHaveLocation && !overrideLocation) {
      const QString myCall = Options::Read(OptionKeys::MyCallsign).trimmed().toUpper();
      const QString myGrid = OperatorGrid();
      if (myCall == c.callsign && !myGrid.isEmpty()) {
        // For the operator's own callsign the configured grid is used and the references in the
        // notes are passed over.
        if (DXGridModule::IsGridSquare(myGrid)) {
          c.theDXGrid = myGrid;
          c.dxGridSource = QStringLiteral("L");
        }
      } else {
        c.sota = info.SOTA;
        c.pota = info.POTA;
        QString refGrid;
        // The summit goes first, and the park is tried only when no summit is named. If the
        // reference tried has no known grid, the grid written in the notes is used instead, with
        // the source letter that came with it.
        if (!c.sota.isEmpty()) {
          refGrid = GetSotaGrid(c.sota);
          if (!refGrid.isEmpty()) c.dxGridSource = QStringLiteral("T");
        } else if (!c.pota.isEmpty()) {
          refGrid = GetPotaGrid(c.pota);
          if (!refGrid.isEmpty()) c.dxGridSource = QStringLiteral("P");
        }
        if (!refGrid.isEmpty()) {
          c.theDXGrid = refGrid;
        } else if (!info.DXGrid.isEmpty()) {
          c.theDXGrid = info.DXGrid;
          c.dxGridSource = info.DXGridSource;
        }
      }
      SetVector(c, c.theDXGrid);
    }
    // An island reference is believed only when its first two letters match the continent:
    // "EU-005" is taken for a station in EU and ignored for one in AS.
    if (info.IOTA.size() > 3 && !c.cont.isEmpty() && info.IOTA.left(2) == c.cont) c.iota = info.IOTA;
    c.npota = info.NPOTA;
    c.wwff = info.WWFF;
    if (!info.OriginGrid.isEmpty()) c.spotterGrid = info.OriginGrid;
    if (c.spotterGrid.isEmpty() && lookupGrid) c.spotterGrid = DXCCDatabaseModule::LookupGrid(c.sourceCallsign).left(4);
  }
  // Checked once more for all the routes above, because looked-up or parsed text may name no grid
  // square.
  if (!DXGridModule::IsGridSquare(c.theDXGrid)) c.theDXGrid.clear();
  e.SetText(Field<"DXGrid">(), c.theDXGrid);
  e.SetText(Field<"DXGridSource">(), c.dxGridSource);
  e.SetText(Field<"OriginGrid">(), c.spotterGrid);
  // The operator's own spot counts as heard at distance 0, so no maximum spotter distance of zero
  // or more can exclude it in PassesBandFilter.
  e.Set(Field<"ODX">(), c.spotterIsOperator ? 0 : ComputeSpotterDX(c.spotterGrid));
  // Bound as the float it is, so that the field holds the distance as given.
  e.Set(Field<"OMDX">(), QVariant(GetMaxSpotterDistance(BandFilterIndex(c.band))));
  e.Set(Field<"Azimuth">(), static_cast<int>(std::lround(c.dxAzimuth)));
  e.Set(Field<"Distance">(), static_cast<int>(std::lround(c.dxDistance)));
  e.SetText(Field<"IOTA">(), c.iota);
  e.SetText(Field<"CQ">(), c.cqZone);
  e.SetText(Field<"ITU">(), c.ituZone);
  e.SetText(Field<"NPOTA">(), c.npota);
  e.SetText(Field<"SOTA">(), c.sota);
  e.SetText(Field<"POTA">(), c.pota);
  e.SetText(Field<"WWFF">(), c.wwff);
  e.SetText(Field<"Primary">(), c.primary);
  e.SetText(Field<"Secondary">(), c.secondary);
  e.SetText(Field<"RegCode">(), c.regionCode);
  e.SetText(Field<"Region">(), c.location);
  // Done only after ParseNotesForInfo has read the notes in full. The monitor event, the
  // cumulative text and the Notes field all receive the stripped form.
  c.notes = StripNotesLotWPrefix(c.dxccPrefix, c.notes);

  // Notes, network, band and mode.
  if (Options::Read(OptionKeys::MonitorEnabled))
    Q_EMIT Tell().dxpedition({c.callsign, c.band, c.origin, c.sourceCallsign, c.notes});
  if (!Options::Read(OptionKeys::RecordCumulative)) {
    e.SetText(Field<"Cumulative">(), QString());
  } else {
    QString cum;
    e.SetText(Field<"Cumulative">(), InsertCumNotes(cum, c.newSpottime, c.source, c.origin, c.notes, c.entryIndex, c.freqText));
  }
  e.SetText(Field<"Notes">(), StoredNotes(c.notes));
  e.SetText(Field<"NoteSource">(), c.source);
  e.SetText(Field<"Hidden">(), !Options::Read(OptionKeys::AutoHideEnable) || c.notes.isEmpty() ? QStringLiteral("N") : AutoHide(c.notes));
  if (c.net.isEmpty()) c.net = QStringLiteral(" ");
  e.SetText(Field<"Network">(), c.net);
  if (c.band.isEmpty()) c.band = QStringLiteral("?");
  e.SetText(Field<"Band">(), c.band);
  // SetText would silently cut a long mode into some other name, so the length is tested first:
  // PSK63 becomes PSK, and anything else that does not fit becomes "?".
  if (Characters::Count(c.mode) <= SpotFieldSize(kModeField)) e.SetText(kModeField, c.mode);
  else e.SetText(kModeField, c.mode.toUpper() == QLatin1String("PSK63") ? QStringLiteral("PSK") : QStringLiteral("?"));
  e.SetText(Field<"Submode">(), c.submode);

  // Origin flags and the forecast fields.
  for (int i = 0; i <= 8; ++i) e.SetText(Field<"UN">() + i, QString());
  e.SetText(Field<"Origin">(), c.origin);
  const QString originField = GetOriginFieldName(c.origin);
  // Has to follow the loop above, which empties nine neighbouring fields from UN on and would wipe
  // the flag. An index out of range is ignored by SetText.
  e.SetText(SpotFieldIndex(originField), QStringLiteral("Y"));
  MarkOperatorRegion(e, originField, c.newSpottime, true);
  // From here on the fields say "no forecast yet": -9999 stands for a missing value and the year
  // 4000 for a missing date. ForecastNew may replace the text and the date, so it has to run
  // later.
  e.Set(Field<"SPSNR">(), -9999);
  e.Set(Field<"LPSNR">(), -9999);
  e.SetText(Field<"SNRPred">(), QString());
  e.Set(Field<"SNRDate">(), DateValue::FromParts({4000, 1, 1, 0, 0, 0}));
  e.Set(Field<"ReqSNR">(), -9999);
  e.Set(Field<"SPProb">(), 0);
  e.Set(Field<"LPProb">(), 0);
}

// ---------------------------------------------------------------------------
// Membership.

// What settled a LotW membership; every finding has its line.
QString LotWFindingLine(const SpotRecordingContext& c, const MemberVerdict& v, const QString& constraint) {
  const QString head = QStringLiteral("SpotDatabaseModule.AppendSpot: ");
  switch (v.finding) {
    case MemberFinding::NotOpen: return head + QStringLiteral("LoTWDatabaseOpenFlag = False");
    case MemberFinding::NotFound: return head + c.callsign + QStringLiteral(" not found in LoTW Database");
    case MemberFinding::NoUploadInfo: return head + QStringLiteral("LotW database lacks last upload info");
    case MemberFinding::NoConstraint: return head + QStringLiteral("no LotW constraint specified: ") + constraint.trimmed();
    case MemberFinding::NoUploadDate:
      return QStringLiteral("SpotDatabaseModule.AppendSpot no LastUpdate date: LotWRecordset(LotWLastUploadFieldName) = ") +
             v.upload + QStringLiteral(", A_LastUpload = ") + v.upload;
    case MemberFinding::BadUploadDate: return head + QStringLiteral("LoTW Upload date conversion error, A_LastUpload = ") + v.upload;
    case MemberFinding::Within: return head + QStringLiteral("last LotW upload within specified constraint");
    case MemberFinding::TooOld:
      return head + QStringLiteral("last LoTW upload ") + QLocale().toString(DateValue::ToDateTime(v.uploaded).date(), QLocale::ShortFormat) +
             QStringLiteral(" was ") + QString::number(v.months) + QStringLiteral(" months ago");
  }
  return {};
}

// An eQSL membership tells only the findings that make a member.
QString eQSLFindingLine(const MemberVerdict& v) {
  const QString head = QStringLiteral("SpotDatabaseModule.AppendSpot: ");
  switch (v.finding) {
    case MemberFinding::NoUploadInfo: return head + QStringLiteral("eQSL database lacks last upload info");
    case MemberFinding::NoConstraint: return head + QStringLiteral("no eQSL constraint specified");
    case MemberFinding::Within: return head + QStringLiteral("last eQSL upload within specified constraint");
    default: return {};
  }
}

// Judged once, when the entry is created. UpdateFoundEntry does not ask the member databases again
// but reads the stored letters back, testing for "Y" and "A"; a change of letter here must be made
// there too.
void Membership(SpotRecordingContext& c) {
  const QString lotwConstraint = Options::Read(OptionKeys::LotWUploadConstraint);
  const MemberVerdict lotw = JudgeLotWMember(c.callsign, lotwConstraint);
  const MemberVerdict eqsl = JudgeeQSLMember(c.callsign, Options::Read(OptionKeys::eQSLUploadConstraint));
  Debug(c, [&] { return LotWFindingLine(c, lotw, lotwConstraint); });
  if (c.debug)
    if (const QString line = eQSLFindingLine(eqsl); !line.isEmpty()) Common::WriteErrorLog(line);
  c.lotwMember = lotw.member;
  c.eqslMember = eqsl.member;
  c.entry.SetText(Field<"LotW">(), c.lotwMember ? QStringLiteral("Y") : QStringLiteral("N"));
  c.entry.SetText(Field<"eQSL">(), c.eqslMember ? QStringLiteral("A") : QStringLiteral("N"));
}

// ---------------------------------------------------------------------------
// Forecast request.

bool ForecastEligible(double kHz) {
  // Both limits are exclusive: 14025.5 passes, 30000 does not. A frequency text that is no number
  // arrives as 0 and so is turned down as well.
  return SpotRecording::Forecasts().connected() && Options::Read(OptionKeys::EnableSNRPrediction) && kHz > 2000 && kHz < 30000;
}

// The last case reads c.spotNeeded, so the award step has to come before the forecast step, as it
// does in both paths.
bool WantedForForecast(const SpotRecordingContext& c) {
  if (Options::Read(OptionKeys::PredictSNRForAll) || c.predictSNRTag) return true;
  return Options::Read(OptionKeys::PredictSNRForNeeded) && !c.spotNeeded.isEmpty();
}

// WantedAgain reads these two fields together: the word tells that an answer is awaited, the time
// how long ago it was asked for.
void MarkRequested(PendingEntry& e, double now) {
  e.SetText(Field<"SNRPred">(), QStringLiteral("Requested"));
  e.Set(Field<"SNRDate">(), now);
}

bool RequestForecast(const SpotRecordingContext& c, const QString& callsign, const QString& freq, const QString& mode) {
  return SpotRecording::Forecasts().enqueue({callsign, freq, mode, c.theDXGrid, c.entryIndex});
}

void ForecastNew(SpotRecordingContext& c) {
  if (!ForecastEligible(NumberOr0(c.freqText)) || !DXGridModule::IsGridSquare(c.theDXGrid)) return;
  // The entry is marked only if the queue took the request. Otherwise SNRPred stays empty, and the
  // next spot of this entry is treated as never having asked.
  if (WantedForForecast(c) && RequestForecast(c, c.aCallsign, c.freqText, AdjustedSpotMode(c.mode)))
    MarkRequested(c.entry, c.systemTime);
}

// Whether a found entry that holds a forecast, or a request for one, is asked
// for again: after a better grid, a request unanswered for more than 5
// minutes, or a forecast of SNR values only.
bool WantedAgain(const SpotRecordingContext& c, const QString& pred) {
  // A better grid comes first because a forecast made for the old position no longer fits, however
  // complete or recent it is.
  if (c.improvedDXGrid) {
    Debug(c, QStringLiteral("   SNR forecast present, R_ImprovedDXGridFlag = True"));
    return true;
  }
  if (pred == QLatin1String("Requested")) {
    const int age = MinuteBoundaries(c.entry.Value(Field<"SNRDate">()).toDouble(), c.systemTime);
    Debug(c, [age] { return QStringLiteral("   forecast requested %1 minutes ago").arg(age); });
    // A request made at 12:00 is left alone by a spot at 12:05 (5 minutes) and repeated by one at
    // 12:06 (6 minutes).
    return age > 5;
  }
  // The length alone tells the two kinds of stored forecast apart: 240 characters hold SNR values
  // without probabilities.
  if (pred.size() == 240) {
    Debug(c, QStringLiteral("   forecast is SNR-only"));
    return true;
  }
  Debug(c, QStringLiteral("   SNR and Prob forecast present"));
  return false;
}

// The entry keeps what it holds: a pending request keeps the time it was
// first made, so each later spot asks again once 5 minutes have passed, and
// an SNR-only forecast stays until the answer replaces it.
void ForecastUpdate(SpotRecordingContext& c) {
  // An entry that holds no index has no stored row for an answer to belong to.
  if (c.entry.Text(kIndexField).isEmpty() || !ForecastEligible(c.spotFreq)) return;
  const QString pred = c.entry.Text(Field<"SNRPred">());
  bool wanted = false;
  if (pred.isEmpty()) {
    wanted = WantedForForecast(c);
    Debug(c, [wanted] { return QStringLiteral("   no SNR and Prob forecast present, RA_PredictSNRFlag = ") + TrueFalse(wanted); });
  } else {
    wanted = WantedAgain(c, pred);
  }
  if (!wanted || !DXGridModule::IsGridSquare(c.theDXGrid)) return;
  Debug(c, [&c] {
    return QStringLiteral("   enqueueing SNR prediction for existing entry,  R_ImprovedDXGridFlag = ") + TrueFalse(c.improvedDXGrid) +
           QStringLiteral(", R_TimeDiff (minutes) = ") + QString::number(c.timeDiff);
  });
  RequestForecast(c, c.spot->Callsign, c.spot->Freq, c.spot->Mode);
}

// ---------------------------------------------------------------------------
// Writing the entry and telling the others.

// The INSERT of a new entry or the UPDATE of a found one, for the fields the
// spot changed: prepared once for each set of fields on the open spot database.
struct WriteKey {
  // Part of the key because the same set of fields gives two different statements, with different
  // parameters at the end.
  bool isNew = false;
  std::bitset<kSpotFieldCount> fields;
  bool operator==(const WriteKey&) const = default;
};
struct WriteKeyHash {
  // The flag flips the lowest bit, so the INSERT and the UPDATE of one field set hash apart. Other
  // collisions are settled by the comparison above.
  std::size_t operator()(const WriteKey& k) const { return std::hash<std::bitset<kSpotFieldCount>>()(k.fields) ^ k.isNew; }
};

// The order of the question marks is a contract with WriteEntry, which binds in the same order.
// Fields A and B give "INSERT INTO Spots ([A],[B],[Index]) VALUES (?,?,?)" for a new entry and
// "UPDATE Spots SET [A] = ?,[B] = ? WHERE Callsign = ? AND [Index] = ?" for a found one.
QString WriteText(const WriteKey& key) {
  QStringList names;
  for (int i = 0; i < kSpotFieldCount; ++i)
    if (key.fields.test(std::size_t(i))) names << QLatin1Char('[') + SpotFieldName(i) + QLatin1Char(']');
  if (key.isNew) {
    // Index is added here by name, so it must not also be among the dirty fields, or the column
    // would be named twice.
    names << QStringLiteral("[Index]");
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO Spots (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  }
  QStringList sets;
  for (const QString& n : std::as_const(names)) sets << n + QStringLiteral(" = ?");
  return QStringLiteral("UPDATE Spots SET %1 WHERE Callsign = ? AND [Index] = ?").arg(sets.join(QLatin1Char(',')));
}

// The reference points into the static map. It holds until a later call clears the map, so it
// should be used at once and not kept.
Jet::PreparedStatement& WriteStatement(const PendingEntry& e) {
  static std::unordered_map<WriteKey, Jet::PreparedStatement, WriteKeyHash> statements;
  const WriteKey key{e.isNew(), e.DirtyFields()};
  auto it = statements.find(key);
  if (it != statements.end() && it->second.isOpen()) return it->second;
  // Few sets of fields occur; a bound keeps an odd stream from growing it.
  // Statements of a closed database are void.
  if (statements.size() > 256 || it != statements.end()) statements.clear();
  return statements.insert_or_assign(key, Jet::PreparedStatement(SpotDatabase(), WriteText(key))).first->second;
}

// The entry's need category as the display shows it, judged from the entry
// as it is written, its new need letters included.
std::int16_t NeedCategory(const PendingEntry& e) {
  return SpotRecording::Need().category([&e](int field) { return SpotFieldText(field, e.Value(field)); });
}

// The spot's signal report. A found entry records it only from a spotter known
// to lie within "Max Spotter Distance" (from any spotter while the box is
// empty), raising the maximum and lowering the minimum; a new entry stores it
// unless its spotter is known to lie beyond, and -9999 in all three fields
// without one.
void CaptureSNR(const SpotRecordingContext& c, PendingEntry& e) {
  // -9999 marks a missing report, both in the spot and in the stored fields.
  constexpr int kNone = -9999;
  // A blank option means no limit at all, which is not the same as a limit of 0.
  const bool limited = !Options::Read(OptionKeys::CaptureSNRMaxODX).trimmed().isEmpty();
  const std::int16_t limit = limited ? OptionInt16(OptionKeys::CaptureSNRMaxODX) : std::int16_t(0);
  int snr = c.spot->SNR;
  if (e.isNew()) {
    const QVariant odx = e.Value(Field<"ODX">());
    // With a limit of 500 a report from 501 is discarded, while one with a distance of -1 is kept,
    // as it is not above the limit. The found-entry test further down refuses -1 outright.
    if (limited && !odx.isNull() && odx.toInt() > limit) snr = kNone;
    for (const int field : {Field<"ActualSNR">(), Field<"ActualSNRMax">(), Field<"ActualSNRMin">()}) e.Set(field, snr);
    return;
  }
  if (snr == kNone) return;
  if (limited && (c.spotterDX == -1 || c.spotterDX > limit)) return;
  const auto stored = [&e](int field) {
    const QVariant v = e.Value(field);
    bool ok = false;
    const int n = v.isNull() ? kNone : v.toInt(&ok);
    return v.isNull() || !ok ? kNone : n;
  };
  e.Set(Field<"ActualSNR">(), snr);
  if (stored(Field<"ActualSNRMax">()) < snr) e.Set(Field<"ActualSNRMax">(), snr);
  const int min = stored(Field<"ActualSNRMin">());
  // Since -9999 lies below real reports, the maximum needs no special case: any report raises it.
  // The minimum does: with -9999 stored and a report of 12, `min > snr` is false, and the first
  // report would never be recorded.
  if (min == kNone || min > snr) e.Set(Field<"ActualSNRMin">(), snr);
}

// The one place where an entry is stored. The need letters go in first because NeedCategory reads
// them from the entry, and the signal fields must be set before the dirty fields are collected for
// the statement.
void WriteEntry(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  e.SetText(kNeededField, AlphabetizeNeed(c.spotNeeded));
  e.Set(Field<"NeedCategory">(), static_cast<int>(NeedCategory(e)));
  CaptureSNR(c, e);
  // A new entry is always inserted; a found one is skipped when nothing in it was set.
  if (e.isNew() || e.DirtyFields().any()) {
    // Bound straight from the entry, the dirty fields in field order; the
    // callsign narrows an update to the rows of its index.
    Jet::PreparedStatement& st = WriteStatement(e);
    int parameter = 0;
    for (int i = 0; i < kSpotFieldCount; ++i)
      if (e.Dirty(i)) st.Bind(++parameter, e.Stored(i));
    if (!e.isNew()) st.Bind(++parameter, e.Stored(kCallsignField));
    // Index is the last parameter of both statements: the final column of the INSERT, the final
    // condition of the UPDATE.
    st.BindInt(++parameter, c.entryIndex);
    st.Step();
    if (e.isNew()) e.Load(kIndexField, c.entryIndex);
  }
  Q_EMIT Tell().lastSpotIndexChanged(GetLastSpotIndex());
}

QString FreqText(const PendingEntry& e) { return e.Text(kFrequencyField); }

// After the pass tests: the alarm decisions, then the one write.
void Finish(SpotRecordingContext& c) {
  // Runs before the write, so whatever it sets in the entry is stored by the same statement.
  Alarms(c);
  WriteEntry(c);
}

// ---------------------------------------------------------------------------
// The update path.

void UpdateFoundEntry(SpotRecordingContext& c) {
  SpotQueueEntry& s = *c.spot;
  PendingEntry& e = c.entry;
  // Read before the frequency is overwritten below; the test for a moved station at the end
  // compares against it.
  const QString oldFreq = FreqText(e);
  // A spot from the same minute or an older one leaves LastTime alone, so the time does not run
  // backwards and Search's newest-first order stays true.
  if (c.timeDiff > 0) e.Set(kLastTimeField, c.newSpottime);
  e.Set(kFrequencyField, c.spotFreq);
  // QSX.
  const double entryQSX = Common::StoredTextToDouble(e.Text(Field<"QSX">())).value_or(0.0);
  // A split of "0" clears the stored one, a certain split replaces it, and an uncertain one is
  // taken only when the entry has none. With 14025.5 stored, an uncertain 14030 changes nothing,
  // and neither does an empty or overlong text.
  QString q = QSXNumber(s.QSX);
  // Keeping does not touch the field. It only puts the stored split into q, which is passed on to
  // the others below; an entry without a split gives "0".
  const auto keep = [&] { q = QSXText(entryQSX); };
  if (Characters::Count(q) > SpotFieldSize(Field<"QSX">()) || q.isEmpty()) keep();
  else if (q == QLatin1String("0")) e.SetText(Field<"QSX">(), QString());
  else if (s.QSXCertain != 0) e.SetText(Field<"QSX">(), q);
  else if (entryQSX > 0) keep();
  else e.SetText(Field<"QSX">(), q);
  c.qsxPassedOn = q;
  e.Set(Field<"SpotTime">(), c.systemTime);
  if (Options::Read(OptionKeys::MonitorEnabled))
    Q_EMIT Tell().dxpedition({c.callsign, s.Band, s.Origin, c.sourceCallsign, s.Notes});
  // Cleared before the notes are handled, so that the SpotCount test further down sees only what
  // this spot did.
  SetCumulativeNotesLineAdded(false);
  const bool recordCumulative = Options::Read(OptionKeys::RecordCumulative);
  const auto cumulative = [&](const QString& notes) {
    if (!recordCumulative) {
      e.SetText(Field<"Cumulative">(), QString());
      return;
    }
    QString cum = e.Text(Field<"Cumulative">());
    e.SetText(Field<"Cumulative">(), InsertCumNotes(cum, c.newSpottime, s.Source, s.Origin, notes, c.entryIndex, s.Freq));
  };
  // Read before ODX is set below. A null distance is handed to ShortestDX as -1.
  const std::int32_t oldODX = e.Value(Field<"ODX">()).isNull() ? -1 : e.Value(Field<"ODX">()).toInt();
  const bool lookupGrid = Options::Read(OptionKeys::LookupGrid);
  if (c.spotNotes.trimmed().isEmpty()) {
    // With IgnoreEmptyNotes on, a spot without notes leaves the earlier notes, their source and
    // the cumulative text in place.
    if (!Options::Read(OptionKeys::IgnoreEmptyNotes)) {
      e.SetText(Field<"Notes">(), QString());
      e.SetText(Field<"NoteSource">(), s.Source);
      cumulative(QString());
    }
    e.SetText(Field<"Hidden">(), QStringLiteral("N"));
    if (!s.SourceGrid.isEmpty()) {
      c.spotterGrid = s.SourceGrid;
      e.SetText(Field<"OriginGrid">(), c.spotterGrid);
      c.spotterDX = c.spotterIsOperator ? 0 : ComputeSpotterDX(c.spotterGrid);
      e.Set(Field<"ODX">(), c.spotterIsOperator ? 0 : ShortestDX(oldODX, c.spotterDX));
    } else if (lookupGrid) {
      c.spotterGrid = DXCCDatabaseModule::LookupGrid(c.sourceCallsign);
      if (!c.spotterGrid.isEmpty()) {
        // The entry keeps four characters of a looked-up grid, but the distance on the next line
        // is reckoned from all of it.
        e.SetText(Field<"OriginGrid">(), c.spotterGrid.left(4));
        c.spotterDX = ComputeSpotterDX(c.spotterGrid);
        e.Set(Field<"ODX">(), ShortestDX(oldODX, c.spotterDX));
      }
    }
    // Without an override's grid the context takes over the stored one; ForecastUpdate later reads
    // the grid from the context, not from the entry.
    if (c.theDXGrid.isEmpty()) {
      c.theDXGrid = e.Text(Field<"DXGrid">());
      c.dxGridSource = e.Text(Field<"DXGridSource">());
    }
  } else {
    cumulative(c.spotNotes);
    e.SetText(Field<"Notes">(), StoredNotes(c.spotNotes));
    e.SetText(Field<"NoteSource">(), s.Source);
    // An entry that is already hidden is not judged again by new notes; it keeps its Y.
    if (e.Text(Field<"Hidden">()) != QLatin1String("Y"))
      e.SetText(Field<"Hidden">(), Options::Read(OptionKeys::AutoHideEnable) ? AutoHide(c.spotNotes) : QStringLiteral("N"));
    c.spotterGrid = s.SourceGrid;
    if (Options::Read(OptionKeys::ExtractSpotterGrid)) {
      // Both stored values are read before anything is changed, as they serve below for the
      // comparison and to go back to.
      const QString storedGrid = e.Text(Field<"DXGrid">());
      const QString storedSource = e.Text(Field<"DXGridSource">());
      const NotesInfo info =
          ClusterModule::ParseNotesForInfo(c.spotNotes, s.SourceGrid, c.spotterGrid, c.theDXGrid, storedSource);
      c.notesInfo = info;
      // A grid already in the context came from an override, and then the notes have no say in
      // where the station is.
      if (c.theDXGrid.isEmpty()) {
        if (!info.SOTA.isEmpty()) c.sota = info.SOTA;
        if (!info.POTA.isEmpty()) c.pota = info.POTA;
        const QString myCall = Options::Read(OptionKeys::MyCallsign).trimmed().toUpper();
        const QString myGrid = OperatorGrid();
        if (myCall == c.callsign && DXGridModule::IsGridSquare(myGrid)) {
          c.theDXGrid = myGrid;
          c.dxGridSource = QStringLiteral("L");
        } else if (!info.DXGrid.isEmpty()) {
          c.theDXGrid = info.DXGrid;
          c.dxGridSource = info.DXGridSource;
        }
        if (c.theDXGrid.isEmpty()) {
          c.theDXGrid = storedGrid;
          c.dxGridSource = storedSource;
        } else if (storedGrid != c.theDXGrid) {
          // UpdateDXGrid decides from the two source letters whether the new grid may replace the
          // stored one. If not, the context returns to the stored pair, so later steps work with
          // what the entry really holds.
          if (!UpdateDXGrid(storedSource, c.dxGridSource)) {
            c.theDXGrid = storedGrid;
            c.dxGridSource = storedSource;
          } else {
            if (!DXGridModule::IsGridSquare(c.theDXGrid)) c.theDXGrid.clear();
            e.SetText(Field<"DXGrid">(), c.theDXGrid);
            e.SetText(Field<"DXGridSource">(), c.dxGridSource);
            if (!c.sota.isEmpty()) e.SetText(Field<"SOTA">(), c.sota);
            if (!c.pota.isEmpty()) e.SetText(Field<"POTA">(), c.pota);
            // Makes WantedAgain ask for a new forecast even if a complete one is stored.
            c.improvedDXGrid = true;
            SetVector(c, c.theDXGrid);
            e.Set(Field<"Azimuth">(), static_cast<int>(std::lround(c.dxAzimuth)));
            e.Set(Field<"Distance">(), static_cast<int>(std::lround(c.dxDistance)));
          }
        } else if (storedSource != c.dxGridSource &&
                   (storedSource == QLatin1String("U") || storedSource == QLatin1String("D"))) {
          // The same grid came from another source. The letter changes only where the stored one
          // is "U" or "D", the two letters NewEntryIdentity gives to looked-up grids.
          e.SetText(Field<"DXGridSource">(), c.dxGridSource);
        }
      }
      if (!info.OriginGrid.isEmpty()) c.spotterGrid = info.OriginGrid;
    }
    bool lookedUp = false;
    if (c.spotterGrid.isEmpty() && lookupGrid) {
      c.spotterGrid = DXCCDatabaseModule::LookupGrid(c.sourceCallsign);
      lookedUp = true;
    }
    if (!c.spotterGrid.isEmpty()) {
      // The distance is reckoned before a looked-up grid is cut to four characters below; after
      // the cut it would be coarser.
      c.spotterDX = c.spotterIsOperator ? 0 : ComputeSpotterDX(c.spotterGrid);
      e.Set(Field<"ODX">(), ShortestDX(oldODX, c.spotterDX));
      if (lookedUp) c.spotterGrid = c.spotterGrid.left(4);
      e.SetText(Field<"OriginGrid">(), c.spotterGrid);
    }
  }
  if (GetCumulativeNotesLineAdded()) {
    const int count = e.Value(Field<"SpotCount">()).toInt();
    // The count stops at 32767, the largest signed 16-bit number, instead of passing it.
    if (count < 32767) e.Set(Field<"SpotCount">(), count + 1);
  }
  e.SetText(kSourceField, s.Source);
  e.SetText(Field<"Network">(), s.Net);
  e.SetText(Field<"Origin">(), s.Origin);
  WriteLead(c);
  // Read before the flag is set below, so later steps can tell an entry that was local already
  // from one that has just become so. Nothing here takes the Y back.
  c.wasLocal = e.Text(Field<"Local">()) == QLatin1String("Y");
  c.local = s.Net.toUpper() == QLatin1String("LOCAL");
  if (c.local) e.SetText(Field<"Local">(), QStringLiteral("Y"));

  c.lotwMember = e.Text(Field<"LotW">()) == QLatin1String("Y");
  c.eqslMember = e.Text(Field<"eQSL">()) == QLatin1String("A");
  const QString originField = GetOriginFieldName(s.Origin);
  const int of = SpotFieldIndex(originField);
  // Only the first spot from an origin passes this test. The event carries the entry's statistics
  // slot, or -1 when it never got one.
  if (of >= 0 && e.Text(of).toUpper() != QLatin1String("Y")) {
    e.SetText(of, QStringLiteral("Y"));
    const QVariant slot = e.Value(Field<"SpotRateArrayIndex">());
    Q_EMIT Tell().originAdded(slot.isNull() ? -1 : slot.toInt(), s.Callsign, s.Origin);
  }
  MarkOperatorRegion(e, originField, c.newSpottime, false);
  c.notYetAnnounced = e.Text(Field<"Announced">()) != QLatin1String("Y");
  c.notYetEmailed = e.Text(Field<"Emailed">()) != QLatin1String("Y");

  // The order matters from here: the award step settles the need letters that ForecastUpdate
  // reads, PassTests needs the membership flags set above, and Finish stores all of it with one
  // UPDATE.
  JudgeAwardFieldsOfFoundEntry(c);
  ForecastUpdate(c);
  PassTests(c);
  g_updateInProgress = true;
  Finish(c);
  g_updateInProgress = false;
  // Moved: more than five minutes from the entry's last spot, either way, or another frequency.
  const bool moved = std::abs(c.timeDiff) > 5 || FreqText(e) != oldFreq;
  TellOthers(c, moved);
  SqlAlarms(c);
  ShowPerf(c, 3, s.Callsign, QStringLiteral(" Update, D = "));
  Debug(c, QStringLiteral("   existing entry updated"));
  g_outcome = RecordOutcome::Updated;
}

// ---------------------------------------------------------------------------
// The search for the entry a spot continues.

struct Window {
  // The 60 stands only when the age option is no number; ReadWindows replaces the other two
  // defaults in every case.
  int ageMinutes = 60;
  int timeMinutes = 15;
  int freqKHz = 5;
};

Window ReadWindows() {
  Window w;
  const std::optional<double> age = Common::StoredTextToDouble(Options::Read(OptionKeys::SpotAgeConstraint));
  const bool ok = age.has_value();
  const double a = age.value_or(0.0);
  // Clamped before the cast, because converting a double outside the range of int is undefined. A
  // value of 90.7 becomes 90, and 1e12 becomes 2147483647.
  if (ok) w.ageMinutes = static_cast<int>(std::clamp(std::trunc(a), -2147483647.0, 2147483647.0));
  w.timeMinutes = OptionInt16(OptionKeys::SpotCombinationTime);
  w.freqKHz = OptionInt16(OptionKeys::SpotCombinationFreq);
  return w;
}

// None leads to a new entry, Duplicate ends the spot, and Entry means the row is loaded into
// c.entry and ready to be updated.
enum class Found { None, Duplicate, Entry };

// The fields the search compares of each entry it passes, in the order of
// the seek's field list.
enum SeekColumn { kSeekLastTime, kSeekCallsign, kSeekMode, kSeekSubmode, kSeekPrefix, kSeekFrequency, kSeekNetwork,
                  // kSeekColumns is the number of names before it and sizes the arrays. A new
                  // column goes in front of it, with its field at the same place in Searcher's
                  // list of compared fields, or the columns are read under wrong names.
                  kSeekNotes, kSeekOriginGrid, kSeekIndex, kSeekColumns };

// The search's statements on the open spot database: the callsign's entries
// newest first through the callsign-and-time index, reading only what the
// search compares, and the one entry it settles on, whole. Made when the
// database is first searched and again once it was closed.
struct EntrySearch {
  Jet::PreparedStatement seek, whole;
  int seekColumn[kSeekColumns];       // -1 for a field the stored table lacks
  int wholeColumn[kSpotFieldCount];   // the same for every field
};

EntrySearch& Searcher() {
  static EntrySearch s;
  if (s.seek.isOpen() && s.whole.isOpen()) return s;
  const Jet::Database& db = SpotDatabase();
  const Jet::TableDef table = db.TableDefinition(QStringLiteral("Spots"));
  QStringList fields;
  // Appends the field to the SELECT list and returns its 0-based place there, or returns -1 and
  // appends nothing when the table lacks it. Both statements use it, so the list has to be emptied
  // between them.
  const auto column = [&](int field) {
    if (!table.field(SpotFieldName(field))) return -1;
    fields << QLatin1Char('[') + SpotFieldName(field) + QLatin1Char(']');
    return int(fields.size()) - 1;
  };
  const int compared[kSeekColumns] = {kLastTimeField,         kCallsignField,  kModeField,          Field<"Submode">(),
                                      Field<"DXCCPrefix">(),  kFrequencyField, Field<"Network">(), Field<"Notes">(),
                                      Field<"OriginGrid">(), kIndexField};
  for (int k = 0; k < kSeekColumns; ++k) s.seekColumn[k] = column(compared[k]);
  // Newest first is what allows Search to stop at the first entry beyond the time window.
  s.seek = Jet::PreparedStatement(db, QStringLiteral("SELECT %1 FROM Spots WHERE Callsign = ? ORDER BY LastTime DESC")
                                          .arg(fields.join(QLatin1Char(','))));
  fields.clear();
  for (int i = 0; i < kSpotFieldCount; ++i) s.wholeColumn[i] = column(i);
  s.whole = Jet::PreparedStatement(
      db, QStringLiteral("SELECT %1 FROM Spots WHERE Callsign = ? AND [Index] = ?").arg(fields.join(QLatin1Char(','))));
  return s;
}

// Ends a statement's run, so the search holds no read lock past its end.
struct RunEnd {
  Jet::PreparedStatement& st;
  ~RunEnd() { st.Reset(); }
};

// Loads the entry the search settled on, every stored field of it.
bool LoadEntry(SpotRecordingContext& c, EntrySearch& search, const QString& callsign, qint64 index) {
  Jet::PreparedStatement& st = search.whole;
  const RunEnd end{st};
  st.BindText(1, callsign);
  st.BindInt(2, index);
  // Nothing in c.entry has been touched yet, so Search can go on to the next older entry.
  if (!st.Step()) return false;
  c.entry.Clear(false);
  for (int i = 0; i < kSpotFieldCount; ++i)
    if (search.wholeColumn[i] >= 0) c.entry.Load(i, st.Value(search.wholeColumn[i]));
  return true;
}

// The newest entry of the callsign, mode, submode (and override entity)
// within the windows: the callsign's entries newest first, which the seek
// sees as soon as they are written; most searches end at the newest entry,
// beyond the time window.
Found Search(SpotRecordingContext& c, const Window& w) {
  SpotQueueEntry& s = *c.spot;
  EntrySearch& search = Searcher();
  Jet::PreparedStatement& st = search.seek;
  const RunEnd end{st};
  const auto text = [&](SeekColumn k) { return search.seekColumn[k] < 0 ? QString() : st.Text(search.seekColumn[k]); };
  // As an entry keeps it: a longer submode would never find its entry again.
  const QString submode = Characters::Left(s.Submode, SpotFieldSize(Field<"Submode">()));
  st.BindText(1, c.callsign);
  while (st.Step()) {
    // An entry without a time cannot be placed in the window, and it ends the search.
    if (search.seekColumn[kSeekLastTime] < 0 || st.IsNull(search.seekColumn[kSeekLastTime])) break;
    const double last = st.Double(search.seekColumn[kSeekLastTime]);
    const int diff = MinuteBoundaries(last, c.newSpottime);
    // As rows come newest first, all that follow are at least as old, so the search can stop here.
    // With a window of 15, an entry of 12:00 is still considered at 12:15 but not at 12:16. For an
    // entry newer than the spot, diff is negative and the search goes on.
    if (diff > w.timeMinutes) {
      Debug(c, [&] {
        return QStringLiteral("SpotDatabaseModule.RecordSpot: giving up search for existing entry - encountered ") +
               text(kSeekCallsign) + QStringLiteral(" @ ") + DateValue::ToText(last);
      });
      break;
    }
    if (text(kSeekCallsign).toUpper() != c.callsign) continue;
    if (text(kSeekMode) != s.Mode) continue;
    if (text(kSeekSubmode) != submode) continue;
    const QString prefix = text(kSeekPrefix).toUpper();
    if (!c.overridePrefix.isEmpty() && c.overridePrefix != prefix) continue;
    const int freq = search.seekColumn[kSeekFrequency];
    const double entryFreq = freq < 0 || st.IsNull(freq) ? 0 : st.Double(freq);
    // The small allowance keeps a difference of exactly the window from failing through rounding:
    // with 5 kHz, 14020 still matches 14025.
    if (std::fabs(c.spotFreq - entryFreq) > w.freqKHz + 1e-9) continue;
    // Set before the notes are stripped, because the stripping depends on the entity.
    c.dxccPrefix = prefix;
    // The incoming notes are brought to the form a row keeps, so that the comparisons below are
    // between like texts. For an entry from the WSJTX network they stay uncut.
    QString notes = text(kSeekNetwork) == QLatin1String("WSJTX") ? s.Notes : StoredNotes(s.Notes);
    c.spotNotes = StripNotesLotWPrefix(c.dxccPrefix, notes);
    c.timeDiff = diff;
    const QString rowNotes = text(kSeekNotes);
    // Only a spot from the same minute, with no source grid or the same one, can be a duplicate; a
    // different grid points to another spotter and updates the entry.
    if (diff == 0 && (s.SourceGrid.isEmpty() || s.SourceGrid == text(kSeekOriginGrid))) {
      const QString& n = c.spotNotes;
      const int shorter = std::min(n.size(), rowNotes.size());
      if (n.size() == rowNotes.size() && n == rowNotes) {
        Debug(c, QStringLiteral("   discarded duplicate spot with identical notes"));
        return Found::Duplicate;
      }
      if (n.size() != rowNotes.size() && n.isEmpty()) {
        Debug(c, QStringLiteral("   discarded duplicate spot with no notes"));
        return Found::Duplicate;
      }
      // One text must begin with the other, and the shorter must have at least five characters.
      // "CQ TEST" after "CQ TEST UP" is a duplicate, while "CQ" after "CQ TEST" is too short to
      // tell and updates the entry.
      if (n.size() != rowNotes.size() && shorter > 4 && n.left(shorter) == rowNotes.left(shorter)) {
        Debug(c, QStringLiteral("   discarded duplicate spot with consistent notes"));
        return Found::Duplicate;
      }
    }
    const int index = search.seekColumn[kSeekIndex];
    if (index < 0 || !LoadEntry(c, search, text(kSeekCallsign), st.Int(index))) continue;
    // The letters as stored are kept beside the working copy, so that after the award step the old
    // needs can still be compared with the new.
    c.originalSpotNeeded = c.entry.Text(kNeededField);
    c.spotNeeded = c.originalSpotNeeded;
    c.entryIndex = c.entry.Value(kIndexField).toInt();
    Debug(c, [&] {
      return QStringLiteral("SpotDatabaseModule.RecordSpot: located existing entry, R_OriginalSpotNeeded = ") +
             c.originalSpotNeeded;
    });
    return Found::Entry;
  }
  return Found::None;
}

void ResetContext(SpotRecordingContext& c, SpotQueueEntry& spot) {
  // RecordSpot sets both flags before the reset, which would otherwise wipe them.
  const bool debug = c.debug, perf = c.perf;
  // One fresh set of values, reused from spot to spot; the entry empties
  // only the fields that hold something.
  static const SpotRecordingValues fresh;
  static_cast<SpotRecordingValues&>(c) = fresh;
  c.entry.Clear(false);
  c.debug = debug;
  c.perf = perf;
  // Points at the caller's object, so it is good only while that RecordSpot call runs.
  c.spot = &spot;
}

// Carries a spot through its filters, the override and the search to one of the two paths. `state`
// names the stage reached, for the report if something throws. Returns before the search leave the
// outcome at Dropped.
void RecordSpotBody(SpotRecordingContext& c, int& state) {
  SpotQueueEntry& s = *c.spot;
  state = 0;
  if (SpotDatabaseModule::SpecialCallTags tags = GetTags(s.Callsign, false); tags.Valid) {
    c.theTags = tags.Tags.trimmed();
    if (c.debug) Common::DebugLog(QStringLiteral("   Special Callsign, RA_theTags = ") + c.theTags);
    // A special callsign whose tags are blank is dropped here, just like one whose only tag is
    // BADSOURCE.
    if (c.theTags.isEmpty()) return;
    c.upperTags = c.theTags.toUpper();
    if (s.Band != QLatin1String("60M")) c.leaderboardTag = c.upperTags.contains(QLatin1String("LEADERBOARD"));
    c.predictSNRTag = c.upperTags.contains(QLatin1String("PREDICTSNR"));
    // Compares the whole text, so BADSOURCE together with another tag does not drop the spot.
    if (c.upperTags == QLatin1String("BADSOURCE")) return;
    // Comes last because the tests above need the plain text; upperTags stays without brackets.
    c.theTags = EncloseTags(c.theTags);
  }
  state = 1;
  if (Options::Read(OptionKeys::IgnoreBadSource)) {
    const QString sansSSID = RemoveSSID(s.Source);
    Debug(c, [&] { return QStringLiteral("   Source = ") + s.Source + QStringLiteral(", R_SourceSansSSID = ") + sansSSID; });
    const SpecialCallTags t = GetTags(sansSSID, false);
    if (t.Valid && t.Tags.trimmed().toUpper() == QLatin1String("BADSOURCE")) {
      Common::DebugLog(QStringLiteral("   discarded: BadSource tag"));
      return;
    }
  }
  state = 2;
  // Search compares modes exactly, so the name must be the stored one before it runs. This changes
  // the caller's spot.
  if (s.Mode.toUpper() == QLatin1String("PSK31")) s.Mode = QStringLiteral("PSK");
  c.newSpottime = ComposeSpotTime(s.SpotDate, s.SpotTime);
  c.systemTime = UTC::CurrentTime();
  int timeDiff = MinuteBoundaries(c.systemTime, c.newSpottime);
  const Window w = ReadWindows();
  state = 3;
  // The limit holds both ways: with 60 minutes, a spot 61 minutes old or 61 minutes ahead is
  // dropped and one at 60 is kept. A time of 0 is refused outright.
  if (c.newSpottime == 0 || std::abs(timeDiff) > w.ageMinutes) {
    Debug(c, [&] {
      return QStringLiteral("SpotDatabaseModule.RecordSpot: discarded - too old, system time: ") +
             DateValue::ToText(c.systemTime) + QStringLiteral(", spot date: ") + s.SpotDate +
             QStringLiteral(", spot time: ") + s.SpotTime + QStringLiteral(", R_TimeDiff: ") + QString::number(timeDiff);
    });
    return;
  }
  // Times are in days, so 5.0 / 1440.0 is five minutes. At 12:00 a spot dated 12:10 is pulled back
  // to 12:00, while one dated 12:04 keeps its time. This must precede the override search and the
  // entry search, which both use the time.
  if (c.newSpottime - c.systemTime > 5.0 / 1440.0) c.newSpottime = c.systemTime;
  state = 4;
  c.callsign = Common::CleanCallsign(s.Callsign);
  c.sourceCallsign = Common::CleanCallsign(s.Source);
  const QString myCall = Options::Read(OptionKeys::MyCallsign).trimmed().toUpper();
  const QString myGrid = OperatorGrid();
  // The operator's own spot gets the configured grid in place of any it brought, and its distance
  // is later taken as 0. Without a valid configured grid it is treated like any other spotter's.
  if (!myCall.isEmpty() && myCall == c.sourceCallsign && DXGridModule::IsGridSquare(myGrid)) {
    s.SourceGrid = myGrid;
    c.spotterGrid = myGrid;
    c.spotterIsOperator = true;
  }
  c.overridePresent = EntityOverrides::SeekOverride(c.callsign, DateValue::ToText(c.newSpottime));
  if (c.overridePresent) {
    c.overridePrefix = EntityOverrides::GetOverridePrefix().toUpper();
    c.dxccID = EntityOverrides::GetOverrideCountryCode();
    c.pota = EntityOverrides::GetOverridePotaTag();
    c.sota = EntityOverrides::GetOverrideSotaTag();
    // Read from the override row that SeekOverride has just made current. The grid is the
    // override's own if it has one, then the summit's, then the park's.
    c.theDXGrid = OverrideGrid();
    if (c.theDXGrid.isEmpty() && !c.sota.isEmpty()) c.theDXGrid = GetSotaGrid(c.sota);
    if (c.theDXGrid.isEmpty() && !c.pota.isEmpty()) c.theDXGrid = GetPotaGrid(c.pota);
    if (!c.theDXGrid.isEmpty()) c.dxGridSource = QStringLiteral("O");
  }
  c.spotFreq = NumberOr0(s.Freq);
  state = 5;
  if (c.perf) StartCounters();
  // An empty database has no entry to continue: straight to a new one.
  const qint64 entries = SpotRecordset().isOpen() ? SpotRecordset().RecordCount() : 0;
  Found found = Found::None;
  if (entries > 0) {
    Debug(c, [entries] {
      return QStringLiteral("SpotDatabaseModule.RecordSpot: initiating search of %1 entries").arg(entries);
    });
    found = Search(c, w);
  }
  if (found == Found::Duplicate) {
    ShowPerf(c, 3, s.Callsign, QStringLiteral(" Dup, D = "));
    g_outcome = RecordOutcome::Duplicate;
    return;
  }
  if (found == Found::Entry) {
    state = 23;
    UpdateFoundEntry(c);
    return;
  }
  Debug(c, QStringLiteral("SpotDatabaseModule.RecordSpot: giving up search for existing entry - entire database checked"));
  // AppendSpot takes no arguments and works from the context alone, so the spot's values are
  // copied there. They are copies because the new-entry path rewrites several of them, such as
  // band, notes and net.
  c.freqText = s.Freq;
  c.qsx = s.QSX;
  c.net = s.Net;
  c.source = s.Source;
  c.band = s.Band;
  c.mode = s.Mode;
  c.submode = s.Submode;
  c.origin = s.Origin;
  c.sourceGrid = s.SourceGrid;
  c.notes = s.Notes;
  c.snr = s.SNR;
  state = 51;
  AppendSpot();
}

}  // namespace

// The grid square of a summit's or a park's position; "" when it is not in its
// database or the database is closed.
QString GetSotaGrid(const QString& summit) {
  // A failure gives the same empty text as an unknown summit, so callers need only the one test.
  return Common::Trap(QStringLiteral("SpotDatabaseModule.GetSotaGrid: ") + summit, QString(), [&] {
    if (!SOTADatabaseModule::GetSOTADatabaseOpen()) return QString();
    const SummitRecord r = SOTADatabaseModule::GetSOTA(summit);
    return r.Code.isEmpty() ? QString() : GridOf(r.Latitude, r.Longitude);
  });
}

QString GetPotaGrid(const QString& park) {
  return Common::Trap(QStringLiteral("SpotDatabaseModule.GetPotaGrid: ") + park, QString(), [&] {
    if (!POTADatabaseModule::GetPOTADatabaseOpen()) return QString();
    const ParkRecord r = POTADatabaseModule::GetPOTA(park);
    return r.Found ? GridOf(r.Latitude, r.Longitude) : QString();
  });
}

// Reads the row that is current in the override recordset, so SeekOverride has to come first. A
// negative spotField returns the text uncut. A missing row, a null and any exception all give "",
// so the caller cannot tell a failure from an empty field.
QString GetOverrideField(int number, int spotField) {
  try {
    Jet::Recordset* r = OverrideModule::OverrideRecordset();
    if (!r || r->Eof() || r->Bof()) return QString();
    const QVariant v = r->Value(OverrideDefinitions::FieldName(number));
    const QString text = v.isNull() ? QString() : v.toString().trimmed();
    return spotField < 0 ? text : Characters::Left(text, SpotFieldSize(spotField));
  } catch (...) {
    return QString();
  }
}

// ---------------------------------------------------------------------------

void PendingEntry::Clear(bool isNew) {
  // Decides the later write: true leads WriteEntry to an INSERT, false to an UPDATE.
  isNew_ = isNew;
  // Only the fields given a value: most of an entry's 133 stay empty, and
  // after a clear none holds one.
  if (held_.any())
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (held_.test(i)) values_[i] = QVariant();
  held_.reset();
  dirty_.reset();
}

QString PendingEntry::Text(int field) const {
  if (field < 0 || field >= kSpotFieldCount) return {};
  const QVariant& v = values_[std::size_t(field)];
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::Double && SpotFieldType(field) != 8) {
    const double d = v.toDouble();
    // Fifteen significant digits hide the noise of binary fractions: 0.30000000000000004 reads
    // "0.3".
    return QString::number(d, 'g', 15);
  }
  return v.toString();
}

// Cuts text silently to the field's size; a size of 0 or less means no limit. Callers that must
// not lose characters, as with the mode, have to test the length first.
void PendingEntry::SetText(int field, const QString& text) {
  if (!InRange(field)) return;
  const int size = SpotFieldSize(field);
  // Moved in: no copy of the variant.
  values_[std::size_t(field)] = QVariant(size > 0 ? Characters::Left(text, size) : text);
  held_.set(std::size_t(field));
  // Set even when the text equals what was there, so dirty means "was set", not "has changed", and
  // an update writes all such fields.
  dirty_.set(std::size_t(field));
}

// Unlike SetText this stores the value as given, with no cut to the field's size.
void PendingEntry::Set(int field, QVariant value) {
  if (!InRange(field)) return;
  values_[std::size_t(field)] = std::move(value);
  held_.set(std::size_t(field));
  dirty_.set(std::size_t(field));
}

// One cursor shared by its users, so each finds it where the last one left it. After the database
// was closed it is opened again, and the index must then be chosen anew.
SpotTableCursor& SpotTable() {
  static SpotTableCursor cursor;
  if (!cursor.r.isOpen()) {
    cursor.r = SpotDatabase().OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
    cursor.r.SetIndex(QStringLiteral("CallsignLastTime"));
  }
  return cursor;
}

namespace {

// A recording path that failed: told under its name and state, the database
// opened again when it was lost, else what the path held written by
// `details`; the spot is then done with.
template <class Details>
void FailRecording(const SpotRecordingContext& c, const QString& procedure, int state, Details&& details) {
  // Taken first, before the reporting below can run into an error of its own.
  const int number = Common::CurrentErrorNumber();
  Common::ReportError(number, procedure + QStringLiteral(" with state = ") + QString::number(state));
  if (number == Common::kCantOpenDatabase)
    Common::Trap(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase"), [] { ReOpenSpotDatabase(); });
  else
    details(number);
  g_updateInProgress = g_updateNewInProgress = false;
  if (c.perf) EndCounters();
  g_outcome = RecordOutcome::Failed;
}

}  // namespace

// The same object for each spot, which spares building all the fields anew. It also means that the
// values last only until the next RecordSpot.
SpotRecordingContext& Context() {
  static SpotRecordingContext context;
  return context;
}

RecordOutcome LastRecordOutcome() { return g_outcome; }

// Entry point for one spot. The spot is taken by reference and may be changed: its mode can be
// renamed and its source grid filled in.
void RecordSpot(SpotQueueEntry& spot) {
  SpotRecordingContext& c = Context();
  c.debug = Common::GetDebug();
  c.perf = Common::Perf().perfDisplayEnabled();
  g_outcome = RecordOutcome::Dropped;
  Debug(c, [&] {
    return QStringLiteral("SpotDatabaseModule.RecordSpot ") + spot.Callsign + QStringLiteral(" on ") + spot.Freq +
           QStringLiteral(" @ ") + spot.SpotDate + QLatin1Char(' ') + spot.SpotTime + QStringLiteral(" [ source: ") +
           spot.Source + QStringLiteral(", band: ") + spot.Band + QStringLiteral(", mode: ") + spot.Mode +
           QStringLiteral(", submode: ") + spot.Submode + QStringLiteral(", origin: ") + spot.Origin +
           QStringLiteral(", net: ") + spot.Net + QStringLiteral(", notes: ") + spot.Notes +
           QStringLiteral(", SpotSourceGrid: ") + spot.SourceGrid + QStringLiteral(", QSXCertainty: ") +
           TrueFalse(spot.QSXCertain != 0) + QStringLiteral("], SpotDatabaseOpenFlag: ") + TrueFalse(SpotDatabaseOpen());
  });
  // This return comes before the reset, so the context still holds the values of the spot before.
  if (spot.Callsign.contains(QLatin1Char('\''))) return;
  ResetContext(c, spot);
  int state = 0;
  try {
    RecordSpotBody(c, state);
    // AppendSpot deals with its own failures and returns normally, so the outcome has to be asked;
    // the absence of an exception does not prove that an entry was stored.
    if (g_outcome == RecordOutcome::Updated || g_outcome == RecordOutcome::Appended)
      Q_EMIT Tell().spotRecorded();
  } catch (...) {
    FailRecording(c, QStringLiteral("SpotDatabaseModule.RecordSpot"), state, [&](int) {
      Common::WriteErrorLog(QStringLiteral("record spot"));
      Common::WriteErrorLog(QStringLiteral("callsign: ") + spot.Callsign + QStringLiteral(", freq: ") + spot.Freq +
                            QStringLiteral(", band: ") + spot.Band + QStringLiteral(", mode ") + spot.Mode +
                            QStringLiteral(", date: ") + spot.SpotDate + QStringLiteral(", time: ") + spot.SpotTime +
                            QStringLiteral(", RA_theDXGrid: ") + c.theDXGrid + QStringLiteral(", source: ") +
                            spot.Source + QStringLiteral(", net: ") + spot.Net + QStringLiteral(", origin ") + spot.Origin);
      Common::WriteErrorLog(QStringLiteral("notes:      ") + spot.Notes);
      WriteFieldLines(c.entry);
    });
  }
}

namespace {

// The states name the stretch of the new-entry path a failure came from.
void AppendSpotBody(SpotRecordingContext& c, int& state) {
  Debug(c, QStringLiteral("SpotDatabaseModule.AppendSpot: appending new entry"));
  state = 100;
  // Marks the entry as new before any field is set; clearing it later would lose them.
  c.entry.Clear(true);
  g_updateNewInProgress = true;
  state = 102;
  NewEntryIdentity(c);
  state = 120;
  NewEntryDetails(c);
  state = 250;
  if (LogDatabaseModule::LogOpen()) RecordAwardFieldsNew(c);
  else RecordAwardFieldsWithoutLog(c);
  // PassTests reads the continent from the entry, not from the context, so it has to be stored
  // before that call.
  c.entry.SetText(Field<"Cont">(), c.cont);
  state = 355;
  ForecastNew(c);
  state = 356;
  // Must come before PassTests, which filters on the two membership flags set here.
  Membership(c);
  c.qsxPassedOn = c.qsx;
  state = 365;
  PassTests(c);
  // The statistics slot goes into the entry's one INSERT.
  const std::int32_t slot = SpotRecording::Statistics().track(
      {c.aCallsign, c.newSpottime, c.bandFilterIndex, c.modeFilterIndex, c.originFilterIndex, c.contIndex, c.origin});
  // The slot is asked for after PassTests because it needs the filter indexes found there. A
  // negative answer leaves the field empty, which UpdateFoundEntry later reads as -1.
  if (slot >= 0) c.entry.Set(Field<"SpotRateArrayIndex">(), slot);
  state = 451;
  Finish(c);
  g_updateNewInProgress = false;
  state = 471;
  TellOthers(c, true);
  SqlAlarms(c);
  ShowPerf(c, 2, c.aCallsign, QStringLiteral(" New, D = "));
  Debug(c, QStringLiteral("SpotDatabaseModule.AppendSpot: new entry created"));
  g_outcome = RecordOutcome::Appended;
}

// What the new entry held when it failed: every field in full for a value
// too large for its field, else each field's length and text.
void WriteAppendFailure(const SpotRecordingContext& c, int number) {
  Common::WriteErrorLog(QStringLiteral("AppendSpot"));
  Common::WriteErrorLog(QStringLiteral("callsign: ") + c.aCallsign + QStringLiteral(", freq: ") + c.freqText +
                        QStringLiteral(", band: ") + c.band + QStringLiteral(", mode ") + c.mode +
                        QStringLiteral(", date: ") + DateValue::ToText(c.newSpottime) + QStringLiteral(", RA_theDXGrid: ") +
                        c.theDXGrid + QStringLiteral(", source: ") + c.source + QStringLiteral(", RA_NET: ") + c.net +
                        QStringLiteral(", RA_Origin ") + c.origin);
  Common::WriteErrorLog(QStringLiteral("notes:      ") + c.notes);
  if (number == Common::kFieldTooSmall) {
    Common::WriteErrorLog(QStringLiteral("Field data is too large"));
    WriteFieldLines(c.entry);
    return;
  }
  for (int i = 0; i < kSpotFieldCount; ++i) {
    const QString t = c.entry.Text(i);
    Common::WriteErrorLog(QStringLiteral("%1 %2 %3").arg(i).arg(t.size()).arg(t));
  }
}

}  // namespace

// A failure is told here, under the new-entry path's own name, and the entry is not added.
void AppendSpot() {
  SpotRecordingContext& c = Context();
  int state = 100;
  try {
    AppendSpotBody(c, state);
  } catch (...) {
    FailRecording(c, QStringLiteral("SpotDatabaseModule.AppendSpot"), state, [&](int number) { WriteAppendFailure(c, number); });
  }
}

}  // namespace SpotDatabaseModule
