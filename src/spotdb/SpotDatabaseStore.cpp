/*
 * Keeps the process's one open spot database: its connection, the recordsets made from it, the
 * current write batch, and the counts and flags of maintenance and shutdown, all in a single
 * static Store reached through small functions. OpenSpotDatabase tidies up after interrupted work,
 * checks and upgrades the file, selects the main recordset, derives the others from it and then
 * fills the main window. CloseSpotDatabase commits pending writes and drops the connection;
 * ReOpenSpotDatabase runs both and puts the filter and sort back. Initialize resets flags and
 * counts without closing anything, so it belongs before the first open. Nothing here takes a lock,
 * and several functions run the event loop, so handlers can re-enter this code.
 */
#include "spotdb/SpotDatabaseStore.h"

#include "spotdb/LeaderboardStartDate.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "spotdb/SpotDatabaseEvents.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "reference/ModeTables.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotIntake.h"
#include "spotdb/StoreServices.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotFields.h"
#include "spotdb/SpotUndelete.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <array>
#include <chrono>
#include <memory>

namespace SpotDatabaseModule {

namespace {

const QString kSpot = QStringLiteral("Spot");

// The open flag turns true only near the end of OpenSpotDatabase, so the connection can be open
// while the flag is still false. Code that runs during the open must test the connection instead.
struct Store {
  bool open = false;
  // Members are destroyed in reverse order, so the batch goes first, then the recordsets, and the
  // connection last. Keep the database declared ahead of what depends on it.
  Jet::Database database;
  Jet::Recordset spot, sort, display, progress, hide, snr, web;
  // Null when no transaction is running, which can be so even inside a batch: when it began with
  // the store closed, or when CloseSpotDatabase has already committed it.
  std::unique_ptr<Jet::Transaction> batch;
  int batchDepth = 0;
  // The sort text read back at the open; ReOpenSpotDatabase saves it first, because the open
  // overwrites it.
  QString currentSort;
  std::int32_t lastSpotIndex = 0;
  // Read during the open, so it has to be set beforehand to affect how the display recordset is
  // made.
  bool displayDeferred = false;

  // Carried over from the settings by Initialize, but only for the same database pathname.
  double deletedEntries = 0;
  // Stays at -1 until a size is set.
  double compactedSize = -1;
  // Start and end times in pairs: slots 0 and 1 for prune, 2 and 3 for compact, 4 and 5 for clear.
  // The value 0 means nothing was recorded since Initialize.
  std::array<double, 6> diagnostics{};

  bool terminationFlag = false;
  bool deferTermination = false;
  QString deferTerminationID;
  bool errorLogFlag = false;
  std::int64_t startCount = 0, endCount = 0;
  bool sizeLimitButtonsEnabled = true;
};

// Built on first use, so it can be called from any initializer without depending on the order of
// static construction.
Store& store() {
  static Store s;
  return s;
}

QString app() { return Common::Program().productName; }

// Swallows the failure so that one recordset that cannot be closed does not keep the rest, or the
// connection, from being closed.
void closeQuietly(Jet::Recordset& r) {
  try {
    r.Close();
  } catch (...) {
  }
}

// The field to sort by for a stored sort setting; anything unknown sorts by the last spot.
QString sortFieldFor(const QString& setting) {
  // Case is ignored and a date field's direction is dropped, since the order comes from the
  // DateSortOrder option. "SpotTime DESC" gives SpotTime; an unlisted "Mode" gives LastTime.
  const QString s = setting.toLower();
  if (s == QLatin1String("firsttime") || s == QLatin1String("firsttime desc")) return QStringLiteral("FirstTime");
  if (s == QLatin1String("spottime") || s == QLatin1String("spottime desc")) return QStringLiteral("SpotTime");
  if (s == QLatin1String("frequency")) return QStringLiteral("Frequency");
  if (s == QLatin1String("callsign")) return QStringLiteral("Callsign");
  return QStringLiteral("LastTime");
}

// What a compaction, prune or clear was writing beside the database when the
// program ended: the work file of its copy, and the whole copy itself where
// it never took the database's place. (With the database gone, the copy is
// what the open takes back.)
void discardUnfinishedReplacement(const QString& pathname) {
  const QString replacement = SpotDatabaseFiles::ReplacementPathname(pathname);
  try {
    Jet::Database::DiscardUnfinishedCompaction(replacement);
    // With the database gone, the replacement may hold the only copy of the entries. It must
    // survive until RecoverInterruptedSwap is tried later in the open.
    if (!SpotDatabaseFiles::FileExists(pathname)) return;
    Jet::Database::RemoveDiscardedFiles(replacement);
    // Looked up before the discard, so the log line is written only when there really was a
    // replacement to remove.
    const bool left = SpotDatabaseFiles::FileExists(replacement);
    Jet::Database::DiscardDatabaseFile(replacement);
    if (left)
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.OpenSpotdatabase: ") + replacement +
                            QStringLiteral(", an unfinished replacement of ") + pathname + QStringLiteral(", removed"));
  } catch (const Common::RuntimeError& e) {
    // A leftover that cannot be removed is logged and the open goes on, as the database itself is
    // still there to use.
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.OpenSpotdatabase: the unfinished replacement ") + replacement +
                          QStringLiteral(" cannot be removed: ") + QString::fromUtf8(e.what()));
  }
}

