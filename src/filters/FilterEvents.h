#pragma once

#include <QObject>

// What display filtering tells the subsystems built on it.
class FilterEvents : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // A filter window's band, mode, continent or origin choice changed: the
  // spot-rate counts, which follow those choices, are counted again.
  void spotStatisticsStale();

  // The display filter changed while the transceiver controller's bandspread
  // follows it: the bandspread is sent again, cleared first when asked.
  void bandspreadStale(bool clearFirst);
};

namespace SpotDatabaseModule {

FilterEvents& FilteringEvents();

}  // namespace SpotDatabaseModule
