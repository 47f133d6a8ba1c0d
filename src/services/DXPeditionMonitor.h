#pragma once

#include "common/OutsideListener.h"
#include "services/MailTransport.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Watches one callsign (an expedition's) and counts, per band 160m..6m and
// spotter region, the distinct spotters that heard it. Every half hour the
// table is appended to a report file in the program folder and, with both
// addresses set, mailed as a compact picture; then it starts again.
class DXPeditionMonitor : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBands = 10;
  static constexpr int kRegions = 8;
  static constexpr int kMaxCount = 32000;

  // Mail goes out directly through `transport` (not through the mail queue).
  explicit DXPeditionMonitor(MailTransport& transport, QObject* parent = nullptr);

  void AcquireStats(bool enable);
  void UpdateDXPeditionStats(const QString& callsign, const QString& band, const QString& origin, const QString& spotter,
                             const QString& notes);
  void ReportDXPeditionStats();
  void ClearDXPeditionStats();
  // The report file to open, or the message to show when none was written yet.
  struct Display {
    QString file;
    QString message;
  };
  Display DisplayDXPeditionStats() const;

  bool monitoring() const { return monitoring_; }
  QString reportPath() const { return reportPath_; }
  // Count of a cell, band 1..10, region 1..8; 0 without a table.
  int count(int band, int region) const;

  // The twelve lines of the file's block and of the mail, CR LF ended.
  QString FileBlock(double reportTime) const;
  QString MailBody(double reportTime) const;

 Q_SIGNALS:
  // For the tests: a failed send is logged where it happens.
  OUTSIDE_LISTENER void mailed(bool sent, const QString& to);

 private:
  struct Cell {
    int count = 0;
    QString spotters;
  };
  using Table = std::array<std::array<Cell, kRegions>, kBands>;

  MailTransport& transport_;
  std::optional<Table> table_;
  bool monitoring_ = false;
  bool clearing_ = false;
  QString reportPath_;
};