// The result is always true, so the caller can report a refusal and record it in one assignment.
bool refuse(const QString& logLine, const QString& message) {
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.OpenSpotdatabase: ") + logLine);
  Common::ShowNotice(message);
  return true;
}

}  // namespace

// These return the Store's own objects, not copies. UpdateFields relies on that: it closes and
// reassigns the database and the main recordset through such references, and the Store sees the
// new ones.
Jet::Database& SpotDatabase() { return store().database; }
Jet::Recordset& SpotRecordset() { return store().spot; }
Jet::Recordset& SpotSortRecordset() { return store().sort; }
Jet::Recordset& SpotDisplayRecordset() { return store().display; }
Jet::Recordset& SpotProgressRecordset() { return store().progress; }
Jet::Recordset& SpotHideRecordset() { return store().hide; }
Jet::Recordset& SpotSNRUpdateRecordset() { return store().snr; }
Jet::Recordset& WebServerRecordset() { return store().web; }

// The three working clones are made again from the requeried rows. The sort, display and web
// recordsets are left as they were.
void RequerySpotRecordset() {
  Store& s = store();
  s.spot.Requery();
  for (Jet::Recordset* clone : {&s.progress, &s.hide, &s.snr}) *clone = s.spot.Clone();
}

QString GetCurrentSpotSort() { return store().currentSort; }
void SetCurrentSpotSort(const QString& sort) { store().currentSort = sort; }
std::int32_t GetLastSpotIndex() { return store().lastSpotIndex; }
void SetLastSpotIndex(std::int32_t index) { store().lastSpotIndex = index; }

// A reserved pathname: OpenSpotDatabase refuses to use it as the spot database.
QString UncompactedSpotDatabasePathname() {
  return Common::Program().programFolder + QStringLiteral("/Databases/UncompactedSpots.mdb");
}

QString ConfiguredSpotDatabasePathname() { return Options::Read(OptionKeys::SpotDatabasePathname); }

// Each round sleeps a millisecond and then handles pending events, so 20 rounds take at least 20
// ms. Handlers run inside the call, and the caller must expect state to have changed when it
// returns.
void PumpWait(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QThread::msleep(1);
    QCoreApplication::processEvents();
  }
}

// Unlike PumpWait, this handles events as they arrive instead of sleeping between rounds. The same
// warning about re-entry applies.
void WaitRunningEvents(int milliseconds) {
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));  // no event loop to keep running
    return;
  }
  // The loop is also the timer's context object, so the timer cannot fire into a loop that no
  // longer exists.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

bool GetSpotRecordsetAscendingSort() {
  return Common::Trap("SpotDatabaseModule.GetSpotRecordsetAscendingSort", true, [] {
    // A closed recordset counts as having no sort, which reads as ascending. So does "Index",
    // while "LastTime DESC" gives false.
    const QString text = store().spot.isOpen() ? store().spot.Sort() : QString();
    if (Common::GetDebug()) Common::DebugLog(QStringLiteral("SpotDatabaseModule.GetSpotRecordsetAscendingSort: ") + text);
    const QString sort = text.toLower();
    return sort != QLatin1String("firsttime desc") && sort != QLatin1String("lasttime desc") &&
           sort != QLatin1String("spottime desc");
  });
}

void SetDisplayRefreshDeferred(bool deferred) { store().displayDeferred = deferred; }
bool DisplayRefreshDeferred() { return store().displayDeferred; }

