#pragma once

#include "intake/SpotQueueEntry.h"
#include "spotdb/SpotFields.h"

#include <QBitArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <cstdint>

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
  void Load(int field, const QVariant& value) { values_[field] = value; }
  QVariant Value(int field) const { return values_.value(field); }
  // The value as text: "" for Null, numbers without grouping.
  QString Text(int field) const;
  // A text cut to the field's width.
  void SetText(int field, const QString& text);
  void Set(int field, const QVariant& value);
  bool Dirty(int field) const { return dirty_.testBit(field); }

 private:
  bool isNew_ = false;
  QVector<QVariant> values_ = QVector<QVariant>(kSpotFieldCount);
  QBitArray dirty_ = QBitArray(kSpotFieldCount);
};

// The working values of the spot being recorded. RA_ values serve both
// paths, R_ the update of a found entry, A_ a new entry.
struct SpotRecordingContext {
  SpotQueueEntry* spot = nullptr;
  PendingEntry entry;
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
  bool lotwMember = false, eqslMember = false;
  bool notYetAnnounced = true, notYetEmailed = true;
};

SpotRecordingContext& Context();

// The award steps of a new entry (an open log) and of a found one.
void RecordAwardFieldsNew(SpotRecordingContext& c);
void RecordAwardFieldsWithoutLog(SpotRecordingContext& c);
void JudgeAwardFieldsOfFoundEntry(SpotRecordingContext& c);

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
