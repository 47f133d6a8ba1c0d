#include "intake/SpotQueue.h"
#include "platform/Characters.h"

#include "common/MainWindowView.h"
#include "common/PerfDisplay.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "intake/IntakeNeighbours.h"
#include "intake/KnownBand.h"
#include "intake/NumberFormat.h"
#include "intake/Prefilter.h"
#include "intake/SpotTimeTokens.h"
#include "platform/DateValue.h"
#include "reference/DXGridModule.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace SpotDatabaseModule {

namespace {

// A ring slot: the spot and a serial number that tells a spot written into
// the slot while an earlier one was being recorded from it.
struct Slot {
  SpotQueueEntry spot;
  std::uint64_t serial = 0;
};

struct LastSpot {
  QString Callsign, Freq, QSX, SpotTime, SpotDate, Notes, SourceGrid;
};

struct QueueState {
  std::array<Slot, kSpotQueueSize> ring;
  int inPtr = 0;
  int outPtr = 0;
  std::int16_t active = 0;  // always the number of valid slots
  std::int16_t maxActive = 0;
  std::uint64_t nextSerial = 1;
  bool enqueueInProgress = false;
  bool dequeueInProgress = false;
  bool dequeuePending = false;
  bool dequeueEnabled = true;
  bool overrun = false;
  LastSpot last;
  std::int32_t enqueuedCount = 0;
  std::int32_t rateCount = 0;
  double rateStart = 0;
  UTC::UTCTimeWithMS dequeueTimerStart;
  // A spot the pass failed on: retried once, then logged and skipped.
  std::uint64_t failedSerial = 0;
  QElapsedTimer sinceRefresh;  // since the last display refresh of a pass; invalid before it
  // Spots dropped into a full ring: since start-up, and in the burst not yet told.
  std::int32_t dropped = 0;
  std::int32_t burstDropped = 0;
  QString firstDropped;
  // The slot a pass is recording from: its spot is copied out, so a new one may take it.
  int recordingSlot = -1;
};

struct FlowState {
  bool dqWaiting = false;
};

QueueState q;
FlowState f;

// The main window's timers; they belong to the running application.
struct Timers {
  QTimer dequeue, backup, watchdog, rate;
  QTimer slice;    // the next slice of a running pass
  QTimer refresh;  // a display refresh held back by the spacing
};

Timers& timers() {
  static QPointer<QObject> owner;
  static Timers* t = nullptr;
  if (!owner) {
    owner = new QObject(QCoreApplication::instance());
    t = new Timers;
    QObject::connect(owner, &QObject::destroyed, [p = t] { delete p; });
    t->dequeue.setInterval(1);
    t->backup.setInterval(20000);
    t->watchdog.setInterval(10000);
    t->watchdog.setTimerType(Qt::PreciseTimer);  // restarted by each further pause request
    t->rate.setInterval(60000);
    QObject::connect(&t->dequeue, &QTimer::timeout, &OnSpotDequeueTimer);
    QObject::connect(&t->backup, &QTimer::timeout, &OnSpotDequeueBackupTimer);
    QObject::connect(&t->watchdog, &QTimer::timeout, &OnSpotDequeueWatchdogTimer);
    QObject::connect(&t->rate, &QTimer::timeout, &OnSpotRateTimer);
    t->slice.setSingleShot(true);
    t->slice.setInterval(0);
    t->refresh.setSingleShot(true);
    QObject::connect(&t->slice, &QTimer::timeout, &OnDequeueSliceTimer);
    QObject::connect(&t->refresh, &QTimer::timeout, &OnDisplayRefreshTimer);
  }
  return *t;
}

QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

bool debugOn() { return Common::GetDebug(); }
void debug(const QString& text) { Common::DebugLog(text); }

void setSlotInvalid(int i) {
  if (!q.ring[std::size_t(i)].spot.Valid) return;
  q.ring[std::size_t(i)].spot.Valid = false;
  --q.active;
}

void showCount() { Intake::QueueWindow().showQueueCount(q.active); }

// A spot that finds the ring full: dropped, never written over one not yet recorded.
void dropSpot(const SpotQueueEntry& spot) {
  q.dropped = q.dropped == std::numeric_limits<std::int32_t>::max() ? q.dropped : q.dropped + 1;
  if (q.burstDropped++ == 0) q.firstDropped = spot.Callsign + QStringLiteral(" from ") + spot.Net;
  q.overrun = true;
  Intake::QueueWindow().showQueueOverrun(true);
  q.dequeuePending = true;
}

void showEnqueuePerf(std::int32_t recent, int interval) {
  if (!Common::Perf().perfDisplayEnabled()) return;
  Common::Perf().showPerfLine(
      0, QStringLiteral("Enq: R = ") + QString::number(recent) + QStringLiteral(", I = ") + QString::number(interval) +
             QStringLiteral(", Q = ") + QString::number(q.active) + QStringLiteral(", MaxQ = ") +
             QString::number(q.maxActive) + QStringLiteral(", spots = ") +
             NumberFormat::Format(q.enqueuedCount, NumberFormat::kGroupedWhole));
}

// Once a burst is over: one line for all the spots it dropped.
void reportDropped() {
  if (q.burstDropped == 0) return;
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.EnqueueSpot: the spot queue was full; %1 spot(s) dropped, "
                                       "the first %2")
                            .arg(q.burstDropped)
                            .arg(q.firstDropped));
  q.burstDropped = 0;
  q.firstDropped.clear();
}

