/*
 * Reads a decoded message word by word and works out which stations it names and which words ask
 * for a highlight. The message is split into upper-case words, then handled by one path for two
 * words and another for three or more; a single word yields nothing. The longer path collects the
 * station called, the one calling, a report and a grid in members, and builds the spots from them
 * at the end. WSPR decodes arrive in separate fields, so they skip the parsing.
 */
#include "bridge/DecodeAnalysis.h"

#include "bridge/WSJTXModule.h"
#include "common/ValueTests.h"
#include "reference/DXGridModule.h"

#include <array>
#include <limits>

namespace DecodeAnalysis {
namespace {

constexpr int kMaxTokens = 16;

struct Tokens {
  std::array<QString, kMaxTokens + 1> t;  // t[1]..t[16]
  int count = 0;
};

// Split at single blanks, so two blanks in a row give an empty token.
Tokens tokenise(const QString& message) {
  Tokens out;
  const QString text = message.trimmed();
  qsizetype start = 0;
  while (true) {
    // Text past the sixteenth word is dropped, but the count of 17 still tells that there was
    // more.
    if (out.count == kMaxTokens) {
      out.count = kMaxTokens + 1;  // a 17th would begin here
      break;
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '), start);
    out.t[size_t(++out.count)] = (blank < 0 ? text.mid(start) : text.mid(start, blank - start)).toUpper();
    if (blank < 0) break;
    start = blank + 1;
  }
  return out;
}

// Reports outside 16 bits become kUnknownSNR instead of being cut to a false value.
int snr16(qint32 snr) {
  if (snr < std::numeric_limits<qint16>::min() || snr > std::numeric_limits<qint16>::max()) return kUnknownSNR;
  return snr;
}

QString kHz(double hz, int decimals) { return QString::number(hz / 1000.0, 'f', decimals); }

// A four-character grid ("FN42") has the letters and digits of a callsign but is none.
bool isCallsign(const QString& token) {
  return Common::IsCallsign(token) && !(token.size() == 4 && DXGridModule::IsGridSquare(token));
}

class Analysis {
 public:
  Analysis(const Decoder& decoder, const WSJTXDatagram::Decode& decode, const QDateTime& now, const Options& options)
      : decoder_(decoder), decode_(decode), options_(options) {
    // The offset is read as signed, so one with the top bit set lowers the frequency. Dial
    // 14074000 Hz with offset 1500 gives "14075.5".
    base_.frequency = kHz(decoder.dialFrequency + qint32(decode.deltaFrequency), 1);
    base_.spotTime = SpotTime(decode.time);
    base_.spotDate = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    base_.source = decoder.myCall;
    base_.band = decoder.band;
    base_.mode = WSJTXModule::GetModeString(decode.mode);
    base_.snr = snr16(decode.snr);
  }

  Result run() {
    Tokens k = tokenise(decode_.message);
    if (k.count == 2) two(k);
    if (k.count > 2) more(k);
    return std::move(result_);
  }

 private:
  void spot(const QString& callsign, const QString& notes) {
    BridgeSpot s = base_;
    s.callsign = callsign;
    s.notes = notes;
    result_.spots.push_back(std::move(s));
  }
  void cached(const QString& callsign) {
    Highlight h;
    h.text = callsign;
    h.highlightLast = true;
    h.fromCache = true;
    result_.highlights.push_back(std::move(h));
  }

  // "CQ K1ABC" spots K1ABC without notes, "K1ABC FN42" spots it as "from FN42", and "K1ABC W9XYZ"
  // spots W9XYZ as "calling K1ABC". A second word that is neither grid nor callsign yields
  // nothing.
  void two(Tokens& k) {
    if (k.t[1] == QLatin1String("CQ")) {
      const QString active = WSJTXModule::StripBrackets(k.t[2]);
      if (!isCallsign(active)) return;
      cached(active);
      spot(active, QString());
      return;
    }
    const QString active = WSJTXModule::StripBrackets(k.t[1]);
    if (!isCallsign(active)) return;
    if (DXGridModule::IsGridSquare(k.t[2])) {
      cached(active);
      spot(active, QStringLiteral("from ") + k.t[2]);
      return;
    }
    const QString reporter = WSJTXModule::StripBrackets(k.t[2]);
    if (!isCallsign(reporter)) return;
    cached(active);
    cached(reporter);
    spot(reporter, QStringLiteral("calling ") + active);
  }

  // Takes out a separate "R" so the report or grid after it becomes the third word: "K1ABC W9XYZ R
  // FN42" is then read as "K1ABC W9XYZ FN42". Later words stay where they are.
  void dropLoneR(Tokens& k) {
    if (k.t[2] == QLatin1String("R")) {
      k.t[2] = k.t[3];
      if (k.count > 3) k.t[3] = k.t[4];
      --k.count;
    } else if (k.t[3] == QLatin1String("R") && k.count > 3) {
      k.t[3] = k.t[4];
      --k.count;
    }
  }

  // Handles CQ, QRZ and DE, which name just one station. In "CQ DX K1ABC FN42" the modifier DX is
  // taken out, so K1ABC becomes the second word and FN42 the third, and the notes later read "CQ
  // DX from FN42".
  void calling(Tokens& k) {
    const QString& first = k.t[1];
    if (first == QLatin1String("CQ")) cqReport_ = QStringLiteral("CQ ");
    static const std::array<const char*, 4> kModifiers{"TEST", "FD", "RU", "DX"};
    // A hashed callsign ("<K1ABC>", "<...>") is the station, known or not, never a modifier.
    bool modifier = !k.t[2].startsWith(QLatin1Char('<')) && !isCallsign(k.t[2]);
    for (const char* m : kModifiers) modifier = modifier || k.t[2] == QLatin1String(m);
    if (modifier) {
      const QString cqText = first + QLatin1Char(' ') + k.t[2];
      if (!cqReport_.isEmpty()) cqReport_ = cqText + QLatin1Char(' ');
      k.t[2] = k.t[3];
      if (k.count > 3) k.t[3] = k.t[4];
      Highlight h;
      h.text = cqText;
      if (options_.cqHighlight) {
        h.foreground = options_.cqColour;
        h.background = kWhite;
        h.highlightLast = true;
      }
      result_.highlights.push_back(std::move(h));
    }
    const QString active = WSJTXModule::StripBrackets(k.t[2]);
    if (isCallsign(active)) active_ = active;
  }

  void thirdWord(const QString& third) {
    // These two come first because "73" would also pass as an integer report and "RR73" has the
    // form of a grid square.
    if (third == QLatin1String("73") || third == QLatin1String("RR73")) {
      Highlight h;
      h.text = third;
      h.immediate = true;
      if (options_.seventyThreeHighlight || !options_.linked) {
        h.foreground = options_.seventyThreeColour;
        h.background = kWhite;
      }
      result_.highlights.push_back(std::move(h));
    } else if (third == QLatin1String("RRR")) {
    } else if (third.startsWith(QLatin1String("R-")) || third.startsWith(QLatin1String("R+"))) {
      // Drops the R, so "R-12" leaves "-12".
      reportedSNR_ = third.mid(1);
    } else if (Common::IsInteger(third)) {
      reportedSNR_ = third;
    } else if (DXGridModule::IsGridSquare(third)) {
      reportedGrid_ = third;
    }
  }

  void withReporter(const QString& third) {
    if (!active_.isEmpty()) {
      cached(active_);
      if (!reportedSNR_.isEmpty()) {
        // A report also shows that the active station is heard by the reporter, so it earns a spot
        // of its own with the reporter as source. This decode did not measure that station's
        // signal, hence the plain dial frequency and the unknown SNR.
        BridgeSpot extra = base_;
        extra.callsign = active_;
        extra.frequency = kHz(decoder_.dialFrequency, 1);
        extra.source = reporter_;
        extra.notes = active_ + QStringLiteral(" called by ") + reporter_ + QStringLiteral(" reported SNR = ") +
                      reportedSNR_;
        extra.snr = kUnknownSNR;
        result_.spots.push_back(std::move(extra));
      }
    }
    cached(reporter_);
    QString notes;
    if (active_.isEmpty()) {
      notes = reportedGrid_.isEmpty() ? QString() : QStringLiteral("from ") + reportedGrid_;
    } else if (!reportedSNR_.isEmpty()) {
      // The notes take the first item present: report, then grid, then the bare third word, so
      // RR73 gives "calling K1ABC with RR73".
      notes = QStringLiteral("calling ") + active_ + QStringLiteral(" with SNR = ") + reportedSNR_;
    } else if (!reportedGrid_.isEmpty()) {
      notes = QStringLiteral("calling ") + active_ + QStringLiteral(" from ") + reportedGrid_;
    } else if (!third.isEmpty()) {
      notes = QStringLiteral("calling ") + active_ + QStringLiteral(" with ") + third;
    } else {
      notes = QStringLiteral("calling ") + active_;
    }
    spot(reporter_, notes);
  }

  void more(Tokens& k) {
    dropLoneR(k);
    const QString& first = k.t[1];
    // Without one of these openings the words are the station called, then the one calling. The
    // other branch leaves reporter_ empty, which selects the single-station spot below.
    if (first != QLatin1String("CQ") && first != QLatin1String("QRZ") && first != QLatin1String("DE")) {
      const QString active = WSJTXModule::StripBrackets(k.t[1]);
      if (isCallsign(active)) active_ = active;
      const QString reporter = WSJTXModule::StripBrackets(k.t[2]);
      if (isCallsign(reporter)) reporter_ = reporter;
    } else {
      calling(k);
    }
    // dropLoneR may have cut the count to 2 while a stale word remains in t[3], hence the test.
    const QString third = k.count > 2 ? k.t[3] : QString();
    if (k.count > 2) thirdWord(third);
    if (!reporter_.isEmpty()) {
      withReporter(third);
    } else if (!active_.isEmpty()) {
      cached(active_);
      // cqReport_ ends in a blank, so a grid can follow directly: "CQ from FN42".
      QString notes = cqReport_;
      if (!reportedGrid_.isEmpty()) notes += QStringLiteral("from ") + reportedGrid_;
      spot(active_, notes);
    }
  }

  const Decoder& decoder_;
  const WSJTXDatagram::Decode& decode_;
  const Options& options_;
  BridgeSpot base_;
  Result result_;
  QString active_, reporter_, reportedSNR_, reportedGrid_, cqReport_;
};

}  // namespace

QString StationCallsign(const QString& text) {
  const QString call = WSJTXModule::StripBrackets(text.trimmed()).toUpper();
  return isCallsign(call) ? call : QString();
}

// Hours are not wrapped at 24. 45296000 ms is 12 hours with 2096000 ms over, which is 34 minutes,
// so "1234Z".
QString SpotTime(quint32 milliseconds) {
  const quint32 hours = milliseconds / 3600000;
  const quint32 minutes = (milliseconds - hours * 3600000) / 60000;
  return QStringLiteral("%1%2Z").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

Result AnalyseDecode(const Decoder& decoder, const WSJTXDatagram::Decode& decode, const QDateTime& nowUtc,
                     const Options& options) {
  return Analysis(decoder, decode, nowUtc, options).run();
}

Result AnalyseWSPR(const Decoder& decoder, const WSJTXDatagram::WSPRDecode& decode, const QDateTime& nowUtc) {
  Result result;
  // A hashed callsign comes bracketed; an unresolved or malformed one is no station.
  const QString callsign = StationCallsign(decode.callsign);
  if (callsign.isEmpty()) return result;
  BridgeSpot s;
  s.callsign = callsign;
  // The field holds the full frequency, with no dial to add: 14097100 Hz gives "14097.100".
  s.frequency = kHz(double(decode.frequency), 3);
  s.spotTime = SpotTime(decode.time);
  s.spotDate = nowUtc.date().toString(QStringLiteral("yyyy-MM-dd"));
  s.source = decoder.myCall;
  s.band = decoder.band;
  s.mode = QStringLiteral("WSPR");
  const int snr = snr16(decode.snr);
  s.notes = (decode.grid.isEmpty() ? QString() : decode.grid + QLatin1Char('>')) + QStringLiteral(" SNR = ") +
            QString::number(snr);
  s.snr = snr;
  Highlight h;
  h.text = callsign;
  h.highlightLast = true;
  h.fromCache = true;
  result.highlights.push_back(std::move(h));
  result.spots.push_back(std::move(s));
  return result;
}

}  // namespace DecodeAnalysis
