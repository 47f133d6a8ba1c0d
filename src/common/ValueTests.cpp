/*
 * Decides whether texts read as numbers, dates, callsigns or tags, reduces callsigns to their
 * base, and writes fixed-width fields. Letters and digits are judged by ASCII ranges, not by
 * Unicode class. BaseCallsign and PreciselyValidCallsign share the baseCallsign loop, while IsDate
 * and IsoDateOf go through DateFromText and its memory of the last text read. IsInteger also
 * serves IsPOTATag, so a change to its rules reaches the tags too.
 */
#include "common/ValueTests.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "platform/AnsiCodec.h"
#include "platform/DateValue.h"

#include <QFileDevice>
#include <QIODevice>

#include <limits>

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

QStringView withoutLeadingSpaces(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  return text.mid(i);
}

// Whether the text, an optional sign and then only digits, reads as a number
// outside the 16-bit range; false for text that does not read as one number.
bool readsOutside16Bits(QStringView t) {
  qsizetype k = (!t.isEmpty() && isSign(t[0])) ? 1 : 0;
  if (k == t.size()) return false;
  for (qsizetype i = k; i < t.size(); ++i)
    if (!isAsciiDigit(t[i])) return false;
  while (k < t.size() - 1 && t[k] == QLatin1Char('0')) ++k;
  // Leading zeros are gone, though one digit stays, so the length can be judged: "-0032769" leaves
  // "32769", and -32769 is outside. Six digits or more exceed the range in any case, and five
  // cannot overflow long.
  const QStringView digits = t.mid(k);
  if (digits.size() > 5) return true;
  long value = 0;
  for (QChar c : digits) value = value * 10 + (c.unicode() - '0');
  if (t[0] == QLatin1Char('-')) value = -value;
  return value > std::numeric_limits<qint16>::max() || value < std::numeric_limits<qint16>::min();
}

// A loop, not a recursion: a callsign from outside may hold any number of slashes.
QString baseCallsign(QString call) {
  const QChar slash = QLatin1Char('/');
  // Each continue leaves call shorter, so the loop ends. "DL/AB1CD/P" loses its suffix and goes
  // round again as "DL/AB1CD", which leaves through the break; "DL/AB1CD/QRP" returns the middle
  // part, AB1CD.
  for (;;) {
    qsizetype first = call.indexOf(slash);
    if (first < 0) return call;
    if (first == 0) {
      while (first < call.size() && call[first] == slash) ++first;
      call.remove(0, first);
      continue;
    }
    qsizetype second = call.indexOf(slash, first + 1);
    if (second < 0) break;
    if (second == call.size() - 1) {
      call.chop(1);
      continue;
    }
    if (second == first + 1) {
      while (second + 1 < call.size() && call[second + 1] == slash) ++second;
      call.remove(first, second - first);  // a run of slashes counts as one
      continue;
    }
    const QString middle = call.mid(first + 1, second - first - 1);
    const QString last = call.mid(second + 1).toLower();
    // These one-letter suffixes are dropped in either case. With further slashes, last holds all
    // the remaining text, such as "x/p", and does not match.
    if (last == QLatin1String("b") || last == QLatin1String("a") || last == QLatin1String("m") ||
        last == QLatin1String("p")) {
      call = call.left(first) + slash + middle;
      continue;
    }
    return middle;
  }
  const qsizetype first = call.indexOf(slash);
  const QString before = call.left(first);
  const QString after = call.mid(first + 1);
  // The longer part wins: "AB1CD/4" and "DL/AB1CD" both give AB1CD. Equal lengths give the part
  // after the slash.
  return before.size() > after.size() ? before : after;
}

}  // namespace

