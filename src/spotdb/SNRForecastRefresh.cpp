/*
 * Keeps the one seam through which the setter gives the forecast refresh state and the getter
 * hands it out.
 */
#include "spotdb/SNRForecastRefresh.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<SNRForecastRefresh> seam("SpotDatabaseModule::SetSNRForecastRefresh");
}  // namespace

SNRForecastRefresh& ForecastRefresh() { return seam(); }
void SetSNRForecastRefresh(SNRForecastRefresh* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
