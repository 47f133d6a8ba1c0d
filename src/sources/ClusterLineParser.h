#pragma once

#include "intake/SpotLineTokenizer.h"
#include "intake/SpotQueueEntry.h"
#include "sources/SolarReport.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What a line from a cluster node is and what it carries. Every function
// here works on the line (with its CR LF) and its spot-line tokens alone;
// the options it needs come in as values.
namespace ClusterLineParser {

// The one range a solar report must lie in to be taken; what passes here is
// recorded as it stands.
inline constexpr int kMinSFI = 50;
inline constexpr int kMaxSFI = 500;
inline constexpr int kMaxA = 400;
inline constexpr int kMaxK = 9;
bool ReasonableSolarData(const QString& sfi, const QString& a, const QString& k);

enum class Category {
  BeforeLogin,   // any line before the login completes
  WWV,           // WWV de ... SFI, A, K announcement
  SolarListing,  // SH/WWV or SH/WCY row
  DXSpot,        // DX de spotter: freq call notes time [grid]
  DXListing,     // SH/DX row: freq call date time notes <spotter>
  Empty,
  Unrecognized,  // tokens 1 to 3 are not all words
  OwnTraffic,    // begins with the operator's user name
  WWVHeading,    // DATE HOUR SFI ...
  Other,         // announcements and other lines of three words
  WCY,
};

// The prompt that ends a login: the user name, "DE", the node's call.
bool IsLoggedInLine(const TelnetParseRecord& rec, const QString& userName);
// The operator's own traffic with a colon right after token 3: a talk line.
bool IsTalkLine(const QString& line, const TelnetParseRecord& rec);
// A link not yet logged in (state other than 3 and 4) classifies nothing.
Category Classify(const QString& line, const TelnetParseRecord& rec, std::int16_t linkState, const QString& userName);

// How a categorised line is shown: its colour slot, and whether a window set
// to show messages only holds it back.
struct Display {
  std::int16_t slot = 1;
  bool hiddenWhenMsgsOnly = true;
};
Display DisplayOf(Category category, const QString& line, const TelnetParseRecord& rec, bool solarAccepted);

struct SpotContext {
  QString net;         // the cluster row's caption
  QString myCallsign;
  bool captureSNR = false;
  std::int16_t operatorLocation = 0;
  double now = 0;      // UTC date value
};

// One spot, or one per origin when the spotter's origin is ambiguous.
// A DX line whose time stands nowhere (PlacesSpotTime false) gets the current time.
std::vector<SpotQueueEntry> SpotsFromDXLine(const QString& line, TelnetParseRecord& rec, const SpotContext& ctx);
std::vector<SpotQueueEntry> SpotsFromListing(const QString& line, TelnetParseRecord& rec, const SpotContext& ctx);
// Whether a DX line's time stands where one may: last, before a last token,
// or right after the call; a line that ends with the call has none to place.
bool PlacesSpotTime(const TelnetParseRecord& rec);

std::optional<SolarReport> SolarFromWWVLine(const TelnetParseRecord& rec, double now);
// An SH/WCY row or a row without a valid date or values gives nothing.
std::optional<SolarReport> SolarFromListing(const TelnetParseRecord& rec, double now);
// The report of a WWV line or of a listing row, by its category.
std::optional<SolarReport> SolarFrom(Category category, const TelnetParseRecord& rec, double now);

// The text strictly between tokens a and b, less the delimiter on each side, trimmed.
QString TextBetween(const QString& line, const TelnetParseRecord& rec, int a, int b);
// Standard number text in kHz as "#,###,###.0" in the locale, and its value; "0" and 0 when it is no number.
struct Frequency {
  QString text = QStringLiteral("0");
  double kHz = 0;
};
Frequency FrequencyOf(const QString& token);
// Mode, submode, QSX and report from the notes tokens first..last, else the sub-band's mode ("SSB" for LSB and USB).
void ReadNotes(SpotQueueEntry& e, double kHz, TelnetParseRecord& rec, int first, int last, bool keepSNR);
// The UTC date a spot time belongs to: the hour next to midnight may be yesterday's or tomorrow's.
QString SpotDateFor(const QString& spotTime, double now);

// What a double-clicked line of a receive pane names (slashed zeros read as
// zeros): a message number to read, or a spot's frequency (kHz, one decimal),
// the sub-band's mode and the callsign; all empty for any other line.
struct ClickedLine {
  QString messageNumber;
  QString freqText;
  QString mode;
  QString callsign;
};
ClickedLine ReadClickedLine(const QString& line);

}  // namespace ClusterLineParser
