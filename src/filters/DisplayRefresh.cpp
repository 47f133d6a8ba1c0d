/*
 * Keeps the grid's display recordset, and the sorted and web server recordsets beside it, in step
 * with SpotRecordset. A refresh opens a new recordset with the current filter and order, at once
 * or in the background, and replaceDisplay puts it in the place of the old one. Shared flags in
 * RefreshState stop refreshes from nesting, hold one back while the operator works in the grid,
 * and mark the web server's clone as outdated. A generation number ties background rows to the
 * refresh that asked for them. When the database can no longer be read or refuses a filter, the
 * functions here re-open it or drop the filter.
 */
#include "filters/DisplayRefresh.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "spotdb/SpotDatabaseEvents.h"

#include "common/MainWindowView.h"
#include "common/SpotDequeueControl.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "filters/DisplayFilter.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "spotdb/SQLErrorDisplay.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

namespace SpotDatabaseModule {

namespace {


// pending is lowered by CheckSpotRecordsetUpdate and RefreshAtEndOfDequeuePass once they have
// refreshed, and stays raised when they have to hold back. webStale is raised by replaceDisplay
// and lowered by UpdateWebServerRecordset.
struct RefreshState {
  bool pending = false;     // UpdateSpotRecordsetFlag
  bool inProgress = false;  // UpdateSpotRecordsetInProgress
  bool webStale = false;    // UpdateWebServerRecordsetFlag
  bool reading = false;     // a display's rows are being selected in the background
  quint64 generation = 0;   // raised by every refresh: rows selected for an older one are dropped
};

RefreshState& refresh() {
  static RefreshState s;
  return s;
}

// Where rows selected in the background are handed over: the user-interface thread.
QObject& backgroundContext() {
  // A QObject belongs to the thread that creates it, so the first call has to come from the
  // user-interface thread.
  static QObject context;
  return context;
}

QString yesNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Used for recordsets that are being given up: an error while closing one must not stop its
// replacement from being put in place.
void closeQuietly(Jet::Recordset& r) {
  try {
    r.Close();
  } catch (...) {
  }
}

// Puts the grid's left columns back as they were read, the split columns
// only while the grid still has more than one split.
void writeBackScroll(GridScroll scroll) {
  const GridScroll now = Common::MainWindow().gridScroll();
  if (scroll.splits > 1 && now.splits > 1) {
    Common::MainWindow().setGridScroll(scroll);
    Common::MainWindow().setHorizontalScrollLeftCols(scroll.left, scroll.split0, scroll.split1);
  } else {
    // Takes over the grid's present split count so that the old one is not forced back on it.
    // Saved with two splits and restored to a grid with one, the scroll keeps its left column and
    // passes 0 for both split columns.
    scroll.splits = now.splits;
    Common::MainWindow().setGridScroll(scroll);
    Common::MainWindow().setHorizontalScrollLeftCols(scroll.left, 0, 0);
  }
}

// The spot recordset could no longer be read: close and re-open the
// database, keeping the grid's scroll and the display's filter and order.
void reopenUnreadable(int number, const QString& source, int& state) {
  // state refers to the caller's variable, so an error thrown from here is reported with the step
  // reached.
  state = 2;
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets can't reference SpotRecordset.RecordCount ") +
                        QString::number(number) + QStringLiteral(", PruneInProgress = ") +
                        yesNo(ConfigSpotDatabase::GetPruneInProgress()) + QStringLiteral(", Source = ") + source);
  // The kept filter and current sort are the fallback. Reading them from the failing recordset may
  // throw, and whatever was not read by then keeps its fallback value.
  QString filter = GetDisplayFilterText(), sort = GetCurrentSpotSort();
  try {
    filter = SpotRecordset().Filter();
    sort = SpotRecordset().Sort();
  } catch (...) {
  }
  CloseSpotDatabase();
  state = 3;
  const GridScroll scroll = Common::MainWindow().gridScroll();
  state = 4;
  OpenSpotDatabase(ConfiguredSpotDatabasePathname());
  state = 5;
  writeBackScroll(scroll);
  // Filter and order have to be set again after the re-open, and before the caller opens the
  // display from this recordset.
  SpotRecordset().SetFilter(filter);
  SpotRecordset().SetSort(sort);
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets Spot Database re-opened"));
}

// The database refused the filter: say so, and show every entry instead.
Jet::Recordset openWithoutFilter(int& state) {
  // Must be called from inside a catch block, as it is in UpdateSpotRecordsets: the current error
  // is the one that refused the filter. Its text is kept here for the log, because a second
  // failure below becomes the current error.
  const int number = Common::CurrentErrorNumber();
  const QString errorText = QString::number(number) + QStringLiteral(": ") + Common::ErrorText(number);
  const QString failing = SpotRecordset().Filter();
  state = 7;
  // Failing to show the message must not prevent the recovery that follows.
  try {
    SpotDatabaseModule::SQLErrors().showSQLError(Common::Program().productName + QStringLiteral(": SQL filter error"),
                                                      QStringLiteral("error in SQL expression: ") + failing);
  } catch (...) {
  }
  Common::DebugLog(QStringLiteral("   error in SQL expression: ") + failing);
  SpotRecordset().SetFilter(QString());
  // The kept text is cleared together with the recordset's filter; otherwise a later re-open could
  // bring the refused filter back.
  SetDisplayFilterText(QString());
  try {
    return SpotRecordset().OpenRecordset();
  } catch (...) {
    state = 8;
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets, State = 8"));
    Common::WriteErrorLog(QStringLiteral("   Original error: ") + errorText);
    Common::WriteErrorLog(QStringLiteral("   Failing Filter: ") + failing);
    Common::WriteErrorLog(QStringLiteral("   Closing and re-opening spot database"));
    CloseSpotDatabase();
    state = 9;
    OpenSpotDatabase(ConfiguredSpotDatabasePathname());
    state = 10;
    // The last attempt has no handler of its own: an error here goes to the outer handler of
    // UpdateSpotRecordsets, which reports it.
    return SpotRecordset().OpenRecordset();
  }
}

// States 12 to 14: the grid takes the new recordset before the old one is
// closed, and keeps the operator's selected columns and scroll.
void replaceDisplay(Jet::Recordset fresh, std::pair<std::int16_t, std::int16_t> columns, int& state) {
  state = 12;
  // The old recordset is moved aside, not closed, because the grid is still bound to it. It may be
  // closed after the grid has been bound to the new one and the listeners to
  // displayRecordsetReplaced have been told.
  Jet::Recordset old = std::move(SpotDisplayRecordset());
  SpotDisplayRecordset() = std::move(fresh);
  Common::MainWindow().bindDisplayRecordset(SpotDatabase().path());
  Q_EMIT Events().displayRecordsetReplaced();
  closeQuietly(old);
  Common::MainWindow().formatSpotGrid();
  state = 13;
  // The columns were read by the caller before the new recordset was bound, and are put back after
  // the grid has been formatted.
  Common::MainWindow().setSelectedColumns(columns.first, columns.second);
  // The web server's clone still belongs to the display just replaced. It is renewed later, on the
  // next call of UpdateWebServerRecordset.
  refresh().webStale = true;
  state = 14;
  Common::MainWindow().restoreHorizontalScroll();
}

// Gives 0 as well when the display is closed or cannot be counted, so callers then skip moving to
// a record.
qint64 displayCount() {
  try {
    return SpotDisplayRecordset().isOpen() ? SpotDisplayRecordset().RecordCount() : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

bool GetUpdateSpotRecordsetFlag() { return refresh().pending; }
void SetUpdateSpotRecordsetFlag(bool pending) { refresh().pending = pending; }
bool GetUpdateSpotRecordsetInProgress() { return refresh().inProgress; }
bool GetUpdateWebServerRecordsetFlag() { return refresh().webStale; }
void InitializeRefreshState() {
  // Rows still on their way for the display before belong to no refresh now.
  const quint64 generation = refresh().generation + 1;
  // Restarting the generation at 0 would let old rows pass as new. With rows on their way for
  // generation 1, the next refresh would be 1 again; counting on makes it 3, and the old rows are
  // dropped.
  refresh() = RefreshState{};
  refresh().generation = generation;
}

void UpdateSpotRecordsets(const QString& source) {
  RefreshState& r = refresh();
  if (DisplayRefreshDeferred()) return;  // selected once the deferral ends
  // A call made while a refresh is running is dropped, not queued, so the display is not replaced
  // from within its own replacement.
  if (r.inProgress) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets: already in progress"));
    return;
  }
  int state = 0;
  qint64 count = 0;
  try {
    state = 1;
    try {
      // Counting also tests whether the recordset can still be read. An error here leads to the
      // re-open, after which the refresh carries on with the new recordset.
      count = SpotRecordset().RecordCount();
    } catch (...) {
      reopenUnreadable(Common::CurrentErrorNumber(), source, state);
      count = 0;
      state = 1;
    }
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets, SpotRecordset.Recordcount = ") +
                     QString::number(count) + QStringLiteral(", Source = ") + source);
    r.inProgress = true;
    // Rows still being selected in the background now belong to an older generation, and
    // showBackgroundRows will drop them.
    ++r.generation;
    const auto columns = Common::MainWindow().selectedColumns();
    state = 6;
    Common::DebugLog(QStringLiteral("   SpotRecordset.Filter = ") + SpotRecordset().Filter());
    Jet::Recordset fresh;
    try {
      fresh = SpotRecordset().OpenRecordset();
    } catch (...) {
      // Returns a recordset opened without the filter, or throws if even that fails after a
      // re-open.
      fresh = openWithoutFilter(state);
    }
    replaceDisplay(std::move(fresh), columns, state);
    r.inProgress = false;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets complete"));
  } catch (...) {
    const int number = Common::CurrentErrorNumber();
    // Without this, one failed refresh would make all later ones return as "already in progress".
    r.inProgress = false;
    Common::ReportError(number, QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets, State = ") + QString::number(state) +
                                    QStringLiteral(", RecordCount = ") + QString::number(count));
  }
}

namespace {

// The rows a background refresh selected, shown as a refresh at the end of a
// dequeue pass shows them, unless a refresh since replaced the display or the
// operator's work in the grid holds refreshes back now: then the refresh
// stays pending.
void showBackgroundRows(const QString& source, quint64 generation, Jet::Recordset fresh, int error) {
  RefreshState& r = refresh();
  // Lowered before the checks below, even for rows that will be dropped; otherwise no further
  // background refresh could start.
  r.reading = false;
  // A later refresh has taken over, so these rows are dropped without raising pending.
  if (generation != r.generation) return;
  if (!SpotDatabaseOpen()) {
    r.pending = true;
    return;
  }
  if (error) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets: rows not selected in the background, ") +
                     QString::number(error) + QStringLiteral(": ") + Common::ErrorText(error) + QStringLiteral(", Source = ") + source);
    // Selects again in the foreground, where a refused filter is reported to the operator and
    // removed.
    UpdateSpotRecordsets(source);
  } else if (r.inProgress || Common::MainWindow().colMoveInProgress() || !Common::MainWindow().autoScrollEnabled() ||
             Common::MainWindow().clickOrDoubleClickInProgress()) {
    r.pending = true;
    return;
  } else {
    int state = 12;
    r.inProgress = true;
    try {
      replaceDisplay(std::move(fresh), Common::MainWindow().selectedColumns(), state);
    } catch (...) {
      r.inProgress = false;
      // Passed on to the Trap around the callback, after the flag has been lowered so that later
      // refreshes can run.
      throw;
    }
    r.inProgress = false;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotRecordsets complete, Source = ") + source);
  }
  if (displayCount() > 0) {
    Common::MainWindow().showCurrentRecord();
    if (Common::MainWindow().currentRecordIndex() != -1) Common::MainWindow().setAutoScrollEnabled(true);
  }
}

}  // namespace

