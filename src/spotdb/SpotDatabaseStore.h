#pragma once

#include <QString>

#include <cstdint>

namespace Jet {
class Database;
class Recordset;
}  // namespace Jet

// The open spot database: one database handle and a family of recordsets on
// the table Spots, from start-up to shutdown, with the flag every other part
// of the program tests before it touches them; the module's start-up and
// shutdown; the size caption, deleted-entry count and size-limit diagnostics.
namespace SpotDatabaseModule {

// --- Creation and upgrade (SpotDatabaseSchema.cpp) ---------------------------
// A new file with an empty Spots table; false for an empty pathname, an
// existing file or any failure. A file that an interrupted compaction or clear
// left complete beside the pathname is put back in place instead (true).
bool CreateSpotDatabase(const QString& pathname);
// Writes an empty spot database at the pathname, raising on any failure; no
// setting is stored.
void CreateSpotDatabaseFile(const QString& pathname);
// Appends the fields of the table that the open file lacks, in index order.
void AddMissingFieldDefinitions();
// Widens Mode to its full length; SpotDatabase and SpotRecordset are open again on return.
void UpdateFields(const QString& pathname);
// True once the last upgrade appended BFA.
bool GetBFAFieldAdded();
void SetBFAFieldAdded(bool added);

// --- Opening and closing ------------------------------------------------------
void OpenSpotDatabase(const QString& pathname);
void CloseSpotDatabase();
void ReOpenSpotDatabase();
bool SpotDatabaseOpen();

// The writes between BeginWriteBatch and EndWriteBatch reach the file as one
// commit, so a dequeue pass that records many spots commits once. Closing the
// database commits an open batch first; nested calls count. Never fail.
void BeginWriteBatch();
void EndWriteBatch();
bool SpotDatabaseIsOpen();
void OpenWebServerRecordset();
void UpdateSpotDatabaseOpenCmdCaption();
// Reopens SpotDisplayRecordset from SpotRecordset and binds it to the grid.
void RebuildSpotDisplayRecordset();
// While start-up loads the display's sort and filter, the display recordset
// is not selected for each of them: an open gives the display the spot
// recordset's rows as they stand (a clone, nothing selected), refreshes of the
// display wait, and the display is selected once when the deferral ends.
void SetDisplayRefreshDeferred(bool deferred);
bool DisplayRefreshDeferred();

// The family. Every reader tests SpotDatabaseOpen() first; using a member of a
// closed family raises the engine's error.
Jet::Database& SpotDatabase();
Jet::Recordset& SpotRecordset();
Jet::Recordset& SpotSortRecordset();
Jet::Recordset& SpotDisplayRecordset();
Jet::Recordset& SpotProgressRecordset();
Jet::Recordset& SpotHideRecordset();
Jet::Recordset& SpotSNRUpdateRecordset();
Jet::Recordset& WebServerRecordset();
// Selects the spot recordset's rows again, and the progress, hide and SNR
// recordsets take the new rows with it: clones left on the old rows would
// each go on gathering every write to the table until next used.
void RequerySpotRecordset();

QString GetCurrentSpotSort();
void SetCurrentSpotSort(const QString& sort);
// The highest Index in use; an appended entry takes LastSpotIndex + 1.
std::int32_t GetLastSpotIndex();
void SetLastSpotIndex(std::int32_t index);
// False when the Sort of SpotRecordset, lower-cased, is a descending time sort.
bool GetSpotRecordsetAscendingSort();

// The compaction work file, never accepted as spot database.
QString UncompactedSpotDatabasePathname();
// The configured spot database pathname (the configuration window's text box).
QString ConfiguredSpotDatabasePathname();

// --- Size caption, deleted-entry count, diagnostics ---------------------------
void ReportDeletedSpotDatabaseEntries(double count);
void IncrementDeletedEntries();
double GetDeletedSpotDatabaseEntries();
void SetDeletedSpotDatabaseEntries(double count);
double GetCompactedDatabaseSize();
void SetCompactedDatabaseSize(double size);
void UpdateSizeCaption();

enum DiagnosticSlot : std::int16_t {
  kLastPruneStart = 0,
  kLastPruneEnd = 1,
  kLastCompactStart = 2,
  kLastCompactEnd = 3,
  kLastClearStart = 4,
  kLastClearEnd = 5,
};
void RecordSizeLimitDiagnostic(std::int16_t slot);
double SizeLimitDiagnostic(std::int16_t slot);
void LogSizeLimitDiagnostics();
// Re-applies the selected time sort after the date order changed, and selects
// the newest entry: what the date-order option does beyond storing itself.
void DateSortReapply(int index);

// --- Module start-up and shutdown ---------------------------------------------
void Initialize();
void Terminate();
void SetTerminationFlag();
bool GetTerminationFlag();
// A requested shutdown waits while a long operation defers it; the next
// CheckTermination lowers the deferral and carries the shutdown out through
// the main window's terminate.
void SetDeferTermination(const QString& id);
bool GetDeferTermination();
void CheckTermination();
void ClearErrorLog();
void ErrorLogExists();
bool ErrorLog();
void StartCounters();
void EndCounters();
std::int64_t GetStartCount();
std::int64_t GetEndCount();
void InitializeSizeLimitButtons(bool enabled);
bool GetSizeLimitButtonsEnabled();

// Hands a queued "prune", "compact" or "clear" command (the server number and
// the verb) to its operation; what the DDE command queue's dispatcher calls.
void DispatchMaintenanceCommand(const QString& command);

// Waits rounds of a 1 ms sleep, processing pending events after each.
void PumpWait(int rounds = 250);
// Waits that long on a timer while the event loop runs on (timers, sockets,
// the windows), so a retry pause never freezes the program.
void WaitRunningEvents(int milliseconds);

}  // namespace SpotDatabaseModule
