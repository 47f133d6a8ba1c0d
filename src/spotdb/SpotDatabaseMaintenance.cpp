/*
 * Prunes, compacts and clears the spot database, and deletes entries whose source callsign is
 * tagged BadSource. A button or a retry timer puts a command into the suite link's queue. The Do
 * functions hand their own work to runOperation, which either starts it or, while another long
 * operation runs, arms the timer. One panel state holds the progress and waiting flags they share,
 * and endOperation takes back what a run has set. Compacting and clearing need the file closed;
 * they build a new one beside it and rename that into place.
 */
#include "spotdb/SpotDatabaseMaintenance.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "spotdb/SpotDatabaseEvents.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/SpotDequeueControl.h"
#include "common/SuiteLinkView.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "spotdb/RecordsetSteps.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "reference/EntityOverrides.h"
#include "spotdb/SQLErrorDisplay.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SNRForecastRefresh.h"
#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotPageGenerator.h"
#include "spotdb/StoreMainWindow.h"
#include "spotdb/StoreServices.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <initializer_list>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace SpotDatabaseMaintenance {

namespace {
// Counts the DeferScope objects alive, so that nested runs share one deferral.
int deferDepth = 0;
}

DeferScope::DeferScope(const QString& name) {
  // The outermost scope sets the deferral. A prune that clears the database from within its own
  // run takes the count from 0 to 1 and then 2, and the name stays that of the prune.
  if (deferDepth++ == 0) Common::Trap("SpotDatabaseModule.SetDeferTermination", [&] { SpotDatabaseModule::SetDeferTermination(name); });
}

DeferScope::~DeferScope() {
  // The check waits for the last scope to go. Made by an inner scope, it could act on a shutdown
  // while the outer operation still has work to do.
  if (--deferDepth == 0) Common::Trap("SpotDatabaseModule.CheckTermination", [] { SpotDatabaseModule::CheckTermination(); });
}

}  // namespace SpotDatabaseMaintenance

namespace {

using SpotDatabaseMaintenance::DeferScope;

// The values index kPauseId, kFacts, the waiting flags and the retry timers, and they equal the
// indexes of the size-control buttons. A new order has to be carried through all of these.
enum Operation { kPrune = 0, kCompact = 1, kClear = 2 };
constexpr std::int16_t kPauseId[3] = {SpotDequeueControl::kPausePrune, SpotDequeueControl::kPauseCompact,
                                      SpotDequeueControl::kPauseClear};

// Shared by the three operations and the button handlers. The progress flags keep a second run of
// the same operation out and make the other two wait.
struct PanelState {
  bool pruneInProgress = false;
  bool compactInProgress = false;
  bool clearInProgress = false;
  // Set by SetReportExcessiveEntriesNotDeleted and lowered by ResetSizeControlState. A prune reads
  // it without lowering it, so later prunes report as well.
  bool reportExcess = false;
  // The operation found the program busy and left the dequeue paused for its retry.
  std::array<bool, 3> waiting{};
  std::array<std::unique_ptr<QTimer>, 3> retryTimers;
};

PanelState& panel() {
  static PanelState p;
  return p;
}

// Makes the timer on first use and ties it to its operation. It is single shot: one wait gives one
// retry, and a request that is still blocked arms it again.
QTimer& retryTimer(int index) {
  auto& t = panel().retryTimers[index];
  if (!t) {
    t = std::make_unique<QTimer>();
    t->setSingleShot(true);
    t->setInterval(250);
    QObject::connect(t.get(), &QTimer::timeout, [index] { ConfigSpotDatabase::SizeControlRetryTimer_Timer(index); });
  }
  return *t;
}

// A second request for the same operation restarts the wait instead of adding another. The 100 ms
// set here before each start replace the interval given at creation.
void armRetry(int index) {
  QTimer& t = retryTimer(index);
  t.stop();
  t.setInterval(100);
  t.start();
}

QString product() { return Common::Program().productName; }
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// "   <name>" padded so that "=" stands in column 53, then "= ".
QString flagLine(const QString& name, bool value, const QString& extra = {}) {
  return (QStringLiteral("   ") + name).leftJustified(52, QLatin1Char(' ')) + QStringLiteral("= ") + boolText(value) + extra;
}

// "###,###,###,###": grouped digits, nothing for 0.
QString byteCount(double bytes) {
  const qint64 n = static_cast<qint64>(std::llround(bytes));
  if (n == 0) return {};
  QString digits = QString::number(n);
  const QChar sep = LocaleInfo::GetLocaleThousandSeparator();
  // Separators go in from the right, so the positions still to come stay valid. 1234567 has seven
  // digits: one goes in at 4, the next at 1, which gives 1,234,567 where the separator is a comma.
  // 123 starts at 0 and gets none.
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, sep);
  return digits;
}

void setBusyPointer(bool busy) {
  Common::ConfigWindow().setControlProperty(QStringLiteral("Config"), Common::kBusy, busy);
}

// The pause carries the operation's own id, and resumeDequeue gives back the same id. The two
// calls have to stay paired by operation.
void pauseDequeue(Operation op) { Common::SpotDequeue().setSpotDequeueEnabled(false, kPauseId[op]); }
void resumeDequeue(Operation op) {
  panel().waiting[op] = false;
  Common::SpotDequeue().setSpotDequeueEnabled(true, kPauseId[op]);
}

// A request that waited, then found nothing to do on a closed or empty
// database, gives back the dequeue and the buttons it held.
void releaseWaiting(Operation op) {
  // A request that has not waited holds no pause from an earlier attempt, so there is nothing to
  // resume.
  if (!panel().waiting[op]) return;
  resumeDequeue(op);
  ConfigSpotDatabase::EnableSizeLimitButtons(true);
}

// Gives a reference, so that callers can set the flag as well as read it.
bool& inProgress(Operation op) {
  PanelState& p = panel();
  return op == kPrune ? p.pruneInProgress : op == kCompact ? p.compactInProgress : p.clearInProgress;
}

// The end of an operation on every path: buttons, dequeue, command flag, its
// own flag and the pointer back.
void endOperation(Operation op) {
  // The steps set fixed values instead of toggling them. A prune that cleared the database can
  // therefore run this for the clear and again for itself.
  ConfigSpotDatabase::EnableSizeLimitButtons(true);
  resumeDequeue(op);
  Common::MainWindow().setCommandInProgress(false);
  inProgress(op) = false;
  setBusyPointer(false);
}

struct BusyFlags {
  bool command, recomputing, prune, compact, clear, dequeue, snr, web, bandFilter;
  bool any() const { return command || recomputing || prune || compact || clear || dequeue || snr || web || bandFilter; }
};

// A snapshot taken after the caller has raised its own flag, so the flag of the asking operation
// is already true in it. busyForOperation leaves that one out.
BusyFlags busyFlags() {
  BusyFlags b{};
  b.command = Common::MainWindow().commandInProgress();
  b.recomputing = SpotDatabaseModule::Recomputer().recomputing();
  b.prune = panel().pruneInProgress;
  b.compact = panel().compactInProgress;
  b.clear = panel().clearInProgress;
  b.dequeue = Common::SpotDequeue().spotDequeueInProgress();
  b.snr = SpotDatabaseModule::ForecastRefresh().snrUpdateInProgress();
  b.web = SpotDatabaseModule::SpotPages().generateSpotPageInProgress();
  b.bandFilter = SpotDatabaseModule::DisplayFiltering().bandFilterActionInProgress();
  return b;
}

QString dequeueExtra() { return QStringLiteral(" ") + SpotDatabaseModule::StoreWindow().spotQueueCaption(); }

struct FlagLine {
  const char* name;
  bool value;
};

