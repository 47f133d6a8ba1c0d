/*
 * Cuts a received line into typed tokens with 1-based positions, and answers yes-or-no questions
 * about characters and tokens. Parse walks the line once: delimiters are skipped, the characters
 * up to the next delimiter become a token, and its kind is settled as they pass. A token that ends
 * as a word is then tested as a grid square and a park code. Parse and IsParseDelim share one
 * delimiter test, so they split alike for the same mode. A failure in Parse is caught and logged
 * here, and the record keeps the tokens finished before it.
 */
#include "intake/SpotLineTokenizer.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "reference/DXGridModule.h"
#include "reference/SubBandTable.h"
#include "platform/AnsiCodec.h"

namespace ClusterModule {

namespace {

// The largest value of the 16-bit TokenStart and TokenEnd fields.
constexpr int kMaxPosition = 32767;

bool isSpotLineDelimCode(int c) {
  switch (c) {
    case 32: case 58: case 44: case 43: case 62: case 60: case 61: case 13: case 10:
      return true;
    default:
      return false;
  }
}

bool isPunctuationCode(int c) {
  switch (c) {
    case 126: case 96: case 33: case 64: case 35: case 36: case 37: case 94: case 38: case 42: case 40: case 41:
    case 95: case 45: case 123: case 91: case 125: case 93: case 124: case 92: case 59: case 39: case 63: case 47:
    case 46:
      return true;
    default:
      return false;
  }
}

// The character's code in the code page of the suite's text; characters above
// 127 count as their lower half, so a no-break space splits like a blank.
int foldedCode(QChar ch) {
  int c = ch.unicode() < 128 ? ch.unicode() : AnsiCodec::AnsiCode(ch);
  if (c >= 128) c -= 128;
  return c;
}

bool isDelim(QChar ch, bool punctuation) {
  const int c = foldedCode(ch);
  return isSpotLineDelimCode(c) || (punctuation && isPunctuationCode(c));
}

bool isPhoneMode(const QString& mode) {
  const QString m = mode.toUpper();
  return m == QLatin1String("USB") || m == QLatin1String("LSB") || m == QLatin1String("SSB") ||
         m == QLatin1String("AM") || m == QLatin1String("FM");
}

}  // namespace

bool IsParseDelim(QChar ch, std::int16_t delimMode) {
  return Common::Trap("ClusterModule.IsParseDelim", false, [&] { return isDelim(ch, delimMode == kPunctuationMode); });
}

bool IsParkCode(const QString& text) {
  return Common::Trap("ClusterModule.IsParkCode", false, [&] {
    if (text.size() != 4) return false;
    const auto letter = [](QChar c) {
      c = c.toUpper();
      return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    };
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (!letter(text[0]) || !letter(text[1]) || !digit(text[2]) || !digit(text[3])) return false;
    const QString u = text.toUpper();
    return u != QLatin1String("JT44") && u != QLatin1String("JT65") && u != QLatin1String("MT63");
  });
}

// With "USB" in force "57" counts and "599" does not; with "CW" it is the other way round, and
// "569" counts too. The length test comes before the characters are read by index, so a short or
// empty token ends there.
bool IsLikelySignalReportOr73(const QString& token, double freq, const QString& mode) {
  return Common::Trap("ClusterModule.IsLikelySignalReportOr73", false, [&] {
    if (token == QLatin1String("73")) return true;
    const bool fromNotes = Options::Read(OptionKeys::ModeFromNotes);
    // The mode passed in counts when the option is on and it is not empty; otherwise the frequency
    // decides.
    const QString effective =
        (fromNotes && !mode.isEmpty()) ? mode : GetModeForFrequency(freq);
    const int length = isPhoneMode(effective) ? 2 : 3;
    if (token.size() != length) return false;
    if (!QStringView(u"12345").contains(token[0])) return false;
    if (!QStringView(u"123456789").contains(token[1])) return false;
    return length == 2 || token[2] == QLatin1Char('9');
  });
}

void Parse(const QString& line, std::int16_t delimMode, TelnetParseRecord& rec) {
  int p = 1;
  try {
    // Cleared before the length check, so a line that is too long leaves a record with no tokens.
    rec.TokenCount = 0;
    if (line.size() > kMaxPosition) {
      p = 0;  // too long to be measured at all
      Common::Raise(Common::kOverflow);
    }
    const bool punctuation = delimMode == kPunctuationMode;
    const qsizetype length = line.size();
    const QChar* text = line.constData();
    // Positions are 16-bit: stepping past the last one is an overflow.
    const auto advance = [&] {
      if (p == kMaxPosition) Common::Raise(Common::kOverflow);
      ++p;
    };
    // Holds the latest delimiter passed, so after a run such as ": " the token gets the blank. It
    // stays null until a delimiter has been seen.
    QChar d;
    // Text after the 80th token is dropped without an error.
    while (rec.TokenCount < TelnetParseRecord::kMaxTokens && p <= length) {
      if (isDelim(text[p - 1], punctuation)) {
        d = text[p - 1];
        advance();
        continue;
      }
      const int s = p;
      // The kind starts as integer and moves one way: a first "." makes it decimal, another
      // non-digit makes it a word. "14025" stays an integer, "7.005" becomes a decimal, "1.2.3" a
      // word at its second point.
      std::int16_t kind = kIntegerToken;
      while (p <= length && !isDelim(text[p - 1], punctuation)) {
        const QChar c = text[p - 1];
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (kind == kIntegerToken) {
          if (c == QLatin1Char('.'))
            kind = kDecimalToken;
          else if (!digit)
            kind = kWordToken;
        } else if (kind == kDecimalToken && !digit) {
          kind = kWordToken;
        }
        advance();
      }
      const int n = ++rec.TokenCount;
      // s is the first character and p the one after the last, both 1-based. In "DX de" the first
      // token has s = 1 and p = 3, which gives mid(0, 2), start 1 and end 2.
      rec.Token[n] = line.mid(s - 1, p - s);
      rec.TokenStart[n] = std::int16_t(s);
      rec.TokenEnd[n] = std::int16_t(p - 1);
      rec.Delimiter[n] = d;
      if (kind == kWordToken) {
        // The grid square test goes first, so a text that passes both tests is a grid square.
        if (DXGridModule::IsGridSquare(rec.Token[n]))
          kind = kGridSquareToken;
        else if (IsParkCode(rec.Token[n]))
          kind = kParkCodeToken;
      }
      rec.TokenKind[n] = kind;
    }
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("ClusterModule.Parse"));
    Common::WriteErrorLog(QStringLiteral("   Line = ") + line);
    Common::WriteErrorLog(QStringLiteral("   pos = ") + QString::number(p));
  }
}

}  // namespace ClusterModule