int nextSlot(int i) { return i == kSpotQueueSize - 1 ? 0 : i + 1; }

// The first valid slot from i on; the count says there is one.
int nextValidSlot(int i) {
  for (int k = 0; k < kSpotQueueSize; ++k, i = nextSlot(i))
    if (q.ring[std::size_t(i)].spot.Valid) return i;
  return i;
}

// The hhmm value of a spot time's first four characters.
int hhmmOf(const QString& time, int failed) {
  const std::optional<std::int16_t> v = Common::LocaleTextToInteger(time.left(4));
  return v ? *v : failed;
}

bool gridSquare(const QString& text) { return DXGridModule::IsGridSquare(text); }

QString normalizedGrid(const QString& grid) { return (grid.left(4).toUpper() + grid.mid(4, 2).toLower()).trimmed(); }

void logEntry(const SpotQueueEntry& e) {
  const auto line = [](const char* name, const QString& value) {
    Common::WriteErrorLog(QLatin1String(name) + value);
  };
  line("   Callsign   = ", e.Callsign);
  line("   SpotDate   = ", e.SpotDate);
  line("   SpotTime   = ", e.SpotTime);
  line("   Freq       = ", e.Freq);
  line("   QSX        = ", e.QSX);
  line("   Band       = ", e.Band);
  line("   Mode       = ", e.Mode);
  line("   Submode    = ", e.Submode);
  line("   Source     = ", e.Source);
  line("   Net        = ", e.Net);
  line("   Origin     = ", e.Origin);
  line("   Notes      = ", e.Notes);
  line("   SourceGrid = ", e.SourceGrid);
  line("   QSXCertain = ", tf(e.QSXCertain != 0));
  line("   SNR        = ", QString::number(e.SNR));
}

// Minutes from the pass's time, its seconds dropped, to the spot's time;
// 32767 when the spot has no usable time.
std::int16_t spotAge(const SpotQueueEntry& e, double now) {
  const double spot = ComposeSpotTime(e.SpotDate, e.SpotTime);
  const double minutes = std::floor(spot * 1440.0 + 1e-6) - std::floor(now * 1440.0 + 1e-6);
  if (!std::isfinite(minutes) || minutes > 32767 || minutes < -32768) return 32767;
  return std::int16_t(minutes);
}

int ageLimit() {
  const QString text = Options::Read(OptionKeys::SpotAgeConstraint);
  const std::optional<double> v = Common::StoredTextToDouble(text);
  return v && std::fabs(*v) < 32768 ? int(std::trunc(*v)) : 60;
}

QString removeThousandSeparators(QString freq) {
  return freq.remove(LocaleInfo::GetLocaleThousandSeparator());
}

void waitPumping(int milliseconds) {
  for (int i = 0; i < milliseconds; ++i) {
    QThread::msleep(1);
    QCoreApplication::processEvents();
  }
}

// A pass that ends at a gate whose operation does not start the next pass
// itself comes back after this long, so sources held back never stall.
constexpr int kGateRetryInterval = 1000;

}  // namespace

// ---- Initialisation ----------------------------------------------------------

void InitializeIntake() {
  Common::Trap("SpotDatabaseModule.InitializeIntake", [&] {
    reportDropped();
    f = FlowState{};
    q.enqueuedCount = 0;
    q.last = LastSpot{};
    q.overrun = false;
    q.failedSerial = 0;
    timers().watchdog.stop();
    timers().watchdog.setInterval(10000);
  });
}

