#pragma once

#include "propagation/SNRForecast.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

namespace Propagation {

// The suite link as the queue sees it; given by the composition root.
class SNRForecastLink {
 public:
  virtual ~SNRForecastLink() = default;
  virtual bool PropagationConnected() const = 0;
  virtual bool PredictsSNR() const = 0;
  // "reqsnr" with the frequency, mode and grid; the reply comes back later
  // through SNRForecastQueue::HandleReply.
  virtual void RequestSNRForecast(const QString& frequency, const QString& mode, const QString& grid) = 0;
};

// Forecast requests for spot database entries, one in flight at a time over
// the propagation application's single reply item, the rest in a 256-slot
// ring. Each reply is given to the request in flight; a reply while none is in
// flight belongs to no request and is dropped with a log line. The watchdog
// only restarts sending when nothing is in flight, so a late reply can never
// land on the next entry.
class SNRForecastQueue : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSlots = 256;
  static constexpr int kWatchdogMs = 15000;

  explicit SNRForecastQueue(SNRForecastLink& link, QObject* parent = nullptr);

  // The override grid of a callsign when the given grid is no grid square.
  void SetOverrideGrid(std::function<QString(const QString& callsign)> lookup) { overrideGrid_ = std::move(lookup); }
  void SetWatchdogInterval(int ms) { watchdog_.setInterval(ms); }
  bool WatchdogActive() const { return watchdog_.isActive(); }

  bool EnqueueSNRPrediction(const QString& callsign, const QString& freq, const QString& mode, const QString& grid,
                            int spotIndex);
  void DequeueSNRPrediction();
  void HandleSNRDequeueWatchdogTimer();
  // Starts or stops the watchdog with the option that enables forecasting.
  void SetPredictionEnabled(bool enabled);
  // Drops every waiting request and the one in flight (connection change).
  void InitializeSNRPredictionQueue();
  // A reply from the propagation application's SNRForecast item.
  void HandleReply(const QString& reply);

  int SNRPredictionQueueCount() const { return count_; }
  int SNRPredictionIndex() const { return inFlight_; }
  QString CountCaption() const;

 Q_SIGNALS:
  // A parsed forecast for the entry with this Index.
  void forecastReceived(int spotIndex, const Propagation::SNRForecast& forecast);
  void countChanged(const QString& caption);

 private:
  struct Slot {
    bool valid = false;
    QString freq, mode, grid;
    int spotIndex = -1;
  };
  void send(int spotIndex, const QString& freq, const QString& mode, const QString& grid);
  void finish();
  QString usableGrid(const QString& callsign, const QString& grid) const;

  SNRForecastLink& link_;
  std::function<QString(const QString&)> overrideGrid_;
  std::array<Slot, kSlots> ring_;
  int enqueue_ = 0;
  int dequeue_ = 0;
  int count_ = 0;
  int inFlight_ = -1;
  bool dequeueInProgress_ = false;
  bool enabled_ = false;
  QTimer watchdog_;
};

}  // namespace Propagation
