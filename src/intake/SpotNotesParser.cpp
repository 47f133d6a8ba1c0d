/*
 * Reads the mode, submode, signal-to-noise ratio and QSX frequency from the notes tokens of a
 * spot. ParseNotes first offers the words one by one to a ModeScan, which looks them up in a fixed
 * table, until one names a mode. The mode and its default offset then go into a QSXScan, which
 * must therefore run second; weak-signal modes return before it. Last, the QSX found is checked
 * against the spot's band, and the options decide whether the mode comes from the notes or from
 * the QSX frequency. A failure is logged with the step and token reached, and what was filled in
 * by then is returned.
 */
#include "intake/SpotNotesParser.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "intake/NumberFormat.h"
#include "intake/QSXNotation.h"
#include "reference/SubBandTable.h"

#include <QStringList>

#include <QHash>

namespace ClusterModule {

namespace {

// What a mode word of the notes stands for.
enum class WordRule { OwnMode, Mode, Ssb, Rtty, Am, Pac3, Tor, Chip, FoxHound };

struct WordMeaning {
  WordRule rule;
  QString mode;  // for Mode
};

// Built once, on the first call. Keys are in upper case and must match the whole word, so callers
// convert the word and cut its dash and slash parts first.
const QHash<QString, WordMeaning>& modeWords() {
  static const QHash<QString, WordMeaning> table = [] {
    QHash<QString, WordMeaning> t;
    for (const char* w :
         {"FT8", "CW", "FT4", "FT2", "ALE", "ARDOP", "ASCI", "ATV", "CCW", "CHIP64", "CHIP128", "CLO", "CONTESTI",
          "DOMINO", "DOMINOF", "FAX", "FMHELL", "FSK31", "FSK441", "FST4", "JS8", "GTOR", "HELL", "HELL80", "HFSK",
          "ISCAT", "JT44", "JT4A", "JT4B", "JT4C", "JT4D", "JT4E", "JT4F", "JT4G", "JT65", "JT65A", "JT65B", "JT65C",
          "JT6M", "JT9", "MFSK8", "MFSK16", "MT63", "MSK144", "OLIVIA", "PKT", "PAC", "PAC2", "PAX", "PAX2", "PSK10",
          "PSK", "PSK63", "PSK63F", "PSK125", "PSK250", "PSK220F", "PSKAM10", "PSKAM31", "PSKAM50", "PSKFEC31",
          "PSKHELL", "Q15", "Q65", "Q65A", "Q65B", "Q65C", "Q65D", "Q65E", "QPSK31", "QPSK63", "QPSK125", "QPSK250",
          "QRA64", "QRA64A", "QRA64B", "QRA64C", "QRA64D", "QRA64E", "ROS", "RTTYM", "SIM31", "SSTV", "THOR", "THRB",
          "THROBX", "VOI", "WINMOR", "WSPR"})
      t.insert(QString::fromLatin1(w), {WordRule::OwnMode, {}});
    const auto mode = [&](const char* word, const char* m) {
      t.insert(QString::fromLatin1(word), {WordRule::Mode, QString::fromLatin1(m)});
    };
    mode("FT-8", "FT8");
    mode("WPM", "CW");
    mode("FT-4", "FT4");
    mode("FT-2", "FT2");
    mode("CLOVER", "CLO");
    mode("CONTESTIA", "CONTESTI");
    mode("DOMINOEX", "DOMINO");
    mode("FST-4", "FST4");
    mode("HELLSCHREIBER", "HELL");
    mode("FELDHELL", "HELL");
    mode("MFSK", "MFSK16");
    mode("PACKET", "PKT");
    mode("PACTOR", "PAC");
    mode("PACTOR2", "PAC2");
    mode("PSK31", "PSK");
    mode("BPSK", "PSK");
    mode("BPSK31", "PSK");
    mode("QPSK", "QPSK31");
    for (const char* w : {"ROS2", "ROS4", "ROS8", "ROS16", "ROS32"}) mode(w, "ROS");
    mode("THROB", "THRB");
    // A word naming AMTOR FEC outright is that mode.
    mode("AMTORFEC", "AMTORFEC");
    for (const char* w : {"USB", "LSB", "SSB"}) t.insert(QString::fromLatin1(w), {WordRule::Ssb, {}});
    for (const char* w : {"RTTY", "FSK", "AFSK", "RTT"}) t.insert(QString::fromLatin1(w), {WordRule::Rtty, {}});
    t.insert(QStringLiteral("AM"), {WordRule::Am, {}});
    for (const char* w : {"PAC3", "PACTOR3"}) t.insert(QString::fromLatin1(w), {WordRule::Pac3, {}});
    for (const char* w : {"AMTOR", "TOR", "SITOR"}) t.insert(QString::fromLatin1(w), {WordRule::Tor, {}});
    t.insert(QStringLiteral("CHIP"), {WordRule::Chip, {}});
    for (const char* w : {"FH", "F/H", "FOX", "SFH", "S/FH", "SF/H"})
      t.insert(QString::fromLatin1(w), {WordRule::FoxHound, {}});
    return t;
  }();
  return table;
}

// The weak-signal modes of the bridge link: their notes carry no split.
bool isWeakSignalMode(const QString& m) {
  static const QStringList kModes = {QStringLiteral("FT8"),   QStringLiteral("JT9"),    QStringLiteral("JT65"),
                                     QStringLiteral("JT65A"), QStringLiteral("JT65B"),  QStringLiteral("JT65C"),
                                     QStringLiteral("JT65B2"), QStringLiteral("JT65C2"), QStringLiteral("FT4"),
                                     QStringLiteral("WSPR"),  QStringLiteral("MSK144"), QStringLiteral("Q65"),
                                     QStringLiteral("FT2")};
  // Besides the list, "Q65" with one more character counts, such as "Q65A".
  return kModes.contains(m) || (m.size() == 4 && m.startsWith(QLatin1String("Q65")));
}

QString phoneAsSSB(const QString& mode) {
  return (mode == QLatin1String("LSB") || mode == QLatin1String("USB")) ? QStringLiteral("SSB") : mode;
}

// What the words read so far have told. A word that names no mode can still leave a submode
// behind, which the caller clears before the next word; foxHound stays set across words.
// defaultOffset leaves "1" only together with a mode, so it belongs to the word that decided.
struct ModeScan {
  QString mode, submode, defaultOffset = QStringLiteral("1");
  bool foxHound = false;

