#pragma once

// Whether the propagation's SNR forecasts are being refreshed: the store's
// pruning, compaction and clearing wait meanwhile. The propagation gives it
// with SpotDatabaseModule::SetSNRForecastRefresh; until then no refresh runs.
class SNRForecastRefresh {
 public:
  virtual ~SNRForecastRefresh() = default;
  virtual bool snrUpdateInProgress() const = 0;
};

namespace SpotDatabaseModule {

SNRForecastRefresh& ForecastRefresh();
void SetSNRForecastRefresh(SNRForecastRefresh* source);

}  // namespace SpotDatabaseModule
