/*
 * Passes forecast requests to the link one by one and matches each reply to its entry by
 * remembering the index in flight. EnqueueSNRPrediction sends at once when nothing is in flight
 * and otherwise stores the request; HandleReply parses the answer, signals a forecast and, through
 * finish, sends the next stored request. The watchdog gives a second way into DequeueSNRPrediction
 * for when no reply will come to trigger it. A value of -1 in inFlight_ is what permits sending,
 * so it must be set and cleared around each request.
 */
#include "propagation/SNRForecastQueue.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "reference/DXGridModule.h"

#include <QScopeGuard>

namespace Propagation {

SNRForecastQueue::SNRForecastQueue(SNRForecastLink& link, QObject* parent) : QObject(parent), link_(link) {
  watchdog_.setSingleShot(true);
  watchdog_.setInterval(kWatchdogMs);
  connect(&watchdog_, &QTimer::timeout, this, &SNRForecastQueue::HandleSNRDequeueWatchdogTimer);
}

void SNRForecastQueue::InitializeSNRPredictionQueue() {
  ring_ = {};
  enqueue_ = dequeue_ = count_ = 0;
  // With this cleared, a reply to a request from before the reset is dropped, provided it arrives
  // before a new one is sent.
  inFlight_ = -1;
  dequeueInProgress_ = false;
}

QString SNRForecastQueue::CountCaption() const {
  return count_ != 0 ? QStringLiteral("Propagation Prediction: %1").arg(count_) : QStringLiteral("Propagation Prediction");
}

QString SNRForecastQueue::usableGrid(const QString& callsign, const QString& grid) const {
  if (DXGridModule::IsGridSquare(grid)) return grid;
  // The lookup is optional, and calling an empty std::function would throw. An empty result tells
  // the caller that neither grid can be used.
  const QString override = overrideGrid_ ? overrideGrid_(callsign).trimmed() : QString();
  return DXGridModule::IsGridSquare(override) ? override : QString();
}

bool SNRForecastQueue::EnqueueSNRPrediction(const QString& callsign, const QString& freq, const QString& mode,
                                            const QString& grid, int spotIndex) {
  const QString where = QStringLiteral("SpotDatabaseModule.EnqueueSNRPrediction: ");
  if (!link_.PropagationConnected()) {
    Common::DebugLog(where + QStringLiteral("Suvela not connected, discarding prediction request"));
    return false;
  }
  if (!link_.PredictsSNR()) {
    Common::DebugLog(where + QStringLiteral("Suvela version can't generate SNR predictions, discarding prediction request"));
    return false;
  }
  Slot& slot = ring_[static_cast<size_t>(enqueue_)];
  // The write position meets a filled slot only after going round the whole ring, so this detects
  // a full queue without relying on count_.
  if (slot.valid) {
    Common::DebugLog(where + QStringLiteral("queue overflow, discarding prediction request"));
    return false;
  }
  const QString useGrid = usableGrid(callsign, grid);
  if (useGrid.isEmpty()) {
    Common::DebugLog(where + QStringLiteral("can't predict SNR for ") + callsign + QStringLiteral(" on ") + freq +
                     QStringLiteral(" because no grid square is specified"));
    return false;
  }
  if (inFlight_ != -1) {
    slot = Slot{true, freq, mode, useGrid, spotIndex};
    Common::DebugLog(where + QStringLiteral("queued Index %1 in slot %2").arg(spotIndex).arg(enqueue_));
    // Slot 255 is followed by slot 0.
    enqueue_ = (enqueue_ + 1) % kSlots;
    ++count_;
  } else {
    count_ = 0;
    Common::DebugLog(where + QStringLiteral("sending Index %1").arg(spotIndex));
    send(spotIndex, freq, mode, useGrid);
  }
  Q_EMIT countChanged(CountCaption());
  return true;
}

void SNRForecastQueue::send(int spotIndex, const QString& freq, const QString& mode, const QString& grid) {
  // Set before the call, so a link that answers during it already finds the request its reply
  // belongs to.
  inFlight_ = spotIndex;
  try {
    link_.RequestSNRForecast(freq, mode, grid);
  } catch (...) {
    inFlight_ = -1;  // nothing went out, so no reply will come
    throw;
  }
}

void SNRForecastQueue::DequeueSNRPrediction() {
  // Sending while a reply is awaited would give that reply to the wrong entry.
  if (dequeueInProgress_ || inFlight_ != -1) return;
  // While this is set, a nested call returns at once, for example from a countChanged slot, which
  // runs when nothing is in flight yet and could otherwise send a second request.
  dequeueInProgress_ = true;
  // A send that fails leaves the queue free for the next prediction.
  const auto done = qScopeGuard([this] { dequeueInProgress_ = false; });
  Slot& slot = ring_[static_cast<size_t>(dequeue_)];
  if (slot.valid) {
    // Copied because the slot is emptied before sending. A request whose send throws is therefore
    // gone from the ring and is not tried again.
    const Slot taken = slot;
    slot = Slot{};
    dequeue_ = (dequeue_ + 1) % kSlots;
    --count_;
    Q_EMIT countChanged(CountCaption());
    send(taken.spotIndex, taken.freq, taken.mode, taken.grid);
  }
}

// An active watchdog is left alone, so enabling repeatedly does not keep pushing its next tick
// back. Disabling stops only the watchdog; stored requests stay in the ring.
void SNRForecastQueue::SetPredictionEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) watchdog_.stop();
  else if (!watchdog_.isActive()) watchdog_.start();
}

void SNRForecastQueue::HandleSNRDequeueWatchdogTimer() {
  watchdog_.stop();
  if (!enabled_) return;
  // After a failed send there is no reply to call finish, so this tick is what moves the ring on.
  // With a request still in flight the call returns without sending.
  Common::Trap("SpotDatabaseModule.HandleSNRDequeueWatchdogTimer", [&] { DequeueSNRPrediction(); });
  // Even after a failed send, so the queue goes on.
  watchdog_.start();
}

void SNRForecastQueue::finish() {
  // Must be cleared first, because DequeueSNRPrediction refuses to send while an index is set.
  inFlight_ = -1;
  DequeueSNRPrediction();
}

void SNRForecastQueue::HandleReply(const QString& reply) {
  const QString where = QStringLiteral("SpotDatabaseModule.UpdateSpotDatabaseEntryWithSNRPrediction");
  const int spotIndex = inFlight_;
  if (spotIndex == -1) {
    Common::DebugLog(where + QStringLiteral(": reply with no request in flight dropped: ") + reply);
    return;
  }
  // Every path below releases the request, so a bad reply cannot stall the ring.
  const SNRReply parsed = ParseSNRReply(reply);
  switch (parsed.kind) {
    case SNRReply::Kind::Forecast:
      // The request still counts as in flight here, so one made by a slot of this signal joins the
      // ring and does not go out ahead of those waiting.
      Q_EMIT forecastReceived(spotIndex, parsed.forecast);
      break;
    case SNRReply::Kind::Result:
      Common::DebugLog(where + QStringLiteral(": ") + parsed.result);
      break;
    case SNRReply::Kind::FormatError:
      Common::DebugLog(where + QStringLiteral(" Prediction format error %1: ").arg(parsed.formatError) + reply);
      break;
    case SNRReply::Kind::HandlerError:
      // A reply that parses but does not fit goes to the error log, while a RESULT text or a
      // format error is only a debug line; in all three cases no forecast is signalled.
      Common::WriteErrorLog(where + QStringLiteral(": reply cannot be stored: ") + reply);
      break;
  }
  finish();
}

}  // namespace Propagation
