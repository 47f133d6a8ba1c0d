#pragma once

#include "common/RepeatCount.h"

#include <QDate>
#include <QString>
#include <array>

// The last 31 UTC days of solar flux, A and K: each day's highest, lowest and
// latest value, kept in SolarHistory.txt newest day first.
namespace Propagation {

// The acceptance test of a WWV report: all three convert, A <= 400, K <= 9,
// 64 <= SFI <= 400.
bool ValidWWV(const QString& sfi, const QString& a, const QString& k);

struct SolarHistoryEntry {
  bool valid = false;
  QDate date;
  int updateHour = 0;
  int fluxMax = 0, fluxMin = 0, flux = 0;
  int aMax = 0, aMin = 0, a = 0;
  int kMax = 0, kMin = 0, k = 0;
};

class SolarHistory {
 public:
  static constexpr int kDays = 31;

  explicit SolarHistory(QDate today);

  // Merges one report. Returns false when nothing changed: invalid values, a
  // day more than 30 days back, or a day more than one day after `today`
  // (a clock error at the reporter would otherwise wipe the history).
  bool NewSolarData(QDate solarDate, int updateHour, int flux, int a, int k, QDate today);

  // The file's text: one line per valid day, CR LF, numbers in print form.
  QString Save() const;
  // Reads a file's text relative to `today`; unparsable lines and days outside
  // the table are skipped with a log line.
  void Load(const QString& text, QDate today);

  // Entry 1 is the reference day, entry n the day n - 1 days earlier.
  const SolarHistoryEntry& entry(int n) const { return entries_[static_cast<size_t>(n - 1)]; }
  QDate ReferenceDate() const { return reference_; }

 private:
  SolarHistoryEntry& at(int n) { return entries_[static_cast<size_t>(n - 1)]; }
  static SolarHistoryEntry fresh(QDate date, int hour, int flux, int a, int k);

  std::array<SolarHistoryEntry, kDays> entries_{};
  QDate reference_;
  Common::RepeatCount ahead_;  // reports dated ahead, which a peer with a wrong clock repeats
};

}  // namespace Propagation