void InitializeSpotQueue() {
  Common::Trap("SpotDatabaseModule.InitializeSpotQueue", [&] {
    debug(QStringLiteral("SpotDatabaseModule.InitializeSpotQueue"));
    for (Slot& s : q.ring) s.spot.Valid = false;
    Intake::ForgetRefusedFrequencies();
    q.inPtr = q.outPtr = 0;
    q.active = q.maxActive = 0;
    q.recordingSlot = -1;
    showCount();
    q.enqueueInProgress = q.dequeueInProgress = q.dequeuePending = false;
    q.dequeueEnabled = true;
    Timers& t = timers();
    t.backup.stop();
    t.backup.setInterval(20000);
    t.dequeue.stop();
    t.dequeue.setInterval(1);
    t.slice.stop();
    t.refresh.stop();
    q.sinceRefresh.invalidate();
  });
}

void InitializeSNRPredictionQueue() {
  Common::Trap("SpotDatabaseModule.InitializeSNRPredictionQueue", [&] {
    debug(QStringLiteral("SpotDatabaseModule.InitializeSNRPredictionQueue"));
    Q_EMIT Intake::Events().snrForecastQueueReset(Options::Read(OptionKeys::EnableSNRPrediction));
  });
}

void InitializeAnnounceQueue() {
  Common::Trap("SpotDatabaseModule.InitializeAnnounceQueue", [&] { Q_EMIT Intake::Events().announcementQueueReset(); });
}

// ---- Enqueue -----------------------------------------------------------------

bool SpotTimesAreClose(const QString& newTime, const QString& previousTime) {
  return Common::Trap("SpotDatabaseModule.SpotTimesAreClose", false, [&] {
    if (newTime == previousTime) return true;
    return std::abs(hhmmOf(newTime, -1) - hhmmOf(previousTime, -2)) < 10;
  });
}

SplitNotesResult SplitNotes(const QString& notes) {
  return Common::Trap("SpotDatabaseModule.SplitNotes", SplitNotesResult{}, [&] {
    const qsizetype p = notes.lastIndexOf(QLatin1Char(' '));
    if (p < 0) return SplitNotesResult{notes, QString()};
    return SplitNotesResult{notes.left(p).trimmed(), notes.mid(p + 1)};
  });
}

bool SpotNotesAreEquivalent(const QString& newNotes, const QString& previousNotes) {
  return Common::Trap("SpotDatabaseModule.SpotNotesAreEquivalent", true, [&] {
    if (newNotes == previousNotes || newNotes.isEmpty()) return true;
    if (previousNotes.isEmpty()) return false;
    const QString n = newNotes.trimmed(), p = previousNotes.trimmed();
    const SplitNotesResult ns = SplitNotes(n), ps = SplitNotes(p);
    if (ns.head == ps.head || ns.head == p) return !gridSquare(ns.lastWord);
    return n == ps.head;
  });
}

