#pragma once

#include <QString>

namespace SpotDatabaseModule {

// Sorts the spot display by a sort clause (one field, optionally " desc"),
// selects the newest entry and remembers the clause as Spot / SortField.
// Nothing while the spot database is closed.
void SortDisplay(const QString& sort);
// Raised while SortDisplay runs; the age filter waits for it.
bool GetSortInProgress();

}  // namespace SpotDatabaseModule
