/*
 * Queues band and age filter actions in a ring and works them off when a one-shot timer fires.
 * CheckBandFilters or another caller enqueues a band number, or a negative number for the age
 * action; the drain then rewrites the BFA and OMDX fields of that band's entries, or re-applies
 * the display filter, and at the end refreshes the view if the main window allows it. One static
 * Queue holds the ring, the flags, the timer and the recordset copy shared by the functions here.
 * The drain processes events between actions, so new actions can arrive while it runs.
 */
#include "filters/BandAgeFilterQueue.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/FilterWindows.h"
#include "platform/Recordset.h"
#include "spotdb/ProgressRecomputer.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace SpotDatabaseModule {

namespace {

// The inUse mark, not the two positions, tells whether a slot is taken: write equals read both
// when the ring is empty and when all its slots are full.
struct Entry {
  bool inUse = false;
  std::int16_t band = 0;
};

struct Queue {
  std::array<Entry, kBandAgeFilterQueueSize> ring{};
  int write = 0, read = 0;
  bool inProgress = false, queued = false;
  Jet::Recordset workingCopy;
  QTimer timer;

  Queue() {
    timer.setSingleShot(true);
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [] { BandAgeFilterTimer_Timer(); });
  }
};

Queue& queue() {
  static Queue q;
  return q;
}

QString label(int band) { return FilterWindows::Band().SpotBandLabel(band); }

