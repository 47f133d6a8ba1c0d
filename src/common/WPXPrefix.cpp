/*
 * Finds the WPX prefix by deciding which part of a slashed callsign names the place, then cutting
 * that part down. GetWPXPrefix drops blanks and one leading "!", splits at the first slash and
 * chooses by the length of what follows. Whichever part wins ends in prefixOfPart, which WPXPrefix
 * also offers directly. No state is kept between calls.
 */
#include "common/WPXPrefix.h"

#include "common/ErrorNumbers.h"
#include "common/ValueTests.h"

namespace {

// Positions inside a callsign are 16-bit numbers; longer texts are refused.
constexpr qsizetype kMaxText = 32767;

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Only the text is lowered, so the words must be given in lower case.
bool isOneOf(const QString& text, std::initializer_list<const char*> words) {
  const QString lower = text.toLower();
  for (const char* w : words)
    if (lower == QLatin1String(w)) return true;
  return false;
}

// Scans from the end: "W1AW" gives "W1", "3DA0RS" gives "3DA0".
QString prefixOfPart(const QString& part) {
  if (part.size() > kMaxText) Common::Raise(Common::kOverflow);
  if (part.isEmpty()) return {};
  qsizetype lastDigit = -1;
  for (qsizetype i = part.size() - 1; i >= 0; --i) {
    if (lastDigit < 0) {
      if (isAsciiDigit(part[i])) lastDigit = i;
    } else if (!isAsciiDigit(part[i])) {
      return part.left(std::min<qsizetype>(lastDigit + 1, Common::kWPXPrefixLength));
    }
  }
  // Reached with no digit, or with digits only at the front: "RAEM" gives "RA0", "9A" gives "9A0".
  return (part.size() >= 3 ? part.left(2) : part) + QLatin1Char('0');
}

QString prefixOfCallsign(const QString& callsign) {
  QString text = Common::RemoveBlanks(callsign);
  if (text.startsWith(QLatin1Char('!'))) text.remove(0, 1);
  if (text.isEmpty()) return {};
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  if (slash < 0) return prefixOfPart(text);

  const QString a = text.left(slash);
  const QString r = text.mid(slash + 1);
  const qsizetype second = r.indexOf(QLatin1Char('/'));
  if (second >= 0) {
    // The rebuilt text has a single slash, so this recurses once at most: "W1AW/4/P" becomes
    // "W1AW/4", which gives "W4".
    if (isOneOf(r.mid(second + 1), {"b", "a", "m", "p"})) return prefixOfCallsign(a + QLatin1Char('/') + r.left(second));
    return prefixOfPart(a);
  }
  switch (r.size()) {
    case 1: {
      if (!Common::IsDigit(r) || a.size() < 3) return prefixOfPart(a);
      // A call-area digit replaces the callsign's own; after one letter and two
      // digits it is the second digit that names the area.
      qsizetype at = -1;
      // Starts at 1 because a leading digit belongs to the country: "9A1AA/5" gives "9A5".
      for (qsizetype i = 1; i < a.size(); ++i) {
        if (isAsciiDigit(a[i])) {
          at = i;
          break;
        }
      }
      // With no digit to replace, the area goes in third: "RAEM/3" gives "RA3".
      if (at < 0) return prefixOfPart(a.left(2) + r + a.mid(2));
      // "S57AW/9" gives "S59"; a[2] exists because shorter parts returned above.
      if (at == 1 && isAsciiDigit(a[2])) at = 2;
      QString changed = a;
      changed[at] = r[0];
      return prefixOfPart(changed);
    }
    case 2:
      if (isOneOf(r, {"mm", "am", "ag", "aa", "ae", "kt"}) || Common::IsInteger(r)) return prefixOfPart(a);
      return prefixOfPart(r);
    case 3:
      if (isOneOf(r, {"qrp"})) return prefixOfPart(a);
      // "W1AW/MM2" stays "W1".
      if (isOneOf(r.left(2), {"mm", "am"})) return Common::IsDigit(r.mid(2)) ? prefixOfPart(a) : prefixOfPart(r);
      return Common::IsInteger(r) ? prefixOfPart(a) : prefixOfPart(r);
    default:
      // The shorter part names the place, the first on a tie: "KH6/W1AW" and "W1AW/KH6" both give
      // "KH6", the latter through the three-character case.
      if (isOneOf(r, {"mobile"}) || r.size() >= a.size() || Common::IsInteger(r)) return prefixOfPart(a);
      return prefixOfPart(r);
  }
}

}  // namespace

namespace Common {

QString GetWPXPrefix(const QString& callsign) {
  return Trap("Common.GetWPXPrefix", QString(), [&] { return prefixOfCallsign(callsign); });
}

QString WPXPrefix(const QString& part) {
  return Trap("Common.WPXPrefix", QString(), [&] { return prefixOfPart(part); });
}

QString RemoveBlanks(const QString& text) {
  return Trap("Common.RemoveBlanks", QString(), [&] {
    if (text.size() > kMaxText) Raise(kOverflow);
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
      if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) out += c;
    return out;
  });
}

}  // namespace Common