void EnqueueSpot(SpotQueueEntry& spot) {
  if (q.enqueueInProgress) {
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.EnqueueSpot invoked while already in progress"));
    return;
  }
  // No control character a source passed on reaches a stored field.
  for (QString* text : {&spot.Callsign, &spot.Freq, &spot.QSX, &spot.SpotTime, &spot.SpotDate, &spot.Source, &spot.Net,
                        &spot.Band, &spot.Mode, &spot.Submode, &spot.Origin, &spot.Notes, &spot.SourceGrid})
    *text = Characters::BlankControls(std::move(*text));
  if (spot.Callsign.trimmed().isEmpty() || !Intake::InKnownBand(spot)) return;
  q.enqueueInProgress = true;
  q.enqueuedCount = q.enqueuedCount >= std::numeric_limits<std::int32_t>::max() - 1 ? 1 : q.enqueuedCount + 1;
  Common::Trap("SpotDatabaseModule.EnqueueSpot", [&] {
    if (debugOn())
      debug(QStringLiteral("SpotDatabaseModule.EnqueueSpot ") + spot.Callsign + QStringLiteral(" on ") + spot.Freq +
            QStringLiteral(" @ ") + spot.SpotDate + QLatin1Char(' ') + spot.SpotTime + QStringLiteral(" [ source: ") +
            spot.Source + QStringLiteral(", band: ") + spot.Band + QStringLiteral(", mode: ") + spot.Mode +
            QStringLiteral(", origin: ") + spot.Origin + QStringLiteral(", net: ") + spot.Net +
            QStringLiteral(", notes: ") + spot.Notes + QStringLiteral(", origingrid: ") + spot.SourceGrid +
            QStringLiteral("]"));

    const std::optional<std::int32_t> whole = Common::LocaleTextToLong(spot.Freq);
    const float freq = Common::LocaleTextToSingle(spot.Freq).value_or(0.0f);
    if (!whole || *whole == 0) spot.Freq = QStringLiteral("0");

    // A discarded spot changes nothing but the enqueue count.
    const auto discarded = [&] { StartDequeueTimers(timers().dequeue.interval()); };
    if (spot.Net != QLatin1String("WSJTX")) {
      const LastSpot& l = q.last;
      if (spot.Callsign == l.Callsign && spot.Freq == l.Freq && (spot.QSX.isEmpty() || spot.QSX == l.QSX) &&
          SpotTimesAreClose(spot.SpotTime, l.SpotTime) && spot.SpotDate == l.SpotDate &&
          SpotNotesAreEquivalent(spot.Notes.trimmed(), l.Notes.trimmed()) &&
          (spot.SourceGrid.isEmpty() || spot.SourceGrid == l.SourceGrid)) {
        if (debugOn())
          debug(QStringLiteral("SpotDatabaseModule.EnqueueSpot discarding duplicate spot of ") + spot.Callsign +
                QStringLiteral(" from ") + spot.Net);
        discarded();
        return;
      }
    }
    if (PrefilterModule::DiscardSpot(spot, freq)) {
      discarded();
      return;
    }
    if (q.ring[std::size_t(q.inPtr)].spot.Valid && q.inPtr != q.recordingSlot) {
      dropSpot(spot);
      showEnqueuePerf(Intake::Counts().recentSpotCount(), 1);
      StartDequeueTimers(1);
      return;
    }

    Timers& t = timers();
    t.rate.stop();
    ComputeSpotRate();
    t.rate.start();

    Slot& slot = q.ring[std::size_t(q.inPtr)];
    const bool reused = slot.spot.Valid;  // the slot being recorded from
    const std::int16_t activeAfter = reused ? q.active : std::int16_t(q.active + 1);
    const std::int32_t recent = Intake::Counts().recentSpotCount();
    int interval = 3000;
    if (activeAfter >= 512) {
      q.dequeuePending = true;
      interval = 1;
    } else if (!Common::MainWindow().spotGridMouseMoving() && activeAfter >= 16) {
      q.dequeuePending = true;
      interval = 1;
    } else if (spot.Net == QLatin1String("WSJTX")) {
      interval = 3000;
    } else if (recent > 480) {
      interval = 10000;
    } else if (recent > 360) {
      interval = 7500;
    } else if (recent > 240) {
      interval = 5000;
    }

    ++q.rateCount;

    q.last = LastSpot{spot.Callsign, spot.Freq, spot.QSX, spot.SpotTime, spot.SpotDate, spot.Notes, spot.SourceGrid};

    // The slot takes the spot as one value, so a failure leaves it whole.
    SpotQueueEntry stored = spot;
    stored.Notes = spot.Notes.trimmed();
    stored.SourceGrid = normalizedGrid(spot.SourceGrid);
    stored.Valid = true;
    slot.spot = std::move(stored);
    slot.serial = q.nextSerial++;
    if (!reused) ++q.active;
    if (debugOn()) debug(QStringLiteral("   enqueued SourceGrid = ") + slot.spot.SourceGrid);
    q.inPtr = nextSlot(q.inPtr);
    if (q.active > q.maxActive) q.maxActive = q.active;
    showCount();

    showEnqueuePerf(recent, interval);

    StartDequeueTimers(interval);
    if (debugOn()) {
      debug(QStringLiteral("   DequeueInterval = ") + QString::number(interval) +
            QStringLiteral(", ActiveSpotQueueEntries = ") + QString::number(q.active));
      debug(QStringLiteral("SpotDatabaseModule.EnqueueSpot complete"));
    }
  });
  q.enqueueInProgress = false;
}

void StartDequeueTimers(int interval) {
  Common::Trap("SpotDatabaseModule.StartDequeueTimers", [&] {
    if (debugOn()) debug(QStringLiteral("SpotDatabaseModule.StartDequeueTimers, theInterval = ") + QString::number(interval));
    Timers& t = timers();
    if (!t.backup.isActive()) {
      t.backup.setInterval(10000);
      t.backup.start();
    }
    const UTC::UTCTimeWithMS now = UTC::GetCurrentTimeWithMS();
    // A sooner expiry replaces a later one, even in the millisecond the later
    // one was armed (a burst's sixteenth spot asks for a pass at once and holds
    // the sources back until it runs); a pending or overdue one is never postponed.
    if (!t.dequeue.isActive() || t.dequeue.interval() - UTC::DiffMS(q.dequeueTimerStart, now) > interval) {
      t.dequeue.stop();
      t.dequeue.setInterval(interval);
      t.dequeue.start();
      q.dequeueTimerStart = now;
    }
  });
}