namespace Common {

qint16 Max(qint16 a, qint16 b) { return a > b ? a : b; }
qint16 Min(qint16 a, qint16 b) { return a < b ? a : b; }

qint16 MinLong(qint32 a, qint32 b) {
  return Trap("Common.MinLong", qint16(0), [&] {
    const qint32 m = a < b ? a : b;
    // Only the smaller value has to fit: 40000 and 7 give 7, while 40000 and 50000 raise
    // kOverflow.
    if (m > std::numeric_limits<qint16>::max() || m < std::numeric_limits<qint16>::min()) Raise(kOverflow);
    return qint16(m);
  });
}

// Only the first character counts, so "1abc" passes; empty text is false.
bool IsDigit(QStringView text) noexcept { return !text.isEmpty() && isAsciiDigit(text[0]); }
bool IsLetter(QStringView text) noexcept { return !text.isEmpty() && isAsciiLetter(text[0]); }

bool IsInteger(QStringView text) noexcept {
  const QStringView t = withoutLeadingSpaces(text);
  if (t.isEmpty()) return false;
  bool digit = false;
  for (QChar c : t) {
    // Signs are passed over wherever they stand, so "1-2" is accepted; readsOutside16Bits does not
    // read it as one number and lets it through.
    if (isSign(c)) continue;
    if (!isAsciiDigit(c)) return false;
    digit = true;
  }
  if (text.size() == 1) return true;
  // A plain number must also fit 16 bits: "32767" passes and "32768" does not.
  if (readsOutside16Bits(t)) return false;
  return digit;
}

bool IsReal(QStringView text) noexcept {
  const QStringView t = withoutLeadingSpaces(text);
  if (t.isEmpty()) return false;
  // With a decimal comma in the locale, "1,5" passes and "1.5" does not. An exponent such as "1e5"
  // is refused.
  const QChar decimal = LocaleInfo::GetLocaleDecimalSeparator();
  bool digit = false;
  for (QChar c : t) {
    if (isAsciiDigit(c))
      digit = true;
    else if (!isSign(c) && c != decimal)
      return false;
  }
  return digit;
}

std::optional<double> DateFromText(const QString& text) {
  return Trap("Common.DateFromText", std::optional<double>(), [&] {
    // The last text read and its value: every spot of a day brings the same date.
    thread_local struct {
      bool filled = false;
      QString text, format;
      QLocale locale;
      std::optional<double> value;
    } last;
    // The format is not handed to FromText here; it is compared so that a changed date format
    // makes the same text be read anew.
    const QString format = LocaleInfo::GetShortDateFormat();
    const QLocale locale = LocaleInfo::GetLocale();
    if (!last.filled || text != last.text || format != last.format || locale != last.locale) {
      const std::optional<double> value = DateValue::FromText(text, locale);
      // A text that is no date is remembered too, as an empty value. filled keeps the initial
      // state from matching an empty text, and thread_local gives each thread its own copy, so no
      // lock is needed.
      last = {true, text, format, locale, value};
    }
    return last.value;
  });
}

std::optional<QString> IsoDateOf(const QString& text) {
  const std::optional<double> date = DateFromText(text);
  if (!date) return std::nullopt;
  const DateValue::Parts p = DateValue::ToParts(*date);
  return QStringLiteral("%1-%2-%3")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'));
}

bool IsDate(const QString& text) {
  // Empty text is turned away first, so it does not displace the remembered date.
  return Trap("Common.IsDate", false, [&] { return !text.isEmpty() && DateFromText(text).has_value(); });
}

bool IsCallsign(const QString& callsign) {
  return Trap("Common.IsCallsign", false, [&] {
    // Outer blanks count towards the 13, although the loops below skip them.
    if (callsign.size() > 13) return false;
    qsizetype from = 0, to = callsign.size();
    while (from < to && callsign[from] == QLatin1Char(' ')) ++from;
    while (to > from && callsign[to - 1] == QLatin1Char(' ')) --to;
    bool digit = false, letter = false;
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = callsign[i];
      if (isAsciiDigit(c) || c == kSlashedZero)
        digit = true;
      else if (isAsciiLetter(c))
        letter = true;
      else if (c != QLatin1Char('/'))
        return false;  // an inner blank too
    }
    return digit && letter;
  });
}

QString CleanCallsign(const QString& callsign) {
  QString out;
  out.reserve(callsign.size());
  for (QChar ch : callsign.toUpper()) {
    // Turned before the filter, which would otherwise drop it: "ab1cd\p" becomes "AB1CD/P".
    if (ch == QLatin1Char('\\')) ch = QLatin1Char('/');
    if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
        ch == QLatin1Char('/'))
      out += ch;
  }
  return out;
}

QString BaseCallsign(const QString& callsign) {
  return Trap("Common.BaseCallsign", QString(), [&] { return baseCallsign(callsign); });
}

