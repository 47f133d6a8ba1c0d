#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// The solar report the propagation panel shows: the last accepted WWV
// announcement or SH/WWV listing row, kept in the settings store, passed to the
// solar history, checked for a storm and forwarded to the propagation
// application.
namespace Propagation {

class SolarData;

class WWVReports : public QObject {
  Q_OBJECT
 public:
  WWVReports(QString product, SolarData& solar, QObject* parent = nullptr);

  // A live announcement received at `reportTime` (UTC); always replaces the report shown.
  void RecordWWV(const QString& sfi, const QString& a, const QString& k, const QDateTime& reportTime);
  // One listing row: the day (UTC) and its hour; older than the report shown, it is dropped.
  void UpdateWWV(QDate date, int hourOffset, const QString& sfi, const QString& a, const QString& k);
  void SaveWWV() const;
  // The stored report restored at start-up.
  void LoadWWV();

  QString sfi() const { return sfi_; }
  QString a() const { return a_; }
  QString k() const { return k_; }
  bool timeValid() const { return timeValid_; }
  QDateTime time() const { return time_; }
  // "WWV mm-dd hhnn Z", or empty without a report time.
  QString Caption() const;

 Q_SIGNALS:
  // The panel's three values and its caption changed.
  void reportShown(const QString& sfi, const QString& a, const QString& k, const QString& caption);
  // The new and the previous A index, for the storm announcement.
  void stormCheck(int aIndex, int previousAIndex);
  // A report to hand on to the propagation application.
  void forwardReport(const QDateTime& now, int sfi, int a, int k);

 private:
  void show(const QString& sfi, const QString& a, const QString& k);

  QString product_;
  SolarData& solar_;
  QString sfi_, a_, k_;
  QDateTime time_;
  bool timeValid_ = false;
};

}  // namespace Propagation
