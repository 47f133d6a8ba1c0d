/*
 * Decides what one tokenised line from a cluster node is and turns it into spots, a solar report
 * or a display choice. Classify names the category; SpotsFromDXLine, SpotsFromListing and
 * SolarFrom then read tokens by position and rely on the counts and kinds Classify has checked.
 * Token numbers run from 1, and TokenStart and TokenEnd are the 1-based positions of a token's
 * first and last character. No state is kept here between calls. ReadClickedLine stands apart and
 * tokenises its own line.
 */
#include "sources/ClusterLineParser.h"

#include "common/ValueTests.h"
#include "common/LocaleInfo.h"
#include "intake/NotesInfo.h"
#include "intake/NumberFormat.h"
#include "intake/SpotNotesParser.h"
#include "intake/SpotTimeTokens.h"
#include "platform/DateValue.h"
#include "recording/SpotRecording.h"
#include "sources/ReceivePane.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/OriginRegions.h"
#include "reference/SubBandTable.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace ClusterLineParser {

namespace {

using namespace ClusterModule;

// An index outside 1..TokenCount gives an empty string, so callers can compare tokens without
// checking the count first.
QString tok(const TelnetParseRecord& rec, int k) {
  return k >= 1 && k <= rec.TokenCount ? rec.Token[k].toUpper() : QString();
}

int kind(const TelnetParseRecord& rec, int k) { return k >= 1 && k <= rec.TokenCount ? rec.TokenKind[k] : 0; }

bool isWord(const TelnetParseRecord& rec, int k) { return kind(rec, k) == kWordToken; }
bool isWordOrGrid(const TelnetParseRecord& rec, int k) {
  return kind(rec, k) == kWordToken || kind(rec, k) == kGridSquareToken;
}

// Text that is no number or does not fit gives nothing instead of wrapping round: "40000" is
// refused.
std::optional<std::int16_t> toInt16(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return std::int16_t(v);
}

QString shortDate(double value) {
  const DateValue::Parts p = DateValue::ToParts(value);
  return QDate(p.year, p.month, p.day).toString(LocaleInfo::GetShortDateFormat());
}

QString timeNow(double now) {
  const DateValue::Parts p = DateValue::ToParts(now);
  return QStringLiteral("%1%2Z").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
}

// The mode, submode, QSX and signal report the notes tokens first..last give,
// with the sub-band's mode when the notes name none.
void readNotes(SpotQueueEntry& e, double kHz, TelnetParseRecord& rec, int first, int last, bool keepSNR) {
  // An empty range (last below first) leaves QSX, submode and report as the entry had them. The
  // entry's Band must be set before this, because ParseNotes takes it.
  if (last >= first) {
    const NotesParseResult n = ParseNotes(kHz, e.Band, rec, std::int16_t(first), std::int16_t(last));
    e.QSX = n.QSX;
    e.Mode = n.Mode;
    e.Submode = n.Submode;
    e.QSXCertain = n.QSXCertain;
    e.SNR = keepSNR ? n.SNR : kNoSNR;
  }
  if (e.Mode.isEmpty()) {
    e.Mode = GetModeForFrequency(kHz);
    if (e.Mode == QLatin1String("LSB") || e.Mode == QLatin1String("USB")) e.Mode = QStringLiteral("SSB");
  }
}

QString element(const QString& list, int i) { return list.section(QLatin1Char(','), i, i); }

// The spot once, or once per origin of an ambiguous spotter with that origin's notes.
std::vector<SpotQueueEntry> withOrigins(SpotQueueEntry e, const SpotContext& ctx) {
  e.Valid = true;  // a spot ready for the queue
  // The operator's own spots take their origin from the configured location, not from a lookup of
  // the call.
  if (e.Source == Common::CleanCallsign(ctx.myCallsign)) {
    e.Origin = SpotDatabaseModule::GetOriginString(ctx.operatorLocation);
    return {e};
  }
  const QString origins = DXCCDatabaseModule::GetOriginStringList(e.Source, e.Notes);
  if (!origins.contains(QLatin1Char(','))) {
    e.Origin = origins;
    return {e};
  }
  // This call names no spotter, so it has to stay behind the GetOriginStringList call for the same
  // spotter.
  const QString notes = DXCCDatabaseModule::GetOriginNotesList();
  const int noteCount = int(notes.count(QLatin1Char(','))) + 1;
  const int originCount = int(origins.count(QLatin1Char(','))) + 1;
  std::vector<SpotQueueEntry> spots;
  for (int i = 0; i < originCount; ++i) {
    SpotQueueEntry s = e;
    s.Origin = element(origins, i);
    // The origin's note replaces the spot's own notes. With three origins and two notes the notes
    // go 0, 1, 0; an empty list counts as one note, so the divisor is at least 1.
    s.Notes = element(notes, i % noteCount);
    spots.push_back(s);
  }
  return spots;
}

// A token of a time's shape that is no time, four characters, two of them
// digits at least, and "Z": a garbled time, which belongs in no notes.
bool timeShaped(const QString& token) {
  // A proper time such as "1234Z" has this shape too, so callers test IsSpotTime first. "12?4Z"
  // has three digits and counts as garbled.
  if (token.size() != 5 || token[4].toUpper() != QLatin1Char('Z')) return false;
  int digits = 0;
  for (int i = 0; i < 4; ++i) digits += token[i].isDigit() ? 1 : 0;
  return digits >= 2;
}

// Time, notes and spotter's grid of a DX line by where its time token stands.
// Without a recognisable time the notes are all the text after the call,
// less a garbled time at the end (and the spotter's grid after it).
void readTimeAndNotes(SpotQueueEntry& e, const QString& line, const TelnetParseRecord& rec) {
  const int n = rec.TokenCount;
  // With no token after the call there is nothing to read, and SpotTime keeps what the caller put
  // there.
  if (n < 6) return;
  const auto isTime = [&](int k) { return IsSpotTime(rec.Token[k]); };
  // The last place is tried first, then the one before it, then token 6. With a time as token 8 of
  // 8, the notes are tokens 6 and 7; with a time as token 6 of 6 there are none.
  if (isTime(n)) {
    e.SpotTime = tok(rec, n);
    e.Notes = n > 6 ? TextBetween(line, rec, 5, n) : QString();
  } else if (n >= 7 && isTime(n - 1)) {
    e.SpotTime = tok(rec, n - 1);
    e.Notes = TextBetween(line, rec, 5, n - 1);
    if (kind(rec, n) == kGridSquareToken) e.SourceGrid = tok(rec, n);
  } else if (n >= 7 && isTime(6)) {
    e.SpotTime = tok(rec, 6);
    // If the time ends at position 40 and the last token at 50, this takes the nine characters at
    // positions 42 to 50, leaving out the delimiter at 41.
    e.Notes = line.mid(rec.TokenEnd[6] + 1, rec.TokenEnd[n] - rec.TokenEnd[6] - 1).trimmed();
  } else {
    int last = n;
    // A last token shaped like a grid square is taken as the spotter's grid only behind a garbled
    // time; otherwise it stays in the notes.
    if (n >= 7 && kind(rec, n) == kGridSquareToken && timeShaped(rec.Token[n - 1])) {
      e.SourceGrid = tok(rec, n);
      last = n - 1;
    }
    if (timeShaped(rec.Token[last])) --last;
    // With eight tokens, a garbled time at 7 and a grid at 8, last goes from 8 to 7 to 6 and the
    // notes are token 6 alone. With seven tokens it ends at 5, before the first notes token, and
    // the notes are empty.
    e.Notes = last < 6 ? QString() : line.mid(rec.TokenStart[6] - 1, rec.TokenEnd[last] - rec.TokenStart[6] + 1).trimmed();
  }
}

}  // namespace

