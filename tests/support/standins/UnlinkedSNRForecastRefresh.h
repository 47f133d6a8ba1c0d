/*
 * Answers false whenever asked whether an SNR update is in progress.
 */
#pragma once

#include "spotdb/SNRForecastRefresh.h"

class UnlinkedSNRForecastRefresh : public SNRForecastRefresh {
 public:
  bool snrUpdateInProgress() const override { return false; }
};