bool PreciselyValidCallsign(const QString& callsign) {
  return Trap("Common.PreciselyValidCallsign", false, [&] {
    const auto reject = [&](const char* reason) {
      DebugLog(QStringLiteral("Common.PreciselyValidCallsign Callsign = ") + callsign + QLatin1String(reason));
      return false;
    };
    const QString base = baseCallsign(callsign).toUpper();
    enum class Class { None, Letter, Number };
    QString pattern;  // classes of the leading characters, up to the first digit that does not lead
    bool open = true;
    Class last = Class::None;
    bool digitSeen = false, letterSeen = false, startsWithDigit = false;
    int lettersBefore = 0, lettersAfter = 0, transitions = 0;
    // "AB1CD" gives the pattern LLD, closed at the "1", and passes. In "3D2AB" the leading digit
    // leaves the pattern open, so it grows to DLD. Empty text leaves the pattern empty and fails
    // at the end.
    for (qsizetype i = 0; i < base.size(); ++i) {
      const QChar c = base[i];
      if (isAsciiDigit(c) || isSign(c)) {
        if (open) {
          pattern += QLatin1Char('D');
          if (i > 0) open = false;
        }
        // Counts steps from a letter to a digit; the second one ends the test, as at the "2" of
        // "A1B2C".
        if (last == Class::Letter && ++transitions >= 2) return reject(", LetterNumberTransitions > 1");
        last = Class::Number;
        digitSeen = true;
        if (i == 0)
          startsWithDigit = true;
        else if (letterSeen)
          startsWithDigit = false;
      } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
        letterSeen = true;
        if (open) pattern += QLatin1Char('L');
        last = Class::Letter;
        // Counts only until a digit follows the first letters: "9ABC1D" fails at the C, whereas
        // the letters after the "2" in "3D2ABC" are not limited.
        if (startsWithDigit && ++lettersAfter >= 3) return reject(", LettersAfterFirstDigit > 2");
        if (!digitSeen && ++lettersBefore >= 3) reject(", LettersBeforeFirstDigit > 2");
      } else if (c != kSlashedZero && c != QLatin1Char('/')) {
        return false;
      }
    }
    if (last == Class::Number) return reject(", last character is a number");
    if (pattern == QLatin1String("LD") || pattern == QLatin1String("LLD") || pattern == QLatin1String("DLD"))
      return true;
    // The two longer patterns pass for one prefix each: "3DA0XY" gives DLLD and is accepted for
    // its "3D".
    if (pattern == QLatin1String("LLLD")) return base.startsWith(QLatin1String("SS"));
    if (pattern == QLatin1String("DLLD")) return base.startsWith(QLatin1String("3D"));
    return false;
  });
}

bool IsPOTATag(const QString& text) {
  return Trap("Common.IsPOTATag", false, [&] {
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (text.size() <= 2 || dash < 0) return false;
    // The text before the first dash is not examined: "US-1234" passes by its "1234".
    const QString number = text.mid(dash + 1);
    return IsInteger(number) && number.size() <= 5;
  });
}

bool IsSOTATag(const QString& text) {
  // Tests only the length and the presence of a slash, not what stands on either side.
  return Trap("Common.IsSOTATag", false, [&] { return text.size() > 2 && text.contains(QLatin1Char('/')); });
}

void PrintLeftField(QIODevice& file, const QString& text, qint16 width) {
  const auto name = [&]() -> QString {
    const auto* f = qobject_cast<const QFileDevice*>(&file);
    return QStringLiteral("Common.PrintLeftField, theFile = ") + (f ? f->fileName() : file.objectName());
  };
  Trap(name, [&] {
    if (width < 0) Raise(kInvalidProcedureCall);
    // Comes before the mode check, so a zero width raises nothing even on a file that is not
    // writable.
    if (width == 0) return;
    if (!file.isWritable()) Raise(kBadFileMode);
    // Cut and padded before the conversion, so width counts the QString's characters, not bytes:
    // "AB1" gets two blanks at width 5 and becomes "AB" at width 2.
    const QByteArray bytes = AnsiCodec::ToAnsi(text.left(width).leftJustified(width, QLatin1Char(' ')));
    // A partial write raises just as a failed one does, where write returns -1.
    if (file.write(bytes) != bytes.size()) Raise(kDeviceIOError);
  });
}

}  // namespace Common
