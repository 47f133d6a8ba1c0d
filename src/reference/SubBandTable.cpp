/*
 * Loads the Band-Mode text file into a table of frequency ranges and answers which mode and band a
 * frequency belongs to. LoadBandModeData splits the file into lines and passes them to loadLine,
 * which reads, checks and if needed repairs the bounds before it adds an entry and announces it.
 * Lookups scan the loaded entries in file order. The path has to be set before loading, and
 * loading and lookups share one state object.
 */
#include "reference/SubBandTable.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "platform/AnsiCodec.h"
#include "reference/ReferenceNeighbours.h"
#include "reference/TextLines.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <optional>

namespace {

struct SubBandState {
  // Position 0 stays unused, hence the extra element. Entries beyond count may be left from an
  // earlier load and are not valid.
  std::array<SubBandEntry, ClusterModule::kSubBandCapacity + 1> table;  // positions 1..128
  std::int16_t count = 0;
  QString pathname;
  QString caption;
  bool bandLookupInProgress = false;
};

SubBandState& state() {
  static SubBandState s;
  return s;
}

QString number(double v) { return Common::LocaleNumberText(v); }

// Holds the frequency: lower <= f < upper; the first entry wins.
const SubBandEntry* holdingEntry(double kHz) {
  const SubBandState& s = state();
  // Ranges are half-open, so neighbours may share a bound: with 14000 to 14070 followed by 14070
  // to 14100, the frequency 14070 belongs to the second. A range whose bounds are equal is
  // accepted on loading but holds no frequency.
  for (int i = 1; i <= s.count; ++i)
    if (kHz >= s.table[i].lower && kHz < s.table[i].upper) return &s.table[i];
  return nullptr;
}

// One line being loaded: its working text (the line and a comma) read field by field.
class LineReader {
 public:
  // The added comma closes the last field like the others. "1800,1840,CW,160M" yields four fields;
  // with "1800,1840,CW" the fourth call finds no comma and the line is refused.
  LineReader(const QString& pathname, const QString& line) : pathname_(pathname), working_(line + QLatin1Char(',')) {}

  // The next field, or nothing when no comma follows (the line is then refused).
  std::optional<QString> field(int token) {
    const qsizetype comma = working_.indexOf(QLatin1Char(','), pos_);
    if (comma < 0) {
      fault(QStringLiteral(" is improperly formatted: expected comma not found, entry = ") + working_,
            QStringLiteral("   expected comma not found, token = ") + QString::number(token), true);
      return std::nullopt;
    }
    QString f = working_.mid(pos_, comma - pos_);
    pos_ = comma + 1;
    return f;
  }

  // A bound that does not convert: refused with debug logging off; with it on
  // the position's previous value stands in and loading goes on.
  std::optional<double> bound(const QString& text, const char* which, double previous) {
    if (const auto v = Common::LocaleTextToDouble(LocaleInfo::ConvertLocaleNumericString(text))) return *v;
    const QString what = QStringLiteral(" is not a valid ") + QLatin1String(which) + QStringLiteral(" frequency");
    if (!fault(QStringLiteral(" is improperly formatted; ") + text + what + QStringLiteral(", entry = ") + working_,
               QStringLiteral("   ") + text + what, false))
      return previous;
    return std::nullopt;
  }

  void repair(const QString& boxText, const QString& logText) const {
    if (Common::GetDebug())
      Common::WriteErrorLog(logText);
    else
      Common::ShowNotice(QStringLiteral("Band-Mode file ") + pathname_ + boxText + QStringLiteral(", entry = ") + working_);
  }

 private:
  // Tells the operator (or the log while debugging); true when loading stops,
  // which it always does while the operator is told.
  bool fault(const QString& boxText, const QString& logText, bool stopsWhileDebugging) const {
    if (Common::GetDebug()) {
      Common::WriteErrorLog(logText);
      return stopsWhileDebugging;
    }
    Common::ShowNotice(QStringLiteral("Band-Mode file ") + pathname_ + boxText);
    return true;
  }