// Pads with zeros to four places, so 930 becomes "0930".
QString fourDigits(int value) { return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')); }

// Whether a start or end text is a plain number (not empty, not an expression).
bool plainNumber(const QString& text) {
  const auto n = Common::StoredTextToInteger(text);
  return n && *n != -1;
}

bool maintenanceRunning() {
  return ConfigSpotDatabase::GetPruneInProgress() || ConfigSpotDatabase::GetCompactInProgress() ||
         ConfigSpotDatabase::GetDatabaseClearInProgress();
}

// An age action met while this is false is skipped, and it still leaves the ring; nothing here
// puts it back.
bool ageActionAllowed() {
  return !Common::MainWindow().busy() && !SpotDatabaseModule::Recomputer().recomputing() &&
         !GetFilterDisplayInProgress() && !Common::MainWindow().sortInProgress() &&
         Common::MainWindow().autoScrollEnabled() &&
         !Common::ConfigWindow().controlProperty(QStringLiteral("Config"), Common::kBusy, false).toBool();
}

// The band row's maximum spotter distance; an empty or unreadable box is the
// earth's circumference in the chosen unit.
float maxSpotterDistance(std::int16_t band) {
  if (const std::optional<float> d = FilterWindows::Band().MaxSpotterDistance(band)) return *d;
  return Options::Read(OptionKeys::DistanceUnit) == 0 ? 24902.0f : 40075.0f;
}

// Brings BFA and OMDX of every entry of the band up to date with its row.
void bandAction(std::int16_t band, bool& haveCopy) {
  BandFilterUI& w = FilterWindows::Band();
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction: ") + label(band));
  // Only plain numbers are rewritten in four-digit form below. An expression such as SR-30 must
  // stay in the box as typed, or it would stop following the sunrise.
  const bool startPlain = plainNumber(w.BandFilterStart(band));
  const bool endPlain = plainNumber(w.BandFilterEnd(band));
  const std::int16_t start = w.BandFilterTime(w.BandFilterStart(band));
  const std::int16_t end = w.BandFilterTime(w.BandFilterEnd(band));
  const bool startValid = BandFilterUI::Valid4DigitTime(start);
  const bool endValid = BandFilterUI::Valid4DigitTime(end);
  const bool valid = startValid && endValid;
  if (valid) {
    if (startPlain) w.SetBandFilterStart(band, fourDigits(start));
    if (endPlain) w.SetBandFilterEnd(band, fourDigits(end));
    w.SetStartRed(band, false);
    w.SetEndRed(band, false);
    Common::DebugLog(QStringLiteral("   StartTime = ") + fourDigits(start) + QStringLiteral(", EndTime = ") + fourDigits(end));
  } else {
    if (!startValid) {
      w.SetStartRed(band, true);
      Common::DebugLog(QStringLiteral("   Invalid StartTime = ") + fourDigits(start));
    }
    if (!endValid) {
      w.SetEndRed(band, true);
      Common::DebugLog(QStringLiteral("   Invalid EndTime = ") + fourDigits(end));
    }
  }

  Queue& q = queue();
  // The first band action of a drain makes the copy and the later ones reuse it, changing only its
  // filter. Closing the previous copy may throw, which does not matter here.
  if (!haveCopy) {
    try {
      q.workingCopy.Close();
    } catch (...) {
    }
    q.workingCopy = SpotRecordset().Clone();
    haveCopy = true;
  }
  // Worked out once for the band and then applied to all its entries, since the answer does not
  // depend on the single entry.
  const bool active = BandFilterIsActive(band);
  q.workingCopy.SetFilter(QStringLiteral("Band = '") + label(band) + QLatin1Char('\''));
  Jet::Recordset entries = q.workingCopy.OpenRecordset();
  // A failing MoveLast is ignored; the record count below decides whether there is anything to
  // walk through.
  try {
    entries.MoveLast();
  } catch (...) {
  }
  // The distance is stored as a whole number. In the default rounding mode a half goes to the even
  // neighbour, so 2500.5 becomes 2500.
  const double maxDist = std::nearbyint(double(maxSpotterDistance(band)));
  if (entries.RecordCount() == 0) return;
  entries.MoveFirst();
  while (!entries.Eof()) {
    // Paired with the CheckTermination at the end of the loop body, so each record's edit and
    // update lie between the two calls.
    SpotDatabaseModule::SetDeferTermination(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction'7.7.4"));
    // A missing, null or unreadable field counts as "Y".
    QString bfa = QStringLiteral("Y");
    try {
      const QVariant v = entries.Value(QStringLiteral("BFA"));
      if (v.isValid() && !v.isNull()) bfa = v.toString();
    } catch (...) {
    }
    entries.Edit();
    // An invalid time marks the band's entries "Y" whatever they held. Otherwise BFA is written
    // only when it has to flip, while OMDX is written each time.
    if (!valid)
      entries.SetValue(QStringLiteral("BFA"), QStringLiteral("Y"));
    else if (bfa == QLatin1String("Y") && !active)
      entries.SetValue(QStringLiteral("BFA"), QStringLiteral("N"));
    else if (bfa == QLatin1String("N") && active)
      entries.SetValue(QStringLiteral("BFA"), QStringLiteral("Y"));
    entries.SetValue(QStringLiteral("OMDX"), maxDist);
    entries.Update();
    entries.MoveNext();
    SpotDatabaseModule::CheckTermination();
  }
}

}  // namespace

// Resets the positions only and leaves the inUse marks as they are, so the ring is expected to be
// empty at this point.
void InitializeBandAgeFilterQueue() {
  Queue& q = queue();
  q.write = q.read = 0;
}

void ResetBandAgeFilterFlags() {
  queue().inProgress = false;
  queue().queued = false;
}

bool GetBandFilterActionInProgress() { return queue().inProgress; }
bool GetBandFilterActionQueued() { return queue().queued; }

int BandAgeFilterActionsPending() {
  int n = 0;
  for (const Entry& e : queue().ring) n += e.inUse ? 1 : 0;
  return n;
}

QTimer& BandAgeFilterTimer() { return queue().timer; }

void BandAgeFilterTimer_Timer() {
  queue().timer.stop();
  DequeueBandAgeFilterAction();
}

void EnqueueBandAgeFilterAction(std::int16_t band) {
  Common::Trap("SpotDatabaseModule.EnqueueBandAgeFilterAction", [band] {
    Queue& q = queue();
    Entry& e = q.ring[q.write];
    // The slot at the write position is still taken only when the ring is full. The new action is
    // then dropped, and the pending ones and the timer stay as they were.
    if (e.inUse) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.EnqueueBandAgeFilterAction: BandFilter queue overflow"));
      return;
    }
    // Stopping and restarting the timer puts the drain 100 ms after the latest action, so a burst
    // of requests is handled in one pass.
    q.timer.stop();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.EnqueueBandAgeFilterAction: ") +
                     (band < 0 ? QStringLiteral("Age Filter") : label(band)));
    q.timer.setInterval(100);
    e.band = band;
    e.inUse = true;
    q.write = (q.write + 1) % kBandAgeFilterQueueSize;
    q.timer.start();
  });
}

