#pragma once

#include <QString>

// A copy of the last entry the operator deleted in the spot grid, which the
// grid's "Un-delete" menu item puts back once.
namespace SpotDatabaseModule {

// Takes the copy of the entry in the grid's current row (before it is deleted).
void SaveDeletedEntry();
// Adds the copy back with its own Index, unless a newer entry holds that
// number meanwhile: it then takes the next free one.
void UndeleteEntry();
// Empties the kept copy (start-up).
void ForgetDeletedEntry();
// The callsign of the kept copy; empty while none is held.
QString DeletedEntryCallsign();

}  // namespace SpotDatabaseModule