  QString pathname_;
  QString working_;
  qsizetype pos_ = 0;
};

// Reads one line into the next table position; false when loading stops there.
bool loadLine(SubBandState& s, const QString& line) {
  LineReader reader(s.pathname, line);
  // The caller must have checked that count is below the capacity: at 128 this would index
  // position 129, past the array. Nothing is written to the slot until all four fields have been
  // accepted.
  SubBandEntry& slot = s.table[s.count + 1];
  const SubBandEntry* previous = s.count > 0 ? &s.table[s.count] : nullptr;

  const auto lowerText = reader.field(0);
  if (!lowerText) return false;
  const auto lowerRead = reader.bound(*lowerText, "lower-bound", slot.lower);
  if (!lowerRead) return false;
  double lower = *lowerRead;
  // Lines must ascend so that ranges do not overlap. Equal bounds pass; after a previous upper
  // bound of 7100, a lower bound of 7050 becomes 7101.
  if (previous && lower < previous->upper) {
    const double repaired = previous->upper + 1;
    reader.repair(QStringLiteral(" specifies a lower-bound frequency ") + number(lower) +
                      QStringLiteral(" that is lower than the previous sub-band's upper-bound frequency ") +
                      number(previous->upper) +
                      QStringLiteral(" - setting the lower-bound frequency for this sub-band to  ") + number(repaired),
                  QStringLiteral("   lower-bound frequency ") + number(lower) +
                      QStringLiteral(" is lower than the previous sub-band's upper-bound frequency ") +
                      number(previous->upper) +
                      QStringLiteral(" - setting the lower-bound frequency for this sub-band to  ") + number(repaired));
    lower = repaired;
  }

  const auto upperText = reader.field(1);
  if (!upperText) return false;
  const auto upperRead = reader.bound(*upperText, "upper-bound", slot.upper);
  if (!upperRead) return false;
  double upper = *upperRead;
  if (upper < lower) {
    const double repaired = lower + 1;
    reader.repair(QStringLiteral(" specifies an upper-bound frequency ") + number(upper) +
                      QStringLiteral(" that is lower than the lower-bound frequency ") + number(lower) +
                      QStringLiteral(" - setting the upper-bound frequency for this sub-band to  ") + number(repaired),
                  QStringLiteral("   upper-bound frequency ") + number(upper) +
                      QStringLiteral(" is lower than the lower-bound frequency ") + number(lower) +
                      QStringLiteral(" - setting the upper-bound frequency for this sub-band to  ") + number(repaired));
    upper = repaired;
  }

  const auto modeText = reader.field(2);
  if (!modeText) return false;
  const auto bandText = reader.field(3);
  if (!bandText) return false;

  slot.lower = lower;
  slot.upper = upper;
  slot.mode = modeText->left(32).toUpper();
  // Cut first, then trimmed, so leading blanks count towards the six characters: two blanks and
  // "160M" just fit. The mode above keeps its blanks.
  slot.band = bandText->left(6).trimmed().toUpper();
  // Counted before the event goes out, so a listener can already fetch the entry through SubBand.
  ++s.count;
  Q_EMIT ReferenceData::Events().subBandAccepted(slot.mode, slot.band, slot.lower, slot.upper);
  return true;
}

}  // namespace

