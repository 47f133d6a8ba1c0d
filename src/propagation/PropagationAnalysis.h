#pragma once

#include "propagation/PropagationCounts.h"

#include <QObject>
#include <QString>

// One propagation analysis of the Spot Database Display: the display taken as
// it is, or first filtered for DX active during the last hours and spotted
// within the maximum distance; the entries counted in one pass, by band and
// continent or by band and UTC hour; and the drill-down of a chart cell, which
// narrows the filter the last analysis ran under.
namespace Propagation {

struct AnalysisSettings {
  AnalysisKind kind = AnalysisKind::BandTime;
  QString radius = QStringLiteral("500");  // as the operator typed it, in the locale's form
  QString duration = QStringLiteral("1");  // hours, band by continent
  QString unit = QStringLiteral("mi");
};

class PropagationAnalysis : public QObject {
  Q_OBJECT
 public:
  explicit PropagationAnalysis(QObject* parent = nullptr);

  // Counts the display; `now` is UTC seconds. Returns the number of entries
  // in the display (0 when none, or when the run could not read it).
  qint64 Update(const AnalysisSettings& settings, bool filtered, qint64 now);
  // Narrows the display to one cell of the chart; false when the cell has none.
  bool FilterSpotDatabase(const AnalysisSettings& settings, int row, int column, bool includeContext, qint64 now);

  const PropagationCounts& counts() const { return counts_; }
  void Clear(AnalysisKind kind) { counts_.Clear(kind); }
  QString GetLastPropSQLFilter() const { return lastFilter_; }
  bool running() const { return running_; }

  // The duration as a band-by-continent analysis reads it: 1 when it does not convert.
  static int DurationHours(const QString& text);

 Q_SIGNALS:
  // The window's caption after an analysis that found entries.
  void captionChanged(const QString& caption);
  // The duration box rewritten as the analysis read it.
  void durationRewritten(const QString& text);
  void countsChanged(Propagation::AnalysisKind kind);

 private:
  qint64 count(AnalysisKind kind, bool filtered, qint64 start, qint64 now);

  PropagationCounts counts_;
  QString lastFilter_;
  bool running_ = false;
};

}  // namespace Propagation
