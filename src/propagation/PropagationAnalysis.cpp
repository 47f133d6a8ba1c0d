/*
 * Counts the rows of the spot display by band and continent or by band and time, and narrows the
 * display to one cell of those counts. Update applies its own filter first when asked to, counts
 * what the display then holds, sends the results out as signals and keeps the filter then in force
 * in lastFilter_. FilterSpotDatabase builds on that saved filter, so its result depends on the
 * last Update.
 */
#include "propagation/PropagationAnalysis.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "filters/FilterPanel.h"
#include "filters/SQLFilterMacros.h"
#include "platform/DateValue.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "propagation/SNRForecast.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QDateTime>
#include <cmath>

namespace Propagation {

namespace {

QString captionTime(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HHmm")) + QStringLiteral(" Z");
}

// Turns a date value in days into seconds since 1970: 25569.0 gives 0 and 25569.5 gives 43200. It
// rounds, because a fraction of a day is seldom exact in a double and truncation could lose a
// second. An invalid value gives 0.
qint64 seconds(const QVariant& dateValue) {
  return dateValue.isValid() ? qint64(std::llround((dateValue.toDouble() - 25569.0) * 86400.0)) : 0;
}

}  // namespace

PropagationAnalysis::PropagationAnalysis(QObject* parent) : QObject(parent) {}

int PropagationAnalysis::DurationHours(const QString& text) { return ToInt16(text).value_or(1); }

qint64 PropagationAnalysis::Update(const AnalysisSettings& settings, bool filtered, qint64 now) {
  // A second request while one runs would mix two runs' counts: it is refused.
  if (running_) {
    Common::DebugLog(QStringLiteral("SpotViewModule.Update: an analysis is running; request ignored"));
    return 0;
  }
  running_ = true;
  qint64 n = 0;
  Common::Trap("SpotViewModule.Update", [&] {
    const bool continents = settings.kind == AnalysisKind::BandContinent;
    // Only the continent analysis takes its span from the settings; the time analysis covers 24
    // hours whatever the duration says.
    int hours = 24;
    if (continents) {
      hours = DurationHours(settings.duration);
      // Sends back the number really used, so a duration that could not be read shows as 1.
      Q_EMIT durationRewritten(QString::number(hours));
    }
    const qint64 start = now - qint64(hours) * 3600;
    // The filter gets the text PlainDistance returns, while the caption below shows the radius as
    // it was typed.
    const std::optional<QString> radius = PlainDistance(Common::StoredFormOfTyped(settings.radius).value_or(QString()));
    if (filtered && radius) {
      const QString f = ActiveDXFilter(start, *radius);
      SpotDatabaseModule::FilterSQL(f, QStringLiteral("SQL: ") + f, QString());
    } else if (filtered) {
      Common::WriteErrorLog(QStringLiteral("SpotViewModule.Update: the maximum distance \"") + settings.radius +
                            QStringLiteral("\" is not a number; the display is analyzed as it is"));
    }
    n = count(settings.kind, filtered, start, now);
    // Without rows no caption is sent. countsChanged still goes out, because count() has cleared
    // the old numbers and listeners must learn of it.
    if (n > 0) {
      const QString lead = filtered ? QStringLiteral("%1-hr Propagation: %2 DX stations with spotters within ").arg(hours).arg(n) +
                                          settings.radius + QLatin1Char(' ') + settings.unit + QStringLiteral(" at ")
                                    : QStringLiteral("Propagation: %1 DX stations in Spot Database Display at ").arg(n);
      Q_EMIT captionChanged(lead + captionTime(start));
    }
    Q_EMIT countsChanged(settings.kind);
  });
  // Read after FilterSQL has run, so it includes the filter applied above. Drill-downs start from
  // this copy and not from the filter in force, so picking a second cell replaces the first one's
  // condition instead of adding to it.
  lastFilter_ = SpotDatabaseModule::GetLastSQLFilter();
  running_ = false;
  return n;
}

// One pass over the display's rows with the four fields the counts need.
qint64 PropagationAnalysis::count(AnalysisKind kind, bool filtered, qint64 start, qint64 now) {
  // Cleared ahead of the early returns, so a closed database leaves empty counts and not those of
  // the run before.
  counts_.Clear(kind);
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return 0;
  const Jet::Recordset& display = SpotDatabaseModule::SpotDisplayRecordset();
  if (!display.isOpen()) return 0;
  const bool times = kind == AnalysisKind::BandTime;
  // The order here fixes the indexes used in the callback: v[0] is the band, and v[1] and v[2] are
  // the two times, or v[1] the continent.
  const QList<int> fields = times ? QList<int>{display.FieldOrdinal(QStringLiteral("Band")), display.FieldOrdinal(QStringLiteral("FirstTime")),
                                               display.FieldOrdinal(QStringLiteral("LastTime"))}
                                  : QList<int>{display.FieldOrdinal(QStringLiteral("Band")), display.FieldOrdinal(QStringLiteral("Cont"))};
  qint64 n = 0;
  display.ReadRows(fields, [&](const QVariantList& v) {
    // Counted before the band is looked up, so the total includes rows whose band has no line in
    // the table: of 100 rows with 3 such bands, 97 reach the counts and 100 is returned.
    ++n;
    const int row = AnalysisBandIndex(v[0].toString());
    if (row < 0) return;
    if (times) counts_.AddBandTime(row, {seconds(v[1]), seconds(v[2])}, filtered, start, now);
    else counts_.AddBandContinent(row, SpotDatabaseModule::GetContIndex(v[1].toString()));
  });
  return n;
}

bool PropagationAnalysis::FilterSpotDatabase(const AnalysisSettings& settings, int row, int column, bool includeContext,
                                             qint64 now) {
  DrillDown d;
  d.kind = settings.kind;
  d.row = row;
  d.column = column;
  d.includeContext = includeContext;
  d.unit = settings.unit;
  d.now = now;
  // Radius and duration matter only with the context included; without it, a radius that is not a
  // number does not stop the drill-down.
  if (includeContext) {
    const std::optional<QString> radius = PlainDistance(Common::StoredFormOfTyped(settings.radius).value_or(QString()));
    if (!radius) {
      Common::WriteErrorLog(QStringLiteral("SpotViewUI.FilterSpotDatabase: the maximum distance \"") + settings.radius +
                            QStringLiteral("\" is not a number; the display is left as it is"));
      // Update goes on without its filter in this case, but here the call ends before anything is
      // filtered.
      return false;
    }
    d.radius = *radius;
    if (d.kind == AnalysisKind::BandContinent) {
      d.hours = DurationHours(settings.duration);
      Q_EMIT durationRewritten(QString::number(d.hours));
    }
  }
  const std::optional<CellFilter> cell = CellFilterOf(d);
  // No filter for this cell means the display and the panel's caption stay as they are.
  if (!cell) return false;
  FilterPanel& panel = FilterWindows::Panel();
  SpotDatabaseModule::FilterSQL(NarrowedFilter(lastFilter_, cell->filter), QString(), panel.FilterField());
  panel.SetFilterFrameCaption(QStringLiteral("Filter: Propagation on ") + cell->description);
  return true;
}

}  // namespace Propagation
