#include "spotdb/SNRForecastRefresh.h"

#include "common/Given.h"

namespace SpotDatabaseModule {

namespace {

Given<SNRForecastRefresh, UnlinkedSNRForecastRefresh>& given() {
  static Given<SNRForecastRefresh, UnlinkedSNRForecastRefresh> g;
  return g;
}

}  // namespace

SNRForecastRefresh& ForecastRefresh() { return given()(); }
void SetSNRForecastRefresh(SNRForecastRefresh* source) { given().set(source); }

}  // namespace SpotDatabaseModule