namespace {

// The highest entry number stored, through the index on it: the last entry
// of the display in its opening order.
std::int32_t highestIndex(const Jet::Database& db) {
  // The rows are walked in ascending Index order, so the last one holds the highest number without
  // selecting and sorting the entries. An empty table is at its end and gives 0. Older files get
  // this index from AddMissingFieldDefinitions, which runs earlier in the open.
  Jet::Recordset byIndex = db.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
  byIndex.SetIndex(QStringLiteral("Index"));
  byIndex.MoveLast();
  return byIndex.Eof() ? 0 : GetSpotFieldText(byIndex, kIndexField).toInt();
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

void OpenSpotDatabase(const QString& pathname) {
  Store& s = store();
  int step = 1;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpotdatabase, Pathname = ") + pathname);
  // Cleared first, so each early return below leaves the store reported as closed. A database that
  // is already open is not closed here; ReOpenSpotDatabase does that beforehand.
  s.open = false;
  // The old files a clear or compaction was freeing when the program ended,
  // and the copy a compaction was writing.
  if (!pathname.isEmpty()) {
    // Cleaning up comes before the existence test below, because that test may bring a replacement
    // into the database's place.
    Jet::Database::RemoveDiscardedFiles(pathname);
    discardUnfinishedReplacement(pathname);
  }
  Jet::Database::RemoveDiscardedFiles(UncompactedSpotDatabasePathname());

  // The tests run in order, and the last one acts as well as asks: when the file does not exist,
  // RecoverInterruptedSwap is tried, and if it succeeds the open continues with the recovered
  // file.
  bool refused = false;
  if (pathname.isEmpty()) {
    refused = refuse(QStringLiteral("no Spot Database File specified; spots will not be collected"),
                     QStringLiteral("No Spot Database File specified; spots will not be collected"));
  } else if (pathname.compare(UncompactedSpotDatabasePathname(), Qt::CaseInsensitive) == 0) {
    refused = refuse(pathname + QStringLiteral(" cannot be used as the Spot Database"),
                     pathname + QStringLiteral("\n\ncannot be used as the Spot Database; spots will not be collected"));
  } else if (!SpotDatabaseFiles::FileExists(pathname) && !SpotDatabaseFiles::RecoverInterruptedSwap(pathname)) {
    refused = refuse(pathname + QStringLiteral(" cannot be created; spots will not be collected"),
                     QStringLiteral("The specified Spot Database File ") + pathname +
                         QStringLiteral(" cannot be created; spots will not be collected"));
  }
  // A refusal has already been logged and shown, so it raises nothing; callers learn of it from
  // SpotDatabaseOpen.
  if (refused) return;

  try {
    step = 5;
    // Someone else's file, or a damaged one: said once, and left untouched.
    const auto refuseForeign = [&] {
      refuse(pathname + QStringLiteral(" is not a Spot Database; spots will not be collected"),
             QStringLiteral("The specified Spot Database File ") + pathname +
                 QStringLiteral(" is not a Spot Database; spots will not be collected"));
    };
    try {
      s.database = SpotDatabaseFiles::OpenSpotFile(pathname);
    } catch (const Common::RuntimeError& e) {
      // Only an unrecognized format means a foreign or damaged file. Other errors go on to the
      // outer handler, which reports them with their number.
      if (e.number() != Common::kUnrecognizedDatabaseFormat) throw;
      refuseForeign();
      return;
    }
    // A file this process may not write (left by a run as another user)
    // would lose every spot, each with its own error.
    // So would its journal files left by such a run.
    if (s.database.readOnly()) {
      // Found before the close. When it names a file other than the database, the message blames
      // that journal file; an empty name or the database's own name blames the database.
      const QString file = Jet::Database::UnwritableFile(pathname);
      s.database.Close();
      const bool journal = !file.isEmpty() && file != pathname;
      refuse((journal ? file : pathname) + QStringLiteral(" is read-only; spots will not be collected"),
             QStringLiteral("The specified Spot Database File ") + pathname +
                 (journal ? QStringLiteral(" cannot be written (its journal file ") + file + QStringLiteral(" is read-only)")
                          : QStringLiteral(" cannot be written (it is read-only)")) +
                 QStringLiteral("; spots will not be collected"));
      return;
    }
    step = 6;
    // AddMissingFieldDefinitions only ever sets this flag, so without the reset a later open in
    // the same run would fill the BFA column again.
    SetBFAFieldAdded(false);
    // Runs before the recordset is opened, so that the selection includes columns just added. It
    // handles its own errors, so the check for a database without a Spots table is left to the
    // open of the recordset below.
    AddMissingFieldDefinitions();
    step = 7;
    try {
      s.spot = s.database.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Dynaset);
    } catch (const Common::RuntimeError& e) {
      // A readable database without a Spots table belongs to something else and is refused like a
      // file of another format.
      if (e.number() != Common::kTableNotFound) throw;
      s.database.Close();
      refuseForeign();
      return;
    }
    step = 8;
    // This may close, compact and reopen the file and replace the main recordset, so clones and
    // derived recordsets must be made after it.
    UpdateFields(pathname);
    // Recording and the maintenance write entries with statements of their
    // own: the spot recordset and its clones take them in as rows written
    // through themselves, so every search of theirs sees every entry.
    s.spot.FollowTableWrites();
    step = 9;
    // Rows stored before the BFA column existed hold Null there and are given 'Y'. The requery
    // then brings the filled values into the recordset, and the scope holds back a shutdown until
    // both are done.
    if (GetBFAFieldAdded() && s.spot.RecordCount() > 0) {
      SpotDatabaseMaintenance::DeferScope defer(QStringLiteral("SpotDatabaseModule.OpenSpotDatabase"));
      s.database.Execute(QStringLiteral("UPDATE Spots SET BFA = 'Y' WHERE BFA Is Null"));
      s.spot.Requery();
    }
    // The time-ordered recordset is selected when it is first asked for (UpdateSpotSortRecordset).
    step = 11;
    // Filter and sort are settled before the display is derived, so that it starts unfiltered and
    // in entry-number order.
    s.spot.SetFilter(QString());
    s.spot.SetSort(QStringLiteral("Index"));
    s.currentSort = s.spot.Sort();
    step = 12;
    // When deferred, a clone stands in and the second selection of all entries is skipped;
    // RebuildSpotDisplayRecordset can make the real one afterwards.
    s.display = s.displayDeferred ? s.spot.Clone() : s.spot.OpenRecordset();
    step = 13;
    s.progress = s.spot.Clone();
    s.hide = s.spot.Clone();
    s.snr = s.spot.Clone();
    step = 14;
    // Placing the cursors is optional, and a failure here must not stop the open. The display's
    // position on its last row is what the entry number is read from further down.
    try {
      if (s.spot.RecordCount() > 0) s.spot.MoveLast();
      if (s.display.RecordCount() > 0) s.display.MoveLast();
    } catch (...) {
    }
    // Resetting the window's buttons and scroll position is optional too, so its errors are
    // dropped.
    try {
      Common::MainWindow().setControlProperty(QStringLiteral("SpotLastCmd"), Common::kEnabled, false);
      Common::MainWindow().setControlProperty(QStringLiteral("SpotFirstCmd"), Common::kEnabled, true);
      Common::MainWindow().setCurrentRecordIndex(-1, false);
      Common::MainWindow().setHorizontalScrollLeftCols(0, 0, 0);
    } catch (...) {
    }
    // The open flag is still false here: a directly connected handler that asks SpotDatabaseOpen
    // is told no, although the recordsets are ready.
    Q_EMIT Events().opened();
    step = 15;
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpotDatabaseFileGroupCmd(1)"), Common::kEnabled, false);
    Common::MainWindow().bindDisplayRecordset(pathname);
    Q_EMIT Events().displayRecordsetReplaced();
    step = 16;
    // Stays 0 for an empty table. Otherwise the display's current row is its last in Index order:
    // entries 1, 2 and 7 give 7. A deferred display is not relied on for this, and the table's
    // index is used instead.
    s.lastSpotIndex = 0;
    if (s.display.RecordCount() > 0)
      s.lastSpotIndex = s.displayDeferred ? highestIndex(s.database) : GetSpotFieldText(s.display, kIndexField).toInt();
    step = 17;
    Common::MainWindow().initializeDisplayLayout();
    Common::MainWindow().formatSpotGrid();
    step = 18;
    // Set once the display is laid out. From here on, a failure makes the handler below close the
    // store again.
    s.open = true;
    UpdateSizeCaption();
    step = 19;
    Common::MainWindow().setSortButton(sortFieldFor(Common::GetStringSetting(app(), kSpot, QStringLiteral("SortField"), QStringLiteral("LastTime"))));
    step = 20;
    // An order of 0 is passed on as 0 and anything else as 1.
    Common::MainWindow().dateSortClick(Options::Read(OptionKeys::DateSortOrder) == 0 ? 0 : 1);
    step = 21;
    // With no entries there is no current record to show.
    if (s.lastSpotIndex > 0) Common::MainWindow().showCurrentRecord();
    step = 22;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpotdatabase complete, SpotRecordset.RecordCount = ") +
                     QString::number(s.spot.RecordCount()));
  } catch (...) {
    // Taken before the close, which catches exceptions of its own.
    const int number = Common::CurrentErrorNumber();
    if (s.open) CloseSpotDatabase();
    Common::ReportError(number, QStringLiteral("SpotDatabaseModule.OpenSpotDatabase"));
    // Ends any deferral still in force, so that a shutdown requested during the failed open can go
    // ahead.
    Common::Trap("SpotDatabaseModule.CheckTermination", [] { CheckTermination(); });
    (void)step;
  }
}

