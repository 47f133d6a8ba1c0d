/*
 * Supplies the small rules that recording a spot needs: matching notes, ordering need letters,
 * wrapping tags, choosing which grid or distance to keep, measuring from the operator's position
 * and reading numeric options. Results go back as values; what stays between calls is constant
 * tables and the out-of-range option values already logged. Spotter distances pass from
 * ComputeSpotterDX through ComputeDXVector to the operator's position, and the pair of numbers
 * handed back tells a bad grid apart from a missing position.
 */
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "recording/RecordingNeighbours.h"
#include "recording/SpotRecording.h"
#include "reference/DXGridModule.h"
#include "reference/LatLonModule.h"

#include <QHash>

#include <cmath>

namespace SpotDatabaseModule {

QString AutoHide(const QString& notes) {
  return Common::Trap(QStringLiteral("SpotDatabaseModule.AutoHide"), QStringLiteral("N"), [&] {
    const QString n = notes.trimmed().toUpper();
    for (int i = 0; i <= 15; ++i) {
      const QString w = Options::Read(OptionKeys::AutoHideSpotNoteWord[std::size_t(i)]).trimmed().toUpper();
      // An unset word must be skipped: every text starts with the empty string, so one blank
      // option would hide every spot.
      if (w.isEmpty() || w.size() > n.size()) continue;
      // Only a match inside the notes needs a blank on both sides. With the word LID, "LID QRM"
      // and "A LID B" match, while "A LID, B" does not.
      if (w.size() == n.size() ? w == n
                               : (n.startsWith(w) || n.endsWith(w) || n.contains(QLatin1Char(' ') + w + QLatin1Char(' '))))
        return QStringLiteral("Y");
    }
    return QStringLiteral("N");
  });
}

QString AlphabetizeNeed(const QString& need) {
  static const QString kOrder = QStringLiteral("DGIJKLMNSPZ");
  QString out;
  // Walking the fixed order instead of the argument sorts and removes repeats in one pass: "ZxDD"
  // gives "DZ". The test is case-sensitive.
  for (QChar ch : kOrder)
    if (need.contains(ch)) out += ch;
  if (Common::GetDebug())
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.AlphabetizeNeed theNeed = ") + need + QStringLiteral(", Result = ") +
                     out);
  return out;
}

bool UpdateDXGrid(const QString& stored, const QString& incoming) {
  static const QStringList strong{QStringLiteral("O"), QStringLiteral("L"), QStringLiteral("S"), QStringLiteral("P"),
                                  QStringLiteral("T")};
  static const QStringList fromNotes{QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("T")};
  // A stored D gives way to whatever comes in, even another D. S, P and T give way to one another
  // and to O or L, U only to S, P or T, and any other stored letter stays.
  if (stored == QLatin1String("D")) return true;
  if (fromNotes.contains(stored)) return strong.contains(incoming);
  if (stored == QLatin1String("U")) return fromNotes.contains(incoming);
  return false;
}

std::int32_t ShortestDX(std::int32_t oldDistance, std::int32_t newDistance) {
  // When both distances are unknown this returns the new one, which is negative too, so the result
  // stays unknown.
  if (oldDistance < 0) return newDistance;
  if (newDistance < 0) return oldDistance;
  return std::min(oldDistance, newDistance);
}

QString OriginatorsOf(const QStringList& flags) {
  static const char* kNames[] = {"Un", "NAE", "NAM", "NAW", "SA", "EU", "AF", "AS", "OC"};
  QStringList out;
  // Flags count by position, so their order must be that of kNames; "Y" at positions 0 and 5 gives
  // "Un, EU". The bound of 9 keeps a longer list from reading past the names.
  for (int i = 0; i < flags.size() && i < 9; ++i)
    if (flags[i] == QLatin1String("Y")) out << QString::fromLatin1(kNames[i]);
  return out.join(QStringLiteral(", "));
}

// Each tag ended by a separator is followed by a comma, the last one only when
// the text ends with a separator: "a,b," gives "<a>,<b>,".
QString EncloseTags(const QString& tags) {
  QString out;
  QString tag;
  for (const QChar ch : tags) {
    if (ch != QLatin1Char(',') && ch != QLatin1Char(';')) {
      tag += ch;
      continue;
    }
    // A blank piece vanishes together with its separator: "a,,b" gives "<a>,<b>".
    if (const QString t = tag.trimmed(); !t.isEmpty()) out += QLatin1Char('<') + t + QStringLiteral(">,");
    tag.clear();
  }
  if (const QString t = tag.trimmed(); !t.isEmpty()) out += QLatin1Char('<') + t + QLatin1Char('>');
  return out;
}

