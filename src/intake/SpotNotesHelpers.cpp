/*
 * Builds and edits the texts kept with a spot, above all the cumulative notes, one fixed-width
 * line per spot. InsertCumNotes formats the new line, then walks the stored lines to find whether
 * it repeats one, extends one or belongs between two. For that it reads stored lines back by
 * column through ExtractUpperCallFromMessage and ExtractNotesFromMessage, so the layout it writes
 * and the columns they read must change together. The line-added flag, the last length and the
 * displayed entry are file-wide state shared between calls. The other functions cut codes,
 * prefixes and suffixes from texts or choose the texts of an e-mail.
 */
#include "intake/SpotNotesHelpers.h"

#include "intake/IntakeNeighbours.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "reference/DXGridModule.h"
#include "platform/DateValue.h"

#include <cmath>

namespace SpotDatabaseModule {

namespace {

std::int32_t g_displayNotesIndex = -1;
bool g_lineAdded = false;
// Length of the caller's notes at the end of the last InsertCumNotes that did not fail. An added
// line is not in it, since that goes to the return value alone; a line replaced in place is.
std::int32_t g_lastLength = 0;

const QString kLineBreak = QStringLiteral("\r\n");


// "yyyy-mm-dd hh:nn": the date text without its seconds.
QString stamp(double spotTime) { return DateValue::ToText(spotTime).chopped(3); }

// Whole minutes from the first time to the second, seconds dropped from each.
double minutesBetween(double from, double to) {
  // Times count in days, so 1440 turns them into minutes; the small addend keeps a whole minute
  // stored a hair too low from dropping to the one before. From 12:00:59 to 12:05:01 gives 5,
  // though little more than 4 minutes passed. The result is negative when the second time is the
  // earlier one.
  return std::floor(to * 1440.0 + 1e-6) - std::floor(from * 1440.0 + 1e-6);
}

QString collapseBlanks(const QString& text) {
  QString out;
  out.reserve(text.size());
  // A blank is skipped when the output already ends in one, so the first blank of a run stays.
  for (QChar c : text)
    if (c != QLatin1Char(' ') || !out.endsWith(QLatin1Char(' '))) out += c;
  return out;
}

// Pads but does not cut, so a longer text would push the later columns to the right; callers
// shorten the text first.
QString padded(const QString& text, int width) { return text.leftJustified(width); }

QString withoutSuffix(const QString& callsign) {
  const qsizetype dash = callsign.indexOf(QLatin1Char('-'));
  // Cuts at the first dash, so "N0CALL-2" and "N0CALL-#" both give "N0CALL". A dash in first place
  // leaves the text whole.
  return dash >= 1 ? callsign.left(dash) : callsign;
}

// The tag must be given in upper case, since it is sought in the upper-case text. Positions are
// used on that same copy, because changing case can change a text's length. "Ohio <pri:oh >" with
// the tag "<PRI:" gives "OH"; a missing tag or closing ">" gives an empty text.
QString codeOf(const QString& text, QLatin1String tag) {
  const QString upper = text.toUpper();
  const qsizetype at = upper.indexOf(tag);
  if (at < 0) return {};
  const qsizetype from = at + tag.size();
  const qsizetype close = upper.indexOf(QLatin1Char('>'), from);
  if (close < 0) return {};
  return upper.mid(from, close - from).trimmed();
}

}  // namespace

bool GetCumulativeNotesLineAdded() { return g_lineAdded; }
void SetCumulativeNotesLineAdded(bool value) { g_lineAdded = value; }
std::int32_t GetLastCumulativeNotesLength() { return g_lastLength; }
void SetDisplaynotesIndex(std::int32_t index) { g_displayNotesIndex = index; }
std::int32_t GetDisplayNotesIndex() { return g_displayNotesIndex; }

// The argument cumulativeSpotNotes changes only when a line is replaced in place; otherwise the
// new text is in the return value, which the caller has to store. The variable state numbers the
// step reached, for the error report.
QString InsertCumNotes(QString& cumulativeSpotNotes, double spotTime, const QString& spotterCallsign,
                       const QString& origin, const QString& spotNotes, std::int32_t entryIndex,
                       const QString& frequency) {
  std::int16_t state = 1;
  QString notes;
  try {
    QString result;
    if (spotNotes.isEmpty() && Options::Read(OptionKeys::IgnoreEmptyNotes)) {
      result = cumulativeSpotNotes;
    } else {
      state = 2;
      // Tested on the full callsign, before the cut to 14 characters could take the "-#" away.
      const bool skimmer = spotterCallsign.size() > 2 && spotterCallsign.endsWith(QLatin1String("-#"));
      const QString callsign = spotterCallsign.left(14);

      state = 3;
      const auto isGrid = [](const QString& t) { return DXGridModule::IsGridSquare(t); };
      notes = spotNotes.trimmed();
      // A grid square in columns 26 to 29 ends the notes there. This has to come before the blanks
      // are collapsed, which would move the columns.
      if (notes.size() >= 30 && isGrid(notes.mid(26, 4))) notes = notes.left(26).trimmed();
      if (notes.size() == 4 && isGrid(notes)) notes.clear();
      notes = collapseBlanks(notes);

      state = 4;
      const QString freq = frequency.trimmed().left(10);
      const QString region = origin.left(4);
      // The layout by 0-based column: time stamp 0 to 15, " de " 16 to 19, callsign 20 to 33, " ("
      // 34 and 35, then the region with its bracket in 5. The callsign is followed by a blank even
      // at its full 14 characters, which is what marks its end when the line is read back.
      QString line = stamp(spotTime) + QStringLiteral(" de ") + padded(callsign, 14) + QStringLiteral(" (") +
                     padded(region + QLatin1Char(')'), 5);
      state = 5;
      if (skimmer && !Options::Read(OptionKeys::RecordSkimmerSpotNotes)) {
        // a skimmer's notes are machine text: the line stops at the region
      } else if (Options::Read(OptionKeys::IncludeFreqInCumulative)) {
        // The frequency is set flush right in 10 columns: "14025.0" gets 3 blanks in front.
        line += QStringLiteral(" on ") + QString(qMax<qsizetype>(0, 10 - freq.size()), QLatin1Char(' ')) + freq +
                QStringLiteral(" : ") + notes;
      } else {
        line += QStringLiteral(": ") + notes;
      }

      if (cumulativeSpotNotes.isEmpty()) {
        state = 6;
        result = line;
        g_lineAdded = true;
      } else {
        state = 7;
        // Suffix and case are dropped on both sides of the comparison, so one station under two
        // suffixes counts as one spotter.
        const QString spotter = withoutSuffix(callsign).toUpper();
        qsizetype s = 0;
        for (;;) {
          const QString lineStamp = cumulativeSpotNotes.mid(s, 16);
          // The first 16 characters of a line are its stamp. Without a readable one the place in
          // time order can't be judged, so the new line goes to the end and the walk stops.
          const std::optional<double> stampTime = DateValue::FromText(lineStamp);
          if (!stampTime) {
            result = cumulativeSpotNotes + kLineBreak + line;
            g_lineAdded = true;
            Common::DebugLog(QStringLiteral("SpotDatabaseModule.InsertCumNotes: unrecognized date stamp ") + lineStamp);
            break;
          }
          const qsizetype lineEnd = cumulativeSpotNotes.indexOf(kLineBreak, s);
          // lineEnd is -1 on the last line, which has no break after it; the length -1 then takes
          // the rest of the text.
          const QString stored = cumulativeSpotNotes.mid(s, lineEnd < 0 ? -1 : lineEnd - s);
          // A stored 12:00 matches a spot at 12:04 but not one at 12:05.
          if (minutesBetween(*stampTime, spotTime) < 5 &&
              withoutSuffix(ExtractUpperCallFromMessage(stored)) == spotter) {
            state = 8;
            const QString e = ExtractNotesFromMessage(stored).toUpper();
            const QString n = notes.toUpper();
            const bool commas = e.contains(QLatin1Char(',')) || n.contains(QLatin1Char(','));
            // When either side has a comma both are compared without them, so "599, UP 2" repeats
            // "599 UP 2".
            if (commas ? StripCommas(e) == StripCommas(n) : e == n) {
              result = cumulativeSpotNotes;  // the same report again
              break;
            }
            // Empty notes fall under this too, since every text starts with the empty one: they
            // leave a line that has notes as it is.
            if (n.size() < e.size() && e.startsWith(n)) {
              result = cumulativeSpotNotes;  // a shorter repeat
              break;
            }
            // After "UP 2", the notes "UP 2 LOUD" take over its line. A stored line that stops at
            // the region reads as empty notes, so later notes from that spotter replace it as
            // well.
            if (n.size() >= e.size() && n.startsWith(e)) {
              // The spotter extended the notes: the line is replaced in place.
              result = cumulativeSpotNotes.left(s) + line + (lineEnd < 0 ? QString() : cumulativeSpotNotes.mid(lineEnd));
              // Writes the change through to the caller's text. The line-added flag is not raised,
              // as the number of lines stays the same.
              cumulativeSpotNotes = result;
              break;
            }
          }
          state = 9;
          // Strictly earlier, so a spot with the same time as a stored line goes after it.
          if (spotTime < *stampTime) {
            result = cumulativeSpotNotes.left(s) + line + kLineBreak + cumulativeSpotNotes.mid(s);
            g_lineAdded = true;
            break;
          }
          if (lineEnd < 0) {
            result = cumulativeSpotNotes + kLineBreak + line;
            g_lineAdded = true;
            break;
          }
          s = lineEnd + kLineBreak.size();
        }
      }

      state = 10;
      // The flag has to be lowered before the call, or one left from an earlier spot would let
      // this run with no line added. One line goes per call, the first and so the oldest; a single
      // line that is over the limit by itself leaves an empty text.
      if (g_lineAdded && result.size() > kCumulativeNotesLimit) {
        const qsizetype lf = result.indexOf(QLatin1Char('\n'));
        result = lf < 0 ? QString() : result.mid(lf + 1);
      }
      state = 11;
      if (Intake::NotesWindow().notesWindowVisible() && g_displayNotesIndex == entryIndex)
        Intake::NotesWindow().showNotes(result);
    }
    g_lastLength = std::int32_t(cumulativeSpotNotes.size());
    return result;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.InsertCumNotes, State = ") + QString::number(state));
    Common::WriteErrorLog(QStringLiteral("   SpotterCallsign = ") + spotterCallsign);
    Common::WriteErrorLog(QStringLiteral("   SpotNotes  = ") + notes);
    Common::WriteErrorLog(QStringLiteral("   CumulativeSpotNotes Length = ") +
                          QString::number(cumulativeSpotNotes.size()));
    Common::WriteErrorLog(QStringLiteral("   CumulativeSpotNotes = ") + cumulativeSpotNotes);
    // The caller stores the result: the notes held so far are kept.
    return cumulativeSpotNotes;
  }
}

QString ExtractUpperCallFromMessage(const QString& line) {
  return Common::Trap("SpotDatabaseModule.ExtractUpperCallFromMessage", QString(), [&] {
    // Column 20 is where InsertCumNotes puts the callsign. A line too short to reach it, or with
    // no blank after it, gives an empty text.
    const qsizetype blank = line.indexOf(QLatin1Char(' '), 20);
    return blank < 0 ? QString() : line.mid(20, blank - 20).toUpper();
  });
}

QString ExtractNotesFromMessage(const QString& line) {
  // The search starts at column 15 to pass the colon inside the time, at column 13. Later colons
  // belong to the notes and stay.
  const qsizetype colon = line.indexOf(QLatin1Char(':'), 15);
  return colon < 0 ? QString() : line.mid(colon + 1).trimmed();
}

QString StripCommas(const QString& text) {
  return Common::Trap("SpotDatabaseModule.StripCommas", QString(), [&] {
    QString t = text;
    return t.remove(QLatin1Char(','));
  });
}

QString StripNotesLotWPrefix(const QString& prefix, const QString& notes) {
  return Common::Trap("SpotDatabaseModule.StripNotesLotWPrefix", notes, [&] {
    const qsizetype n = notes.size(), k = prefix.size();
    // Only the notes are converted to upper case, so the prefix must come in upper case to match.
    if (prefix.isEmpty() || n < k || notes.right(k).toUpper() != prefix) return notes;
    // Leaves at least one character before the prefix for the index below.
    if (n == k) return QString();
    // The prefix a spotter appends stands as its own word; the same letters
    // ending a word ("ok" of a K station) are the notes' own.
    const QChar before = notes[n - k - 1];
    if (before == QLatin1Char('+')) return notes.left(n - k - 1).trimmed();
    if (before.isSpace()) return notes.left(n - k).trimmed();
    return notes;
  });
}

QString GetPrimaryCode(const QString& text) {
  return Common::Trap("SpotDatabaseModule.GetPrimaryCode", QString(), [&] { return codeOf(text, QLatin1String("<PRI:")); });
}

QString GetSecondaryCode(const QString& text) {
  return Common::Trap("SpotDatabaseModule.GetSecondaryCode", QString(),
                      [&] { return codeOf(text, QLatin1String("<SEC:")); });
}

QString GetRegionCode(const QString& text) {
  return Common::Trap("SpotDatabaseModule.GetRegionCode", QString(), [&] { return codeOf(text, QLatin1String("<REG:")); });
}

QString RemoveCodes(const QString& text) {
  return Common::Trap("SpotDatabaseModule.RemoveCodes", text, [&] {
    // Cuts from the first "<" to the end, so text after a code goes with it: "Ohio <PRI:OH>" gives
    // "Ohio".
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    return open < 0 ? text : text.left(open).trimmed();
  });
}

QString RemoveSSID(const QString& callsign) {
  return Common::Trap("SpotDatabaseModule.RemoveSSID", callsign, [&] {
    // pos is 1-based, with 0 for no dash. "N0CALL-9" has pos 7 and keeps 6 characters; a leading
    // dash has pos 1 and the callsign is returned whole.
    const qsizetype pos = callsign.indexOf(QLatin1Char('-')) + 1;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.RemoveSSID, theCallsign = ") + callsign +
                     QStringLiteral(", Pos = ") + QString::number(pos));
    return pos >= 2 ? callsign.left(pos - 1) : callsign;
  });
}