void UpdateSpotRate() {
  Common::Trap("SpotDatabaseModule.UpdateSpotRate", [&] {
    q.rateCount = 0;
    q.rateStart = UTC::CurrentTime();
    const DateValue::Parts p = DateValue::ToParts(q.rateStart);
    Q_EMIT Intake::Events().spotRateCaptionChanged(QStringLiteral("Spots per minute since %1:%2 Z")
                                                       .arg(p.hour, 2, 10, QLatin1Char('0'))
                                                       .arg(p.minute, 2, 10, QLatin1Char('0')));
  });
}

void ComputeSpotRate() {
  try {
    const double seconds = std::round((UTC::CurrentTime() - q.rateStart) * 86400.0);
    const double s = (seconds > 32767 || seconds < -32768) ? 0 : seconds;
    const double rate = s > 15 ? q.rateCount / s * 60.0 : 0.0;
    Q_EMIT Intake::Events().spotRateChanged(NumberFormat::Format(rate, NumberFormat::kGroupedOneDecimalZero));
  } catch (...) {
  }
}

std::int16_t GetActiveSpotQueueEntries() { return q.active; }
std::int16_t GetMaxActiveSpotQueueEntries() { return q.maxActive; }
std::int32_t GetEnqueuedSpotCount() { return q.enqueuedCount; }
int GetSpotQueueRoom() { return kSpotQueueSize - q.active; }
bool SpotQueueHasRoom() { return GetSpotQueueRoom() >= kSpotsPerLine; }
std::int32_t GetDroppedSpotCount() { return q.dropped; }
bool GetSpotQueueOverrun() { return q.overrun; }

void ClearSpotQueueOverrun() {
  q.overrun = false;
  Intake::QueueWindow().showQueueOverrun(false);
}

// ---- Dequeue -----------------------------------------------------------------
//
// A pass runs in slices: it records spots for about kSliceNs, commits them,
// lets the event loop run and goes on with the next slice, until the ring is
// empty, dequeuing is paused or a recomputation starts. Throughout, its flag
// holds the sources back and defers a shutdown. After the pass the display is
// refreshed, at most once per kRefreshSpacingMs; a refresh due sooner waits
// on a timer, and passes meanwhile add to that one refresh.

namespace {

constexpr qint64 kSliceNs = 12 * 1000 * 1000;
constexpr qint64 kRefreshSpacingMs = 1000;

// What a pass fixes at its start and carries across its slices.
struct PassState {
  double now = 0;           // the pass's time, for the spots' age
  int ageLimit = 0;         // minutes
  bool debug = false;
  std::int16_t state = 0;   // named by the error line of a failure
  bool recording = false;   // a failure belongs to the spot at the out pointer
};

PassState pass;

enum class SliceEnd { Drained, Stopped, Yielded };

void say(const QString& text) {
  if (pass.debug) debug(text);
}

void endPass(const QString& line) {
  q.dequeueInProgress = false;
  CheckTermination();
  say(line);
}

// The writes of a slice reach the file together, also when it ends by a failure.
class SliceBatch {
 public:
  SliceBatch() { Intake::Store().beginRecordingPass(); }
  ~SliceBatch() { Intake::Store().endRecordingPass(); }
  SliceBatch(const SliceBatch&) = delete;
  SliceBatch& operator=(const SliceBatch&) = delete;
};

// A failure anywhere in a pass: the spot at the out pointer stays for the
// next pass, and is skipped after its second failure, which would otherwise
// hold every spot behind it.
void failPass() {
  Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
  Slot& slot = q.ring[std::size_t(q.outPtr)];
  logEntry(slot.spot);
  if (pass.recording && slot.spot.Valid) {
    if (q.failedSerial == slot.serial) {
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.DequeueSpot: skipping the spot of ") + slot.spot.Callsign +
                            QStringLiteral(" after two failed attempts"));
      setSlotInvalid(q.outPtr);
      showCount();
      q.outPtr = nextSlot(q.outPtr);
      q.failedSerial = 0;
    } else {
      q.failedSerial = slot.serial;
    }
  }
  pass.recording = false;
  q.recordingSlot = -1;
  q.dequeueInProgress = false;
  q.dequeuePending = false;
  f.dqWaiting = false;
  CheckTermination();
  if (q.active > 0) StartDequeueTimers(kGateRetryInterval);
}

template <class Step>
void guarded(Step step) {
  try {
    step();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.DequeueSpot, state = ") + QString::number(pass.state));
    Common::Trap("SpotDatabaseModule.DequeueSpot", failPass);
  }
}

