#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Text helpers of spot recording: the cumulative notes of an entry (one line
// per spot, in time order, for a fixed-width font), trailing entity prefixes,
// subdivision codes of region texts, callsign suffixes and the texts of an
// alarm e-mail.
namespace SpotDatabaseModule {

// Lines longer than this in total lose their oldest line.
inline constexpr int kCumulativeNotesLimit = 15000;

// The new cumulative notes of an entry after one more spot. An earlier line
// of the same spotter within 5 minutes is kept (a repeat) or replaced (the
// spotter extended the notes) in place, in cumulativeSpotNotes too.
QString InsertCumNotes(QString& cumulativeSpotNotes, double spotTime, const QString& spotterCallsign,
                       const QString& origin, const QString& spotNotes, std::int32_t entryIndex,
                       const QString& frequency);

// Raised by InsertCumNotes when it added a line; recording lowers it first.
bool GetCumulativeNotesLineAdded();
void SetCumulativeNotesLineAdded(bool value);
std::int32_t GetLastCumulativeNotesLength();

// The entry whose cumulative notes the spot notes window shows; -1 none.
void SetDisplaynotesIndex(std::int32_t index);
std::int32_t GetDisplayNotesIndex();

QString ExtractUpperCallFromMessage(const QString& line);
QString ExtractNotesFromMessage(const QString& line);
QString StripCommas(const QString& text);
// The notes without the prefix they end in as a word of its own (the whole
// notes, or after a blank or "+", which goes too), trimmed; else unchanged.
QString StripNotesLotWPrefix(const QString& prefix, const QString& notes);

QString GetPrimaryCode(const QString& text);
QString GetSecondaryCode(const QString& text);
QString GetRegionCode(const QString& text);
QString RemoveCodes(const QString& text);
QString RemoveSSID(const QString& callsign);

// A field of the spot database entry at the recordset's current position, by
// name; nothing for a field that holds no value.
using SpotFieldReader = std::function<std::optional<QString>(const QString& fieldName)>;

QString GetEmailNotes(const SpotFieldReader& entry);
QString GetEmailPriSec(const SpotFieldReader& entry);

}  // namespace SpotDatabaseModule
