/*
 * Brings the hour-dependent fields of stored forecasts up to date in two phases: one read pass
 * collects the entries that change, then slices of writes run from the event loop until that list
 * is used up. rows_, next_ and changed_ carry the work from slice to slice. inProgress_ is set
 * before the read and cleared only in finish(), so a second request in between cannot reset them.
 * Read failure, write failure and normal completion all end in finish(), which also emits the
 * signal.
 */
#include "propagation/ForecastRefresh.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/UTC.h"
#include "filters/DisplayRefresh.h"
#include "intake/SpotQueue.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

namespace Propagation {

namespace {

const QString kName = QStringLiteral("SpotDatabaseModule.UpdateSNRPredictions");

QDateTime utcNow() { return DateValue::ToDateTime(UTC::CurrentTime()); }

bool maintenanceRunning() {
  return ConfigSpotDatabase::GetPruneInProgress() || ConfigSpotDatabase::GetCompactInProgress() ||
         ConfigSpotDatabase::GetDatabaseClearInProgress();
}

// An entry equal in all seven fields is not queued, so an unchanged forecast costs no write.
bool sameFields(const EntryForecast& a, const EntryForecast& b) {
  return a.snrPred == b.snrPred && a.snrDate == b.snrDate && a.reqSNR == b.reqSNR && a.spSNR == b.spSNR &&
         a.lpSNR == b.lpSNR && a.spProb == b.spProb && a.lpProb == b.lpProb;
}

}  // namespace

ForecastRefresh::ForecastRefresh(QObject* parent) : QObject(parent), last_(utcNow()) {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &ForecastRefresh::retryTick);
}

void ForecastRefresh::SetLastSNRUpdate(const QString& text) {
  last_ = utcNow();
  const QDateTime given = ParseLastSNRUpdate(text);
  if (given.isValid()) last_ = given;
}

QString ForecastRefresh::GetLastSNRUpdate() const { return FormatLastSNRUpdate(last_); }

bool ForecastRefresh::RefreshIfDueAtStart() {
  if (!RefreshDueAtStart(last_, utcNow())) return false;
  UpdateSNRPredictions();
  return true;
}

void ForecastRefresh::StartHourlyRefresh() { retry_.start(); }

void ForecastRefresh::retryTick() {
  // The timer is single-shot, so it must be started again to look once more: with maintenance that
  // lasts 250 ms from the first start, it fires at 100, 200 and 300 ms, and the third tick
  // refreshes.
  if (maintenanceRunning()) return retry_.start();
  UpdateSNRPredictions();
}

// Reads the entries that hold a forecast (Requested ones included), in one
// pass, and keeps those whose fields the hour or the month changes.
void ForecastRefresh::UpdateSNRPredictions() {
  if (inProgress_) {
    Common::DebugLog(kName + QStringLiteral(": a refresh is running; this one is left out"));
    return;
  }
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
  inProgress_ = true;
  // One time serves the whole pass, so entries read after the hour turns are still derived for the
  // same hour as those before it. The early returns above leave last_ alone: a request left out
  // does not count as a refresh.
  started_ = utcNow();
  last_ = started_;
  rows_.clear();
  next_ = 0;
  changed_ = 0;
  Common::DebugLog(kName + QStringLiteral(" started"));
  const bool read = Common::Trap(kName + QStringLiteral(", theState = 3"), false, [this] {
    // A Null SNRDate fails the comparison, so such entries are not read.
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT [Index], SNRDate, SNRPred, ReqSNR, SPSNR, LPSNR, SPProb, LPProb FROM Spots WHERE SNRDate < %1")
            .arg(DateValue::FromDateTime(NoForecastDate()), 0, 'f', 1));
    for (; !r.Eof(); r.MoveNext()) {
      // The ordinals follow the SELECT, where SNRDate (1) stands before SNRPred (2), while
      // EntryForecast takes the text first; a change to either order must be matched here.
      EntryForecast e{r.Value(2).toString(), DateValue::ToDateTime(r.Value(1).toDouble()), r.Value(3).toInt(),
                      r.Value(4).toInt(), r.Value(5).toInt(), r.Value(6).toInt(), r.Value(7).toInt()};
      if (HoldsNoForecast(e)) continue;
      const EntryForecast fresh = RefreshForecast(e, started_);
      // SNRDate is kept as the raw stored value, not as the converted date, because the UPDATE
      // later compares it for equality and a conversion there and back could alter it.
      if (!sameFields(e, fresh)) rows_.push_back({r.Value(0), r.Value(1), fresh});
    }
    return true;
  });
  if (!read) return finish();
  writeSlice();
}

// One slice of writes, committed together; an entry whose SNRDate moved
// since it was read (a reply stored meanwhile) is left alone.
void ForecastRefresh::writeSlice() {
  SpotDatabaseModule::SetDeferTermination(kName);
  const bool written = Common::Trap(kName + QStringLiteral(", theState = 8"), false, [this] {
    Jet::Database& db = SpotDatabaseModule::SpotDatabase();
    Jet::Transaction t(db);
    // With 600 rows the slices end at 250, 500 and 600; next_ is a member, so the following slice
    // goes on where this one stopped.
    const size_t end = std::min(rows_.size(), next_ + kSliceEntries);
    for (; next_ < end; ++next_) {
      const Row& row = rows_[next_];
      const EntryForecast& f = row.fields;
      db.Execute(QStringLiteral("UPDATE Spots SET SNRPred = ?, SNRDate = ?, ReqSNR = ?, SPSNR = ?, LPSNR = ?, SPProb = ?, "
                                "LPProb = ? WHERE [Index] = ? AND SNRDate = ?"),
                 {f.snrPred, DateValue::FromDateTime(f.snrDate), f.reqSNR, f.spSNR, f.lpSNR, f.spProb, f.lpProb, row.index,
                  row.storedDate});
      // An entry that the WHERE clause no longer matches adds 0, so this counts rows matched, not
      // rows tried.
      changed_ += int(db.RecordsAffected());
    }
    // An error in Execute skips the commit, and the destructor of the transaction then rolls the
    // whole slice back.
    t.Commit();
    return true;
  });
  SpotDatabaseModule::CheckTermination();
  // The database may have been closed by now, so it is checked again before another slice is
  // planned.
  if (!written || !SpotDatabaseModule::SpotDatabaseOpen()) return finish();
  if (next_ < rows_.size()) {
    QTimer::singleShot(0, this, &ForecastRefresh::writeSlice);
    return;
  }
  if (changed_ > 0) {
    MainWindowView& w = Common::MainWindow();
    if (!w.colMoveInProgress() && w.autoScrollEnabled() && !w.clickOrDoubleClickInProgress()) {
      w.setSpotDatabaseUpdateInProgress(true);
      // Trapped on its own, so that a failed reload still reaches the call below that lowers the
      // update flag.
      Common::Trap(kName, [] { SpotDatabaseModule::UpdateSpotRecordsets(kName); });
      w.selectMostRecentEntry();
      w.setSpotDatabaseUpdateInProgress(false);
    }
  }
  finish();
}

void ForecastRefresh::finish() {
  rows_.clear();
  // Cleared before the signal goes out, so a slot that asks for another refresh is not turned
  // away.
  inProgress_ = false;
  Common::DebugLog(kName + QStringLiteral(" complete: %1 entries refreshed").arg(changed_));
  Q_EMIT refreshed(changed_);
}

}  // namespace Propagation
