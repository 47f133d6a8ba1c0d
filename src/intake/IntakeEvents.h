#pragma once

#include <QObject>
#include <QString>

// What spot intake tells the subsystems built on it, on the UI thread.
class IntakeEvents : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // The spot database's start-up empties the queues fed from recorded spots.
  // The SNR forecasts' watchdog restarts at 15000 ms when forecasts are enabled.
  void snrForecastQueueReset(bool restartWatchdog);
  void announcementQueueReset();
  // The spot rate: its caption ("Spots per minute since 12:34 Z") when the
  // count starts over, and the figure after each queued spot.
  void spotRateCaptionChanged(const QString& caption);
  void spotRateChanged(const QString& rate);
  // Whether the pre-filters hold back any spot.
  void prefilterStatusChanged(bool active);
};