void OpenDeferredDisplay() {
  if (!DisplayRefreshDeferred()) return;
  // Has to be lowered before the refresh, which returns at once while the deferral is on. It is
  // lowered even when the database is closed, so later refreshes are not held back.
  SetDisplayRefreshDeferred(false);
  if (!SpotDatabaseOpen()) return;
  UpdateSpotRecordsets(QStringLiteral("start-up"));
  Common::MainWindow().refreshGrid();
  Common::MainWindow().selectMostRecentEntry();
}

void UpdateSpotRecordsetsInBackground(const QString& source) {
  RefreshState& r = refresh();
  if (DisplayRefreshDeferred()) return;
  if (r.reading || r.inProgress) return;  // the rows on their way show what was recorded before them
  try {
    // The count is not used. The call finds an unreadable recordset before a background selection
    // is started on it.
    SpotRecordset().RecordCount();
  } catch (...) {
    UpdateSpotRecordsets(source);  // which re-opens the database
    return;
  }
  // The callback keeps its own copy of this number and compares it with the current one when the
  // rows arrive.
  const quint64 generation = ++r.generation;
  try {
    SpotRecordset().OpenRecordsetInBackground(&backgroundContext(), [source, generation](Jet::Recordset fresh, int error) {
      Common::MainWindow().setSpotDatabaseUpdateInProgress(true);
      // The Trap keeps an error from leaving the callback, so the window's update flag is lowered
      // afterwards in either case.
      Common::Trap("SpotDatabaseModule.UpdateSpotRecordsets",
                   [&] { showBackgroundRows(source, generation, std::move(fresh), error); });
      Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
    });
    // Raised after the selection has been started, so that a start that throws leaves it down and
    // does not block the next attempt.
    r.reading = true;
  } catch (...) {
    UpdateSpotRecordsets(source);  // a filter the database refuses is shown and dropped there
  }
}

