/*
 * Tallies entries into two tables whose extra last row sums the bands, and writes the filter texts
 * that select the same kind of entries from the display. The tables are filled one entry at a time
 * and read back through the maxima and labels for drawing. For a clicked cell, CellFilterOf turns
 * row and column back into a band and an hour or continent, and NarrowedFilter joins the result to
 * the filter already in force. Distances are pasted into the filters as text, so they must have
 * passed PlainDistance first.
 */
#include "propagation/PropagationCounts.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace Propagation {

namespace {

// The position is the row number used by the tables and the chart, so the order must stay in step
// with kTotalRow.
const char* const kBands[] = {"6M", "10M", "12M", "15M", "17M", "20M", "30M", "40M", "80M", "160M"};
const char* const kContinentNames[] = {"NA", "SA", "EU", "AF", "AS", "OC", "AN"};
constexpr qint64 kHour = 3600;

// The second modulo keeps times before 1970 in range: -3600 gives 82800 and so hour 23, where a
// single one would give a negative hour.
int hourOf(qint64 seconds) { return int(((seconds % 86400) + 86400) % 86400 / kHour); }
QString jetDate(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

QString AnalysisBandName(int row) { return row >= 0 && row < kTotalRow ? QLatin1String(kBands[row]) : QString(); }

QString AnalysisBandCaption(int row) {
  return row == kTotalRow ? QStringLiteral("Total") : AnalysisBandName(row).toLower();
}

int AnalysisBandIndex(const QString& band) {
  for (int row = 0; row < kTotalRow; ++row)
    if (band == QLatin1String(kBands[row])) return row;
  return -1;
}

int BandTimeCell(int row, int hour) { return row * kChartColumns + hour; }
// Row 1 with continent 3 gives 24 + 6 + 2 = 32, which is column 8 of that row; ColumnContinent(8)
// leads back to 3.
int BandContinentCell(int row, int continent) { return row * kChartColumns + 3 * (continent - 1) + 2; }

// Each continent's bar stands in the middle of its three columns (2, 5, .. 20).
int ColumnContinent(int column) { return column >= 1 && column <= 21 ? (column - 1) / 3 + 1 : 0; }

QString CountLabel(int count) {
  if (count < 1000) return QString::number(count);
  return QLocale().toString(count / 1000.0, 'f', 1) + QLatin1Char('K');
}

void PropagationCounts::Clear(AnalysisKind kind) {
  if (kind == AnalysisKind::BandTime) bandTime_ = {};
  else bandContinent_ = {};
}

void PropagationCounts::AddBandContinent(int row, int continent) {
  if (row < 0 || row >= kTotalRow || continent < 1 || continent > kContinents) return;
  ++bandContinent_[size_t(row)][size_t(continent - 1)];
  // The total row is kept up with each entry and not summed later, so both increments must stay
  // together.
  ++bandContinent_[kTotalRow][size_t(continent - 1)];
}

// The stepped time keeps the minutes of the first spotting; stepping stops
// once it is past the last spotting's hour.
void PropagationCounts::AddBandTime(int row, const EntrySpan& span, bool filtered, qint64 start, qint64 now) {
  if (row < 0 || row >= kTotalRow) return;
  qint64 t = span.first;
  // The body runs before the test, so the hour of the first spotting is looked at even when first
  // and last are equal. For 10:50 to 12:10 the steps are 10:50, 11:50 and 12:50; the last is past
  // 12:10 but still in hour 12, so the equal-hour test lets it count, and 13:50 ends the loop.
  do {
    if (!filtered || (start <= t && t <= now)) {
      const int h = hourOf(t);
      ++bandTime_[size_t(row)][size_t(h)];
      ++bandTime_[kTotalRow][size_t(h)];
    }
    t += kHour;
  } while (hourOf(t) == hourOf(span.last) || t < span.last);
}

int PropagationCounts::bandContinentMaximum(bool totalRow) const {
  int max = -1;
  // Reads either the total row alone or the ten band rows alone, since the totals would flatten
  // the scale of the bands.
  for (int row = totalRow ? kTotalRow : 0; row < (totalRow ? kAnalysisRows : kTotalRow); ++row)
    max = std::max(max, *std::max_element(bandContinent_[size_t(row)].begin(), bandContinent_[size_t(row)].end()));
  return max;
}

// The row is not checked here and must lie in 0..10.
int PropagationCounts::bandTimeRowMaximum(int row) const {
  return *std::max_element(bandTime_[size_t(row)].begin(), bandTime_[size_t(row)].end());
}

std::optional<QString> PlainDistance(const QString& radius) {
  // Takes "500" and "12.5"; rejects "-3", ".5", "1e3" and a decimal comma.
  static const QRegularExpression plain(QStringLiteral("^\\d+(\\.\\d+)?$"));
  const QString t = radius.trimmed();
  if (!plain.match(t).hasMatch()) return std::nullopt;
  return t;
}

QString ActiveDXFilter(qint64 start, const QString& radius) {
  return QStringLiteral("(FirstTime >= #%1#) AND (ODX > -1) AND (ODX <= %2)").arg(jetDate(start), radius);
}

namespace {

std::optional<CellFilter> bandTimeCell(const DrillDown& d, const QString& band) {
  if (d.column < 0 || d.column >= kHours) return std::nullopt;
  const QString h = QString::number(d.column);
  CellFilter c;
  // The text is left open on purpose: both branches below begin with the six parentheses that
  // close it. When the day number rises between the spottings, 22 to 03 matches hour 23 through
  // the first pair of tests and hour 1 through the second.
  c.filter = QStringLiteral("(Band='") + band + QStringLiteral("')and(((Day(FirstTime)=Day(LastTime))and(Hour(FirstTime)<=") +
             h + QStringLiteral(")and(Hour(LastTime)>=") + h +
             QStringLiteral("))or( (Day(FirstTime)<Day(LastTime))and(((Hour(FirstTime)<=") + h +
             QStringLiteral(") and (Hour(LastTime)<=") + h + QStringLiteral("))or(((Hour(FirstTime)>=") + h +
             QStringLiteral(")and(Hour(LastTime)>=") + h;
  c.description = band + QStringLiteral(" @ ") + h;
  if (d.includeContext) {
    c.filter += QStringLiteral("))))))and(ODX <= ") + d.radius +
                QStringLiteral(")and(<ModeFilter>)and(<ContFilter>)and(<OriginFilter>)");
    c.description += QStringLiteral("Z, spotter within ") + d.radius + QLatin1Char(' ') + d.unit +
                     QStringLiteral(", with Mode && Continent && Origin filters");
  } else {
    c.filter += QStringLiteral("))))))");
    c.description += QLatin1Char('Z');
  }
  return c;
}

std::optional<CellFilter> bandContinentCell(const DrillDown& d, const QString& band) {
  const int continent = ColumnContinent(d.column);
  if (continent < 1 || continent > kContinents) return std::nullopt;
  const QString cont = QLatin1String(kContinentNames[continent - 1]);
  CellFilter c;
  c.filter = QStringLiteral("(Band='") + band + QStringLiteral("')and(Cont='") + cont + QStringLiteral("')");
  c.description = band + QStringLiteral(" to ") + cont;
  if (d.includeContext) {
    // Cont is already fixed by the cell, so no continent placeholder is added as in the
    // band-by-hour filter. The time limit counts back from now: 3 hours subtract 10800 seconds.
    c.filter += QStringLiteral("and(FirstTime >= #") + jetDate(d.now - d.hours * kHour) +
                QStringLiteral("#)and(ODX <= ") + d.radius + QStringLiteral(")and(<ModeFilter>)and(<OriginFilter>)");
    c.description += QStringLiteral(" within last %1 hours, spotter within ").arg(d.hours) + d.radius + QLatin1Char(' ') +
                     d.unit + QStringLiteral(", with Mode && Origin filters");
  }
  return c;
}

}  // namespace

std::optional<CellFilter> CellFilterOf(const DrillDown& d) {
  const QString band = AnalysisBandName(d.row);
  // The total row has no band name, so it ends here along with rows out of range.
  if (band.isEmpty()) return std::nullopt;
  return d.kind == AnalysisKind::BandTime ? bandTimeCell(d, band) : bandContinentCell(d, band);
}

QString NarrowedFilter(const QString& base, const QString& cell) {
  // The parentheses make "and" apply to the whole base even if it contains an "or". The cell needs
  // none, being terms already joined by "and".
  return base.isEmpty() ? cell : QLatin1Char('(') + base + QStringLiteral(")and") + cell;
}

}  // namespace Propagation
