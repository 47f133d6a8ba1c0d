/*
 * Rewrites the derived fields of the spot entries a filter selects, in short transactions with the
 * event loop pumped between them. RecomputeProgress, FilteredRecomputeProgress and the timer
 * handler set g_recomputing and enter DoProgressRecomputation, which takes its filter from
 * g_recomputeFilter. That function hands a Run to Walk, which brackets groups of RecomputeEntry
 * calls with BeginSlice and EndSlice. Because events are handled in mid-run, g_recomputing must be
 * set before the walk starts and cleared on the error path as well. An error ends in Fail, which
 * keeps the entries already stored and puts the controls and the filter back.
 */
#include "recompute/ProgressRecomputation.h"

#include "awards/LogDatabaseModule.h"
#include "common/ControlProperties.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/DisplayRefresh.h"
#include "intake/SpotQueue.h"
#include "mainwindow/SpotNeed.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "recompute/RecomputeEntry.h"
#include "recompute/RecomputeNeighbours.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "common/ConfigWindowView.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace SpotDatabaseModule {
namespace {

using namespace Recomputation;
using Common::kBusy;
using Common::kCaption;
using Common::kEnabled;
using Common::kVisible;

// Set by the callers of DoProgressRecomputation, not by that function itself. It turns away a
// second run that an event handled between two slices might start.
bool g_recomputing = false;
// A deferred run finds its filter here when the timer fires, since the handler takes no arguments.
QString g_recomputeFilter;
RecomputeSlice g_slice;

// Built on first use and then shared. It fires once per start, so a run that is deferred again has
// to arm it again.
QTimer& Timer() {
  static std::unique_ptr<QTimer> timer;
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setInterval(100);
    QObject::connect(timer.get(), &QTimer::timeout, [] { RecomputeTimer_Timer(); });
  }
  return *timer;
}

void ConfigControl(const QString& control, const QString& property, const QVariant& value) {
  Common::ConfigWindow().setControlProperty(control, property, value);
}
void WindowControl(const QString& control, const QString& property, const QVariant& value) {
  Common::MainWindow().setControlProperty(control, property, value);
}
void Hourglass(bool on) { ConfigControl(QStringLiteral("Config"), kBusy, on); }

const QString kBar = QStringLiteral("RecomputeProgressBar");

void SetBars(const QString& property, const QVariant& value) {
  ConfigControl(kBar, property, value);
  WindowControl(kBar, property, value);
}

// The controls while a run is under way, and back again.
void ShowRunning(qint64 count) {
  SetBars(QStringLiteral("Min"), 0);
  SetBars(QStringLiteral("Max"), count);
  SetBars(QStringLiteral("Value"), 0);
  ConfigControl(QStringLiteral("AutomaticRecomputationCheck"), kVisible, false);
  ConfigControl(kBar, kVisible, true);
  ConfigControl(QStringLiteral("RecomputingLabel"), kVisible, true);
  WindowControl(QStringLiteral("OutgoingSpotFrame"), kVisible, false);
  WindowControl(QStringLiteral("RecompFrame"), kVisible, true);
  WindowControl(QStringLiteral("FilterFrame"), kCaption, QStringLiteral("Recomputing..."));
  WindowControl(QStringLiteral("FilterFrame"), kEnabled, false);
  WindowControl(QStringLiteral("SortFrame"), kEnabled, false);
  WindowControl(QStringLiteral("OutgoingSpotFrame"), kEnabled, false);
}

// Undoes ShowRunning. Without a caption, as when a run failed before it had read one, the
// FilterFrame keeps the text it shows.
void ShowIdle(const std::optional<QString>& caption) {
  WindowControl(QStringLiteral("RecompFrame"), kVisible, false);
  WindowControl(QStringLiteral("OutgoingSpotFrame"), kVisible, true);
  ConfigControl(kBar, kVisible, false);
  ConfigControl(QStringLiteral("RecomputingLabel"), kVisible, false);
  ConfigControl(QStringLiteral("AutomaticRecomputationCheck"), kVisible, true);
  if (caption) WindowControl(QStringLiteral("FilterFrame"), kCaption, *caption);
  WindowControl(QStringLiteral("FilterFrame"), kEnabled, true);
  WindowControl(QStringLiteral("SortFrame"), kEnabled, true);
  WindowControl(QStringLiteral("OutgoingSpotFrame"), kEnabled, true);
}

// The clamp keeps the bar in its range should the walk meet more entries than were counted at its
// start: 101 done of 100 shows as 100. A failure is reported and goes no further, so a display
// error does not end the run.
void ShowProgress(qint64 done, qint64 max) {
  try {
    SetBars(QStringLiteral("Value"), done > max ? max : done);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.DoProgressRecomputation, State = 411, theRecordCount = ") +
                            QString::number(done));
  }
}