namespace {

// Does nothing without a batch. The transaction object is dropped after the commit attempt, so the
// next outermost BeginWriteBatch starts a new one.
void commitBatch() {
  Store& s = store();
  if (!s.batch) return;
  Common::Trap("SpotDatabaseModule.EndWriteBatch", [&] {
    if (s.batch->active()) s.batch->Commit();
  });
  s.batch.reset();
}

}  // namespace

// Only the outermost call starts a transaction. Begin, Begin, End, End takes the depth through 1,
// 2, 1, 0 and commits at the last step. The depth is counted even while the store is closed, so
// that each End still matches its Begin; such a batch has no transaction, even if the store opens
// before it ends.
void BeginWriteBatch() {
  Store& s = store();
  if (s.batchDepth++ > 0 || !s.open) return;
  Common::Trap("SpotDatabaseModule.BeginWriteBatch", [&] { s.batch = std::make_unique<Jet::Transaction>(s.database); });
}

void EndWriteBatch() {
  Store& s = store();
  // A surplus call is ignored, so the depth never goes negative and a later batch still commits at
  // the right moment.
  if (s.batchDepth == 0) return;
  if (--s.batchDepth == 0) commitBatch();
}

void CloseSpotDatabase() {
  Store& s = store();
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.CloseSpotDatabase"));
  // What the pass has written so far stays.
  commitBatch();
  // The batch depth is left alone: the EndWriteBatch calls still to come count it down and find
  // nothing to commit.
  s.open = false;
  // The display recordset is not in this list; the next open assigns a new one.
  for (Jet::Recordset* r : {&s.spot, &s.sort, &s.web, &s.progress, &s.hide, &s.snr}) closeQuietly(*r);
  // Closing reports no error, so callers can go on with a shutdown or a reopen.
  try {
    s.database.Close();
  } catch (...) {
  }
}

