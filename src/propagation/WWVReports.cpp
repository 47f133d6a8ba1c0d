/*
 * Holds the last accepted solar report as text together with its UTC time, and hands it on through
 * signals. RecordWWV and UpdateWWV both validate a report, set the time, show and store the values
 * and then forward them, but only RecordWWV adds to the solar history. LoadWWV restores the stored
 * values and announces them without saving or forwarding.
 */
#include "propagation/WWVReports.h"

#include "common/Settings.h"
#include "common/ErrorNumbers.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "propagation/SNRForecast.h"
#include "propagation/SolarData.h"
#include "propagation/SolarHistory.h"

namespace Propagation {

namespace {
const QString kSection = QStringLiteral("Spot");
int toInt(const QString& text) { return ToInt16(text).value_or(0); }
QDateTime utcNow() { return DateValue::ToDateTime(UTC::CurrentTime()); }
}  // namespace

WWVReports::WWVReports(QString product, SolarData& solar, QObject* parent)
    : QObject(parent), product_(std::move(product)), solar_(solar) {}

QString WWVReports::Caption() const {
  if (!timeValid_) return QString();
  return QStringLiteral("WWV ") + time_.toString(QStringLiteral("MM-dd HHmm")) + QStringLiteral(" Z");
}

void WWVReports::show(const QString& sfi, const QString& a, const QString& k) {
  sfi_ = sfi;
  a_ = a;
  k_ = k;
  Q_EMIT reportShown(sfi_, a_, k_, Caption());
  SaveWWV();
}

void WWVReports::RecordWWV(const QString& sfi, const QString& a, const QString& k, const QDateTime& reportTime) {
  Common::Trap("SpotDatabaseModule.RecordWWV", [&] {
    if (!ValidWWV(sfi, a, k)) return;
    // The time is set before show is called, because show builds the caption from it and saves it
    // along with the values.
    time_ = reportTime.toUTC();
    timeValid_ = true;
    // Read before show overwrites a_, so that the storm check compares the new A index with the
    // one shown until now. Text that does not convert counts as 0.
    const int previousA = toInt(a_);
    Q_EMIT stormCheck(toInt(a), previousA);
    show(sfi, a, k);
    const QDateTime now = utcNow();
    // The same date is passed as the report's day and as today, so the table's test for days ahead
    // cannot reject it.
    solar_.NewSolarData(now.date(), time_.time().hour(), toInt(sfi), toInt(a), toInt(k), now.date());
    Q_EMIT forwardReport(now, toInt(sfi), toInt(a), toInt(k));
  });
}

void WWVReports::UpdateWWV(QDate date, int hourOffset, const QString& sfi, const QString& a, const QString& k) {
  Common::Trap("SpotDatabaseModule.UpdateWWV", [&] {
    if (!ValidWWV(sfi, a, k)) return;
    // Adding seconds to midnight UTC lets the offset cross days: 10 March with an offset of 24
    // becomes 11 March 00:00.
    const QDateTime reportTime = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(hourOffset) * 3600);
    // Only a strictly older row is dropped; one with the same time is shown, saved and forwarded
    // again. Without a valid time there is nothing to compare with, and the row is accepted.
    if (timeValid_ && reportTime < time_) return;
    time_ = reportTime;
    timeValid_ = true;
    // Has to be kept here, since show replaces a_ before stormCheck is emitted.
    const int previousA = toInt(a_);
    show(sfi, a, k);
    Q_EMIT stormCheck(toInt(a), previousA);
    Q_EMIT forwardReport(utcNow(), toInt(sfi), toInt(a), toInt(k));
  });
}

void WWVReports::SaveWWV() const {
  Common::Trap("SpotDatabaseModule.SaveWWV", [&] {
    Common::SaveSetting(product_, kSection, QStringLiteral("WWVSFI"), sfi_);
    Common::SaveSetting(product_, kSection, QStringLiteral("WWVA"), a_);
    Common::SaveSetting(product_, kSection, QStringLiteral("WWVK"), k_);
    Common::SaveSetting(product_, kSection, QStringLiteral("WWVTime"),
                        timeValid_ ? DateValue::ToText(DateValue::FromDateTime(time_)) : QString());
  });
}

void WWVReports::LoadWWV() {
  const bool loaded = Common::Trap("SpotDatabaseModule.LoadWWV", false, [&] {
    sfi_ = Common::GetStringSetting(product_, kSection, QStringLiteral("WWVSFI"), QString());
    a_ = Common::GetStringSetting(product_, kSection, QStringLiteral("WWVA"), QString());
    k_ = Common::GetStringSetting(product_, kSection, QStringLiteral("WWVK"), QString());
    // No report precedes the restored one, so 0 is passed as the previous A index.
    Q_EMIT stormCheck(toInt(a_), 0);
    const std::optional<double> stored =
        DateValue::FromText(Common::GetStringSetting(product_, kSection, QStringLiteral("WWVTime"), QString()));
    timeValid_ = stored.has_value();
    time_ = stored ? DateValue::ToDateTime(*stored) : QDateTime();
    Q_EMIT reportShown(sfi_, a_, k_, Caption());
    return true;
  });
  // The lambda itself returns only true, so false is the fallback given to Trap. Marking the time
  // invalid empties the caption and lets the next valid listing row in whatever its age.
  if (!loaded) timeValid_ = false;
}

}  // namespace Propagation