bool DatabaseBusy() {
  return ConfigSpotDatabase::GetPruneInProgress() || GetSpotDequeueInProgress() ||
         ConfigSpotDatabase::GetCompactInProgress() || ConfigSpotDatabase::GetDatabaseClearInProgress();
}

// The table itself is asked: SpotRecordset lists the entries of its last requery.
bool SpotsEmpty() { return !SpotDatabaseOpen() || SpotDatabase().TableEmpty(QStringLiteral("Spots")); }

// The completion of an entry: Needed, NeedCategory, the colours, the store.
void Complete(EntryFields& e, Work& w, bool logOpen) {
  Jet::Recordset& r = e.recordset();
  const bool wsjtx = Options::Read(OptionKeys::WSJTXEnabled);
  // With an open log the comparison uses the category that RecomputeEntry saved before the award
  // steps. Without one, Needed and NeedCategory keep their stored values, and the stored category
  // is read here just for the comparison.
  std::optional<std::int16_t> before = w.priorCategory;
  if (logOpen) {
    w.state = 400;
    e.Put(Field<"Needed">(), AlphabetizeNeed(w.need));
    w.state = 401;
  } else {
    const QVariant stored = e.Value(Field<"NeedCategory">());
    before = stored.isNull() ? std::nullopt : std::optional<std::int16_t>(std::int16_t(stored.toInt()));
  }
  const std::int16_t category = SpotDatabaseUI::SpotNeed(r);
  if (logOpen) e.Put(Field<"NeedCategory">(), category);
  w.state = 402;
  // The store comes before the colours, so an entry is already saved if pushing them fails. With
  // WSJT-X enabled, a category going from 3 to 5 is pushed and one staying at 3 is not.
  r.Update();
  // An entry whose category held no value counts as changed.
  if (wsjtx && (!before || *before != category)) PushColours(e, category);
  w.state = 403;
}

// One entry of the run; false when it was skipped for an empty callsign.
void RecomputeEntry(EntryFields& e, Work& w, bool recomputeBands) {
  Jet::Recordset& r = e.recordset();
  w.state = 5;
  w.callsign = e.Text(Field<"Callsign">());
  // Returns before Edit, so a skipped entry leaves no edit open and the walk can simply move on.
  if (w.callsign.trimmed().isEmpty()) return;
  w.state = 6;
  Common::DebugLog(QStringLiteral("   Callsign = ") + w.callsign);
  r.Edit();
  RefreshIdentity(e, w, recomputeBands);
  const bool logOpen = LogDatabaseModule::LogOpen();
  if (logOpen) {
    w.state = 15;
    w.need.clear();
    // A category without a value counts as none, so the run goes on.
    const QVariant category = e.Value(Field<"NeedCategory">());
    w.priorCategory = category.isNull() ? std::nullopt : std::optional<std::int16_t>(std::int16_t(category.toInt()));
    w.spotMode = e.Text(Field<"Mode">());
    DXCCFields(e, w);
    WAZFields(e, w);
    MarathonFields(e, w);
    LaterAwardFields(e, w);
  }
  Complete(e, w, logOpen);
}

// Holds what Fail needs to wind up a run. The two optional texts stay empty until the run has read
// them, which tells Fail whether there is something to restore. The count sits outside Work
// because Walk resets Work for each entry.
struct Run {
  Work w;
  qint64 count = 0;
  std::optional<QString> savedFilter;
  std::optional<QString> savedCaption;
  Jet::Recordset recordset;
  std::optional<Jet::Transaction> slice;
  bool deferred = false;  // termination deferral raised for the slice

  QString errorText() const {
    return QStringLiteral("SpotDatabaseModule.DoProgressRecomputation, State = ") + QString::number(w.state) +
           QStringLiteral(", Callsign = ") + w.callsign + QStringLiteral(", SpotBand = ") + w.spotBand +
           QStringLiteral(", SpotMode = ") + w.spotMode + QStringLiteral(", theCQZone = ") + w.cqZone +
           QStringLiteral(", theRecordCount = ") + QString::number(count);
  }
};

// The deferral is raised before the transaction opens, so the open transaction is covered from its
// first moment.
void BeginSlice(Run& run) {
  SpotDatabaseModule::SetDeferTermination(QStringLiteral("SpotDatabaseModule.DoProgressrecomputation"));
  run.deferred = true;
  run.slice.emplace(SpotDatabase());
}

// Commits the entries stored in the slice; a shutdown asked for meanwhile
// happens after the commit, never in the middle of a slice.
void EndSlice(Run& run) {
  if (run.slice) {
    run.slice->Commit();
    run.slice.reset();
  }
  if (run.deferred) {
    run.deferred = false;
    SpotDatabaseModule::CheckTermination();
  }
}

