/*
 * Keeps the current-hour fields of a spot entry in step with the clock, either re-reading them
 * from the stored forecast text or discarding a forecast from another UTC month. The caller's
 * entry is left as it is and a changed copy is returned. The start-up test and the text form of
 * the last refresh time work in UTC as well, and no function here keeps state.
 */
#include "propagation/SNRRefresh.h"

#include "propagation/SNRForecast.h"


namespace Propagation {

QDateTime NoForecastDate() { return QDateTime(QDate(4000, 1, 1), QTime(0, 0), Qt::UTC); }

bool HoldsNoForecast(const EntryForecast& entry) {
  return !entry.snrDate.isValid() || entry.snrDate == NoForecastDate();
}

EntryForecast RefreshForecast(const EntryForecast& entry, const QDateTime& now) {
  if (HoldsNoForecast(entry)) return entry;
  const QDate stored = entry.snrDate.toUTC().date();
  const QDate today = now.toUTC().date();
  EntryForecast out = entry;
  // A forecast of the same month a year earlier is just as stale.
  if (stored.month() != today.month() || stored.year() != today.year()) {
    out.snrPred.clear();
    out.snrDate = NoForecastDate();
    out.reqSNR = out.spSNR = out.lpSNR = kNoSNR;
    out.spProb = out.lpProb = 0;
    return out;
  }
  // The placeholder text is not read for hourly values. Testing it after the month check lets a
  // placeholder from an earlier month expire too.
  if (entry.snrPred == QLatin1String("Requested")) return out;
  const int hour = now.toUTC().time().hour();
  out.spSNR = CurrentSNR(entry.snrPred, QStringLiteral("SP"), hour);
  out.lpSNR = CurrentSNR(entry.snrPred, QStringLiteral("LP"), hour);
  out.spProb = CurrentProb(entry.snrPred, QStringLiteral("SP"), hour);
  out.lpProb = CurrentProb(entry.snrPred, QStringLiteral("LP"), hour);
  return out;
}

namespace {
qint64 wholeMinutes(const QDateTime& t) { return t.toUTC().toSecsSinceEpoch() / 60; }
}  // namespace

bool RefreshDueAtStart(const QDateTime& lastRefresh, const QDateTime& now) {
  if (!lastRefresh.isValid()) return false;
  // Both times are cut to whole minutes first, so 10:00:59 to 11:00:00 counts as 60 and is due,
  // while 10:00:00 to 10:59:59 counts as 59 and is not.
  return wholeMinutes(now) - wholeMinutes(lastRefresh) > 59;
}

QString FormatLastSNRUpdate(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseLastSNRUpdate(const QString& text) {
  QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The parsed text carries no zone and is taken as local time. setTimeSpec keeps the clock digits
  // and relabels them, where toUTC would shift them by the local offset.
  if (t.isValid()) t.setTimeSpec(Qt::UTC);
  return t;
}

}  // namespace Propagation
