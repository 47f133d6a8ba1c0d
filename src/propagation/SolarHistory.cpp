/*
 * Keeps a fixed table of days counted back from a reference day and merges reports into it. A
 * report for a later day moves the reference forward and shifts the entries with it, while one for
 * a day already filled updates that day's extremes and perhaps its latest values. Save and Load
 * turn the table into comma-separated lines and back; Load replaces the whole table and takes its
 * reference day from the caller.
 */
#include "propagation/SolarHistory.h"

#include "common/ErrorLog.h"
#include "propagation/SNRForecast.h"

#include <QStringList>
#include <algorithm>

namespace Propagation {

bool ValidWWV(const QString& sfi, const QString& a, const QString& k) {
  const auto s = ToInt16(sfi), av = ToInt16(a), kv = ToInt16(k);
  if (!s || !av || !kv) return false;
  return *av <= 400 && *kv <= 9 && *s >= 64 && *s <= 400;
}

SolarHistory::SolarHistory(QDate today) : reference_(today) {}

// The first report of a day serves as its highest, lowest and latest value at once, so later
// merges need no special start values.
SolarHistoryEntry SolarHistory::fresh(QDate date, int hour, int flux, int a, int k) {
  return SolarHistoryEntry{true, date, hour, flux, flux, flux, a, a, a, k, k, k};
}

bool SolarHistory::NewSolarData(QDate solarDate, int updateHour, int flux, int a, int k, QDate today) {
  const QString where = QStringLiteral("DXSolarModule.NewSolarData: ");
  if (!ValidWWV(QString::number(flux), QString::number(a), QString::number(k))) {
    Common::DebugLog(where + QStringLiteral("invalid WWV data"));
    return false;
  }
  if (!solarDate.isValid() || today.daysTo(solarDate) > 1) {
    ahead_.Tell(
        QStringLiteral("ahead"),
        [&] {
          return where + QStringLiteral("report dated ") + solarDate.toString(Qt::ISODate) +
                 QStringLiteral(" lies more than a day ahead; ignored, and later ones are counted");
        },
        [&](qint64 n) { return where + QStringLiteral("%1 reports dated more than a day ahead ignored").arg(n); });
    return false;
  }
  // With a reference of 10 March, a report of 8 March gives 3 and one of 11 March gives 0. An
  // index below 1 means that the table has to move forward.
  const qint64 index = solarDate.daysTo(reference_) + 1;
  if (index > kDays) {
    Common::DebugLog(where + QStringLiteral("invalid index"));
    return false;
  }
  if (index < 1) {
    const qint64 span = reference_.daysTo(solarDate);
    if (span < kDays) {
      // Copying starts at the oldest entry so that none is overwritten before it has moved. With a
      // span of 2, entry 31 takes entry 29 and entry 3 takes entry 1; entry 2, a day without a
      // report, is then blanked, and entry 1 receives the new report.
      for (int n = kDays; n > span; --n) at(n) = at(n - static_cast<int>(span));
      for (int n = 2; n <= span; ++n) at(n) = SolarHistoryEntry{};
    } else {
      // After a jump of 31 days or more no old day still fits in the table.
      entries_.fill(SolarHistoryEntry{});
    }
    at(1) = fresh(solarDate, updateHour, flux, a, k);
    reference_ = solarDate;
    return true;
  }
  SolarHistoryEntry& e = at(static_cast<int>(index));
  if (!e.valid) {
    e = fresh(solarDate, updateHour, flux, a, k);
    return true;
  }
  // A report from an earlier hour must not replace the latest values, while one from the same hour
  // does. The extremes below take in both.
  if (updateHour >= e.updateHour) {
    e.updateHour = updateHour;
    e.flux = flux;
    e.a = a;
    e.k = k;
  }
  e.fluxMax = std::max(e.fluxMax, flux);
  e.fluxMin = std::min(e.fluxMin, flux);
  e.aMax = std::max(e.aMax, a);
  e.aMin = std::min(e.aMin, a);
  e.kMax = std::max(e.kMax, k);
  e.kMin = std::min(e.kMin, k);
  return true;
}

namespace {
QString printForm(int n) { return (n < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(std::abs(n)) + ' '; }
}  // namespace

QString SolarHistory::Save() const {
  QString text;
  for (const SolarHistoryEntry& e : entries_) {
    if (!e.valid) continue;
    text += e.date.toString(QStringLiteral("yyyy-MM-dd"));
    // This order is the file format and has to match the field numbers in Load, where the nine
    // index values are fields 1 to 9 and the hour is field 10.
    for (int n : {e.fluxMax, e.fluxMin, e.flux, e.aMax, e.aMin, e.a, e.kMax, e.kMin, e.k, e.updateHour})
      text += QLatin1Char(',') + printForm(n);
    text += QStringLiteral("\r\n");
  }
  return text;
}

void SolarHistory::Load(const QString& text, QDate today) {
  reference_ = today;
  entries_.fill(SolarHistoryEntry{});
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    // Splitting at LF leaves the CR of each line ending behind, and trimming removes it.
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const QStringList f = line.split(QLatin1Char(','));
    const QDate date = QDate::fromString(f.value(0).trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
      Common::DebugLog(QStringLiteral("DXSolarModule.LoadSolarHistory: skipped line ") + line);
      continue;
    }
    const qint64 index = date.daysTo(reference_) + 1;
    if (index < 1 || index > kDays) {
      Common::DebugLog(QStringLiteral("DXSolarModule.LoadSolarHistory: day outside the table skipped: ") + line);
      continue;
    }
    // A missing or unreadable number becomes 0, and the day still counts as valid. If two lines
    // name the same day, the later one wins.
    auto num = [&](int i) { return ToInt16(f.value(i)).value_or(0); };
    at(static_cast<int>(index)) = SolarHistoryEntry{true,    date,    num(10), num(1), num(2), num(3),
                                                    num(4),  num(5),  num(6),  num(7), num(8), num(9)};
  }
}

}  // namespace Propagation