QString AdjustedSpotMode(const QString& mode) {
  const QString upper = mode.toUpper();
  if (upper == QLatin1String("PSK") || upper == QLatin1String("BPSK") || upper == QLatin1String("BPSK31"))
    return QStringLiteral("PSK31");
  // Other modes go back in the case they came in, since the upper-case copy serves only the
  // comparison.
  return mode;
}

namespace {

std::optional<LatLonLocation> LocationOf(const OperatorPosition& position) {
  const auto where = position.location();
  if (!where) return std::nullopt;
  LatLonLocation l;
  // North and west carry the sign -1 in a location.
  l.Latitude = LatLonModule::DegreesToDMS(-where->first);
  // Only the latitude changes sign above; the longitude already has west as negative.
  l.Longitude = LatLonModule::DegreesToDMS(where->second);
  return l;
}

std::optional<LatLonLocation> OperatorLocation() { return LocationOf(SpotRecording::Position()); }

}  // namespace

QString GetDefaultQTH() { return SpotRecording::Position().grid(); }

DXVector ComputeDXVector(const QString& grid) {
  DXVector v;
  if (grid.isEmpty()) return v;
  LatLonLocation dx;
  DXGridModule::GetGridCenterLocation(grid, dx);
  // The centre is computed before this test because the second half reads it. Text that is no
  // grid, or a centre without a latitude, leaves both values at -1.
  if (!DXGridModule::IsGridSquare(grid) || dx.Latitude.Degrees == LatLonModule::kNoAngle) {
    Common::DebugLog(QStringLiteral("SpotDatabase.ComputeDXVector: invalid grid square: ") + grid);
    return v;
  }
  const auto me = OperatorLocation();
  // A good grid without an operator position gives distance 0 instead of -1; ComputeSpotterDX
  // depends on this pair to tell the two cases apart.
  if (!me) return {-1, 0};
  const LatLonVector r = LatLonModule::ComputePositionVector(*me, dx, QStringLiteral("S"),
                                                             SpotRecording::Position().distanceInMiles());
  return {r.Azimuth, r.Distance};
}

std::int32_t ComputeSpotterDX(const QString& grid) {
  // Bad grids end here, before ComputeDXVector would write a log line for them.
  if (grid.isEmpty() || !DXGridModule::IsGridSquare(grid)) return -1;
  const DXVector v = ComputeDXVector(grid);
  // This pair means the grid was good but the operator has no position; the answer is then 0, not
  // the -1 of an unusable grid.
  if (v.azimuth < 0 && v.distance == 0) return 0;
  return v.distance < 0 ? -1 : static_cast<std::int32_t>(std::lround(v.distance));
}

double NumberOr0(const QString& text) { return Common::LocaleTextToDouble(text).value_or(0.0); }

std::int16_t OptionInt16(const TextOption& option) {
  const QString& control = option.control;
  const std::optional<double> read = Common::StoredTextToDouble(Options::Read(option));
  const bool ok = read.has_value();
  const double v = read.value_or(0.0);
  // NaN needs its own test: both range comparisons below are false for it, and it would reach the
  // cast.
  if (!ok || std::isnan(v)) return static_cast<std::int16_t>(option.def.toInt());
  const double r = std::round(v);
  // The range is judged after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
  // and is clamped.
  if (r > 32767 || r < -32768) {
    // Said once for each value, not for every spot.
    static QHash<QString, double> reported;
    // Only the last value reported for each option is remembered, so 40000, then 50000, then 40000
    // again writes three lines.
    const auto it = reported.constFind(control);
    if (it == reported.constEnd() || *it != v) {
      reported.insert(control, v);
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.RecordSpot: option ") + control + QStringLiteral(" = ") +
                            QString::number(v, 'g', 15) + QStringLiteral(" is out of range, using ") +
                            QString::number(r > 0 ? 32767 : -32768));
    }
    return r > 0 ? 32767 : -32768;
  }
  return static_cast<std::int16_t>(r);
}

}  // namespace SpotDatabaseModule

// Defined here because it needs LocationOf, which is visible only within this source file.
QString OperatorPosition::grid() const {
  const auto l = SpotDatabaseModule::LocationOf(*this);
  return l ? DXGridModule::GetGridSquare(*l) : QString();
}
