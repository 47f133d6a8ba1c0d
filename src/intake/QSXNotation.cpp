/*
 * Works out the listening frequency in kHz that a spot's notes ask for, from phrases such as UP 5,
 * QSX 14210 or DN14010. run walks the classified tokens in order and passes each word to one
 * handler. The handlers share freq, mode and theQSX, so a later word can replace what an earlier
 * one found. Numbers are read as locale text, and an unreadable one becomes 0, which the handlers
 * treat as unusable. state keeps the last branch reached, and qsxCertain tells whether an up or
 * down amount was read from the text or merely assumed.
 */
#include "intake/QSXNotation.h"

#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "common/ValueTests.h"
#include "intake/NumberFormat.h"

#include <cmath>
#include <limits>

namespace ClusterModule {

// Follows the current floating-point rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v) { return std::nearbyint(v); }

double LocaleNumber(const QString& text) { return Common::LocaleTextToDouble(text).value_or(0.0); }

double NotesNumber(const QString& token) { return LocaleNumber(LocaleInfo::ConvertLocaleNumericString(token)); }

double CompletePartialFreq(double freq, double q, int n) {
  const double unit = std::pow(10.0, n);
  return unit * RoundHalfEven(freq / unit - 0.5) + q;
}

namespace {

// Digits of a whole number written without sign.
int digitCount(double whole) { return int(QString::number(std::fabs(whole), 'f', 0).size()); }

bool isWord(const TelnetParseRecord& rec, int i) { return rec.TokenKind[i] == kWordToken; }
bool isNumber(const TelnetParseRecord& rec, int i) {
  return rec.TokenKind[i] == kDecimalToken || rec.TokenKind[i] == kIntegerToken;
}

}  // namespace

// upper must hold the upper-cased tokens at the same indexes as rec. rec is not const because
// qsxKeyword may reclassify a token, which the loop then no longer treats as a word.
void QSXScan::run(TelnetParseRecord& rec, const std::array<QString, TelnetParseRecord::kSize>& upper, int first,
                  int last) {
  for (int i = first; i <= last; ++i) {
    if (rec.TokenKind[i] != kWordToken) continue;
    current = i;
    state = 6;
    const QString& t = upper[std::size_t(i)];
    if (t == QLatin1String("SIMPLEX"))
      simplex(rec, i, first);
    else if (t == QLatin1String("ON"))
      on(rec, i, last);
    else if (t == QLatin1String("QSX") || t == QLatin1String("WORKED") || t == QLatin1String("WKD") ||
             t == QLatin1String("WKD."))
      qsxKeyword(rec, i, last);
    else if (t == QLatin1String("UP") || t == QLatin1String("DOWN") || t == QLatin1String("DWN") ||
             t == QLatin1String("DN"))
      upDown(rec, i, last, t);
    else
      otherWord(t);
  }
}

void QSXScan::simplex(const TelnetParseRecord& rec, int i, int first) {
  // The first-token test must come first, as it keeps the look-back inside the scanned range.
  // SIMPLEX after a number is ignored, and so is NOT SIMPLEX.
  if (i == first || (isWord(rec, i - 1) && rec.Token[i - 1].toUpper() != QLatin1String("NOT")))
    theQSX = QStringLiteral("0");
}

void QSXScan::on(const TelnetParseRecord& rec, int i, int last) {
  // Only a decimal token counts as a frequency after ON; a plain integer there is ignored.
  if (i >= last || rec.TokenKind[i + 1] != kDecimalToken) return;
  theQSX = NumberFormat::Format(NotesNumber(rec.Token[i + 1]), NumberFormat::kGroupedThreeDecimals);
  const double q = LocaleNumber(theQSX);
  if (q > 0 && freq > 0 && q <= 2147483647.0) {
    const int n = digitCount(RoundHalfEven(q));
    // One to three whole digits are the tail of a frequency in the spot's own range: ON 210.5 with
    // freq 14195 gives 14210.5. Longer numbers stay as written.
    if (n >= 1 && n <= 3) {
      state = std::int16_t(9 + n);
      theQSX = NumberFormat::General(CompletePartialFreq(freq, q, n));
    }
  }
}

void QSXScan::qsxKeyword(TelnetParseRecord& rec, int i, int last) {
  state = 15;
  QChar d;
  if (i < last) {
    const int next = i + 1;
    if (isNumber(rec, next)) {
      theQSX = NumberFormat::Format(NotesNumber(rec.Token[next]), NumberFormat::kGroupedThreeDecimals);
      // The delimiter stored with the number decides below whether it is an offset or a frequency.
      d = rec.Delimiter[next];
    } else if (isWord(rec, next) && rec.Token[next].startsWith(QLatin1Char('-'))) {
      // A number with a leading minus can arrive as a word, such as -5. The sign is moved into d
      // and the token is marked as a number, so later steps see it as one.
      const QString r = LocaleInfo::ConvertLocaleNumericString(rec.Token[next].mid(1));
      if (Common::IsInteger(r)) {
        rec.TokenKind[next] = kIntegerToken;
        d = QLatin1Char('-');
        theQSX = r;
      } else if (Common::IsReal(r)) {
        rec.TokenKind[next] = kDecimalToken;
        d = QLatin1Char('-');
        theQSX = r;
      } else {
        theQSX.clear();
      }
    }
  }
  if (theQSX.isEmpty()) return;
  state = 16;
  const double q = LocaleNumber(theQSX);
  if (!(q > 0 && freq > 0)) {
    theQSX.clear();
    return;
  }
  // A signed number is an offset from the spot frequency: with freq 14195, +5 gives 14200 and -5
  // gives 14190.
  if (d == QLatin1Char('+')) {
    state = 17;
    theQSX = NumberFormat::Format(q + freq, NumberFormat::kOneDecimal);
  } else if (d == QLatin1Char('-')) {
    state = 18;
    theQSX = NumberFormat::Format(freq - q, NumberFormat::kOneDecimal);
  } else if (q < 1) {
    state = 20;
    // A bare fraction is the kHz part of a frequency in MHz: .215 with freq 14195 gives 215 +
    // 14000 = 14215.
    theQSX = NumberFormat::General(q * 1000 + CompletePartialFreq(freq, 0, 3));
  } else {
    state = 21;
    const qsizetype len = theQSX.size();
    // Exactly three decimals on a value below 200 mark it as MHz, so 14.215 becomes 14215. Any
    // other value is completed from freq when it has up to three whole digits: 210 becomes 14210.
    if (q < 200 && len > 4 && theQSX[len - 4] == LocaleInfo::GetLocaleDecimalSeparator()) {
      theQSX = NumberFormat::General(q * 1000);  // a frequency in MHz
    } else if (q <= 2147483647.0) {
      state = 22;
      const int n = digitCount(RoundHalfEven(q));
      if (n >= 1 && n <= 3) theQSX = NumberFormat::General(CompletePartialFreq(freq, q, n));
    }
  }
}

void QSXScan::upDown(const TelnetParseRecord& rec, int i, int last, const QString& keyword) {
  state = 30;
  // The default offset stands unless a number near the keyword replaces it, and qsxCertain stays
  // false in that case.
  theQSX = defaultOffset;
  QString offsetText = defaultOffset;
  qsxCertain = false;

  const auto report = [&](int j) { return IsLikelySignalReportOr73(rec.Token[j], freq, mode); };
  // offsetText keeps all the decimals, because the MHz test further down needs three of them and
  // theQSX is cut to one here.
  const auto take = [&](int j) {
    offsetText = LocaleInfo::ConvertLocaleNumericString(rec.Token[j]);
    theQSX = NumberFormat::Format(LocaleNumber(offsetText), NumberFormat::kGroupedOneDecimal);
    qsxCertain = true;
  };
  const auto takeAfterWithHertz = [&] {
    take(i + 1);
    if (i + 1 < last) {
      const QString unit = rec.Token[i + 2].toUpper();
      // Scaling turns hertz into kHz: UP 500 HZ adds 0.5.
      if (unit == QLatin1String("HZ") || unit == QLatin1String("HERTZ") || unit == QLatin1String("CYCLES"))
        scale_ = 0.001f;
    }
  };
  // Takes the part before the hyphen, so a range such as 5-10 counts as an offset of 5.
  const auto hyphen = [&](int j) {
    const qsizetype dash = rec.Token[j].indexOf(QLatin1Char('-'));
    if (dash < 0) return;
    const QString part = rec.Token[j].left(dash);
    if (!Common::IsInteger(part)) return;
    offsetText = part;
    theQSX = part;
    qsxCertain = true;
  };

  // Needs i of at least 1, as the preceding token is read without a test. That token may lie
  // before the first one scanned.
  const std::int16_t before = rec.TokenKind[i - 1];
  if (i < last) {
    state = 31;
    const std::int16_t after = rec.TokenKind[i + 1];
    // With numbers on both sides, the one after the keyword wins unless it looks like a signal
    // report: in 5 UP 59 the 59 is passed over if it is judged a report, and 5 is the offset.
    if ((before == kDecimalToken || before == kIntegerToken) && after == kIntegerToken) {
      if (report(i + 1))
        take(i - 1);
      else
        takeAfterWithHertz();
    } else if (after == kDecimalToken) {
      takeAfterWithHertz();
    } else if (after == kIntegerToken) {
      // If the only number is a report, nothing is taken and the default offset stays.
      if (!report(i + 1)) takeAfterWithHertz();
    } else if (before == kDecimalToken) {
      take(i - 1);
    } else if (before == kIntegerToken) {
      if (!report(i - 1)) take(i - 1);
    } else if (after == kWordToken) {
      hyphen(i + 1);
    } else if (before == kWordToken) {
      hyphen(i - 1);
    }
  } else {
    state = 70;
    if (before == kDecimalToken)
      take(i - 1);
    else if (before == kIntegerToken) {
      if (!report(i - 1)) take(i - 1);
    } else if (before == kWordToken)
      hyphen(i - 1);
  }

  // An offset with three decimals in the spot's own MHz is a full frequency.
  state = 80;
  const qsizetype p = offsetText.indexOf(LocaleInfo::GetLocaleDecimalSeparator()) + 1;
  const double v = LocaleNumber(offsetText);
  if (p > 0 && v > 0) {
    const double whole = RoundHalfEven(v);
    // -1 stands for a value too large to store; it can't equal the MHz of a positive spot
    // frequency.
    offsetWhole_ = (whole > std::numeric_limits<std::int32_t>::max() || whole < std::numeric_limits<std::int32_t>::min())
                       ? -1
                       : std::int32_t(whole);
    const double mhz = RoundHalfEven(freq / 1000.0);
    if (mhz > std::numeric_limits<std::int16_t>::max() || mhz < std::numeric_limits<std::int16_t>::min())
      Common::Raise(Common::kOverflow);
    spotMHz_ = std::int16_t(mhz);
  }
  // With freq 14195, UP 14.215 has whole part 14 on both sides and three decimals, so it becomes
  // 14215 and is not added as an offset.
  if (offsetWhole_ == spotMHz_ && p > 0 && offsetText.size() - p >= 3) {
    state = 84;
    theQSX = NumberFormat::General(v * 1000);
    return;
  }

  if (theQSX.isEmpty()) return;
  state = 85;
  const double w = LocaleNumber(theQSX);
  if (w <= 0 || freq <= 0) {
    state = 89;
    theQSX.clear();
  } else if (w >= 1000) {
    state = 888;
    theQSX = NumberFormat::General(w);
  } else {
    state = 87;
    if (keyword.startsWith(QLatin1Char('U')))
      theQSX = NumberFormat::Format(freq + scale_ * w, NumberFormat::kOneDecimal);
    else if (freq > w)
      theQSX = NumberFormat::Format(freq - scale_ * w, NumberFormat::kOneDecimal);
  }
}

void QSXScan::otherWord(const QString& word) {
  state = 100;
  if (mode.isEmpty()) {
    // PSK63 has to be tested first, since it also contains PSK.
    if (word.contains(QLatin1String("PSK63")))
      mode = QStringLiteral("PSK63");
    else if (word.contains(QLatin1String("PSK")))
      mode = QStringLiteral("PSK");
  }
  static const struct {
    QLatin1String prefix;
    bool up;
    std::int16_t state;
  } kJoined[] = {
      {QLatin1String("UP"), true, 101},
      {QLatin1String("DN"), false, 106},
      {QLatin1String("DWN"), false, 120},
      {QLatin1String("DOWN"), false, 130},
  };
  for (const auto& j : kJoined) {
    if (!word.startsWith(j.prefix)) continue;
    const QString rest = LocaleInfo::ConvertLocaleNumericString(word.mid(j.prefix.size()));
    // An ordinary word that merely starts like a keyword, such as UPPER, fails here and leaves
    // theQSX untouched.
    if (!Common::IsReal(rest)) continue;
    state = j.state;
    theQSX = NumberFormat::Format(LocaleNumber(rest), NumberFormat::kGroupedThreeDecimals);
    const double v = LocaleNumber(theQSX);
    if (v <= 0 || freq <= 0) {
      theQSX.clear();
    } else if (digitCount(RoundHalfEven(v)) > 3) {
      theQSX = NumberFormat::General(v);  // a full frequency: DN14010
      qsxCertain = true;
    } else if (j.up) {
      theQSX = NumberFormat::Format(freq + scale_ * v, NumberFormat::kOneDecimal);
      qsxCertain = true;
    } else if (freq > v) {
      theQSX = NumberFormat::Format(freq - scale_ * v, NumberFormat::kOneDecimal);
      qsxCertain = true;
    }
    return;
  }
}

}  // namespace ClusterModule