// Opens SpotSortRecordset with all entries in LastTime order. It borrows SpotRecordset for this:
// its sort and filter are saved, replaced, used to open the new recordset and then put back, so
// the display's own settings survive.
void UpdateSpotSortRecordset() {
  int state = 0;
  qint64 count = 0;
  try {
    count = SpotRecordset().RecordCount();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotSortRecordset, SpotRecordset.Recordcount = ") +
                     QString::number(count) + QStringLiteral(", SpotRecordset.Sort = ") + SpotRecordset().Sort());
    const QString sort = SpotRecordset().Sort();
    const QString filter = SpotRecordset().Filter();
    SpotRecordset().SetSort(QStringLiteral("LastTime"));
    SpotRecordset().SetFilter(QString());
    state = 1;
    closeQuietly(SpotSortRecordset());
    state = 3;
    try {
      SpotSortRecordset() = SpotRecordset().OpenRecordset();
    } catch (...) {
      state = 4;
      Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.UpdateSpotSortRecordset, State = 4"));
      Common::DebugLog(QStringLiteral("   closing and re-opening spot database"));
      CloseSpotDatabase();
      state = 5;
      OpenSpotDatabase(ConfiguredSpotDatabasePathname());
      // After a re-open the borrowed order and the empty filter have to be set again before the
      // second attempt.
      SpotRecordset().SetSort(QStringLiteral("LastTime"));
      SpotRecordset().SetFilter(QString());
      SpotSortRecordset() = SpotRecordset().OpenRecordset();
    }
    state = 6;
    // These lines also serve the path through the re-open, giving the re-opened recordset the
    // display's order and filter.
    SpotRecordset().SetSort(sort);
    SpotRecordset().SetFilter(filter);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.UpdateSpotSortRecordset, State = ") +
                                                          QString::number(state) + QStringLiteral(", SpotRecordset.Recordcount = ") +
                                                          QString::number(count));
  }
}

