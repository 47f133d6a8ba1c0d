#pragma once

#include <QDateTime>
#include <QString>

// The hourly refresh of an entry's current-hour forecast fields.
namespace Propagation {

// The forecast fields of one spot database entry.
struct EntryForecast {
  QString snrPred;
  QDateTime snrDate;  // UTC; NoForecastDate() when the entry holds none
  int reqSNR = -9999;
  int spSNR = -9999;
  int lpSNR = -9999;
  int spProb = 0;
  int lpProb = 0;
};

QDateTime NoForecastDate();

// The entry's fields for the hour of `now`: values re-read from its text, or
// the forecast discarded when it was stored in another month (of any year).
// An entry whose current values are none still expires with its month.
EntryForecast RefreshForecast(const EntryForecast& entry, const QDateTime& now);

// True when the entry needs no refresh at all: no forecast, or an unreadable date.
bool HoldsNoForecast(const EntryForecast& entry);

// The start-up test: more than 59 minute boundaries since the last refresh.
bool RefreshDueAtStart(const QDateTime& lastRefresh, const QDateTime& now);

// "YYYY-MM-DD HH:NN:SS", the settings form of the last refresh time.
QString FormatLastSNRUpdate(const QDateTime& time);
QDateTime ParseLastSNRUpdate(const QString& text);

}  // namespace Propagation
