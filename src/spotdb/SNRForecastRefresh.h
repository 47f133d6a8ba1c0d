#pragma once

// Whether the propagation's SNR forecasts are being refreshed: the store's
// pruning, compaction and clearing wait meanwhile. The propagation gives it
// with SpotDatabaseModule::SetSNRForecastRefresh; until then no refresh runs.
class SNRForecastRefresh {
 public:
  virtual ~SNRForecastRefresh() = default;
  virtual bool snrUpdateInProgress() const = 0;
};

class UnlinkedSNRForecastRefresh : public SNRForecastRefresh {
 public:
  bool snrUpdateInProgress() const override { return false; }
};

namespace SpotDatabaseModule {

SNRForecastRefresh& ForecastRefresh();
// nullptr puts back the unlinked default.
void SetSNRForecastRefresh(SNRForecastRefresh* source);

}  // namespace SpotDatabaseModule