// The busy report of an operation that retries, while debugging: its header,
// the command and recomputation flags, the operation's own lines, then the
// dequeue (with the spot queue count), forecast, web page and band filter flags.
void logRetry(const char* header, const BusyFlags& b, std::initializer_list<FlagLine> own) {
  // A blocked request comes back after about 100 ms, so these lines would fill the log if they
  // were written without debugging.
  if (!Common::GetDebug()) return;
  auto line = [](const char* name, bool value, const QString& extra = {}) {
    Common::WriteErrorLog(flagLine(QString::fromLatin1(name), value, extra));
  };
  Common::WriteErrorLog(QString::fromLatin1(header));
  line("SpotDatabaseUI.GetCommandInProgress", b.command);
  line("SpotDatabaseModule.GetRecomputingProgress", b.recomputing);
  for (const FlagLine& l : own) line(l.name, l.value);
  line("SpotDatabaseModule.GetSpotDequeueInProgress", b.dequeue, dequeueExtra());
  line("SpotDatabaseModule.GetSNRUpdateInProgress", b.snr);
  line("WebServerModule.GetGenerateSpotPageInProgress", b.web);
  line("SpotDatabaseModule.GetBandFilterActionInProgress", b.bandFilter);
}

void noteScroll(GridScroll& scroll) {
  try {
    // A failed read leaves the scroll as the caller made it, and the operation goes on: the grid's
    // position is not worth stopping for.
    scroll = Common::MainWindow().gridScroll();
  } catch (...) {
  }
}

void restoreScroll(const GridScroll& scroll) {
  try {
    // The two split positions are passed on when the grid had more than one split; with a single
    // split zeros stand in for them.
    if (scroll.splits > 1)
      Common::MainWindow().setHorizontalScrollLeftCols(scroll.left, scroll.split0, scroll.split1);
    else
      Common::MainWindow().setHorizontalScrollLeftCols(scroll.left, 0, 0);
    Common::MainWindow().restoreHorizontalScroll();
  } catch (...) {
  }
}

void ignoreErrors(const std::function<void()>& body) {
  // For cleanup: an error in it must not replace the outcome that is already known.
  try {
    body();
  } catch (...) {
  }
}

// Describes the exception being handled, so it is called from within a catch block.
QString errorDescription() { return Common::ErrorText(Common::CurrentErrorNumber()); }

// What each operation brings to the sequence they share.
struct OperationFacts {
  const char* name;         // the deferral's and the error report's
  const char* closedLine;   // logged when the database is closed; nullptr: none
  const char* retryHeader;  // the busy report's first line
  bool buttonsWhileWaiting;  // the size-limit buttons are given back while it waits
};
// A waiting prune gives the buttons back, so a compaction or a clear can be asked for meanwhile.
// The other two keep them off while they wait.
constexpr OperationFacts kFacts[3] = {
    {"Config.DoPrune", "Config.DoPrune: Spot Database not open; terminating", "Config.DoPrune Retry", true},
    {"Config.DoCompact", "Config.DoCompact: spot database is not open", "Config.DoCompact retry", false},
    {"SpotDatabaseModule.DoClearDatabase", nullptr, "SpotDatabaseModule.DoClearDatabase retry", false},
};

bool busyForOperation(Operation op, const BusyFlags& b) {
  // The operation's own flag is left out, since runOperation has just raised it. For a compaction
  // a running prune or clear counts, but not b.compact; with it, the run would wait for itself
  // forever.
  const bool others = op == kPrune ? b.compact || b.clear : op == kCompact ? b.prune || b.clear : b.prune || b.compact;
  return b.command || b.recomputing || others || b.dequeue || b.snr || b.web || b.bandFilter;
}

void logOperationRetry(Operation op, const BusyFlags& b, bool dequeueWasEnabled) {
  const char* header = kFacts[op].retryHeader;
  switch (op) {
    case kPrune:
      logRetry(header, b,
               {{"DatabaseClearInProgress", b.clear}, {"CompactInProgress", b.compact}, {"OrigSpotDequeueEnabled", dequeueWasEnabled}});
      break;
    case kCompact:
      logRetry(header, b, {{"PruneInProgress", b.prune}, {"DatabaseClearInProgress", b.clear}});
      break;
    case kClear:
      logRetry(header, b, {{"Config.GetPruneInProgress", b.prune}, {"Config.GetCompactInProgress", b.compact}});
      break;
  }
}

// The steps of one maintenance run: what tells that there is nothing to work
// on, the operation's own work, the report's detail and what a failure gives back.
struct OperationSteps {
  // True ends the request before a flag is raised. It may also throw, as the one in
  // DoClearDatabase does for a closed recordset; that takes the failure path.
  std::function<bool()> nothingToWorkOn;
  // Has to call endOperation before it returns, because runOperation does not do so after a run
  // that succeeds.
  std::function<void()> work;
  std::function<QString()> failureDetail;  // appended to the error report's name
  // `started` is false when the failure came before the progress flag was raised.
  std::function<void(bool started)> failed;
};

// The sequence prune, compact and clear share around their own work. One run
// at a time; a request that finds nothing to work on gives back what its wait
// held. The buttons go off and the dequeue is paused; while another long
// operation runs, the request is retried on the timer with the dequeue left
// paused. Then a requested shutdown is deferred, the pointer shows busy and the
// command flag is up while the work runs; the work ends the operation itself.
// A failure is reported and the operation's own release runs.
void runOperation(Operation op, const OperationSteps& steps) {
  const OperationFacts& facts = kFacts[op];
  bool started = false;
  try {
    // A second request during a run is dropped, not queued: the run under way goes on, and nothing
    // it holds is touched.
    if (inProgress(op)) return;
    if (steps.nothingToWorkOn()) {
      if (facts.closedLine) Common::DebugLog(QString::fromLatin1(facts.closedLine));
      releaseWaiting(op);
      return;
    }
    // The flag and `started` go up before the first step that needs undoing, so a failure from
    // here on tells the release that there is something to give back.
    inProgress(op) = true;
    started = true;
    ConfigSpotDatabase::EnableSizeLimitButtons(false);
    // Read before the pause below, which would change the answer.
    const bool dequeueWasEnabled = Common::SpotDequeue().spotDequeueEnabled();
    pauseDequeue(op);
    // The snapshot follows the pause. A dequeue pass that is still under way counts as busy, and
    // the request waits for it.
    const BusyFlags b = busyFlags();
    if (busyForOperation(op, b)) {
      logOperationRetry(op, b, dequeueWasEnabled);
      armRetry(op);
      if (facts.buttonsWhileWaiting) ConfigSpotDatabase::EnableSizeLimitButtons(true);
      // `waiting` marks the pause as still held, until resumeDequeue lowers it. The progress flag
      // comes down here, because otherwise the retry would be dropped by the first test of this
      // function.
      panel().waiting[op] = true;
      inProgress(op) = false;
      return;
    }
    // Made after the busy test, so a request that is only waiting does not hold up a shutdown. If
    // the work throws, this scope ends before the handler below runs.
    DeferScope defer(QString::fromLatin1(facts.name));
    setBusyPointer(true);
    Common::MainWindow().setCommandInProgress(true);
    steps.work();
  } catch (...) {
    // The detail is read before the release runs. For a prune it is the state number, which still
    // marks the step that failed.
    const QString detail = steps.failureDetail ? steps.failureDetail() : QString();
    Common::ReportError(Common::CurrentErrorNumber(), QString::fromLatin1(facts.name) + detail);
    ignoreErrors([&] { steps.failed(started); });
  }
}