// An unreadable spot recordset: the database is opened again (unless a
// shutdown waits) and the queued spots wait for the next pass.
void reopenUnusableDatabase(int error) {
  SpotStore& store = Intake::Store();
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.DequeueSpot terminating: can't reference "
                                       "SpotRecordset.RecordCount ") +
                        QString::number(error) + QStringLiteral(", PruneInProgress = ") + tf(store.pruneInProgress()));
  pass.state = 16;
  q.dequeueInProgress = false;
  if (GetTerminationFlag()) {
    pass.state = 18;
    CheckTermination();
    return;
  }
  pass.state = 17;
  store.closeSpotDatabase();
  waitPumping(250);
  store.openSpotDatabase(Options::Read(OptionKeys::SpotDatabasePathname));
  store.updateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DequeueSpot state 17"));
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.DequeueSpot: Spot Database re-opened"));
  CheckTermination();
  StartDequeueTimers(kGateRetryInterval);
}

// Whether the pass may record: every gate that holds ends it (the first two
// before it is marked running).
bool passGates() {
  SpotStore& store = Intake::Store();
  const DequeueHolds& elsewhere = Intake::Holds();
  MainWindowView& main = Common::MainWindow();
  pass.state = 3;
  if (q.dequeueInProgress) {
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot terminating: SpotDequeueInProgress = True"));
    return false;
  }
  pass.state = 4;
  const auto& sources = Intake::Sources();
  // Only the bridge link's message dequeue runs as a pass of its own.
  if (std::any_of(sources.begin(), sources.end(), [](const SpotSource* s) { return s->dequeueInProgress(); })) {
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot terminating: GetTCPDequeueInProgress = True"));
    f.dqWaiting = true;
    StartDequeueTimers(1000);
    return false;
  }

  SetDeferTermination(QStringLiteral("SpotDatabaseModule.DequeueSpot"));
  f.dqWaiting = false;
  pass.state = 5;
  q.dequeueInProgress = true;
  if (pass.debug)
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot Start, ActiveSpotQueueEntries = ") + QString::number(q.active));

  pass.state = 6;
  if (q.active < 512) {
    const bool moving = main.spotGridMouseMoving();
    const bool scrolling = elsewhere.propagationScrolling();
    if (moving || scrolling) {
      pass.state = 7;
      StartDequeueTimers(2000);
      endPass(QStringLiteral("SpotDatabaseModule.DequeueSpot terminating: SpotDatabaseUI.GetSpotGridMouseMovingFlag = ") +
              tf(moving) + QStringLiteral(", SpotViewUI.Scrolltimer.Enabled = ") + tf(scrolling));
      return false;
    }
  }

  pass.state = 8;
  const struct {
    std::function<bool()> holds;
    std::int16_t state;
    const char* line;
    bool retry;  // the operation behind the gate does not start the next pass
  } gates[] = {
      {[] { return !q.dequeueEnabled; }, 9, "SpotDequeueEnabled = False", false},
      {[] { return Recomputer().recomputing(); }, 10, "RecomputingProgress = True", false},
      {[&elsewhere] { return elsewhere.generatingSpotDisplay(); }, 11, "GetGeneratingSpotDisplay = True", true},
      {[&elsewhere] { return elsewhere.bandSpreadBandChangeInProgress(); }, 13, "BandSpreadBandChangeInProgress = True", false},
      {[&store] { return store.updateSpotRecordsetInProgress(); }, 14, "UpdateSpotRecordsetInProgress = True", true},
      {[&elsewhere] { return elsewhere.suppressSpotProcessing(); }, 14, "SuvelaModule.GetSuppressSpotProcessing = True", false},
  };
  for (const auto& gate : gates) {
    if (!gate.holds()) continue;
    pass.state = gate.state;
    if (gate.retry) StartDequeueTimers(kGateRetryInterval);
    endPass(QStringLiteral("SpotDatabaseModule.DequeueSpot terminating: ") + QLatin1String(gate.line));
    return false;
  }

  pass.state = 15;
  if (const int error = store.spotRecordsetError()) {
    reopenUnusableDatabase(error);
    return false;
  }
  return true;
}

void beginPass() {
  PerfDisplay& perf = Common::Perf();
  pass.state = 20;
  q.dequeuePending = false;
  if (perf.perfDisplayEnabled())
    perf.showPerfLine(1, QStringLiteral("Dq: Q = ") + QString::number(q.active) + QStringLiteral(", MaxQ = ") +
                             QString::number(q.maxActive));
  pass.state = 21;
  pass.now = UTC::CurrentTime();
  pass.ageLimit = ageLimit();
}

