#pragma once

#include <QString>
#include <array>
#include <optional>

// The propagation analysis's counts of display entries: by band and DX
// continent, or by band and UTC hour, with a total row, and the filters that
// go with them: the active-DX filter of a filtered analysis and the drill-down
// filter of one chart cell.
namespace Propagation {

constexpr int kAnalysisRows = 11;  // ten bands, then the total row
constexpr int kTotalRow = 10;
constexpr int kHours = 24;
constexpr int kContinents = 7;  // 1 NA .. 7 AN
constexpr int kChartColumns = 24;

enum class AnalysisKind { BandTime = 0, BandContinent = 1 };

// "6M" .. "160M" for rows 0..9, empty for any other row.
QString AnalysisBandName(int row);
// Chart captions: "6m" .. "160m", "Total".
QString AnalysisBandCaption(int row);
// The row of a band name (case-sensitive), else -1.
int AnalysisBandIndex(const QString& band);
int BandTimeCell(int row, int hour);
int BandContinentCell(int row, int continent);
// The continent (0..8; 1..7 are real ones) of a chart column in the band-by-continent chart.
int ColumnContinent(int column);
// A count as a bar label: plain digits below 1000, else thousands with one decimal and "K".
QString CountLabel(int count);

// One entry's times, as seconds since the epoch (UTC).
struct EntrySpan {
  qint64 first = 0, last = 0;
};

class PropagationCounts {
 public:
  void Clear(AnalysisKind kind);
  // An entry of `band` whose DX is on `continent` (1..7; others are not counted).
  void AddBandContinent(int row, int continent);
  // An entry counted once in each clock hour from its first to its last
  // spotting; a filtered analysis counts only the stepped times that lie in
  // [start, now].
  void AddBandTime(int row, const EntrySpan& span, bool filtered, qint64 start, qint64 now);

  int bandContinent(int row, int continent) const { return bandContinent_[size_t(row)][size_t(continent - 1)]; }
  int bandTime(int row, int hour) const { return bandTime_[size_t(row)][size_t(hour)]; }
  // The largest count of the band rows (band by continent share one scale) or of one row.
  int bandContinentMaximum(bool totalRow) const;
  int bandTimeRowMaximum(int row) const;

 private:
  std::array<std::array<int, kContinents>, kAnalysisRows> bandContinent_{};
  std::array<std::array<int, kHours>, kAnalysisRows> bandTime_{};
};

// The maximum distance as the filters write it: a plain non-negative number,
// or nullopt for a text that is none (it never reaches the SQL).
std::optional<QString> PlainDistance(const QString& radius);

// "(FirstTime >= #start#) AND (ODX > -1) AND (ODX <= radius)".
QString ActiveDXFilter(qint64 start, const QString& radius);

struct CellFilter {
  QString filter;
  QString description;
};

struct DrillDown {
  AnalysisKind kind = AnalysisKind::BandTime;
  int row = 0, column = 0;
  bool includeContext = true;
  QString radius;      // a plain number (PlainDistance)
  QString unit;        // "mi" or "km"
  int hours = 1;       // band by continent: the analysis duration
  qint64 now = 0;      // UTC seconds
};

// The filter and description of one cell; nullopt for the total row, a row
// outside the bands, an hour outside 0..23 or a column of no continent.
std::optional<CellFilter> CellFilterOf(const DrillDown& d);
// The cell's filter narrowing the analysis's own: "(base)and" cell, or the cell alone.
QString NarrowedFilter(const QString& base, const QString& cell);

}  // namespace Propagation
