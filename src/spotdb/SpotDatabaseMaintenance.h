#pragma once

#include <QString>

#include <cstdint>

// Maintenance of the spot database file: compaction, clearing, pruning and the
// deletion of entries last spotted by bad sources, with the size-control panel
// of the configuration window that starts them. Each operation is asked for
// through the program's own command queue, waits until no other long
// operation uses the database (pausing the spot dequeue meanwhile), defers a
// requested shutdown while it works, and never loses an entry it was not asked
// to remove: new files are written beside the old one and swapped in only
// when complete.
namespace SpotDatabaseModule {

// Compacts the closed spot database file; showMessages false writes failures
// to the log only.
void CompactDatabase(bool showMessages);
void DoClearDatabase();
void DeleteBadSourceSpotDatabaseEntries();

}  // namespace SpotDatabaseModule

// The spot database tab of the configuration window: the size-control panel
// and its operations, and the tab's small handlers.
namespace ConfigSpotDatabase {

// What the window's load does for the panel: flags down, retry timers stopped.
void ResetSizeControlState();

bool GetPruneInProgress();
bool GetCompactInProgress();
bool GetDatabaseClearInProgress();
void SetDatabaseClearInProgress(bool on);
bool GetReportExcessiveEntriesNotDeleted();
void SetReportExcessiveEntriesNotDeleted();

void EnableSizeLimitButtons(bool enabled);
void Form_Paint();
// 0 Prune, 1 Compact, 2 Clear.
void SizeControlGroupCmd_Click(int index);
void SizeControlRetryTimer_Timer(int index);
bool RetryTimerArmed(int index);
void PruneChk_Click(int index);
void UpdateEntriesNotPrunedTooltip();
// Key filters: the key's character code, set to 0 to discard the key.
void PruneRetentionDays_KeyPress(int& keyAscii);
void PruneMaxSize_KeyPress(int& keyAscii);
void DefaultSNR_KeyPress(int& keyAscii);

void PruneDatabaseCmd();
void DoPrune();
void CompactDatabaseCmd();
void DoCompact();
void ClearDatabaseCmd(bool alreadyConfirmed);

void DeleteBadSourceSDBEntriesCmd();
void DisplayOrliskOverridesCmd_Click();

}  // namespace ConfigSpotDatabase

namespace SpotDatabaseMaintenance {

// Defers a requested shutdown for its lifetime; nested scopes end the deferral
// once, when the outermost ends.
class DeferScope {
 public:
  explicit DeferScope(const QString& name);
  ~DeferScope();
  DeferScope(const DeferScope&) = delete;
  DeferScope& operator=(const DeferScope&) = delete;
};

// Entries deleted by a prune between two commits; a kill loses none of the
// entries the prune keeps, and at most the deletions of one batch.
constexpr int kPruneCommitBatch = 1000;

}  // namespace SpotDatabaseMaintenance