// Tests the same three places as readTimeAndNotes, so a change to one needs the same change in the
// other.
bool PlacesSpotTime(const TelnetParseRecord& rec) {
  const int n = rec.TokenCount;
  if (n <= 5) return true;
  const auto isTime = [&](int k) { return IsSpotTime(rec.Token[k]); };
  return isTime(n) || (n >= 7 && (isTime(n - 1) || isTime(6)));
}

void ReadNotes(SpotQueueEntry& e, double kHz, TelnetParseRecord& rec, int first, int last, bool keepSNR) {
  readNotes(e, kHz, rec, first, last, keepSNR);
}

bool ReasonableSolarData(const QString& sfi, const QString& a, const QString& k) {
  // Unreadable or oversized text becomes -1, which fails every lower limit. A true result
  // therefore also means that all three texts convert, and the solar readers rely on that when
  // they dereference toInt16.
  const int s = toInt16(sfi).value_or(-1), av = toInt16(a).value_or(-1), kv = toInt16(k).value_or(-1);
  return s >= kMinSFI && s <= kMaxSFI && av >= 0 && av <= kMaxA && kv >= 0 && kv <= kMaxK;
}

bool IsLoggedInLine(const TelnetParseRecord& rec, const QString& userName) {
  return isWord(rec, 1) && isWord(rec, 2) && isWord(rec, 3) && tok(rec, 1) == userName.trimmed().toUpper() &&
         tok(rec, 2) == QLatin1String("DE");
}