// The spot at the out pointer: recorded unless too old, its slot freed.
void recordAtOutPointer() {
  Slot& slot = q.ring[std::size_t(q.outPtr)];
  const std::uint64_t serial = slot.serial;
  pass.recording = true;
  if (pass.debug)
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot ") + slot.spot.Callsign + QLatin1Char(' ') + slot.spot.Net +
        QStringLiteral(", SourceGrid = ") + slot.spot.SourceGrid);
  pass.state = 23;
  const std::int16_t age = spotAge(slot.spot, pass.now);
  pass.state = 24;
  if (std::abs(int(age)) <= pass.ageLimit) {
    SpotQueueEntry spot = slot.spot;
    spot.Freq = removeThousandSeparators(spot.Freq);
    q.recordingSlot = q.outPtr;
    Intake::Store().recordSpot(spot);
    q.recordingSlot = -1;
  } else {
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot: discarded - too old"));
  }
  pass.state = 25;
  // A spot written into this slot while the old one was recorded stays queued.
  if (slot.serial == serial) setSlotInvalid(q.outPtr);
  showCount();
  pass.state = 26;
  pass.recording = false;
  q.failedSerial = 0;
  q.outPtr = nextSlot(q.outPtr);
  pass.state = 27;
}

// Spots in ring order for at most one slice's time, committed at its end.
SliceEnd recordSlice() {
  SliceBatch batch;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (!q.dequeueEnabled) {
      say(QStringLiteral("SpotDatabaseModule.DequeueSpot SpotDequeueEnabled no longer enabled"));
      return SliceEnd::Stopped;
    }
    if (Recomputer().recomputing()) {
      say(QStringLiteral("SpotDatabaseModule.DequeueSpot RecomputngProgress"));
      return SliceEnd::Stopped;
    }
    pass.state = 22;
    if (!q.ring[std::size_t(q.outPtr)].spot.Valid) {
      say(QStringLiteral("SpotDatabaseModule.DequeueSpot next SpotQueue Entry is not valid"));
      if (q.active == 0) return SliceEnd::Drained;
      q.outPtr = nextValidSlot(q.outPtr);  // step over the gap at once
    }
    recordAtOutPointer();
    if (clock.nsecsElapsed() >= kSliceNs) return q.active > 0 ? SliceEnd::Yielded : SliceEnd::Drained;
  }
}

// States 40 to 46: the display recordsets requeried and the current entry kept in view.
void refreshDisplay() {
  SpotStore& store = Intake::Store();
  MainWindowView& main = Common::MainWindow();
  timers().refresh.stop();
  pass.state = 40;
  main.setSpotDatabaseUpdateInProgress(true);
  pass.state = 41;
  store.updateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DequeueSpot state 41"));
  q.sinceRefresh.start();
  pass.state = 42;
  if (store.displayRecordsetHasEntries()) {
    pass.state = 43;
    main.showCurrentRecord();
    pass.state = 44;
    if (main.currentRecordIndex() != -1) {
      pass.state = 45;
      main.setAutoScrollEnabled(true);
    }
  }
  pass.state = 46;
  store.clearUpdateSpotRecordsetFlag();
  main.setSpotDatabaseUpdateInProgress(false);
}

// The refresh the recorded spots ask for, when the operator's work in the grid
// allows it; one sooner than the spacing after the last waits for the refresh timer.
void refreshWhenAllowed(bool spaced) {
  if (!Intake::Store().updateSpotRecordsetFlag()) return;
  MainWindowView& main = Common::MainWindow();
  pass.state = 29;
  const bool click = main.clickOrDoubleClickInProgress();
  const bool colMove = main.colMoveInProgress();
  const bool autoScroll = main.autoScrollEnabled();
  if (colMove || !autoScroll) {
    pass.state = 48;
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot SpotRecordsets not updated: "
                       "SpotDatabaseUI.GetColMoveInProgress = ") +
        tf(colMove) + QStringLiteral(", SpotDatabaseModule.GetAutoScrollEnabled = ") + tf(autoScroll));
    main.setAutoScrollEnabled(false);
    return;
  }
  if (click) {
    pass.state = 47;
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot SpotRecordsets not updated: "
                       "SpotDatabaseUI.GetClickOrDoubleClickInProgress"));
    return;
  }
  const qint64 wait = spaced && q.sinceRefresh.isValid() ? kRefreshSpacingMs - q.sinceRefresh.elapsed() : 0;
  if (wait > 0) {
    if (!timers().refresh.isActive()) timers().refresh.start(int(wait));
    return;
  }
  refreshDisplay();
}

// The sources, in their order, go on with what they held back while the pass ran or the ring was full.
void resumeSources() {
  reportDropped();
  // A copy: a source resumed may let events run that add or remove one.
  const std::vector<SpotSource*> sources = Intake::Sources();
  for (SpotSource* s : sources) s->resumeIncoming();
  pass.state = 50;
  CheckTermination();
  pass.state = 51;
  say(QStringLiteral("SpotDatabaseModule.DequeueSpot complete"));
}

