#pragma once

#include "propagation/SNRForecast.h"

#include <QDateTime>

// A forecast reply written into its spot database entry.
namespace Propagation {

// Writes ReqSNR, SNRPred (the fixed-column text), SNRDate (`now`) and the
// current hour's SPSNR, LPSNR, SPProb and LPProb into the entry whose Index is
// `spotIndex`, deferring a shutdown meanwhile, and has the grid refreshed.
// False when the database is closed or the entry is gone (deleted
// meanwhile); the entry is then left alone.
bool StoreForecast(int spotIndex, const SNRForecast& forecast, const QDateTime& now);

}  // namespace Propagation