  // The VARA family: the word, or the words after it, name the variant.
  void vara(QString w, const TelnetParseRecord& rec, int i, int last) {
    const qsizetype v = w.indexOf(QLatin1String("VARA"));
    // Letters before "VARA" are dropped. What remains must be exactly "VARA" or "VARAC", else no
    // mode is set and the scan goes on.
    if (v > 0) w = w.mid(v);
    if (w == QLatin1String("VARAC")) {
      mode = QStringLiteral("VARA HF");
    } else if (w == QLatin1String("VARA")) {
      // Nothing after the last token may be read: it lies outside the notes, and the record may
      // still hold an earlier line's tokens there.
      if (i == last) {
        mode = QStringLiteral("VARA HF");
        return;
      }
      // Read from the record and not from the upper-case array, which is empty for tokens that are
      // not words, such as the "9600" looked for below.
      const QString next = rec.Token[i + 1].toUpper();
      if (next == QLatin1String("FM"))
        mode = (i + 1 < last && rec.Token[i + 2].toUpper() == QLatin1String("9600")) ? QStringLiteral("VARA FM 9600")
                                                                                     : QStringLiteral("VARA FM 1200");
      else if (next == QLatin1String("SAT") || next == QLatin1String("SATELLITE"))
        mode = QStringLiteral("VARA SAT");
      else
        mode = QStringLiteral("VARA HF");
    }
  }

