#pragma once

#include <QString>

// The display recordsets: a refresh opens a fresh display recordset from
// SpotRecordset (whose Filter and Sort the filter engine and the sort set),
// binds it to the grid's model and keeps the operator's column selection and
// scroll; the web server's clone is re-taken only when a page is built after
// the display changed; the time-ordered recordset is re-opened after each
// appended entry. A filter that the database refuses is shown in the SQL
// error window and replaced by no filter; a spot recordset that cannot be
// read leads to a close and re-open of the database.
//
// Spot recording only marks a refresh as pending; it runs at the end of the
// dequeue pass, or when a click, double-click or column move that held it
// back has ended.
namespace SpotDatabaseModule {

void UpdateSpotRecordsets(const QString& source);
// The same refresh with the display's rows selected and sorted on a worker
// thread: the display is replaced when they arrive, in the event loop, if no
// other refresh replaced it meanwhile and the operator's clicks, column moves
// and autoscroll still allow it; otherwise the refresh stays pending. A
// refresh asked for while rows are on their way is the one they bring.
void UpdateSpotRecordsetsInBackground(const QString& source);
void UpdateSpotSortRecordset();
// Ends start-up's deferral of the display (SetDisplayRefreshDeferred): the
// display is selected with the sort and filter now set and its most recent
// entry selected. Nothing when no deferral is under way.
void OpenDeferredDisplay();
void UpdateWebServerRecordset();
void CheckSpotRecordsetUpdate(bool reenableAutoScroll);
// What the end of a dequeue pass does with a pending refresh.
void RefreshAtEndOfDequeuePass();
void EnableAutoScrollIfConfigured();
void EnableAutoScrollIfNeeded(const QString& needLetters);

bool GetUpdateSpotRecordsetFlag();
void SetUpdateSpotRecordsetFlag(bool pending);
bool GetUpdateSpotRecordsetInProgress();
bool GetUpdateWebServerRecordsetFlag();
// The refresh flags' part of the module start-up: all lowered.
void InitializeRefreshState();

}  // namespace SpotDatabaseModule