// Walks the run's recordset slice by slice; the events are pumped between
// slices, when no transaction is open.
void Walk(Run& run, bool recomputeBands, qint64 max) {
  const FieldOrdinals ord = OrdinalsOf(run.recordset);
  EntryFields e(run.recordset, ord);
  run.w.state = 4;
  run.recordset.MoveFirst();
  while (!run.recordset.Eof()) {
    BeginSlice(run);
    QElapsedTimer elapsed;
    elapsed.start();
    // Whichever limit is met first ends the slice. With the defaults, entries of 10 ms each end it
    // after the third, at 30 ms, while 600 very fast ones make slices of 250, 250 and 100. The
    // clock is read after MoveNext, so even a limit of 0 ms lets one entry through.
    for (int n = 0; n < g_slice.entries && !run.recordset.Eof(); ++n) {
      // A fresh Work keeps the letters and error details of one entry out of the next.
      run.w = Work{};
      RecomputeEntry(e, run.w, recomputeBands);
      run.w.state = 404;
      // Skipped entries count too, so the bar still reaches its maximum.
      ++run.count;
      run.w.state = 407;
      run.recordset.MoveNext();
      if (elapsed.elapsed() >= g_slice.milliseconds) break;
    }
    EndSlice(run);
    run.w.state = 405;
    ShowProgress(run.count, max);
    run.w.state = 406;
    QCoreApplication::processEvents();
    run.w.state = 408;
  }
}

// Each clean-up step has its own try, so one that fails does not stop those after it. The order
// matters: the pending edit is cancelled before the commit, the commit precedes the close, and the
// termination check comes last, when nothing is left open. Nothing is rethrown, so the callers
// carry on as after a normal run.
void Fail(Run& run) {
  Common::ReportError(Common::CurrentErrorNumber(), run.errorText());
  try {
    ShowIdle(run.savedCaption);
  } catch (...) {
  }
  try {
    // The entry under way loses its edit; the ones stored before it stay.
    if (run.recordset.isOpen() && run.recordset.editMode() != Jet::EditMode::None) run.recordset.CancelUpdate();
  } catch (...) {
  }
  try {
    if (run.slice) run.slice->Commit();
  } catch (...) {
  }
  run.slice.reset();
  try {
    run.recordset.Close();
  } catch (...) {
  }
  try {
    if (run.savedFilter && SpotDatabaseOpen()) SpotRecordset().SetFilter(*run.savedFilter);
  } catch (...) {
  }
  try {
    run.deferred = false;
    SpotDatabaseModule::CheckTermination();
  } catch (...) {
  }
}

}  // namespace

bool GetRecomputingProgress() { return g_recomputing; }
void SetRecomputingProgress(bool value) { g_recomputing = value; }
QString GetRecomputeFilter() { return g_recomputeFilter; }
// Takes effect even in a run under way, since Walk reads g_slice for each entry. The entry limit
// has to be at least 1, because Walk moves forward only inside the loop it bounds.
void SetRecomputeSlice(const RecomputeSlice& slice) { g_slice = slice; }
bool RecomputeTimerArmed() { return Timer().isActive(); }

// For example, "or [Band] = '20M'" loses its first two characters and keeps the space after them,
// "Origin = 'X'" stays whole because a letter follows "Or", and "OR" alone gives nothing. An empty
// filter comes back empty, which selects all entries.
std::optional<QString> CleanRecomputeFilter(const QString& filter) {
  QString f = filter.trimmed();
  // Only the word OR is stripped: a condition on a field whose name begins
  // with "Or" (Origin) keeps its name.
  const bool word = f.left(2).toUpper() == QLatin1String("OR") &&
                    (f.size() == 2 || !(f.at(2).isLetterOrNumber() || f.at(2) == QLatin1Char('_')));
  if (!word) return f;
  if (f.size() <= 3) return std::nullopt;
  return f.mid(2);
}

