#pragma once

#include "common/OptionKey.h"
#include "intake/SpotQueueEntry.h"

#include <QString>

#include <cstdint>

// Spot recording: each dequeued spot is merged into the entry of the spot
// database it continues (same callsign, mode, submode and entity, within the
// combination time and frequency windows) or becomes a new entry with its
// entity, location, award fields, membership and need letters. Both paths
// build the entry in memory and write it with one statement, then tell the
// neighbours through RecordingEvents (recording/RecordingNeighbours.h).
namespace SpotDatabaseModule {

// Merges one spot; may set Mode to "PSK" (for PSK31) and SourceGrid to the
// operator's grid (the operator's own spot) in the caller's entry. Never throws.
void RecordSpot(SpotQueueEntry& spot);
// The new-entry path; takes everything from the recording context.
void AppendSpot();

// How the last RecordSpot ended.
enum class RecordOutcome { None, Dropped, Duplicate, Lost, Updated, Appended, Failed };
RecordOutcome LastRecordOutcome();

// "Y" when the notes carry one of the sixteen auto-hide words, else "N".
QString AutoHide(const QString& notes);
// The letters of "DGIJKLMNSPZ" present in the argument, once each, in that order.
QString AlphabetizeNeed(const QString& need);
// Whether a DX grid with the new source letter replaces one with the stored letter.
bool UpdateDXGrid(const QString& storedSource, const QString& newSource);
// The shorter of two spotter distances; -1 means unknown and never wins over a known one.
std::int32_t ShortestDX(std::int32_t oldDistance, std::int32_t newDistance);
// "Y" in the origin flag fields, named "Un", "NAE" .. "OC", joined by ", ".
QString OriginatorsOf(const QStringList& flags);
// The tags split at "," or ";", trimmed, each in "<" ">", joined by ",".
QString EncloseTags(const QString& tags);
// A new entry's mode as its DXCC award and its forecast request take it:
// "PSK", "BPSK" and "BPSK31" (in any case) are "PSK31".
QString AdjustedSpotMode(const QString& mode);

// Bearing and distance from the operator's location to a grid centre; -1 and
// -1 for an empty or invalid grid.
struct DXVector {
  float azimuth = -1;
  float distance = -1;
};
DXVector ComputeDXVector(const QString& grid);
// The rounded distance to the spotter's grid; -1 when it cannot be placed.
std::int32_t ComputeSpotterDX(const QString& grid);
// The operator's own grid square; "" while there is none.
QString GetDefaultQTH();

// The grid square of a summit (SOTA) or a park (POTA) reference; "" when its
// database is closed or does not hold it.
QString GetSotaGrid(const QString& summit);
QString GetPotaGrid(const QString& park);
// Field `number` of the current entity override, trimmed and cut to the width
// of spot field `spotField` (-1: not cut); "" when it cannot be read.
QString GetOverrideField(int number, int spotField);

// A spot's number text (a frequency, a split) as a number in the operator's
// locale, the form the queue hands it in: its decimal separator marks the
// fraction, its thousands separator is dropped, blanks around it ignored; 0
// when it is none.
double NumberOr0(const QString& text);

// A text option rounded to a 16-bit integer: its default when it does not
// convert, clamped (with a log line) when it is out of range.
std::int16_t OptionInt16(const TextOption& option);

}  // namespace SpotDatabaseModule