QString GetEmailNotes(const SpotFieldReader& entry) {
  return Common::Trap("SpotDatabaseModule.GetEmailNotes", QString(), [&] {
    if (!Options::Read(OptionKeys::EmailSpotNotes)) return QString();
    // The SMS option outranks the cumulative one, so a text message carries the Notes field.
    const bool cumulative = !Options::Read(OptionKeys::EmailSMS) && Options::Read(OptionKeys::RecordCumulative);
    const std::optional<QString> v = entry(cumulative ? QStringLiteral("Cumulative") : QStringLiteral("Notes"));
    // A field without a value is an error here, while GetEmailPriSec reads one as empty.
    if (!v) Common::Raise(Common::kInvalidUseOfNull);
    return *v;
  });
}

QString GetEmailPriSec(const SpotFieldReader& entry) {
  return Common::Trap("SpotDatabaseModule.GetEmailPriSec", QString(), [&] {
    if (!Options::Read(OptionKeys::EmailPriSec)) return QString();
    const QString primary = entry(QStringLiteral("Primary")).value_or(QString());
    const QString secondary = entry(QStringLiteral("Secondary")).value_or(QString());
    // The long form shows both codes, with "?" for a missing one: "Pri: OH, Sec: ?". The SMS form
    // below sends a single code, the secondary if there is one, and nothing when the primary is
    // missing.
    if (!Options::Read(OptionKeys::EmailSMS))
      return QStringLiteral("Pri: ") + (primary.isEmpty() ? QStringLiteral("?") : primary) + QStringLiteral(", Sec: ") +
             (secondary.isEmpty() ? QStringLiteral("?") : secondary);
    if (primary.isEmpty()) return QString();
    return secondary.isEmpty() ? primary : secondary;
  });
}

}  // namespace SpotDatabaseModule