// Renews the clone only when the display has been replaced since the last call, so calling it
// often costs little. The clone comes from the display recordset and so holds the rows the grid
// shows.
void UpdateWebServerRecordset() {
  RefreshState& r = refresh();
  if (!r.webStale) return;
  int state = 0;
  try {
    r.webStale = false;
    closeQuietly(WebServerRecordset());
    state = 2;
    WebServerRecordset() = SpotDisplayRecordset().Clone();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.UpdateWebServerRecordset, State = ") + QString::number(state));
  }
}

void CheckSpotRecordsetUpdate(bool reenableAutoScroll) {
  try {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CheckSpotRecordsetUpdate"));
    // A pending refresh stays pending here, because autoscroll off means the operator's place in
    // the grid is to be kept.
    if (!Common::MainWindow().autoScrollEnabled()) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.CheckSpotRecordsetUpdate No update: Autoscroll disabled"));
      return;
    }
    RefreshState& r = refresh();
    if (!r.pending) {
      Common::DebugLog(QStringLiteral("   No update: UpdateSpotRecordsetFlag = false"));
    } else {
      Common::MainWindow().setSpotDatabaseUpdateInProgress(true);
      // During a dequeue pass or a click the refresh is put off and pending stays raised;
      // RefreshAtEndOfDequeuePass or a later call of this function picks it up.
      if (Common::SpotDequeue().spotDequeueInProgress()) {
        Common::DebugLog(QStringLiteral("   No update: SpotDequeueInProgress = true"));
      } else if (Common::MainWindow().clickOrDoubleClickInProgress()) {
        Common::DebugLog(QStringLiteral("   No update: SpotDatabaseUI.GetClickOrDoubleClickInProgress"));
      } else {
        Common::DebugLog(QStringLiteral("   GetClickOrDoubleClickInProgress = false"));
        UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.CheckSpotRecordsetUpdate"));
        if (displayCount() > 0) Common::MainWindow().showCurrentRecord();
        r.pending = false;
        Common::DebugLog(QStringLiteral("   Updated"));
      }
      Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
    }
    if (reenableAutoScroll) Common::MainWindow().setAutoScrollEnabled(true);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CheckSpotRecordsetUpdate complete"));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.CheckSpotRecordsetUpdate"));
    // The error may have come while the window's update flag was raised, so it is lowered here as
    // well. The Trap covers a failure of that call itself.
    Common::Trap("SpotDatabaseModule.CheckSpotRecordsetUpdate", [] { Common::MainWindow().setSpotDatabaseUpdateInProgress(false); });
  }
}

