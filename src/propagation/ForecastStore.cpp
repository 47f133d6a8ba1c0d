/*
 * Stores one forecast reply through a shared recordset: find the entry by Index, Edit, set the
 * fields, Update. Termination is deferred around that sequence, and the grid's timer starts only
 * when the reply was stored. A RuntimeError raised on the way is logged or reported here, and the
 * caller just gets false.
 */
#include "propagation/ForecastStore.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "intake/SpotQueue.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "spotdb/SpotDatabaseStore.h"

namespace Propagation {

namespace {

const QString kName = QStringLiteral("SpotDatabaseModule.UpdateSpotDatabaseEntryWithSNRPrediction");

// The four current-hour fields are read back out of the same text that goes into SNRPred, so the
// two agree. The hour is taken in UTC: 14:35 UTC gives hour 14.
void write(Jet::Recordset& e, const SNRForecast& f, const QDateTime& now) {
  const QString text = ForecastText(f);
  const int hour = now.toUTC().time().hour();
  e.SetValue(QStringLiteral("ReqSNR"), f.requiredSNR);
  e.SetValue(QStringLiteral("SNRPred"), text);
  e.SetValue(QStringLiteral("SNRDate"), DateValue::FromDateTime(now.toUTC()));
  e.SetValue(QStringLiteral("SPSNR"), CurrentSNR(text, QStringLiteral("SP"), hour));
  e.SetValue(QStringLiteral("LPSNR"), CurrentSNR(text, QStringLiteral("LP"), hour));
  e.SetValue(QStringLiteral("SPProb"), CurrentProb(text, QStringLiteral("SP"), hour));
  e.SetValue(QStringLiteral("LPProb"), CurrentProb(text, QStringLiteral("LP"), hour));
}

}  // namespace

bool StoreForecast(int spotIndex, const SNRForecast& forecast, const QDateTime& now) {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return false;
  Jet::Recordset& entries = SpotDatabaseModule::SpotSNRUpdateRecordset();
  bool stored = false;
  SpotDatabaseModule::SetDeferTermination(QStringLiteral("SpotDatabaseModule.UpdateSpotdatabaseEntrywithSNRPrediction"));
  QString step;  // the step an error names
  try {
    if (entries.FindFirst(QStringLiteral("[Index] = ?"), {spotIndex})) {
      step = QStringLiteral(" at SpotSNRUpdateRecordset.Edit");
      entries.Edit();
      // Cleared so that an error while the fields are set is not reported as one of Edit.
      step.clear();
      write(entries, forecast, now);
      step = QStringLiteral(" at SpotSNRUpdateRecordset.Update");
      entries.Update();
      stored = true;
    } else {
      Common::DebugLog(kName + QStringLiteral(": no entry with Index %1").arg(spotIndex));
    }
  } catch (const Common::RuntimeError& e) {
    // The recordset outlives this call, so an edit left pending would still be open when the next
    // reply arrives.
    if (entries.editMode() != Jet::EditMode::None) entries.CancelUpdate();
    if (e.number() == Common::kRecordIsDeleted) Common::DebugLog(kName + QStringLiteral(": entry %1 deleted meanwhile").arg(spotIndex));
    else Common::ReportError(e.number(), kName + step + QStringLiteral(", Index = %1").arg(spotIndex));
  }
  SpotDatabaseModule::CheckTermination();
  if (stored) Common::MainWindow().startGridRefreshTimer();
  return stored;
}

}  // namespace Propagation
