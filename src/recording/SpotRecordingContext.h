#pragma once

#include "common/ErrorLog.h"
#include "filters/VUCCGridSources.h"
#include "intake/NotesInfo.h"
#include "intake/SpotQueueEntry.h"
#include "platform/Recordset.h"
#include "spotdb/SpotFields.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace SpotDatabaseModule {

// A field name as a template argument, so each name is looked up once.
template <std::size_t N>
struct FieldName {
  constexpr FieldName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N];
};

// The index of the named field of the spot table.
template <FieldName Name>
int Field() {
  static const int index = SpotFieldIndex(QLatin1StringView(Name.text, sizeof(Name.text) - 1));
  return index;
}

// The entry being recorded, held in memory until it is written with one
// INSERT or UPDATE: the stored values of a found entry (or Null for a new
// one) and the fields the spot changed.
class PendingEntry {
 public:
  void Clear(bool isNew);
  bool isNew() const { return isNew_; }
  void Load(int field, const QVariant& value) {
    if (!InRange(field)) return;
    values_[std::size_t(field)] = value;
    held_.set(std::size_t(field));
  }
  QVariant Value(int field) const { return InRange(field) ? values_[std::size_t(field)] : QVariant(); }
  // The value as text: "" for Null, numbers without grouping.
  QString Text(int field) const;
  // A text cut to the field's width.
  void SetText(int field, const QString& text);
  void Set(int field, QVariant value);
  bool Dirty(int field) const { return InRange(field) && dirty_.test(std::size_t(field)); }
  const std::bitset<kSpotFieldCount>& DirtyFields() const { return dirty_; }
  // The value in place, for binding it; `field` must be a field's index.
  const QVariant& Stored(int field) const { return values_[std::size_t(field)]; }

 private:
  static bool InRange(int field) { return field >= 0 && field < kSpotFieldCount; }
  bool isNew_ = false;
  // Held in place, so a spot's entry costs no allocation of its own.
  std::array<QVariant, kSpotFieldCount> values_{};
  std::bitset<kSpotFieldCount> dirty_;
  std::bitset<kSpotFieldCount> held_;  // the fields given a value since the last Clear
};

// The working values of the spot being recorded. RA_ values serve both
// paths, R_ the update of a found entry, A_ a new entry. The pending entry
// is kept apart (SpotRecordingContext), so a fresh set of values is copied
// from spot to spot without its 133 fields.
struct SpotRecordingValues {
  SpotQueueEntry* spot = nullptr;
  bool debug = false;
  bool perf = false;

  QString theTags, upperTags;
  bool leaderboardTag = false, predictSNRTag = false;
  double newSpottime = 0, systemTime = 0;
  int timeDiff = 0;
  QString callsign, sourceCallsign, spotterGrid;
  bool spotterIsOperator = false;
  bool overridePresent = false;
  QString overridePrefix, dxccID, pota, sota, npota, wwff, iota;
  QString theDXGrid, dxGridSource;
  float dxAzimuth = -1, dxDistance = -1;
  std::int32_t spotterDX = -1;
  QString dxccPrefix, spotNotes, spotNeeded, originalSpotNeeded;
  std::int32_t entryIndex = 0;
  double spotFreq = 0;
  QString qsxPassedOn;
  bool improvedDXGrid = false;
  bool local = false;

  // New entry.
  QString aCallsign, freqText, qsx, net, source, band, mode, submode, origin, sourceGrid, notes;
  std::int16_t snr = -9999;
  QString cont, cqZone, ituZone, location, primary, secondary, regionCode, usState, wpxPrefix;

  // Award judgement.
  bool unworked = false, unconfirmed = false;
  QString neededDXCCPrefix;
  // What the other awards need the entry for ("" when nothing), for the
  // alarms and announcements; the Marathon names and the mode the DXCC, WAZ
  // and forecast steps judge ("PSK31" for PSK and BPSK).
  QString neededCQZone, neededMarathonCountry, neededMarathonZone, neededIOTA, neededGrid, neededState, neededWPXPrefix;
  bool leaderboardNeeded = false;
  QString marathonPrefix, marathonZone, adjustedSpotMode;
  // What the notes of a found entry's spot carried, once parsed.
  std::optional<NotesInfo> notesInfo;
  bool lotwMember = false, eqslMember = false;
  bool notYetAnnounced = true, notYetEmailed = true;