// The file closed for the work and opened again, the spot recordset's filter
// and sort and the grid's scroll kept, the display refreshed with the newest
// entry selected.
void reopenedAfter(const QString& caller, const std::function<void()>& work) {
  GridScroll scroll;
  noteScroll(scroll);
  // A reference to the store's own recordset, used again after the file is reopened. The filter
  // and sort are copied out before the close.
  Jet::Recordset& spots = SpotDatabaseModule::SpotRecordset();
  const QString filter = spots.Filter(), sort = spots.Sort();
  SpotDatabaseModule::CloseSpotDatabase();
  SpotDatabaseModule::PumpWait();
  work();
  SpotDatabaseModule::PumpWait();
  SpotDatabaseModule::OpenSpotDatabase(SpotDatabaseModule::ConfiguredSpotDatabasePathname());
  // Without an open database there is no view to restore. Returning normally lets the caller go on
  // to endOperation.
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
  spots.SetFilter(filter);
  spots.SetSort(sort);
  SpotDatabaseModule::DisplayFiltering().updateSpotRecordsets(caller);
  Common::MainWindow().setCurrentRecordIndex(-1, true);
  // In ascending order the newest entry stands last, otherwise first.
  if (SpotDatabaseModule::GetSpotRecordsetAscendingSort())
    Common::MainWindow().selectLastEntry();
  else
    Common::MainWindow().selectFirstEntry();
  restoreScroll(scroll);
}

// A band filter action that waited for the operation runs now.
void runWaitingBandFilterAction() {
  // The callers run endOperation first, so the action does not meet their progress and command
  // flags.
  if (SpotDatabaseModule::DisplayFiltering().bandFilterActionQueued()) SpotDatabaseModule::DisplayFiltering().dequeueBandAgeFilterAction();
}

// The bridge follows the compaction through the suite link's CompactionStatus item.
void sendCompactionStatus(const QString& status) {
  if (Common::GetDebug()) Common::WriteErrorLog(QStringLiteral("SendCompactionStatus: ") + status);
  Common::SuiteLink().sendCompactionStatus(status);
}

}  // namespace

// ===========================================================================
// The size-control panel

namespace ConfigSpotDatabase {

// Stopping the timers also keeps a request that was waiting from being sent again.
void ResetSizeControlState() {
  PanelState& p = panel();
  p.pruneInProgress = p.compactInProgress = p.clearInProgress = p.reportExcess = false;
  p.waiting = {};
  for (int i = 0; i < 3; ++i) retryTimer(i).stop();
}

bool GetPruneInProgress() { return Common::Trap("Config.GetPruneinProgress", false, [] { return panel().pruneInProgress; }); }
bool GetCompactInProgress() {
  return Common::Trap("Config.GetCompactInProgress", false, [] { return panel().compactInProgress; });
}
bool GetDatabaseClearInProgress() {
  return Common::Trap("Config.GetDatabaseClearInProgress", false, [] { return panel().clearInProgress; });
}
void SetDatabaseClearInProgress(bool on) {
  Common::Trap("Config.SetDatabaseClearInProgress", [on] { panel().clearInProgress = on; });
}
bool GetReportExcessiveEntriesNotDeleted() { return panel().reportExcess; }
void SetReportExcessiveEntriesNotDeleted() { panel().reportExcess = true; }

void EnableSizeLimitButtons(bool enabled) {
  Common::DebugLog(QStringLiteral("Config.EnableSizeLimitButtons Enable = ") + boolText(enabled));
  // The store is told whether or not the window is shown. With the window hidden the function ends
  // after this, and Form_Paint later sets the controls from the state the store gives.
  SpotDatabaseModule::InitializeSizeLimitButtons(enabled);
  if (!Common::ConfigWindow().visible()) return;
  for (const char* control : {"SizeControlGroupCmd(0)", "SizeControlGroupCmd(1)", "SizeControlGroupCmd(2)"})
    Common::ConfigWindow().setControlProperty(QString::fromLatin1(control), Common::kEnabled, enabled);
  // Recompute also needs a log: the buttons' state alone never enables it without one.
  Common::ConfigWindow().setControlProperty(QStringLiteral("RecompCmd"), Common::kEnabled,
                                            enabled && SpotDatabaseModule::Recomputer().logOpen());
}

void Form_Paint() {
  Common::Trap("Config.Form_Paint", [] { EnableSizeLimitButtons(SpotDatabaseModule::GetSizeLimitButtonsEnabled()); });
}

// The buttons end in the same commands as the retry timers. They differ in two points: a prune
// asked for here turns on the report of excess entries, and a clear is confirmed first.
void SizeControlGroupCmd_Click(int index) {
  switch (index) {
    case 0:
      SetReportExcessiveEntriesNotDeleted();
      PruneDatabaseCmd();
      break;
    case 1:
      CompactDatabaseCmd();
      break;
    case 2:
      ClearDatabaseCmd(false);
      break;
    default:
      break;
  }
}

void SizeControlRetryTimer_Timer(int index) {
  Common::Trap("Config.SizeControlRetryTimer_Timer", [index] {
    // The index is tested because there are three timers; another value is logged by the default
    // branch below.
    if (index >= 0 && index < 3) retryTimer(index).stop();
    const QString line = QStringLiteral("Config.SizeControlRetryTimer_Timer: Index = ") + QString::number(index);
    Common::DebugLog(line);
    // The retry goes back through the command queue instead of calling the operation, so the busy
    // tests are made afresh when it runs.
    switch (index) {
      case 0:
        PruneDatabaseCmd();
        break;
      case 1:
        CompactDatabaseCmd();
        break;
      case 2:
        // True, because the question belongs to the first request; a clear that had to wait does
        // not ask again.
        ClearDatabaseCmd(true);
        break;
      default:
        Common::WriteErrorLog(line);
    }
  });
}

// An index out of range gives false without reaching into the timer array.
bool RetryTimerArmed(int index) { return index >= 0 && index < 3 && retryTimer(index).isActive(); }

void PruneChk_Click(int index) {
  Common::Trap([index] { return QStringLiteral("Config.PruneChk_Click Index = ") + QString::number(index); }, [index] {
    // Pruning and clearing at startup exclude each other, and the option just switched on wins:
    // with clearing on, switching on PruneOnStartup switches ClearSpotDatabase off. Switching an
    // option off leaves the other as it is.
    if (index == 0 && Options::Read(OptionKeys::PruneOnStartup)) Options::Set(OptionKeys::ClearSpotDatabase, false);
    if (index == 2 && Options::Read(OptionKeys::ClearSpotDatabase)) Options::Set(OptionKeys::PruneOnStartup, false);
    if (index == 3) UpdateEntriesNotPrunedTooltip();
  });
}

void UpdateEntriesNotPrunedTooltip() {
  Common::Trap("Config.UpdateEntriesNotPrunedTooltip", [] {
    Common::ConfigWindow().setControlProperty(
        QStringLiteral("PerfParam(3)"), Common::kToolTip,
        Options::Read(OptionKeys::DontPruneNeeded)
            ? QStringLiteral("Spot Database Entries not pruned because they are needed or are tagged with "
                             "NoPrune in the Special Callsigns list")
            : QStringLiteral("Spot Database Entries not pruned because they are tagged with NoPrune in the "
                             "Special Callsigns list"));
  });
}

namespace {
// 8 is the code of the backspace key, which must pass or the field could not be corrected.
bool digitOrBackspace(int key) { return (key >= '0' && key <= '9') || key == 8; }
}  // namespace

void PruneRetentionDays_KeyPress(int& keyAscii) {
  const int decimal = LocaleInfo::GetLocaleDecimalSeparator().unicode();
  // Setting the key to 0 discards it. The decimal separator comes from the locale: where it is a
  // comma, "1,5" can be typed and a point is dropped.
  if (!(digitOrBackspace(keyAscii) || keyAscii == decimal)) keyAscii = 0;
}

void PruneMaxSize_KeyPress(int& keyAscii) {
  if (!digitOrBackspace(keyAscii)) keyAscii = 0;
}

void DefaultSNR_KeyPress(int& keyAscii) {
  // The test looks at the key alone, not at where it lands in the text.
  if (!(digitOrBackspace(keyAscii) || keyAscii == '-')) keyAscii = 0;
}

// ===========================================================================
// Requests through the command queue

namespace {
// ownCommand("prune") gives "004prune".
QString ownCommand(const char* verb) { return QStringLiteral("004") + QString::fromLatin1(verb); }
}  // namespace

void PruneDatabaseCmd() {
  Common::Trap("Config.PruneDatabaseCmd", [] {
    // Tested before the buttons go off, so a request made during a prune changes nothing. The
    // prune is queued here, not run.
    if (panel().pruneInProgress) return;
    EnableSizeLimitButtons(false);
    Common::SuiteLink().enqueueCommand(ownCommand("prune"));
  });
}

void CompactDatabaseCmd() {
  Common::Trap("Config.CompactDatabaseCmd", [] {
    if (panel().compactInProgress) return;
    EnableSizeLimitButtons(false);
    Common::SuiteLink().enqueueCommand(ownCommand("compact"));
  });
}

void ClearDatabaseCmd(bool alreadyConfirmed) {
  Common::Trap("Config.ClearDatabaseCmd", [alreadyConfirmed] {
    if (panel().clearInProgress) return;
    // Asked before the buttons go off and the command is queued, so any answer but Yes leaves
    // everything as it was.
    if (!alreadyConfirmed &&
        Common::ShowMessage(QStringLiteral("Clear the Spot Database?"), Common::MessageButtons::YesNo) !=
            Common::MessageAnswer::Yes)
      return;
    EnableSizeLimitButtons(false);
    Common::SuiteLink().enqueueCommand(ownCommand("clear"));
  });
}

// ===========================================================================
// Compaction

void DoCompact() {
  OperationSteps steps;
  steps.nothingToWorkOn = [] { return !SpotDatabaseModule::SpotDatabaseOpen(); };
  steps.work = [] {
    Common::DebugLog(QStringLiteral("Config.DoCompact start"));
    // CompactDatabase returns at once while the database is open, so it runs between the closing
    // and the reopening done by reopenedAfter. True lets it show message boxes.
    reopenedAfter(QStringLiteral("Config.DoCompact"), [] { SpotDatabaseModule::CompactDatabase(true); });
    endOperation(kCompact);
    runWaitingBandFilterAction();
    Common::DebugLog(QStringLiteral("Config.DoCompact complete"));
  };
  // Releases whether or not the run had started; `started` is ignored.
  steps.failed = [](bool) { endOperation(kCompact); };
  runOperation(kCompact, steps);
}

}  // namespace ConfigSpotDatabase