void DoProgressRecomputation(bool requireCurrentLog, bool recomputeBands) {
  Run run;
  try {
    run.w.state = 0;
    if (SpotsEmpty()) return;
    const QString path = LogDatabaseModule::GetLogPathName().trimmed();
    if (!LogDatabaseModule::UsingVantrellLog() && !path.isEmpty()) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoProgressRecomputation, not using Vantrell log: ") + path);
      // This test precedes the busy test, so a run that insists on the current log is dropped here
      // and not deferred. An empty log path passes.
      if (requireCurrentLog) return;
    }
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoProgressRecomputation, RecomputeFilter = ") + g_recomputeFilter);
    if (DatabaseBusy()) {
      Common::DebugLog(QStringLiteral("   SpotDequeueInProgress"));
      // Neither the filter nor the controls have been touched yet, so there is nothing to undo;
      // the timer handler starts again from the top.
      Timer().start(100);
      return;
    }
    run.w.state = 1;
    const std::optional<QString> cleaned = CleanRecomputeFilter(g_recomputeFilter);
    if (!cleaned) return;
    g_recomputeFilter = *cleaned;

    run.w.state = 1000;
    // The log is requeried and the earlier answers are dropped before the first entry is judged,
    // so the whole run is measured against the log as it is now.
    LogDatabaseModule::RequeryLog();
    ForgetLogAnswers();
    Jet::Recordset& spots = SpotRecordset();
    // Saved before it is replaced, because this recordset is shared. Both the normal end and Fail
    // put it back.
    run.savedFilter = spots.Filter();
    spots.SetFilter(g_recomputeFilter);
    run.recordset = spots.OpenRecordset();
    run.w.state = 2;
    run.savedCaption =
        Common::MainWindow().controlProperty(QStringLiteral("FilterFrame"), kCaption, QStringLiteral("Filter: All")).toString();
    // With no match the controls are left alone and MoveLast is not tried on an empty recordset;
    // the filter is still restored below.
    if (!run.recordset.Eof()) {
      run.w.state = 3;
      // In DAO a recordset's count is complete only once its last record has been visited. Walk
      // goes back to the first entry itself.
      run.recordset.MoveLast();
      const qint64 max = run.recordset.RecordCount();
      ShowRunning(max);
      Walk(run, recomputeBands, max);
    }
    run.w.state = 409;
    run.recordset.Close();
    spots.SetFilter(*run.savedFilter);
    UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DoProgressRecomputation"));
    run.w.state = 410;
    ShowIdle(run.savedCaption);
    if (GetActiveSpotQueueEntries() > 0) StartDequeueTimers(1);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoProgressRecomputation: complete"));
  } catch (...) {
    Fail(run);
  }
}

void RecomputeProgress(bool requireCurrentLog, bool recomputeBands) {
  try {
    // The guard comes before the filter is cleared, so a refused call does not disturb the filter
    // of the run under way.
    if (SpotsEmpty() || g_recomputing) return;
    g_recomputing = true;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.RecomputeProgress: start"));
    Hourglass(true);
    g_recomputeFilter.clear();
    DoProgressRecomputation(requireCurrentLog, recomputeBands);
    Common::MainWindow().selectMostRecentEntry();
    g_recomputing = false;
    StartDequeueTimers(1);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.RecomputeProgress: complete"));
    Hourglass(false);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.RecomputeProgress"));
    // The flag has to be cleared here too; left set, it would block each later run and keep the
    // timer handler rearming itself.
    g_recomputing = false;
    StartDequeueTimers(1);
    Hourglass(false);
  }
}

void FilteredRecomputeProgress(bool requireCurrentLog, const QString& filter) {
  try {
    if (g_recomputing || SpotsEmpty()) return;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FilteredRecomputeProgress, thefilter = ") + filter);
    Hourglass(true);
    // Set after the guard and before the run, which cleans the text and writes the cleaned form
    // back.
    g_recomputeFilter = filter;
    g_recomputing = true;
    DoProgressRecomputation(requireCurrentLog, false);
    g_recomputing = false;
    Common::MainWindow().showCurrentRecord();
    StartDequeueTimers(1);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FilteredRecomputeProgress: complete"));
    Hourglass(false);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.FilteredRecomputeProgress"));
    g_recomputing = false;
    StartDequeueTimers(1);
    Hourglass(false);
  }
}

void RecomputeTimer_Timer() {
  Timer().stop();
  // A run started meanwhile by a click goes first; the deferred one follows it.
  if (g_recomputing) {
    Timer().start(100);
    return;
  }
  try {
    // The run uses the filter left in g_recomputeFilter. If the database is still busy,
    // DoProgressRecomputation arms the timer once more, so the wait goes on in steps of 100 ms.
    g_recomputing = true;
    DoProgressRecomputation(false, false);
    g_recomputing = false;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseUI.RecomputeTimer_Timer"));
    g_recomputing = false;
  }
}

// Ctrl alone gives true; Ctrl with Shift or Alt gives a run without band refresh.
void RecompCmd_Click(bool ctrl, bool shift, bool alt) { RecomputeProgress(false, ctrl && !shift && !alt); }

void RecomputeProgressCommand(const QString& recomputeFilter) {
  if (!Options::Read(OptionKeys::AutomaticRecomputation)) return;
  FilteredRecomputeProgress(true, recomputeFilter);
}

}  // namespace SpotDatabaseModule