  // Display pass tests: the filter indexes of the spot's band, mode, origin
  // and the entry's continent, and whether the entry would be shown.
  std::int16_t bandFilterIndex = 0, modeFilterIndex = 0, originFilterIndex = 0, contIndex = 0;
  bool passesMOCLE = false, passesBand = false, passesOptional = false;
  // The found entry was local before this spot.
  bool wasLocal = false;
};

struct SpotRecordingContext : SpotRecordingValues {
  PendingEntry entry;
};

SpotRecordingContext& Context();

// The spot table as a table recordset, for the tests of an entry against a
// condition: opened once and kept from spot to spot until the spot database
// closes, since opening one costs far more than a search on it.
struct SpotTableCursor {
  Jet::Recordset r;
};
SpotTableCursor& SpotTable();

// The award steps of a new entry (an open log) and of a found one.
void RecordAwardFieldsNew(SpotRecordingContext& c);
void RecordAwardFieldsWithoutLog(SpotRecordingContext& c);
void JudgeAwardFieldsOfFoundEntry(SpotRecordingContext& c);
// The IOTA, VUCC, WAS and WPX steps of a new entry, which the recomputation
// shares: from c.aCallsign, band, mode, iota, theDXGrid, dxGridSource,
// dxccPrefix, usState and wpxPrefix into c.entry and c.spotNeeded.
void RecordIOTAVUCCWASWPXFields(SpotRecordingContext& c);
// The name a Marathon country is announced by: the region code with "-" for
// its first "/", else the DXCC prefix of the entity code; "" on a failure.
QString GetMarathonPrefix(const QString& entityCode, const QString& regionCode);

// Whether the entry would pass the display filter: the mode, origin and
// continent boxes and the LotW and eQSL boxes; the band box with, under
// advanced band filtering, the band's time window and the spotter distance
// limit; the quick filter last applied. They read the filter windows' state
// and the pending entry, never the database; failures are reported and
// yield false (the band test: the band box when that was read).
bool PassesMOCLEFilters(std::int16_t modeIndex, std::int16_t originIndex, std::int16_t contIndex, bool lotwMember,
                        bool eqslMember);
bool PassesBandFilter(const PendingEntry& entry, std::int16_t bandIndex);
bool PassesOptionalFilter(const PendingEntry& entry);
// The band's maximum spotter distance in the band filter window; the earth's
// circumference in the DX unit when the box holds no number.
float GetMaxSpotterDistance(std::int16_t bandIndex);
// A flag as the debug lines write it.
inline QString TrueFalse(bool flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); }
// A debug line of the spot being recorded; one given as a function is
// composed only while debugging.
template <class Line>
void Debug(const SpotRecordingContext& c, Line&& line) {
  if (!c.debug) return;
  if constexpr (std::is_invocable_v<Line>)
    Common::WriteErrorLog(line());
  else
    Common::WriteErrorLog(line);
}

// Before the alarm decisions: the filter indexes, the three pass tests (band
// and quick filter only when the first passes) and a new entry's BFA.
void PassTests(SpotRecordingContext& c);
// Whether the entry of that Index meets a Jet condition. The condition is
// read by itself, so a text that is not one whole expression is refused, and
// compiled only as search criteria, under the database layer's read-only
// guard; a condition it refuses raises the database's error.
bool EntryMeets(std::int32_t index, const QString& condition);

// After the award steps: the audio and e-mail alarm decisions, at most once
// per entry each, within the pending entry.
void Alarms(SpotRecordingContext& c);
// After the entry is written: the entity-lookup plot and lookup, the bridge's
// colours and the bandspread; `moved` when the entry is new or changed its
// frequency or moved on by more than five minutes.
void TellOthers(SpotRecordingContext& c, bool moved);
// After the entry is written: the operator's SQL alarm triggers.
void SqlAlarms(SpotRecordingContext& c);

}  // namespace SpotDatabaseModule
