#pragma once

#include <QString>

#include <memory>

class OptionsModel;
namespace Propagation {
class ForecastRefresh;
class PropagationAutostart;
class SNRForecastQueue;
}
namespace SuiteLink {
class DDEClient;
}

// The propagation application in the running program: the SNR forecast
// queue (requests from spot recording, sent and answered over its link), its
// automatic start, which holds spot processing while it starts, and the
// refresh of the stored forecasts at start-up and every hour.
class HarnwickPropagation {
 public:
  HarnwickPropagation(SuiteLink::DDEClient& client, OptionsModel& options, const QString& busPrefix);
  ~HarnwickPropagation();

  // After the options are loaded and before the suite link connects.
  void Initialize();

  Propagation::PropagationAutostart& Autostart();
  // The time of the last refresh is kept here, read and saved with the options.
  Propagation::ForecastRefresh& Refresh();
  // The configuration's watchdog tick: the forecast queue sends a request left waiting.
  void SNRDequeueWatchdog();
  const Propagation::SNRForecastQueue& ForecastQueue() const;

  // Start-up, once the spot database, the filters and the spot rate are loaded:
  // the stored forecasts are refreshed when the last refresh is an hour old.
  void RefreshAtStart();
  // The clock's new UTC hour: a refresh while forecasting is on.
  void NewHour();

 private:
  class Link;
  class Forecasts;
  class Launcher;
  class Starter;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Forecasts> forecasts_;
  std::unique_ptr<Starter> starter_;
  std::unique_ptr<Propagation::ForecastRefresh> refresh_;
  class RefreshState;
  std::unique_ptr<RefreshState> refreshState_;
};