void ReOpenSpotDatabase() {
  // The name passed to the trap is built from this variable when needed, so a reported error shows
  // the stage reached, for example 2 while opening.
  int state = 0;
  Common::Trap([&state] { return QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase state = ") + QString::number(state); },
               [&] {
                 Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase start"));
                 LogSizeLimitDiagnostics();
                 // The open starts the display sort afresh; the sort in force goes back after it.
                 const QString sort = store().currentSort;
                 state = 1;
                 CloseSpotDatabase();
                 Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase Spot Database closed"));
                 PumpWait();
                 state = 2;
                 // Opens the pathname now in the settings, which need not be the one just closed,
                 // so a changed setting takes effect here.
                 OpenSpotDatabase(ConfiguredSpotDatabasePathname());
                 Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase Spot Database opened"));
                 PumpWait();
                 state = 3;
                 // The open clears the filter and sorts by Index; both are put back on the main
                 // recordset once it is open.
                 store().spot.SetFilter(DisplayFiltering().currentSpotFilter());
                 store().spot.SetSort(sort);
                 store().currentSort = sort;
                 state = 4;
                 Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase complete"));
               });
}

bool SpotDatabaseOpen() {
  return Common::Trap("SpotDatabaseModule.SpotDatabaseOpen", false, [] { return store().open; });
}

// Gives the same answer as SpotDatabaseOpen, but a failure goes to the debug log only.
bool SpotDatabaseIsOpen() {
  try {
    return store().open;
  } catch (...) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SpotDatabaseIsOpen"));
    return false;
  }
}

void OpenWebServerRecordset() {
  try {
    // The web server gets its own cursor over the display's rows, so moving it does not move the
    // display. While the store is closed, the previous recordset stays in place.
    if (store().open) store().web = store().display.Clone();
  } catch (...) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenWebServerRecordset"));
  }
}