namespace SpotDatabaseModule {

namespace {

constexpr int kAttempts = 5;

// Compacts into the replacement beside the file; true once a complete copy
// holding every entry is there. The file itself is not touched.
bool compactIntoReplacement(const QString& pathname, const QString& replacement, bool showMessages) {
  // Counted before the copy is made, as the measure for it. An error here lies outside the retry
  // loop and leaves the function; CompactDatabase catches it and reports the file as unreadable.
  qint64 entries = 0;
  {
    Jet::Database old = Jet::Database::Open(pathname, {false, true});
    entries = old.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Snapshot).RecordCount();
    old.Close();
  }
  QString description;
  // The attempts follow one another without a wait. `retry` counts down, so the first failure is
  // logged as RetryCount = 5 and the last as 1.
  for (int retry = kAttempts; retry > 0; --retry) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: compacting database"));
    try {
      // Clears away what an earlier attempt or run left under the replacement name.
      Jet::Database::DeleteDatabaseFile(replacement);
      Jet::Database::CompactDatabase(pathname, replacement);
      // Only a copy that opens and holds every entry may take the file's place.
      Jet::Database copy = Jet::Database::Open(replacement, {false, true});
      const qint64 copied = copy.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Snapshot).RecordCount();
      copy.Close();
      // A copy with a different count takes the same path as a compaction that failed: with 5000
      // entries in the file and 4999 in the copy, the copy is deleted and the next attempt begins.
      if (copied != entries) Common::Raise(Common::kInternalError);
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: compacting database complete"));
      return true;
    } catch (...) {
      description = errorDescription();
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.CompactDatabase, RetryCount = ") + QString::number(retry) +
                            QStringLiteral(", cannot compact: ") + description);
      ignoreErrors([&] { Jet::Database::DeleteDatabaseFile(replacement); });
    }
  }
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: ") + pathname +
                        QStringLiteral(" left in place, not compacted"));
  // `description` holds the error of the last attempt; the earlier ones are in the log.
  if (showMessages) Common::ShowMessage(QStringLiteral("The Spot Database cannot be compacted: ") + description);
  return false;
}

// Puts the compacted copy in the file's place with one rename, the old file
// kept under `uncompacted`; five attempts one second apart, the program
// running on between them. The failure's
// description, empty on success; on failure the file is as it was.
QString replaceWithRetries(const QString& replacement, const QString& pathname, const QString& uncompacted) {
  QString description;
  for (int retry = kAttempts; retry > 0; --retry) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: replacing database"));
    try {
      Jet::Database::ReplaceDatabaseFile(replacement, pathname, uncompacted);
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: replacing database complete"));
      return {};
    } catch (...) {
      description = errorDescription();
      // An empty text means success to the caller, so a failure without a description has to
      // return something else.
      if (description.isEmpty()) description = QStringLiteral("?");
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.CompactDatabase, RetryCount = ") + QString::number(retry) +
                            QStringLiteral(", cannot replace ") + pathname + QStringLiteral(": ") + description);
      // There is no wait after the last attempt, so five failures take four waits, about four
      // seconds. Events run meanwhile; the callers' progress flags stay up for that time.
      if (retry > 1) WaitRunningEvents(1000);
    }
  }
  return description;
}

}  // namespace

