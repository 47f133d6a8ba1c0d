#pragma once

#include "common/OutsideListener.h"
#include "propagation/SNRRefresh.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <vector>

namespace Propagation {

// The refresh of every stored forecast: each entry's current-hour SNR and
// probability fields derived again for the hour now, and forecasts of another
// month discarded. It runs at start-up when the last refresh lies more than
// 59 minute boundaries back, and at each new UTC hour while forecasting is
// on, waiting while the spot database is pruned, compacted or cleared. The
// entries are written in slices with the event loop between them; an entry
// whose forecast is replaced meanwhile keeps the new one.
class ForecastRefresh : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRetryMs = 100;
  static constexpr int kSliceEntries = 250;

  explicit ForecastRefresh(QObject* parent = nullptr);

  // The time of the last refresh: now, then the text's time when it is one
  // ("YYYY-MM-DD HH:NN:SS", UTC).
  void SetLastSNRUpdate(const QString& text);
  QString GetLastSNRUpdate() const;
  QDateTime LastSNRUpdate() const { return last_; }
  bool GetSNRUpdateInProgress() const { return inProgress_; }

  // Start-up: a refresh when one is due; true when it was started.
  bool RefreshIfDueAtStart();
  // The clock's new hour: a refresh kRetryMs later, put off while the
  // database's maintenance runs.
  void StartHourlyRefresh();
  // One refresh, started at once; a refresh already running is left to end.
  void UpdateSNRPredictions();

 Q_SIGNALS:
  // The refresh ended; `changed` entries were written.
  OUTSIDE_LISTENER void refreshed(int changed);  // for the tests; the count is logged

 private:
  // An entry as read, with its refreshed fields.
  struct Row {
    QVariant index, storedDate;
    EntryForecast fields;
  };
  void retryTick();
  void writeSlice();
  void finish();

  QTimer retry_;
  QDateTime last_;
  QDateTime started_;
  std::vector<Row> rows_;
  size_t next_ = 0;
  int changed_ = 0;
  bool inProgress_ = false;
};

}  // namespace Propagation