void RefreshAtEndOfDequeuePass() {
  Common::Trap("SpotDatabaseModule.DequeueSpot state 41", [] {
    RefreshState& r = refresh();
    if (!r.pending) return;
    const bool moving = Common::MainWindow().colMoveInProgress();
    const bool autoScroll = Common::MainWindow().autoScrollEnabled();
    const bool clicking = Common::MainWindow().clickOrDoubleClickInProgress();
    // All three conditions must allow it: no column being moved, autoscroll on and no click in
    // progress. Otherwise pending stays raised for a later pass.
    if (!moving && autoScroll && !clicking) {
      Common::MainWindow().setSpotDatabaseUpdateInProgress(true);
      UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DequeueSpot state 41"));
      if (displayCount() > 0) {
        Common::MainWindow().showCurrentRecord();
        // An index of -1 means there is no current record, and autoscroll is then left as it is.
        if (Common::MainWindow().currentRecordIndex() != -1) Common::MainWindow().setAutoScrollEnabled(true);
      }
      r.pending = false;
      Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
    } else if (moving || !autoScroll) {
      // A column move turns autoscroll off, so the display stays put until it is turned on again.
      // A click alone does not come here and leaves autoscroll on.
      Common::MainWindow().setAutoScrollEnabled(false);
    }
  });
}

namespace {

// Selects the newest entry and turns autoscroll on when the configuration asks for it.
void followNewlyNeeded() {
  if (!Options::Read(OptionKeys::AutoscrollOnNewNeed)) return;
  // With sort order 0 the newest entry is the last row; with another order it is the first.
  if (Options::Read(OptionKeys::DateSortOrder) == 0)
    Common::MainWindow().selectLastEntry();
  else
    Common::MainWindow().selectFirstEntry();
  Common::MainWindow().setAutoScrollEnabled(true);
}

}  // namespace

void EnableAutoScrollIfConfigured() { Common::Trap("SpotDatabaseModule.EnableAutoScrollIfConfigured", followNewlyNeeded); }

void EnableAutoScrollIfNeeded(const QString& needLetters) {
  Common::Trap("SpotDatabaseModule.EnableAutoScrollIfNeeded", [&] {
    // Empty need letters leave selection and autoscroll untouched; otherwise the configuration
    // still decides in followNewlyNeeded.
    if (!needLetters.isEmpty()) followNewlyNeeded();
  });
}

}  // namespace SpotDatabaseModule