void CheckBandFilters(std::int16_t now) {
  Common::Trap("SpotDatabaseModule.CheckBandFilters", [now] {
    const BandFilterUI& w = FilterWindows::Band();
    if (!w.AdvancedEnableCheck()) return;
    for (int i = 0; i < BandFilterUI::kBands; ++i) {
      const std::int16_t start = w.BandFilterTime(w.BandFilterStart(i));
      const std::int16_t end = w.BandFilterTime(w.BandFilterEnd(i));
      // Both times must be usable: a row with one empty box gives -1 for it and is passed over
      // here.
      if (start < 0 || end < 0 || start > 2400 || end > 2400) continue;
      // The match is to the exact minute. With start 0900, end SS+30 and sunset 2010, the band is
      // queued at 900 and at 2040; a minute for which this is not called is not made up later.
      if (start != now && end != now) continue;
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.CheckBandFilters updating band filter for ") + label(i) +
                       QStringLiteral(" at ") + QString::number(now) + QLatin1Char('Z'));
      EnqueueBandAgeFilterAction(std::int16_t(i));
    }
  });
}

void DequeueBandAgeFilterAction() {
  Queue& q = queue();
  // The events processed inside the loop can fire the timer again. The nested call returns here,
  // and the loop already running picks up the new entries.
  if (q.inProgress) return;
  try {
    q.inProgress = true;
    if (maintenanceRunning()) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction queued"));
      q.inProgress = false;
      // The ring is left untouched, so the actions wait for the next call; the flag lets other
      // code see that a drain was put off.
      q.queued = true;
      return;
    }
    q.queued = false;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction"));
    bool haveCopy = false, ageApplied = false;
    while (q.ring[q.read].inUse) {
      const std::int16_t band = q.ring[q.read].band;
      try {
        if (band < 0) {
          Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction:Age Filter"));
          if (ageActionAllowed()) {
            UpdateFilter(false);
            ageApplied = true;
          }
        } else if (FilterWindows::Band().AdvancedEnableCheck()) {
          bandAction(band, haveCopy);
        }
      } catch (...) {
        // A failed action is reported and leaves the ring, so that the
        // actions behind it still run.
        Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction"));
        // The action may have thrown between SetDeferTermination and its CheckTermination, so the
        // closing call is made here.
        Common::Trap("SpotDatabaseModule.CheckTermination", [] { SpotDatabaseModule::CheckTermination(); });
      }
      // The slot is freed only after its action has ended, so BandAgeFilterActionsPending still
      // counts the one being worked on.
      q.ring[q.read].inUse = false;
      q.read = (q.read + 1) % kBandAgeFilterQueueSize;
      QCoreApplication::processEvents();
    }
    // Skipped when an age action called UpdateFilter in this pass. The ring's contents are not
    // asked about, so a call that found it empty refreshes too.
    if (!Common::MainWindow().colMoveInProgress() && Common::MainWindow().autoScrollEnabled() &&
        !Common::MainWindow().clickOrDoubleClickInProgress() && !ageApplied) {
      Common::MainWindow().setSpotDatabaseUpdateInProgress(true);
      UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction"));
      Common::MainWindow().selectMostRecentEntry();
      Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
    }
    q.inProgress = false;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction complete"));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.DequeueBandAgeFilterAction"));
    // Without this, every later drain would return at the guard at the top.
    q.inProgress = false;
    Common::Trap("SpotDatabaseModule.DequeueBandAgeFilterAction", [] {
      Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
      SpotDatabaseModule::CheckTermination();
    });
  }
}

}  // namespace SpotDatabaseModule