// Works on the configured file in three stages: prepare, build the copy, swap it in. The caller
// must have closed the database, otherwise nothing happens, and has to open it again afterwards.
// Failures of the stages are logged or shown, not returned.
void CompactDatabase(bool showMessages) {
  int state = 0;
  double size = 0;
  const QString pathname = ConfiguredSpotDatabasePathname();
  const QString replacement = SpotDatabaseFiles::ReplacementPathname(pathname);
  const QString uncompacted = UncompactedSpotDatabasePathname();
  GridScroll scroll;
  auto finish = [&] {
    // Without a file the recorded size keeps its earlier value.
    if (SpotDatabaseFiles::FileExists(pathname)) SetCompactedDatabaseSize(SpotDatabaseFiles::FileSize(pathname));
    sendCompactionStatus(QStringLiteral("N"));
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: complete; compacted database size = ") +
                     byteCount(GetCompactedDatabaseSize()));
    RecordSizeLimitDiagnostic(kLastCompactEnd);
  };
  try {
    if (SpotDatabaseOpen()) return;
    // Recovery comes before the size and existence tests, so a database that is present under the
    // replacement name alone is compacted too, not passed over as missing.
    if (!pathname.isEmpty()) SpotDatabaseFiles::RecoverInterruptedSwap(pathname);
    size = static_cast<double>(SpotDatabaseFiles::FileSize(pathname));
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CompactDatabase CurrentFilename = ") + pathname +
                     QStringLiteral(", DatabaseSize = ") + byteCount(size));
    if (pathname.isEmpty() || !SpotDatabaseFiles::FileExists(pathname)) return;
    state = 1;
    RecordSizeLimitDiagnostic(kLastCompactStart);
    state = 3;
    // Answered by an "N" in the handler below, on the return after a failed swap and in finish().
    // A new way out after this line needs one as well.
    sendCompactionStatus(QStringLiteral("Y"));
    noteScroll(scroll);
    state = 4;
    // The swap keeps the old file under this name, so the one kept by an earlier compaction has to
    // make way first.
    if (SpotDatabaseFiles::FileExists(uncompacted)) {
      state = 5;
      Jet::Database::DiscardDatabaseFile(uncompacted);
      state = 6;
    }
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.CompactDatabase, State = ") +
                                                          QString::number(state) + QStringLiteral(", DatabaseSize = ") +
                                                          byteCount(size));
    Common::WriteErrorLog(QStringLiteral("   SpotDatabasePathname = ") + pathname);
    ignoreErrors([] { sendCompactionStatus(QStringLiteral("N")); });
    RecordSizeLimitDiagnostic(kLastCompactEnd);
    return;
  }

  // From here on each step's outcome is examined, and the old file stays at
  // the pathname until its complete replacement is ready to take its place.
  state = 9;
  // Stays false when the file cannot be read or the five attempts fail. The function then skips
  // the swap and still reaches finish(), which records the size of the untouched file.
  bool compacted = false;
  try {
    compacted = compactIntoReplacement(pathname, replacement, showMessages);
  } catch (...) {
    const QString description = errorDescription();
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: ") + pathname +
                          QStringLiteral(" cannot be read for compaction: ") + description);
    if (showMessages) Common::ShowMessage(QStringLiteral("The Spot Database cannot be compacted: ") + description);
  }
  if (compacted) {
    state = 7;
    const QString failure = replaceWithRetries(replacement, pathname, uncompacted);
    if (!failure.isEmpty()) {
      // A replacement left behind would be taken up by RecoverInterruptedSwap if the database file
      // were missing one day, with entries that are out of date by then.
      ignoreErrors([&] { Jet::Database::DeleteDatabaseFile(replacement); });
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.CompactDatabase: ") + pathname +
                            QStringLiteral(" left in place, not compacted"));
      if (showMessages) Common::ShowMessage(QStringLiteral("The Spot Database cannot be accessed for compaction: ") + failure);
      sendCompactionStatus(QStringLiteral("N"));
      RecordSizeLimitDiagnostic(kLastCompactEnd);
      return;
    }
    state = 10;
    // DoPrune weighs this total against the entries left to decide on an automatic compaction. A
    // compacted file starts from 0, and the stored setting below is reset with it so that the two
    // agree.
    SetDeletedSpotDatabaseEntries(0);
    const QString app = product();
    Common::SaveSetting(app, QStringLiteral("Spot"), QStringLiteral("LastPrunedDatabasePathname"), pathname);
    Common::SaveSetting(app, QStringLiteral("Spot"), QStringLiteral("DeletedSpotDatabaseEntries"), QStringLiteral("0"));
  }
  state = 15;
  restoreScroll(scroll);
  state = 16;
  finish();
}

// ===========================================================================
// Clearing

namespace {

// The new empty file in the old one's place, opened with the view kept. False
// when no empty file could be made: the entries stay and the file is open again.
bool replaceWithEmptyFile(const QString& pathname) {
  // Copied out while the recordset is open; they are applied to the new file's recordset further
  // down.
  const QString filter = SpotRecordset().Filter(), sort = SpotRecordset().Sort();
  GridScroll scroll;
  noteScroll(scroll);

  CloseSpotDatabase();
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoClearDatabase: spot database closed"));
  PumpWait();

  // The empty file is made beside the old one; the old one goes only once
  // the new one is complete.
  const QString replacement = SpotDatabaseFiles::ReplacementPathname(pathname);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoClearDatabase: creating spot database"));
  bool created = false;
  try {
    // Clears away a leftover of that name first, so the creation starts without a file in its way.
    Jet::Database::DeleteDatabaseFile(replacement);
    CreateSpotDatabaseFile(replacement);
    created = true;
  } catch (...) {
    ignoreErrors([&] { Jet::Database::DeleteDatabaseFile(replacement); });
  }
  // Failing to make the new file is not an exception for the caller: the database is opened again,
  // and false tells DoClearDatabase that the entries are still there.
  if (!created) {
    Common::WriteErrorLog(QStringLiteral("Program error: SpotDatabaseModule.DoClearDatabase, ") + pathname);
    Common::ShowNotice(QStringLiteral("unable to recreate spot database after clearing"));
    // Nothing was deleted: the entries stay, and spots go on being recorded into them.
    OpenSpotDatabase(pathname);
    return false;
  }
  // One rename puts the empty file in the old one's place.
  try {
    Jet::Database::ReplaceDatabaseFile(replacement, pathname);
  } catch (...) {
    ignoreErrors([&] { Jet::Database::DeleteDatabaseFile(replacement); });
    throw;
  }
  Common::SaveSetting(product(), QStringLiteral("Spot"), QStringLiteral("SpotDatabasePathname"), pathname);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoClearDatabase: spot database created"));

  OpenSpotDatabase(pathname);
  UpdateSizeCaption();
  SpotRecordset().SetFilter(filter);
  SpotRecordset().SetSort(sort);
  // Takes the sort as the recordset gives it back after it was set, not the saved text.
  SetCurrentSpotSort(SpotRecordset().Sort());
  SpotDatabaseModule::DisplayFiltering().updateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DoClearDatabase"));
  SpotDatabaseModule::Services().initializeSpotStatistics();
  try {
    const GridScroll now = Common::MainWindow().gridScroll();
    // The position is put back when the grid's splits still fit it. With two splits noted and one
    // now present, neither branch applies and the grid stays as it is.
    if (scroll.splits > 1 && now.splits >= 2) {
      Common::MainWindow().setGridScroll(scroll);
      Common::MainWindow().setHorizontalScrollLeftCols(scroll.left, scroll.split0, scroll.split1);
    } else if (scroll.splits <= 1) {
      Common::MainWindow().setGridScroll(scroll);
      Common::MainWindow().setHorizontalScrollLeftCols(scroll.left, 0, 0);
    }
  } catch (...) {
  }
  return true;
}

}  // namespace

// The closures below refer to local variables. That holds because runOperation finishes before
// this function returns; a retry comes as a new command with new closures.
void DoClearDatabase() {
  const QString pathname = ConfiguredSpotDatabasePathname();
  bool running = false;
  OperationSteps steps;
  steps.nothingToWorkOn = [] {
    // A closed recordset is raised as an error and so reported, where prune and compaction end
    // without a report on a closed database.
    if (!SpotRecordset().isOpen()) Common::Raise(Common::kObjectVariableNotSet);
    // The table itself is asked: the spot recordset counts the entries of its
    // last requery, none for spots recorded since a start on an empty file.
    return SpotDatabase().TableEmpty(QStringLiteral("Spots"));
  };
  steps.work = [&] {
    // Tells the failure handler that the start of the clear was recorded, so its end has to be
    // recorded too.
    running = true;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoClearDatabase: ") + pathname);
    RecordSizeLimitDiagnostic(kLastClearStart);
    if (!replaceWithEmptyFile(pathname)) {
      // The entries are still there, so the deletion total is kept and cleared() is not emitted;
      // its receivers would drop references that are still good.
      endOperation(kClear);
      RecordSizeLimitDiagnostic(kLastClearEnd);
      return;
    }
    SetDeletedSpotDatabaseEntries(0);
    // Emitted once the new file is open, so a receiver that reads the database finds the empty
    // one.
    Q_EMIT Events().cleared();
    endOperation(kClear);
    runWaitingBandFilterAction();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DoClearDatabase: complete"));
    RecordSizeLimitDiagnostic(kLastClearEnd);
  };
  // A failure before the run started gives back what a waiting request held too.
  steps.failed = [&](bool) {
    endOperation(kClear);
    if (running || !SpotDatabaseOpen()) RecordSizeLimitDiagnostic(kLastClearEnd);
  };
  runOperation(kClear, steps);
}

}  // namespace SpotDatabaseModule

// ===========================================================================
// Pruning

