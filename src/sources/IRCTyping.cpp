/*
 * Turns typed text into an echo and an IRC command, and takes the nick, the coloured stretches or
 * the bare text out of a line. The functions keep no state, so they can be called in any order.
 * TypedLine hands "/CTCP " lines to ctcp and builds the other forms itself. ColourSegments and
 * StripFormatting each walk a line once with a parser of their own: the first acts on code 3
 * alone, the second drops a wider set of codes.
 */
#include "sources/IRCTyping.h"

#include <algorithm>
#include <iterator>

namespace IRCTyping {

namespace {

// Red goes into the low byte: rgb(255, 192, 0) gives 0x0000C0FF.
constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16; }

constexpr std::uint32_t kPalette[16] = {rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 128),     rgb(0, 128, 0),
                                        rgb(255, 0, 0),     rgb(128, 128, 0),   rgb(128, 0, 128),   rgb(255, 192, 0),
                                        rgb(255, 255, 0),   rgb(0, 255, 0),     rgb(0, 192, 192),   rgb(0, 255, 255),
                                        rgb(0, 0, 255),     rgb(255, 192, 192), rgb(128, 128, 128), rgb(192, 192, 192)};

bool digitAt(const QString& s, qsizetype i) { return i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); }

bool hexAt(const QString& s, qsizetype i) { return i < s.size() && QStringLiteral("0123456789abcdefABCDEF").contains(s[i]); }

// The end of a run of up to max characters that test holds for, from i.
template <class Test>
qsizetype runEnd(const QString& s, qsizetype i, int max, Test test) {
  // test checks the bounds itself, so i stops at s.size() at the latest.
  for (int k = 0; k < max && test(s, i); ++k) ++i;
  return i;
}

// The end of a colour code's digits from i: a foreground, then a comma and a
// background only when the comma is followed by one.
template <class Test>
qsizetype colourEnd(const QString& s, qsizetype i, int max, Test test) {
  i = runEnd(s, i, max, test);
  // From 0 with max 2, "4,12ab" ends at 4, while "4,ab" ends at 1 and leaves the comma as text.
  // The foreground run may be empty, so ",5" is taken as well.
  if (i < s.size() && s[i] == QLatin1Char(',') && test(s, i + 1)) i = runEnd(s, i + 1, max, test);
  return i;
}

constexpr char16_t kColour = 3, kHexColour = 4;
constexpr char16_t kStyleCodes[] = {1, 2, 0x0F, 0x11, 0x16, 0x1D, 0x1E, 0x1F};

Typed ctcp(const QString& text) {
  // 6 is the length of "/CTCP ". "/CTCP alpha time" sends "PRIVMSG alpha :" and then "time"
  // between two characters of code 1.
  const QString rest = text.mid(6).trimmed();
  const qsizetype blank = rest.indexOf(QLatin1Char(' '));
  // A target without a request is echoed, but the empty send means nothing goes out.
  if (blank < 0) return {text, {}};
  return {text, QStringLiteral("PRIVMSG ") + rest.left(blank) + QStringLiteral(" :") + QChar(1) +
                    rest.mid(blank + 1).trimmed() + QChar(1)};
}

}  // namespace

Typed TypedLine(const QString& text, bool privateOn, const QString& privateDest, const QString& userName,
                const QString& channel) {
  // This test has to come before the general slash test, which would otherwise send the line raw
  // as "CTCP ...".
  if (text.startsWith(QLatin1String("/CTCP "), Qt::CaseInsensitive)) return ctcp(text);
  if (text.startsWith(QLatin1Char('/'))) return {text.mid(1), text.mid(1)};
  if (privateOn)
    return {QLatin1Char('<') + userName + QLatin1Char(':') + privateDest + QStringLiteral("> ") + text,
            QStringLiteral("PRIVMSG ") + privateDest + QStringLiteral(" :") + text};
  // channel is given without its '#', which is added here.
  return {QLatin1Char('<') + userName + QStringLiteral("> ") + text,
          QStringLiteral("PRIVMSG #") + channel + QStringLiteral(" :") + text};
}

QString NickOfLine(const QString& line) {
  const qsizetype close = line.indexOf(QLatin1Char('>'));
  if (!line.startsWith(QLatin1Char('<')) || close < 0) return {};
  const QString name = line.mid(1, close - 1);
  // For "<alpha:Q1OP> text" name is "alpha:Q1OP" and the part before the colon is returned.
  return name.left(name.indexOf(QLatin1Char(':')) < 0 ? name.size() : name.indexOf(QLatin1Char(':')));
}

std::vector<Segment> ColourSegments(const QString& line, std::uint32_t defaultColour) {
  std::vector<Segment> out;
  std::uint32_t colour = defaultColour;
  QString pending;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i].unicode() != 3) {
      pending += line[i];
      continue;
    }
    // The stretch so far is closed in the old colour, even when it is empty: a line that begins
    // with a colour code yields an empty first segment. The tail after the loop is added only when
    // it holds text.
    out.push_back({pending, colour});
    pending.clear();
    if (!digitAt(line, i + 1)) {
      colour = defaultColour;
      continue;
    }
    qsizetype j = i + 1;
    int code = line[j++].digitValue();
    // At most two digits belong to the code: after code 3, "123" selects colour 12 and leaves "3"
    // as text.
    if (digitAt(line, j)) code = code * 10 + line[j++].digitValue();
    if (j < line.size() && line[j] == QLatin1Char(',')) {
      ++j;
      for (int k = 0; k < 2 && digitAt(line, j); ++k) ++j;
    }
    colour = IRCColor(code);
    // j is the first character of text after the code; the loop's own ++i steps onto it.
    i = j - 1;
  }
  if (!pending.isEmpty()) out.push_back({pending, colour});
  return out;
}

QString StripFormatting(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == kColour) {
      // colourEnd gives the index after the code, and the loop adds one again, hence the - 1. With
      // no digits it returns i + 1, so only the code character itself is dropped.
      i = colourEnd(text, i + 1, 2, digitAt) - 1;
    } else if (c == kHexColour) {
      i = colourEnd(text, i + 1, 6, hexAt) - 1;
    } else if (std::find(std::begin(kStyleCodes), std::end(kStyleCodes), c) == std::end(kStyleCodes)) {
      out += text[i];
    }
  }
  return out;
}

std::uint32_t IRCColor(int code) { return code >= 0 && code < 16 ? kPalette[code] : 0; }

}  // namespace IRCTyping