namespace ClusterModule {

void SetSubBandPathname(const QString& pathname) { state().pathname = pathname; }
QString GetSubBandPathname() { return state().pathname; }

// Falls back to BandModes.txt in the program folder. The path in use does not change until the
// result is given to SetSubBandPathname.
QString SubBandPathnameSetting() {
  return Common::GetStringSetting(Common::Program().productName, QStringLiteral("General"),
                                  QStringLiteral("SubBandPathname"),
                                  Common::Program().programFolder + QStringLiteral("/BandModes.txt"));
}

void LoadBandModeData() {
  SubBandState& s = state();
  Common::Trap("ClusterModule.LoadBandModeData", [&] {
    // With the count at zero, lookups can no longer reach the old entries by the time listeners
    // hear that loading begins.
    s.count = 0;
    Q_EMIT ReferenceData::Events().subBandsLoading();
    const QString& path = s.pathname;
    if (!QFileInfo(path).isFile()) {
      Common::ShowNotice(QStringLiteral("Band-Mode file ") + path +
                          QStringLiteral(" does not exist; spot database entries will be missing Band and Mode fields"));
      return;
    }
    Common::DebugLog(QStringLiteral("ClusterModule.LoadBandModeData, Filename = ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Common::Raise(Common::kPermissionDenied);
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails, so the error state is what tells a
    // broken read from a short file.
    if (file.error() != QFileDevice::NoError) Common::Raise(Common::kDeviceIOError);
    file.close();
    const QStringList lines = TextLines::Split(AnsiCodec::FromAnsi(bytes));
    for (const QString& line : lines) {
      // Tested before the line is loaded, so 128 accepted lines bring no notice, while a further
      // line does and is dropped with the rest.
      if (s.count >= kSubBandCapacity) {
        Common::ShowNotice(QStringLiteral("maximum number of Band-Mode file entries (128) has been exceeded"));
        break;
      }
      Common::DebugLog(QStringLiteral("   ") + line);
      // The first refused line ends loading, and the entries accepted before it stay in use.
      if (!loadLine(s, line)) break;
    }
    if (s.count == 0)
      Common::ShowNotice(QStringLiteral("Band-Mode file ") + path +
                          QStringLiteral(" is empty; spot database entries will be missing Band and Mode fields"));
    s.caption = QStringLiteral("Sub-band Definition: ") + QString::number(s.count) + QStringLiteral(" sub-bands");
    Q_EMIT ReferenceData::Events().subBandCaptionChanged(s.caption);
    Common::DebugLog(QStringLiteral("ClusterModule.LoadBandModeData, BandCount = ") + QString::number(s.count));
  });
}

std::int16_t SubBandCount() { return state().count; }

SubBandEntry SubBand(int position) {
  return position >= 1 && position <= state().count ? state().table[position] : SubBandEntry{};
}

QString SubBandCaption() { return state().caption; }

// Gives an empty string when no range holds the frequency. PSK31 is reported as PSK, while the
// table and the subBandAccepted event keep PSK31.
QString GetModeForFrequency(double kHz) {
  return Common::Trap("ClusterModule.GetModeForFrequency", QString(), [&] {
    const SubBandEntry* e = holdingEntry(kHz);
    if (!e) return QString();
    const QString mode = e->mode.toUpper() == QLatin1String("PSK31") ? QStringLiteral("PSK") : e->mode;
    Common::DebugLog(QStringLiteral("ClusterModule.GetModeForFrequency, Freq = ") + number(kHz) +
                     QStringLiteral(", Mode = ") + mode);
    return mode;
  });
}

QString GetBandNameForFreq(double kHz) {
  SubBandState& s = state();
  // A call that arrives while another is still running is answered with "?" and leaves the flag
  // alone, as the outer call clears it. An unknown band gives "?" as well, unlike the empty string
  // of GetModeForFrequency.
  if (s.bandLookupInProgress) {
    Common::WriteErrorLog(QStringLiteral("ClusterModule.GetBandNameForFreq already in progress"));
    return QStringLiteral("?");
  }
  s.bandLookupInProgress = true;
  const QString band = Common::Trap("ClusterModule.GetBandNameForFreq", QStringLiteral("?"), [&] {
    const SubBandEntry* e = holdingEntry(kHz);
    if (!e) {
      Common::DebugLog(QStringLiteral("ClusterModule.GetBandNameForFrequency unknown band: Freq = ") + number(kHz));
      return QStringLiteral("?");
    }
    const QString name = e->band;
    Common::DebugLog(QStringLiteral("ClusterModule.GetBandNameForFrequency, Freq = ") + number(kHz) +
                     QStringLiteral(", Band = ") + name);
    return name;
  });
  // Both returns above leave just the lambda and so come past here; with the flag still set, later
  // lookups would be refused.
  s.bandLookupInProgress = false;
  return band;
}

}  // namespace ClusterModule