namespace ConfigSpotDatabase {

namespace {

// Whether the entry under the recordset's current row goes.
bool prunable(const Jet::Recordset& r, bool spareNeeded) {
  if (spareNeeded) {
    // An empty field, "M", "N" and "MN" leave the entry free to go; other text spares it while
    // needed entries are kept. The comparison ignores case, so "mn" counts as "MN".
    const QString needed = SpotDatabaseModule::GetSpotFieldText(r, SpotDatabaseModule::kNeededField).toUpper();
    if (!(needed.isEmpty() || needed == QLatin1String("M") || needed == QLatin1String("N") || needed == QLatin1String("MN")))
      return false;
  }
  const SpotDatabaseModule::SpecialCallTags tags =
      SpotDatabaseModule::GetTags(SpotDatabaseModule::GetSpotFieldText(r, SpotDatabaseModule::kCallsignField), true);
  // The callsign's tags spare the entry whether or not needed entries are kept. NOPRUNE is looked
  // for anywhere in the tag text and in any case, so "noprune" among other tags is enough.
  return !(tags.Valid && !tags.Tags.isEmpty() && tags.Tags.toUpper().contains(QLatin1String("NOPRUNE")));
}

// Deletions committed in batches: a kill keeps every entry the prune keeps.
class DeletionBatch {
 public:
  void deleteCurrent(Jet::Recordset& r) {
    // The transaction begins with the first deletion, so a walk that deletes nothing opens none.
    // The next deletion after a commit begins a new one.
    if (!transaction_) transaction_ = std::make_unique<Jet::Transaction>(SpotDatabaseModule::SpotDatabase());
    r.Delete();
    if (++pending_ >= SpotDatabaseMaintenance::kPruneCommitBatch) commit();
  }
  void commit() {
    // Does nothing without a pending deletion, so the last call after a walk may come right after
    // a full batch.
    if (transaction_) transaction_->Commit();
    transaction_.reset();
    pending_ = 0;
  }