bool IsTalkLine(const QString& line, const TelnetParseRecord& rec) {
  if (rec.TokenCount < 3) return false;
  const int after = rec.TokenEnd[3];  // 0-based index of the character after token 3
  // A line that stops at token 3 has no character there and is no talk line.
  return after < line.size() && line[after] == QLatin1Char(':');
}

// The order of the tests matters: lines known by their numbers come before the test for three
// words. A DX line whose first three tokens are words would otherwise end as Other, and a listing
// row, which starts with a number, as Unrecognized.
Category Classify(const QString& line, const TelnetParseRecord& rec, std::int16_t linkState, const QString& userName) {
  if (linkState != 3 && linkState != 4) return Category::BeforeLogin;
  const int n = rec.TokenCount;
  const QString t1 = tok(rec, 1);
  if (isWord(rec, 1) && t1 == QLatin1String("WWV") && n >= 10 && kind(rec, 6) == kIntegerToken &&
      kind(rec, 8) == kIntegerToken && kind(rec, 10) == kIntegerToken)
    return Category::WWV;
  if (isWord(rec, 1) && IsSpotDate(rec.Token[1]) && n >= 6 && kind(rec, 2) == kIntegerToken &&
      kind(rec, 3) == kIntegerToken && kind(rec, 4) == kIntegerToken && kind(rec, 5) == kIntegerToken)
    return Category::SolarListing;
  // The callsign may also come typed as a grid square, since some calls have that shape.
  if (isWord(rec, 1) && t1 == QLatin1String("DX") && n >= 5 && kind(rec, 4) == kDecimalToken && isWordOrGrid(rec, 5))
    return Category::DXSpot;
  if (kind(rec, 1) == kDecimalToken && n >= 4 && isWordOrGrid(rec, 2) && isWord(rec, 3) && tok(rec, 4).size() >= 5 &&
      tok(rec, 4)[4] == QLatin1Char('Z'))
    return Category::DXListing;
  // Just the CR LF is left. Such a line has no words, so it must be caught before the next test
  // calls it Unrecognized.
  if (line.size() == 2) return Category::Empty;
  if (!(isWord(rec, 1) && isWord(rec, 2) && isWord(rec, 3))) return Category::Unrecognized;
  if (t1 == userName.trimmed().toUpper()) return Category::OwnTraffic;
  if (t1 == QLatin1String("DATE") && tok(rec, 2) == QLatin1String("HOUR") && tok(rec, 3) == QLatin1String("SFI"))
    return Category::WWVHeading;
  if (t1 != QLatin1String("WCY")) return Category::Other;
  return Category::WCY;
}

