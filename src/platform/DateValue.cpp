#include "platform/DateValue.h"

#include <QDate>

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
}

namespace DateValue {

double FromParts(const Parts& p) {
  const qint64 days = kEpoch.daysTo(QDate(p.year, p.month, p.day));
  return double(days) + (p.hour * 3600 + p.minute * 60 + p.second) / kSecondsPerDay;
}

Parts ToParts(double value) {
  // Negative values count days before the epoch but their fraction still runs
  // forward within the day, as the database engine stores them.
  qint64 totalSeconds = std::llround(value * kSecondsPerDay);
  qint64 days = totalSeconds / 86400;
  qint64 secs = totalSeconds % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  const QDate d = kEpoch.addDays(days);
  Parts p;
  p.year = d.year();
  p.month = d.month();
  p.day = d.day();
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  return p;
}

double FromDateTime(const QDateTime& utc) {
  const QDateTime u = utc.toUTC();
  const QDate d = u.date();
  const QTime t = u.time();
  return FromParts({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}) +
         t.msec() / (kSecondsPerDay * 1000.0);
}

QDateTime ToDateTime(double value) {
  const Parts p = ToParts(value);
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
}

QString ToText(double value) {
  const Parts p = ToParts(value);
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'))
      .arg(p.hour, 2, 10, QLatin1Char('0'))
      .arg(p.minute, 2, 10, QLatin1Char('0'))
      .arg(p.second, 2, 10, QLatin1Char('0'));
}

}  // namespace DateValue