// Binds the window before telling the listeners, in the same order as the open, so that they find
// the new recordset already in use.
void RebuildSpotDisplayRecordset() {
  Store& s = store();
  s.display = s.spot.OpenRecordset();
  Common::MainWindow().bindDisplayRecordset(s.database.path());
  Q_EMIT Events().displayRecordsetReplaced();
}

// Follows whether the configured file exists at the time of the call, so it has to be called again
// after the pathname or the file changes.
void UpdateSpotDatabaseOpenCmdCaption() {
  Common::Trap("SpotDatabaseModule.UpdateSpotDatabaseOpenCmdCaption", [] {
    const QString control = QStringLiteral("SpotDatabaseFileGroupCmd(1)");
    if (SpotDatabaseFiles::FileExists(ConfiguredSpotDatabasePathname())) {
      Common::ConfigWindow().setControlProperty(control, Common::kCaption, QStringLiteral("Open"));
      Common::ConfigWindow().setControlProperty(control, Common::kToolTip,
                                                QStringLiteral("click to open the specified spot database"));
    } else {
      Common::ConfigWindow().setControlProperty(control, Common::kCaption, QStringLiteral("Create"));
      Common::ConfigWindow().setControlProperty(
          control, Common::kToolTip, QStringLiteral("click to create a spot database at the specified pathname"));
    }
  });
}

// ---------------------------------------------------------------------------
// Size caption, deleted-entry count, diagnostics

void ReportDeletedSpotDatabaseEntries(double count) {
  // Adds to the running total: 10 reported after 40 makes 50.
  Common::Trap("SpotDatabaseModule.ReportDeletedSpotDatabaseEntries", [count] {
    store().deletedEntries += count;
    UpdateSizeCaption();
  });
}

void IncrementDeletedEntries() {
  // Leaves the caption as it is, because refreshing it opens the table for a new count. After a
  // run of single deletions, UpdateSizeCaption must be called to show the total.
  Common::Trap("SpotDatabaseModule.IncrementDeletedEntries", [] { store().deletedEntries += 1; });
}

double GetDeletedSpotDatabaseEntries() { return store().deletedEntries; }
void SetDeletedSpotDatabaseEntries(double count) { store().deletedEntries = count; }
double GetCompactedDatabaseSize() { return store().compactedSize; }
void SetCompactedDatabaseSize(double size) { store().compactedSize = size; }

void UpdateSizeCaption() {
  Common::Trap("SpotDatabaseModule.UpdateSizeCaption", [] {
    // Once the store is closed (at shutdown) there is nothing to count; the caption keeps its last count.
    if (!store().database.isOpen()) return;
    // The table's own count: the store's recordset keeps the rows it had when it was opened.
    const qint64 entries = store().database.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table).RecordCount();
    Common::ConfigWindow().setControlProperty(QStringLiteral("PerfParam(0)"), Common::kCaption, QString::number(entries));
    Common::ConfigWindow().setControlProperty(QStringLiteral("PerfParam(1)"), Common::kCaption,
                                              Common::LocaleNumberText(store().deletedEntries));
  });
}

void RecordSizeLimitDiagnostic(std::int16_t slot) {
  Common::Trap("SpotDatabaseModule.RecordSizeLimitDiagnostic", [slot] {
    // Slots outside 0 to 5 raise an error within the trap instead of writing past the array.
    // SizeLimitDiagnostic answers 0 for them.
    if (slot < 0 || slot > 5) Common::Raise(Common::kSubscriptOutOfRange);
    store().diagnostics[slot] = UTC::CurrentTime();
  });
}

double SizeLimitDiagnostic(std::int16_t slot) {
  return slot >= 0 && slot <= 5 ? store().diagnostics[slot] : 0.0;
}

void LogSizeLimitDiagnostics() {
  Common::Trap("SpotDatabaseModule.LogSizeLimitDiagnostics", [] {
    // The labels stand in slot order, so a change to the meaning of a slot must be made here as
    // well.
    static const char* const labels[6] = {
        "   LastPruneStart   = ", "   LastPruneEnd     = ", "   LastCompactStart = ",
        "   LastCompactEnd   = ", "   LastClearStart   = ", "   LastClearEnd     = ",
    };
    Common::WriteErrorLog(QStringLiteral("ReportSizeLimitDiagnostics"));
    for (int i = 0; i < 6; ++i)
      Common::WriteErrorLog(QString::fromLatin1(labels[i]) + DateValue::ToText(store().diagnostics[i]));
  });
}

