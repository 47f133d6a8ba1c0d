#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The spot rate: how many distinct stations were newly entered in the spot
// database during the last 60 minutes, per band 160m..2m and per DX
// continent, counting only entries that pass the display's filters. One slot
// of a ring of 8000 per new entry; each new entry raises the counts at once,
// and a full recount runs every few minutes and whenever a filter changes.
class SpotRateStatistics : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSlots = 8000;
  static constexpr int kBands = 11;
  static constexpr int kContinents = 7;

  explicit SpotRateStatistics(QObject* parent = nullptr);

  void InitializeSpotStatistics();
  void FinalizeSpotStatistics();
  // The slot the entry took, 1..8000, or -1 for a band outside 160m..2m.
  std::int16_t TrackSpotStatistics(const QString& callsign, double time, std::int16_t band, std::int16_t mode,
                                   std::int16_t origin, std::int16_t continent);
  // A further spotter region of the entry in `slot`; time and band are
  // compared when given (a negative band skips the test).
  void AddOrigin(std::int16_t slot, const QString& callsign, double time, std::int16_t band, std::int16_t origin);
  void UpdateSpotStatistics();
  // Once a second.
  void CheckSpotStatistics();
  // Fills the ring from the spot database's entries of the last hour.
  void PreloadSpotStatistics();

  const std::array<int, kBands>& bandCounts() const { return bandCounts_; }
  const std::array<int, kContinents>& continentCounts() const { return contCounts_; }
  int bandTotal() const { return bandTotal_; }
  int continentTotal() const;
  int countdown() const { return countdown_; }
  // The interval box's text.
  QString interval() const { return interval_; }
  void setInterval(const QString& minutes) { interval_ = minutes; }

 Q_SIGNALS:
  // The counts shown changed; the frame captions carry the totals when `totals`.
  void countsChanged(bool totals);

 private:
  struct Slot {
    QString callsign;
    double time = 0;
    std::int16_t band = 0, mode = 0, continent = 0;
    std::array<bool, 9> origins{};
    bool valid = false;
  };
  void resetCountdown();
  // Tracks an entry without telling the counts' change.
  std::int16_t track(const QString& callsign, double time, std::int16_t band, std::int16_t mode, std::int16_t origin,
                     std::int16_t continent);

  std::vector<Slot> ring_;
  int current_ = 0;
  int countdown_ = 300;
  int bandTotal_ = 0;
  std::array<int, kBands> bandCounts_{};
  std::array<int, kContinents> contCounts_{};
  QString interval_ = QStringLiteral("5");
};