Display DisplayOf(Category category, const QString& line, const TelnetParseRecord& rec, bool solarAccepted) {
  switch (category) {
    case Category::BeforeLogin:
    case Category::Unrecognized:
    case Category::Other:
      return {1, false};
    case Category::WWV:
    case Category::SolarListing:
      // The caller has to try the solar report before asking for the display: an accepted report
      // gets slot 2, a refused one slot 1.
      return {std::int16_t(solarAccepted ? 2 : 1), true};
    case Category::DXSpot:
    case Category::DXListing:
      return {3, true};
    case Category::OwnTraffic:
      // A talk line, or a line of the operator's own that is no prompt, is always shown.
      if (tok(rec, 2) != QLatin1String("DE")) return {1, false};
      return {1, !IsTalkLine(line, rec)};
    case Category::Empty:
    case Category::WWVHeading:
    case Category::WCY:
      return {1, true};
  }
  return {1, false};
}

QString TextBetween(const QString& line, const TelnetParseRecord& rec, int a, int b) {
  const int from = rec.TokenEnd[a] + 1;  // 0-based, past the delimiter after token a
  // Takes off both delimiters. If token a ends at position 10 and token b starts at 20, the length
  // is 7 and the text is positions 12 to 18.
  const int length = rec.TokenStart[b] - rec.TokenEnd[a] - 3;
  if (length <= 0) return QString();
  return line.mid(from, length).trimmed();
}

Frequency FrequencyOf(const QString& token) {
  bool ok = false;
  const double v = token.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return {};
  Frequency f;
  f.text = NumberFormat::Format(v, NumberFormat::kGroupedOneDecimal);
  // Rounds to a tenth of a kHz: 14025.04 becomes 140250.4, then 140250, then 14025.0.
  f.kHz = std::round(v * 10.0) / 10.0;
  return f;
}

QString SpotDateFor(const QString& spotTime, double now) {
  const DateValue::Parts p = DateValue::ToParts(now);
  const QString hh = QStringLiteral("%1").arg(p.hour, 2, 10, QLatin1Char('0'));
  const QString s = spotTime.left(2);
  double offsetHours = 0;
  // A 2359Z spot read at 0001Z belongs to yesterday: one hour back from 00:01 is 23:01 of the day
  // before. The next line does the reverse for a 0000Z spot read at 2359Z.
  if (s == QLatin1String("23") && hh == QLatin1String("00")) offsetHours = -1;
  if (s == QLatin1String("00") && hh == QLatin1String("23")) offsetHours = 1;
  return shortDate(now + offsetHours / 24.0);
}

std::vector<SpotQueueEntry> SpotsFromDXLine(const QString& line, TelnetParseRecord& rec, const SpotContext& ctx) {
  SpotQueueEntry e;
  e.Source = tok(rec, 3);
  const Frequency f = FrequencyOf(rec.Token[4]);
  e.Freq = f.text;
  e.Callsign = tok(rec, 5);
  // Stands unless readTimeAndNotes finds a time in the line.
  e.SpotTime = timeNow(ctx.now);
  readTimeAndNotes(e, line, rec);
  if (e.Notes.isEmpty()) e.Notes = QStringLiteral(" ");
  // Has to happen before SpotDateFor, which takes the hour from the first two characters.
  if (e.SpotTime.size() > 5) e.SpotTime = e.SpotTime.right(5);
  e.SpotDate = SpotDateFor(e.SpotTime, ctx.now);
  // The band comes first because readNotes hands it on to the notes parser.
  e.Band = GetBandNameForFreq(f.kHz);
  readNotes(e, f.kHz, rec, 6, rec.TokenCount, ctx.captureSNR);
  e.Net = ctx.net;
  return withOrigins(e, ctx);
}

std::vector<SpotQueueEntry> SpotsFromListing(const QString& line, TelnetParseRecord& rec, const SpotContext& ctx) {
  const int n = rec.TokenCount;
  SpotQueueEntry e;
  e.Source = tok(rec, n);
  const Frequency f = FrequencyOf(rec.Token[1]);
  e.Freq = f.text;
  e.Callsign = tok(rec, 2);
  // Cuts the token to its last five characters, so that the hour stands first for SpotDateFor.
  e.SpotTime = tok(rec, 4).right(5);
  const QString iso = LocaleInfo::ConvertUSDateString(rec.Token[3]);
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  // The row's own date wins; the date is worked out from the time only when token 3 is no valid
  // date.
  e.SpotDate = date.isValid() ? date.toString(LocaleInfo::GetShortDateFormat()) : SpotDateFor(e.SpotTime, ctx.now);
  if (n > 5) e.Notes = TextBetween(line, rec, 4, n);
  if (e.Notes.isEmpty()) e.Notes = QStringLiteral(" ");
  e.Band = GetBandNameForFreq(f.kHz);
  // The notes are tokens 5 to n - 1, as the last token is the spotter. With seven tokens that is 5
  // and 6; with five or fewer the range is empty and the mode comes from the sub-band.
  readNotes(e, f.kHz, rec, 5, n > 5 ? n - 1 : 0, false);
  e.Net = ctx.net;
  return withOrigins(e, ctx);
}