void finishPass(SliceEnd end) {
  // Spots queued during the pass were recorded in it: their call for a pass is answered.
  if (end == SliceEnd::Drained) q.dequeuePending = false;
  pass.state = 28;
  if (pass.debug)
    say(QStringLiteral("SpotDatabaseModule.DequeueSpot Dequeue loop complete, UpdateSpotRecordsetFlag = ") +
        tf(Intake::Store().updateSpotRecordsetFlag()));
  refreshWhenAllowed(true);
  pass.state = 49;
  say(QStringLiteral("SpotDatabaseModule.DequeueSpot clearing SpotDequeueInProgress"));
  q.dequeueInProgress = false;
  resumeSources();
}

// One slice, then the next one after the events that waited, or the pass's end.
void continuePass() {
  const SliceEnd end = recordSlice();
  if (end == SliceEnd::Yielded) {
    timers().slice.start();
    return;
  }
  finishPass(end);
}

}  // namespace

void DequeueSpot() {
  if (!Intake::Store().databaseOpen() || !Common::MainWindow().initialized()) return;
  guarded([] {
    pass.state = 2;
    pass.debug = Common::GetDebug();
    Timers& t = timers();
    t.backup.stop();
    t.dequeue.stop();
    if (!passGates()) return;
    beginPass();
    continuePass();
  });
}

void OnDequeueSliceTimer() {
  if (!q.dequeueInProgress) return;
  if (!Intake::Store().databaseOpen()) {
    // Closed during the pause by a shutdown: every slice so far is committed.
    q.dequeueInProgress = false;
    return;
  }
  guarded(continuePass);
}

void OnDisplayRefreshTimer() {
  timers().refresh.stop();
  // A running pass asks for the refresh again at its end.
  if (q.dequeueInProgress || !Intake::Store().databaseOpen()) return;
  guarded([] { refreshWhenAllowed(false); });
}

void SetSpotDequeueEnabled(bool value, std::int16_t pauseId) {
  Common::Trap("SpotDatabaseModule.SetSpotDequeueEnabled", [&] {
    if (debugOn())
      debug(QStringLiteral("SpotDatabaseModule.SetSpotDequeueEnabled, theValue = ") + tf(value) +
            QStringLiteral(", theID = ") + QString::number(pauseId) + QStringLiteral(", SpotDequeueEnabled was ") +
            tf(q.dequeueEnabled));
    // Prune, compact and clear pause without a time limit and resume themselves.
    const bool watched = pauseId != kPausePrune && pauseId != kPauseCompact && pauseId != kPauseClear;
    QTimer& watchdog = timers().watchdog;
    if (q.dequeueEnabled) {
      if (value) return;
      q.dequeueEnabled = false;
      if (watched) {
        watchdog.setInterval(10000);
        watchdog.start();
      }
    } else if (value) {
      watchdog.stop();
      q.dequeueEnabled = true;
      StartDequeueTimers(1);
    } else if (watched) {
      watchdog.stop();
      watchdog.setInterval(10000);
      watchdog.start();
    }
  });
}

bool GetSpotDequeueEnabled() { return q.dequeueEnabled; }
bool GetSpotDequeueInProgress() { return q.dequeueInProgress; }
bool IncomingDataEnabled() { return !(q.dequeuePending || q.dequeueInProgress); }

bool GetSpotDQWaiting() { return f.dqWaiting; }

// ---- Timers ------------------------------------------------------------------

void OnSpotDequeueTimer() {
  debug(QStringLiteral("SpotDatabaseUI.SpotDequeueTimer_Timer: start"));
  timers().dequeue.stop();
  timers().backup.stop();
  DequeueSpot();
}

void OnSpotDequeueBackupTimer() {
  debug(QStringLiteral("SpotDatabaseUI.SpotDequeueBackupTimer_Timer: start"));
  timers().dequeue.stop();
  timers().backup.stop();
  DequeueSpot();
}

void OnSpotDequeueWatchdogTimer() {
  timers().watchdog.stop();
  SetSpotDequeueEnabled(true, kResumeWatchdog);
}

void OnSpotRateTimer() { ComputeSpotRate(); }

namespace {
TimerState stateOf(const QTimer& t) { return {t.isActive(), t.interval(), t.isActive() ? t.remainingTime() : -1}; }
}  // namespace

TimerState GetDequeueTimer() { return stateOf(timers().dequeue); }
TimerState GetDequeueBackupTimer() { return stateOf(timers().backup); }
TimerState GetDequeueWatchdogTimer() { return stateOf(timers().watchdog); }

}  // namespace SpotDatabaseModule