void DateSortReapply(int index) {
  Common::Trap("Config.DateSort_Click", [index] {
    const QString field = Common::MainWindow().selectedSortButton();
    // Only the three date fields have an order to reapply; for any other sort the current record
    // is merely shown again.
    if (field != QLatin1String("FirstTime") && field != QLatin1String("LastTime") && field != QLatin1String("SpotTime")) {
      Common::MainWindow().showCurrentRecord();
      return;
    }
    Common::MainWindow().sortButtonClick(field);
    const QString first = QStringLiteral("click to select the first entry in the Spot Database Display and ");
    const QString last = QStringLiteral("click to select the last entry in the Spot Database Display and ");
    // With index 0 the newest entries come last, so the Last button is the one that turns
    // Autoscroll on and the last entry is selected. Otherwise the two buttons swap roles and the
    // first entry is selected.
    if (index == 0) {
      Common::MainWindow().setControlProperty(QStringLiteral("SpotFirstCmd"), Common::kToolTip,
                                              first + QStringLiteral("disable Autoscroll mode"));
      Common::MainWindow().setControlProperty(QStringLiteral("SpotLastCmd"), Common::kToolTip,
                                              last + QStringLiteral("enable Autoscroll mode"));
      Common::MainWindow().selectLastEntry();
    } else {
      Common::MainWindow().setControlProperty(QStringLiteral("SpotFirstCmd"), Common::kToolTip,
                                              first + QStringLiteral("enable Autoscroll mode"));
      Common::MainWindow().setControlProperty(QStringLiteral("SpotLastCmd"), Common::kToolTip,
                                              last + QStringLiteral("disable Autoscroll mode"));
      Common::MainWindow().selectFirstEntry();
    }
    Common::MainWindow().showCurrentRecord();
  });
}

// ---------------------------------------------------------------------------
// Module start-up and shutdown

namespace {

// The subsystems built on the store start afresh with it, each step in its
// place among the store's own.
void startNeighbours() {
  MainWindowView& window = Common::MainWindow();
  SpotDisplayFiltering& filtering = DisplayFiltering();
  SpotIntake& intake = Intake();
  filtering.resetFilterState();
  window.setAutoScrollEnabled(false);
  window.loadDisplaySettings();
  window.resetColumnSort();
  filtering.initializeBandAgeFilterQueue();
  intake.initializeSpotQueue();
  intake.initializeSNRPredictionQueue();
  intake.initializeAnnounceQueue();
  window.initializeSpotHistory();
  window.initializeFilterHistory();
  Services().initializeSpotStatistics();
  InitializeModeArrays();
  Services().initializeMail();
  InvalidateSpecialCallsCache();
  intake.resetWaitingFlags();
  intake.updateSpotRate();
  // The introduction is queued only when both options are on and a pathname is given, and only
  // after the announcement queue has been initialized above.
  if (Options::Read(OptionKeys::AudioAlarm) && Options::Read(OptionKeys::PlayIntro)) {
    const QString intro = Options::Read(OptionKeys::IntroPathname);
    if (!intro.isEmpty()) Services().enqueueAnnouncement(intro, true, false);
  }
  InitializeBeaconFreqs();
  filtering.resetBandFilterActionFlags();
}

}  // namespace

void Initialize() {
  Common::Trap("SpotDatabaseModule.Initialize", [] {
    Store& s = store();
    s.compactedSize = -1;
    s.diagnostics = {};
    // The stored count belongs to the database pruned last. If the configured pathname differs by
    // more than case, counting starts at 0 instead of showing another file's deletions.
    const QString last = Common::GetStringSetting(app(), kSpot, QStringLiteral("LastPrunedDatabasePathname"), QString());
    if (last.toUpper() != ConfiguredSpotDatabasePathname().toUpper())
      s.deletedEntries = 0;
    else
      s.deletedEntries = Common::GetDoubleSetting(app(), kSpot, QStringLiteral("DeletedSpotDatabaseEntries"), QStringLiteral("0"));
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.Initialize, DeletedSpotDatabaseEntries = ") +
                     Common::LocaleNumberText(s.deletedEntries));
    // Shutdown state is reset before the neighbours start, so a request left from before cannot
    // act on them.
    s.terminationFlag = false;
    s.deferTermination = false;
    s.deferTerminationID.clear();
    s.open = false;
    startNeighbours();
    // The box shows the stored text; the date it gives is checked and shown beside it, also when unchanged.
    Options::Set(OptionKeys::LeaderboardStartDate, Options::Stored(OptionKeys::LeaderboardStartDate));
    SetLeaderboardStartDate(Options::Read(OptionKeys::LeaderboardStartDate));
    ForgetDeletedEntry();
    SetDefaultSpecialCallExpiry(DateValue::FromParts({4000, 1, 1}));
  });
}

