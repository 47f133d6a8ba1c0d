#pragma once

#include <QObject>

// What the spot database store tells the subsystems built on it.
class SpotDatabaseEvents : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // The display recordset was replaced (opened or rebuilt) and the main
  // window bound to it; views over it read it again.
  void displayRecordsetReplaced();

  // A spot database was opened: what the window kept of the one before
  // (its scroll position) starts again.
  void opened();

  // The entries are gone and a new, empty database is open: Index values
  // start again, so what named entries by Index names other entries now.
  void cleared();
};

namespace SpotDatabaseModule {

SpotDatabaseEvents& Events();

}  // namespace SpotDatabaseModule