 private:
  std::unique_ptr<Jet::Transaction> transaction_;
  int pending_ = 0;
};

// Lets pending events run between entries; a database closed meanwhile ends
// the walk (the batch under way is then rolled back, keeping its entries).
void betweenEntries() {
  // A handler run here may close the database under the walk. The open test turns that into an
  // error, which ends the prune through runOperation's handler instead of reading on from a closed
  // recordset.
  QCoreApplication::processEvents();
  if (!SpotDatabaseModule::SpotDatabaseOpen()) Common::Raise(Common::kObjectVariableNotSet);
}

}  // namespace

// Picks the candidates by age or by total size, walks them and deletes those that prunable() lets
// go. It then restores the view, compacts if enough has been deleted, and shows how many entries
// were spared. `state` marks the step for the error report.
void DoPrune() {
  PanelState& p = panel();
  int state = 0;
  // Noted before the run and put back at its normal end and after a failure.
  const bool autoScroll = Common::MainWindow().autoScrollEnabled();
  // `kept` counts the candidates the walk passed over and spared, not the entries left in the
  // database.
  std::int32_t deleted = 0, kept = 0;

  auto endRun = [&] {
    endOperation(kPrune);
    Common::MainWindow().setAutoScrollEnabled(autoScroll);
    SpotDatabaseModule::RecordSizeLimitDiagnostic(SpotDatabaseModule::kLastPruneEnd);
  };

  OperationSteps steps;
  steps.nothingToWorkOn = [] { return !SpotDatabaseModule::SpotDatabaseOpen(); };
  steps.failureDetail = [&] { return QStringLiteral(", State = ") + QString::number(state); };
  steps.failed = [&](bool started) {
    // A failure before the start has raised no flag and recorded no start, so there is no run to
    // end.
    if (started) endRun();
  };
  steps.work = [&] {
    state = 3;
    SpotDatabaseModule::RecordSizeLimitDiagnostic(SpotDatabaseModule::kLastPruneStart);
    Jet::Recordset& spots = SpotDatabaseModule::SpotRecordset();
    const double prePruneEntries = static_cast<double>(spots.RecordCount());
    // Both styles change the filter, and the size style the sort, of the recordset the display
    // uses. They are put back at the end.
    const QString savedFilter = spots.Filter(), savedSort = spots.Sort();
    const bool spareNeeded = Options::Read(OptionKeys::DontPruneNeeded);

    // Nothing to delete: release everything, count and show nothing.
    auto nothingToDo = [&] {
      // The early end for a setting that cannot be used and for a database within its limit. It
      // does what the normal end does, without the requery, the compaction and the panel's count.
      endRun();
      spots.SetFilter(savedFilter);
      spots.SetSort(savedSort);
    };
    auto clearInstead = [&] {
      SpotDatabaseModule::DoClearDatabase();
      Common::DebugLog(QStringLiteral("   spot database cleared"));
      endRun();
    };

    state = 4;
    DeletionBatch batch;
    Jet::Recordset candidates;
    // Walks the candidates from the first, deleting the prunable ones; with a
    // limit, stops once no more than that many entries are left.
    auto walk = [&](int firstState, std::int64_t limit) {
      // An empty set has no first row to move to; the loop then ends at its first test.
      if (candidates.RecordCount() > 0) candidates.MoveFirst();
      while (!candidates.Eof()) {
        state = firstState + 1;
        if (prunable(candidates, spareNeeded)) {
          batch.deleteCurrent(candidates);
          ++deleted;
        } else {
          ++kept;
        }
        state = firstState + 2;
        // Tested after each entry, deleted or kept. With a limit of 2000, 2003 entries and the
        // oldest one spared, the walk keeps one, deletes three and stops. A limit of -1 switches
        // the test off.
        if (limit >= 0 && candidates.RecordCount() <= limit) break;
        SpotDatabaseModule::MoveNextOrEnd(candidates);
        betweenEntries();
      }
      state = firstState + 4;
    };
    if (Options::Read(OptionKeys::PruneStyle) != 1) {
      state = 5;
      const QString text = Options::Read(OptionKeys::PruneRetentionDays);
      const std::optional<float> days = Common::StoredTextToSingle(text);
      // Rejects text that is no number, infinity, NaN and negative values. NaN needs its own test,
      // since comparing it with 0 gives false. Without a usable setting nothing may be deleted.
      if (!days || !std::isfinite(*days) || *days < 0) {
        Common::WriteErrorLog(QStringLiteral("Config.DoPrune: the retention \"") + text +
                              QStringLiteral("\" is not a number of days; nothing pruned"));
        nothingToDo();
        return;
      }
      // Rounds to whole hours and caps them at what 16 bits hold: 1.5 days give 36 hours, 0.02
      // days give 0.48 and so 0, and 2000 days give 48000, capped to 32767. The cap comes before
      // the cast, which could not represent the larger value.
      const double hours = std::min<double>(std::nearbyint(static_cast<double>(*days) * 24.0),
                                            std::numeric_limits<std::int16_t>::max());
      const auto pruneHours = static_cast<std::int16_t>(hours);
      Common::DebugLog(QStringLiteral("Config.DoPrune, PruneHours = ") + QString::number(pruneHours));
      state = 6;
      if (!spareNeeded && pruneHours == 0) {
        clearInstead();
        return;
      }
      state = 7;
      // Times count in days here, so 36 hours take 1.5 off the current time.
      const QString cutOff = Common::ISODateTime(UTC::CurrentTime() - pruneHours / 24.0, QStringLiteral(" "));
      // With needed entries spared and 0 hours there is no age limit: the filter is emptied, and
      // prunable() decides on each entry.
      if (!spareNeeded)
        spots.SetFilter(QStringLiteral("LastTime < #") + cutOff + QStringLiteral("#"));
      else if (pruneHours != 0)
        spots.SetFilter(QStringLiteral("(LastTime < #") + cutOff + QStringLiteral("#) "));
      else
        spots.SetFilter(QString());
      state = 8;
      // Opened from the spot recordset after its filter was set, so the walk meets only the
      // entries older than the cut-off.
      candidates = spots.OpenRecordset();
      Common::DebugLog(QStringLiteral("   Filter = ") + spots.Filter() + QStringLiteral(", theRecordset.RecordCount = ") +
                       QString::number(candidates.RecordCount()));
      state = 21;
      walk(21, -1);
    } else {
      state = 26;
      const QString text = Options::Read(OptionKeys::PruneMaxSize);
      const std::optional<double> thousands = Common::StoredTextToDouble(text);
      // The same tests as for the retention; here, too, an unusable setting deletes nothing.
      if (!thousands || !std::isfinite(*thousands) || *thousands < 0) {
        Common::WriteErrorLog(QStringLiteral("Config.DoPrune: the size limit \"") + text +
                              QStringLiteral("\" is not a number of thousands of entries; nothing pruned"));
        nothingToDo();
        return;
      }
      // The thousands are rounded before the multiplication, so limits are whole thousands: 2.7
      // gives 3000 and 0.4 gives 0. The cap keeps the cast below within 32 bits.
      const double limit = std::min<double>(std::nearbyint(*thousands) * 1000.0, std::numeric_limits<std::int32_t>::max());
      const auto maxSize = static_cast<std::int32_t>(limit);
      Common::DebugLog(QStringLiteral("Config.DoPrune, MaxSize = ") + QString::number(maxSize));
      state = 27;
      if (!spareNeeded && maxSize == 0) {
        // Both flags count as busy for a clear. Left up, they would make DoClearDatabase arm its
        // retry timer and return without clearing.
        Common::MainWindow().setCommandInProgress(false);
        p.pruneInProgress = false;
        clearInstead();
        return;
      }
      state = 28;
      // Already within the limit. Going on would delete one entry too many, because the walk tests
      // the limit after its first deletion.
      if (maxSize >= spots.RecordCount()) {
        Common::DebugLog(QStringLiteral("   spot database record count = ") + QString::number(spots.RecordCount()));
        nothingToDo();
        return;
      }
      state = 40;
      // Oldest first, so the entries deleted to reach the limit are those heard longest ago. The
      // filter is emptied because the limit applies to the whole database.
      spots.SetSort(QStringLiteral("LastTime"));
      spots.SetFilter(QString());
      candidates = spots.OpenRecordset();
      state = 41;
      walk(41, maxSize);
    }
    // Commits the last batch, which is seldom full. Without it those deletions would be rolled
    // back when `batch` goes out of scope.
    batch.commit();
    candidates.Close();

    state = 46;
    Common::DebugLog(QStringLiteral("   Entries deleted = ") + QString::number(deleted) +
                     QStringLiteral(", Needed entries saves = ") + QString::number(kept));
    // The deletions went through `candidates`, so the spot recordset is read again before its
    // entries are counted.
    SpotDatabaseModule::RequerySpotRecordset();
    const double postPruneEntries = static_cast<double>(spots.RecordCount());
    // Reports the difference of the two counts, not `deleted`, so the total follows what the
    // database holds.
    SpotDatabaseModule::ReportDeletedSpotDatabaseEntries(prePruneEntries - postPruneEntries);
    const double total = SpotDatabaseModule::GetDeletedSpotDatabaseEntries();
    const QString pathname = SpotDatabaseModule::ConfiguredSpotDatabasePathname();
    const double databaseSize = static_cast<double>(SpotDatabaseFiles::FileSize(pathname));
    const double lastPrunedSize = SpotDatabaseModule::GetCompactedDatabaseSize();

    state = 47;
    Common::SaveSetting(product(), QStringLiteral("Spot"), QStringLiteral("LastPrunedDatabasePathname"), pathname);
    Common::SaveSetting(product(), QStringLiteral("Spot"), QStringLiteral("DeletedSpotDatabaseEntries"),
                        Common::LocaleNumberText(total));
    // An empty database gives 0, which avoids the division and also means no automatic compaction.
    const double ratio = postPruneEntries == 0 ? 0 : total / postPruneEntries;
    if (Common::GetDebug()) {
      Common::WriteErrorLog(QStringLiteral("   PrePruneEntries = ") + Common::LocaleNumberText(prePruneEntries) +
                            QStringLiteral(", PostPruneEntries = ") + Common::LocaleNumberText(postPruneEntries) +
                            QStringLiteral(", TotalDeletedSpotDatabaseEntries = ") + Common::LocaleNumberText(total));
      Common::WriteErrorLog(QStringLiteral("   LastPrunedDatabaseSize = ") + Common::LocaleNumberText(lastPrunedSize) +
                            QStringLiteral(", DatabaseSize = ") + Common::LocaleNumberText(databaseSize) +
                            QStringLiteral(", TotalDeletedSpotDatabaseEntries / PostPruneEntries = ") +
                            Common::LocaleNumberText(ratio));
    }

    // Both conditions must hold. 1500 deletions with 12000 entries left give 0.125 and compact;
    // with 20000 left they give 0.075 and do not. Exactly 1000 deletions are not enough, whatever
    // the ratio.
    if (total > 1000 && ratio > 0.1) {
      state = 48;
      // The recomputation's frame is borrowed to show the compaction, so its caption is noted here
      // and put back afterwards.
      const QString frameCaption =
          Common::MainWindow()
              .controlProperty(QStringLiteral("RecompFrame"), Common::kCaption, QStringLiteral("Recomputing"))
              .toString();
      Common::MainWindow().setControlProperty(QStringLiteral("RecomputeProgressBar"), Common::kVisible, false);
      Common::MainWindow().setControlProperty(QStringLiteral("RecompFrame"), Common::kCaption,
                                              QStringLiteral("Compacting Spot Database"));
      Common::MainWindow().setControlProperty(QStringLiteral("RecompFrame"), Common::kVisible, true);
      GridScroll scroll;
      noteScroll(scroll);
      SpotDatabaseModule::PumpWait();
      Common::DebugLog(QStringLiteral("   closing spot database"));
      // CompactDatabase leaves an open database alone, so it has to be closed first and opened
      // again below.
      SpotDatabaseModule::CloseSpotDatabase();
      SpotDatabaseModule::PumpWait();
      state = 49;
      Common::DebugLog(QStringLiteral("   initiating automatic compaction"));
      // False keeps message boxes away, since nobody asked for this compaction; failures go to the
      // log.
      SpotDatabaseModule::CompactDatabase(false);
      Common::DebugLog(QStringLiteral("   automatic compaction complete, DatabaseSize = ") +
                       Common::LocaleNumberText(SpotDatabaseModule::GetCompactedDatabaseSize()));
      SpotDatabaseModule::PumpWait();
      state = 50;
      SpotDatabaseModule::OpenSpotDatabase(pathname);
      Common::DebugLog(QStringLiteral("   spot database re-opened"));
      restoreScroll(scroll);
      Common::MainWindow().setControlProperty(QStringLiteral("RecompFrame"), Common::kVisible, false);
      Common::MainWindow().setControlProperty(QStringLiteral("RecompFrame"), Common::kCaption, frameCaption);
      Common::MainWindow().setControlProperty(QStringLiteral("RecomputeProgressBar"), Common::kVisible, true);
    }

    state = 60;
    // The reopening may have failed, and then there is no recordset to take the filter and sort.
    if (SpotDatabaseModule::SpotDatabaseOpen()) {
      spots.SetFilter(savedFilter);
      spots.SetSort(savedSort);
      SpotDatabaseModule::DisplayFiltering().updateSpotRecordsets(QStringLiteral("Config.DoPrune"));
      Common::MainWindow().setCurrentRecordIndex(-1, true);
      SpotDatabaseModule::UpdateSizeCaption();
    }
    if (SpotDatabaseModule::GetSpotRecordsetAscendingSort())
      Common::MainWindow().selectLastEntry();
    else
      Common::MainWindow().selectFirstEntry();
    state = 61;
    // Ends the run before the waiting band filter action, which would otherwise meet the prune's
    // own flags.
    endOperation(kPrune);
    runWaitingBandFilterAction();
    Common::MainWindow().setAutoScrollEnabled(autoScroll);

    state = 62;
    Common::ConfigWindow().setControlProperty(QStringLiteral("PerfParam(3)"), Common::kCaption, QString::number(kept));
    // From 1000 spared entries on, the count and its label turn red: 999 is shown in black, 1000
    // in red.
    const QString colour = kept >= 1000 ? QStringLiteral("red") : QStringLiteral("black");
    Common::ConfigWindow().setControlProperty(QStringLiteral("PerfParam(3)"), Common::kForeColor, colour);
    Common::ConfigWindow().setControlProperty(QStringLiteral("NeededSpotDatabaseEntriesLabel"), Common::kForeColor,
                                              colour);
    if (kept >= 1000 && p.reportExcess) {
      const QString text = QStringLiteral("the Spot Database contains ") + QString::number(kept) +
                           QStringLiteral(" entries that are either tagged as NoPrune or Needed");
      SpotDatabaseModule::SQLErrors().showSQLError(product() + QStringLiteral(" Spot Database Size"), text);
      Common::DebugLog(QStringLiteral("Config.DoPrune: ") + text);
    }
    Common::DebugLog(QStringLiteral("Config.DoPrune complete, SpotRecordset.RecordCount = ") +
                     QString::number(SpotDatabaseModule::SpotDatabaseOpen() ? spots.RecordCount() : 0));
    SpotDatabaseModule::RecordSizeLimitDiagnostic(SpotDatabaseModule::kLastPruneEnd);
  };
  runOperation(kPrune, steps);
}

// ===========================================================================
// The tab's other handlers

void DeleteBadSourceSDBEntriesCmd() {
  try {
    // A command or recomputation under way ends the request without a message or a retry.
    if (Common::MainWindow().commandInProgress() || SpotDatabaseModule::Recomputer().recomputing()) return;
    const qint64 entries = SpotDatabaseModule::SpecialCallListEntryCount();
    Common::DebugLog(QStringLiteral("Config.DeleteBadSourceSDBEntriesCmd: SpecialCallPosition.Recordset = ") +
                     QString::number(entries));
    if (entries <= 0) return;
    if (Common::ShowMessage(QStringLiteral("permanently delete any Spot Database Entry most recently spotted by a callsign on "
                                           "the Special Callsign List with a BadSource tag?"),
                            Common::MessageButtons::YesNo) != Common::MessageAnswer::Yes)
      return;
    Common::MainWindow().setCommandInProgress(true);
    setBusyPointer(true);
    // The list grid is hidden during the deletion; both the normal end and the handler show it
    // again.
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), Common::kVisible, false);
    SpotDatabaseModule::DeleteBadSourceSpotDatabaseEntries();
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallsignListLabel"), Common::kCaption,
                                              QStringLiteral("Special Callsign List"));
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), Common::kVisible, true);
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), QStringLiteral("Focus"), true);
    setBusyPointer(false);
    Common::MainWindow().setCommandInProgress(false);
    Common::DebugLog(QStringLiteral("Config.DeleteBadSourceSDBEntriesCmd: complete"));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.DeleteBadSourceSDBEntriesCmd"));
    // Puts back what may have been changed, whether or not the failure came after the change:
    // setting a pointer, caption or flag that is already right does no harm.
    ignoreErrors([] {
      setBusyPointer(false);
      Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallsignListLabel"), Common::kCaption,
                                                QStringLiteral("Special Callsign List"));
      Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), Common::kVisible, true);
      Common::MainWindow().setCommandInProgress(false);
    });
  }
}