std::optional<SolarReport> SolarFromWWVLine(const TelnetParseRecord& rec, double now) {
  // Must precede the conversions below, which dereference optionals that are empty for unreadable
  // text.
  if (!ReasonableSolarData(rec.Token[6], rec.Token[8], rec.Token[10])) return std::nullopt;
  SolarReport r;
  r.SFI = *toInt16(rec.Token[6]);
  r.A = *toInt16(rec.Token[8]);
  r.K = *toInt16(rec.Token[10]);
  r.Received = now;
  return r;
}

std::optional<SolarReport> SolarFrom(Category category, const TelnetParseRecord& rec, double now) {
  // Any category but WWV is read as a listing row, so the caller has to pass one of the two solar
  // categories.
  return category == Category::WWV ? SolarFromWWVLine(rec, now) : SolarFromListing(rec, now);
}

std::optional<SolarReport> SolarFromListing(const TelnetParseRecord& rec, double now) {
  const int n = rec.TokenCount;
  if (tok(rec, n).contains(QLatin1String("DK0WCY"))) return std::nullopt;
  const WWVDateResult date = GetWWVDate(rec.Token[1]);
  if (!date.IsValid) return std::nullopt;
  // Two row layouts are told apart by token 6. If it is a word, A and K are tokens 4 and 5; if
  // not, they are tokens 5 and 6 and token 4 is passed over.
  const bool firstLayout = kind(rec, 6) == kWordToken;
  const QString sfi = rec.Token[3];
  const QString a = firstLayout ? rec.Token[4] : rec.Token[5];
  const QString k = firstLayout ? rec.Token[5] : rec.Token[6];
  const std::optional<std::int16_t> hour = toInt16(rec.Token[2]);
  if (!hour || !ReasonableSolarData(sfi, a, k)) return std::nullopt;
  SolarReport r;
  r.SFI = *toInt16(sfi);
  r.A = *toInt16(a);
  r.K = *toInt16(k);
  r.FromListing = true;
  r.Received = now;
  r.Date = date.WWVDate;
  r.Hour = *hour;
  return r;
}

ClickedLine ReadClickedLine(const QString& clicked) {
  ClickedLine c;
  TelnetParseRecord rec;
  const QString line = ReceivePane::DeSlash(clicked);
  Parse(line, kSpotLineMode, rec);
  // A line that starts with a whole number is a message list row and ends the search here; a
  // listing row starts with a decimal number instead.
  if (rec.TokenCount >= 1 && rec.TokenKind[1] == kIntegerToken) {
    c.messageNumber = rec.Token[1];
    return c;
  }
  QString freq;
  if (rec.TokenCount >= 2 && rec.TokenKind[1] == kDecimalToken) {
    freq = rec.Token[1];
    c.callsign = rec.Token[2].toUpper();
  } else if (rec.TokenCount >= 5 && rec.Token[1] == QLatin1String("DX") && rec.TokenKind[1] == kWordToken &&
             rec.TokenKind[4] == kDecimalToken && rec.TokenKind[5] == kWordToken) {
    freq = rec.Token[4];
    c.callsign = rec.Token[5].toUpper();
  }
  if (c.callsign.isEmpty()) return c;
  const Frequency f = FrequencyOf(freq);
  // Formatted again from the rounded value, because Frequency's text carries group separators.
  c.freqText = NumberFormat::Format(f.kHz, NumberFormat::kOneDecimal);
  c.mode = GetModeForFrequency(f.kHz);
  return c;
}

}  // namespace ClusterLineParser