  void word(QString w, const TelnetParseRecord& rec, int i, int last) {
    // h is the 1-based place of the dash and also the 0-based start of the text after it.
    // "AMTOR-FEC" has h = 6, which gives the submode "FEC" and the word "AMTOR". A dash at either
    // end of the word does not split it.
    const qsizetype h = w.indexOf(QLatin1Char('-')) + 1;
    if (h > 1 && h < w.size()) {
      // "FT-8" is one name written with a dash, so it becomes "FT8" and not "FT" with the submode
      // "8".
      if (w.size() == 4 && w.startsWith(QLatin1String("FT")) && h == 3 && w[3] >= QLatin1Char('0') && w[3] <= QLatin1Char('9'))
        w = QStringLiteral("FT") + w[3];
      else if (w != QLatin1String("FST-4")) {
        submode = w.mid(h);
        w = w.left(h - 1);
      }
    }
    // These three stand in the table with their slash. Other words keep the part before it, so
    // "CW/QRP" is looked up as "CW".
    if (w != QLatin1String("F/H") && w != QLatin1String("S/FH") && w != QLatin1String("SF/H")) {
      const qsizetype s = w.indexOf(QLatin1Char('/')) + 1;
      if (s > 1 && s < w.size()) w = w.left(s - 1);
    }
    if (w.contains(QLatin1String("VARA"))) {
      vara(w, rec, i, last);
      return;
    }
    const auto it = modeWords().constFind(w);
    if (it == modeWords().constEnd()) return;
    switch (it->rule) {
      case WordRule::OwnMode: mode = w; break;
      case WordRule::Mode: mode = it->mode; break;
      case WordRule::Ssb:
        mode = QStringLiteral("SSB");
        defaultOffset = QStringLiteral("5");
        break;
      case WordRule::Rtty:
        mode = QStringLiteral("RTTY");
        defaultOffset = QStringLiteral("3");
        break;
      case WordRule::Am:
        mode = QStringLiteral("AM");
        defaultOffset = QStringLiteral("5");
        break;
      case WordRule::Pac3:
        mode = QStringLiteral("PAC3");
        defaultOffset = QStringLiteral("5");
        break;
      case WordRule::Tor:
        // "ARQ" and "FEC" are used up in choosing the mode and so cleared; another submode stays
        // beside "TOR".
        if (submode == QLatin1String("ARQ")) {
          mode = QStringLiteral("TOR");
          submode.clear();
        } else if (submode == QLatin1String("FEC")) {
          mode = QStringLiteral("AMTORFEC");
          submode.clear();
        } else {
          mode = QStringLiteral("TOR");
        }
        break;
      case WordRule::Chip:
        // "CHIP-128" arrives as "CHIP" with the submode "128" and becomes "CHIP128" with none.
        // Without a known number the mode is "CHIP64".
        if (submode == QLatin1String("64") || submode == QLatin1String("128")) {
          mode = QStringLiteral("CHIP") + submode;
          submode.clear();
        } else {
          mode = QStringLiteral("CHIP64");
        }
        break;
      // Sets no mode, so the scan goes on and a later word can still name one.
      case WordRule::FoxHound: foxHound = true; break;
    }
  }
};

}  // namespace

NotesParseResult ParseNotes(double freq, const QString& band, TelnetParseRecord& rec, std::int16_t first,
                            std::int16_t last) {
  NotesParseResult result;
  std::int16_t state = 0;
  int current = 0;
  QSXScan qsx;
  qsx.freq = freq;
  bool inQSXScan = false;
  try {
    // 0 is none of the token kinds, so a look back from token 1 finds nothing to match.
    rec.TokenKind[0] = 0;
    // Keeps the range within the tokens of this line. If first ends up above last, the loops here
    // do nothing.
    first = std::max<std::int16_t>(first, 1);
    last = std::min<std::int16_t>(last, rec.TokenCount);

    // Same index as the record. Tokens of other kinds keep an empty text, so a keyword comparison
    // can't match a number, grid square or park code.
    std::array<QString, TelnetParseRecord::kSize> upper;
    for (int i = first; i <= last; ++i)
      if (rec.TokenKind[i] == kWordToken) upper[std::size_t(i)] = rec.Token[i].toUpper();

    // The first word naming a mode decides it.
    ModeScan scan;
    for (int i = first; i <= last; ++i) {
      if (rec.TokenKind[i] != kWordToken) continue;
      current = i;
      state = 1;
      scan.word(upper[std::size_t(i)], rec, i, last);
      state = 3;
      if (!scan.mode.isEmpty()) break;
      // Drops what followed the dash in a word that named no mode, so it can't become the submode
      // of a later word.
      scan.submode.clear();
    }

    state = 4;
    // Has to wait for the end of the scan, since a mode named anywhere in the range outranks this
    // default.
    if (scan.mode.isEmpty() && scan.foxHound) scan.mode = QStringLiteral("FT8");
    if (Options::Read(OptionKeys::ExtractSNR)) {
      // Starts at the second token so that the one before "DB" is still in the range. The first
      // "DB" ends the search whether or not its number converts: "17 DB" gives 17, while "17DB" is
      // a single token and does not match.
      for (int i = first + 1; i <= last; ++i) {
        if (rec.TokenKind[i] != kWordToken || upper[std::size_t(i)] != QLatin1String("DB")) continue;
        if (const auto snr = Common::LocaleTextToInteger(rec.Token[i - 1])) result.SNR = *snr;
        break;
      }
    }
    // This return comes before the options are consulted, so these modes are reported even when
    // modes are not to be taken from the notes.
    if (isWeakSignalMode(scan.mode)) {
      result.Mode = scan.mode;
      result.Submode = scan.submode;
      return result;
    }

    state = 5;
    // While this is set the scan keeps its own step and token, and the handler below takes them
    // from there.
    inQSXScan = true;
    qsx.mode = scan.mode;
    qsx.defaultOffset = scan.defaultOffset;
    qsx.run(rec, upper, first, last);
    inQSXScan = false;
    result.QSXCertain = qsx.qsxCertain ? -1 : 0;
    QString mode = qsx.mode, submode = scan.submode;

    state = 140;
    if (Common::GetDebug()) Common::DebugLog(QStringLiteral("ClusterModule.ParseNotes,theQSX = ") + qsx.theQSX);
    state = 141;
    // Text that does not convert becomes -1 and is cleared below, the same as the "-1" that stands
    // for no QSX.
    const double q = Common::LocaleTextToDouble(qsx.theQSX).value_or(-1.0);
    state = 142;
    if (q == -1.0)
      qsx.theQSX.clear();
    else if (q > 0 && !qsx.theQSX.isEmpty() &&
             GetBandNameForFreq(q).compare(band, Qt::CaseInsensitive) != 0)
      qsx.theQSX.clear();  // a QSX outside the spot's band
    state = 143;
    result.QSX = qsx.theQSX;
    state = 144;
    if (mode.isEmpty() || !Options::Read(OptionKeys::ModeFromNotes)) {
      mode.clear();
      submode.clear();
      // q keeps its value when the text was cleared for lying outside the band, so the text has to
      // be tested as well. The option works on its own: with modes from notes switched off, the
      // QSX frequency can still supply one.
      if (q > 0 && !qsx.theQSX.isEmpty() && Options::Read(OptionKeys::ModeFromNotesQSX))
        mode = phoneAsSSB(GetModeForFrequency(q));
    }
    state = 146;
    result.Mode = mode;
    result.Submode = submode;
  } catch (...) {
    if (inQSXScan) {
      state = qsx.state;
      current = qsx.current;
      result.QSXCertain = qsx.qsxCertain ? -1 : 0;
    }
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("ClusterModule.ParseNotes, State = ") + QString::number(state) +
                            QStringLiteral(", Freq = ") + NumberFormat::General(freq) +
                            QStringLiteral(", theQSX = ") + qsx.theQSX);
    Common::WriteErrorLog(QStringLiteral("   current token: ") + QString::number(current));
    // last may not have been cut to the token count yet when the failure came, so the array size
    // bounds the loop too.
    for (int n = first; n <= last && n <= TelnetParseRecord::kMaxTokens; ++n)
      Common::WriteErrorLog(QStringLiteral("   token ") + QString::number(n) + QStringLiteral(": ") + rec.Token[n] +
                            QStringLiteral(", kind = ") + QString::number(rec.TokenKind[n]));
  }
  return result;
}

}  // namespace ClusterModule