void DisplayOrliskOverridesCmd_Click() {
  Common::Trap("Config.DisplayOrliskOverridesCmd_Click", [] {
    const bool present = EntityOverrides::GetOverrideDatabasePresent();
    // The connection is asked for only when an override database exists. Without one the message
    // says so, even if the other program is not running either.
    if (present && Common::SuiteLink().serverConnected(3)) {
      Common::SuiteLink().displayOrliskOverrides();
      return;
    }
    const QString title = product() + QStringLiteral(" View Overrides");
    Common::ShowMessage(present ? QStringLiteral("Orlisk is not running, and thus can't be directed to display Overrides")
                                : QStringLiteral("An Override Database has not yet been created; use Orlisk to create one"),
                        Common::MessageButtons::OK, title);
  });
}

}  // namespace ConfigSpotDatabase

// ===========================================================================
// Bad-source entry deletion

namespace SpotDatabaseModule {

void DeleteBadSourceSpotDatabaseEntries() {
  int state = 0;
  try {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DeleteBadSourceSpotDatabaseEntries: start"));
    // These ends come before the pause below, so there is no dequeue to resume.
    if (!SpecialCallDatabaseOpen() || SpecialCallRecordset().RecordCount() == 0 ||
        !SpotDatabaseFiles::FileExists(SpecialCallDatabasePathname()))
      return;
    Common::SpotDequeue().setSpotDequeueEnabled(false, SpotDequeueControl::kPauseBadSourceDeletion);
    bool anyDeleted = false;
    state = 1;
    Jet::Recordset callsigns = SpecialCallRecordset().OpenRecordset();
    if (callsigns.RecordCount() > 0) {
      state = 2;
      Common::DebugLog(QStringLiteral("DeleteBadSourceSpotDatabaseEntries: commencing"));
      // Finds the tag anywhere in the tag text, since a callsign can carry several.
      const QString tagCriteria = SpecialCallFieldName(2) + QStringLiteral(" like '*BadSource*'");
      // The callsign is a parameter: a listed callsign can never change the search.
      const QString spotCriteria = SpotFieldName(kSourceField) + QStringLiteral(" = ?");
      state = 3;
      bool found = callsigns.FindFirst(tagCriteria);
      state = 4;
      Jet::Recordset& spots = SpotRecordset();
      // The outer loop goes through the tagged callsigns, the inner one through the spots each of
      // them reported.
      while (found) {
        state = 5;
        const QString call = callsigns.Value(SpecialCallFieldName(0)).toString();
        Common::DebugLog(QStringLiteral("   BadSource Callsign: ") + call);
        // Starts from the first spot for each callsign, because the spots of one source may lie
        // before the place where the last search ended.
        bool spot = spots.FindFirst(spotCriteria, {call});
        state = 6;
        while (spot) {
          state = 7;
          spots.Delete();
          anyDeleted = true;
          state = 8;
          // The search goes on from the deleted entry. The count is tested first, as the deletion
          // may have removed the last one and left no row to search from.
          spot = spots.RecordCount() > 0 && spots.FindNext(spotCriteria, {call});
          QCoreApplication::processEvents();
        }
        state = 9;
        found = callsigns.FindNext(tagCriteria);
        QCoreApplication::processEvents();
      }
    }
    state = 20;
    callsigns.Close();
    state = 21;
    // Without a deletion the display is still right, and the user's selection and scrolling are
    // left alone.
    if (anyDeleted) {
      state = 22;
      SpotDatabaseModule::DisplayFiltering().updateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DeleteBadSourceSpotDatabaseEntries"));
      state = 24;
      Common::MainWindow().refreshGrid();
      Common::MainWindow().selectMostRecentEntry();
      Common::MainWindow().setAutoScrollEnabled(true);
    }
    Common::SpotDequeue().setSpotDequeueEnabled(true, SpotDequeueControl::kPauseBadSourceDeletion);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DeleteBadSourceSpotDatabaseEntries: complete"));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.DeleteBadSourceSpotDatabaseEntries, State = ") +
                            QString::number(state));
    // State 0 means that the pause was not yet made, so there is none to give back.
    if (state > 0) ignoreErrors([] { Common::SpotDequeue().setSpotDequeueEnabled(true, SpotDequeueControl::kPauseBadSourceDeletion); });
  }
}

}  // namespace SpotDatabaseModule