// Finishes the statistics only; closing the database is left to CloseSpotDatabase.
void Terminate() {
  Common::Trap("SpotDatabaseModule.Terminate", [] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.Terminate"));
    Services().finalizeSpotStatistics();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.Terminate complete"));
  });
}

// Only notes the request. CheckTermination carries it out, once the work that deferred it is over.
void SetTerminationFlag() {
  Common::Trap("SpotDatabaseModule.SetTerminationFlag", [] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SetTerminationFlag"));
    store().terminationFlag = true;
  });
}

bool GetTerminationFlag() { return store().terminationFlag; }

namespace {
QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

// One flag and one ID, not a count: a second call replaces the ID, and a single CheckTermination
// ends the deferral for both. Nested work should use DeferScope.
void SetDeferTermination(const QString& id) {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SetDeferTermination: ID = ") + id);
  store().deferTermination = true;
  store().deferTerminationID = id;
}

bool GetDeferTermination() {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.GetDeferTermination DeferTerminationFlag = ") +
                   trueFalse(store().deferTermination));
  return store().deferTermination;
}

void CheckTermination() {
  Common::Trap("SpotDatabaseModule.CheckTermination", [] {
    Store& s = store();
    if (Common::GetDebug()) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.CheckTermination: DeferTerminationFlag = ") + trueFalse(s.deferTermination));
      Common::DebugLog(QString(55, QLatin1Char(' ')) + QStringLiteral("ID = ") + s.deferTerminationID);
      Common::DebugLog(QString(42, QLatin1Char(' ')) + QStringLiteral("TerminationFlag = ") + trueFalse(s.terminationFlag));
    }
    // Cleared before the window is told to terminate, so that shutdown code asking
    // GetDeferTermination is not held back by work that has ended.
    s.deferTermination = false;
    s.deferTerminationID.clear();
    if (s.terminationFlag) Common::MainWindow().terminate();
  });
}

// Resets the flag without touching the window caption; ErrorLogExists does update it.
void ClearErrorLog() { store().errorLogFlag = false; }

void ErrorLogExists() {
  Common::Trap("SpotDatabaseModule.ErrorLogExists", [] {
    // Set before the caption is updated, so that caption code asking ErrorLog gets the new state.
    store().errorLogFlag = true;
    Common::MainWindow().updateCaption();
  });
}

bool ErrorLog() { return store().errorLogFlag; }

namespace {
// A steady clock in nanoseconds, unaffected by changes to the system time. Only differences mean
// anything: 5000000 to 8000000 is 3 ms.
std::int64_t performanceCount() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// There is one pair of counters for the whole program, so overlapping measurements overwrite each
// other.
void StartCounters() { store().startCount = performanceCount(); }
void EndCounters() { store().endCount = performanceCount(); }
std::int64_t GetStartCount() { return store().startCount; }
std::int64_t GetEndCount() { return store().endCount; }

// Records the state for GetSizeLimitButtonsEnabled to return; the buttons themselves are not
// changed here.
void InitializeSizeLimitButtons(bool enabled) {
  Common::Trap("SpotDatabaseModule.InitializeSizeLimitButtons", [enabled] { store().sizeLimitButtonsEnabled = enabled; });
}

bool GetSizeLimitButtonsEnabled() {
  return Common::Trap("SpotDatabaseModule.GetSizeLimitButtonsEnabled", true, [] { return store().sizeLimitButtonsEnabled; });
}

void DispatchMaintenanceCommand(const QString& command) {
  // The first three characters are skipped and the rest is matched by its beginning, ignoring
  // case: "xxxPruneNow" becomes "prunenow" and starts a prune. Text of three characters or fewer,
  // or an unknown verb, does nothing.
  const QString verb = command.mid(3).toLower();
  if (verb.startsWith(QLatin1String("prune")))
    ConfigSpotDatabase::DoPrune();
  else if (verb.startsWith(QLatin1String("compact")))
    ConfigSpotDatabase::DoCompact();
  else if (verb.startsWith(QLatin1String("clear")))
    DoClearDatabase();
}

}  // namespace SpotDatabaseModule
