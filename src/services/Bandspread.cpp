/*
 * Sends the stored entries of the transceiver's band to a controller, newest first, in slices
 * driven by two single-shot timers. A change of setting or band starts the request timer, whose
 * tick opens a filtered recordset sorted by LastTime and places it on the last row; the step timer
 * then sends entries backwards until it meets the beginning, an entry past its lifetime or a stop.
 * A request that arrives during a walk sets a restart flag instead of opening a second recordset.
 * Every walk that starts must finish through endWalk, which resets the shared state and lets
 * queued spots be recorded.
 */
#include "services/Bandspread.h"

#include "common/ErrorLog.h"
#include "common/UTC.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterMacros.h"
#include "intake/SpotQueue.h"
#include "mainwindow/SpotNeed.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "recording/SpotRecording.h"
#include "reference/BandTables.h"
#include "spotdb/SpotDatabaseStore.h"
#include "common/NumberText.h"

#include <memory>

namespace {

// Doubles each apostrophe so that the text can stand inside a quoted filter literal: A'B becomes
// A''B.
QString Quoted(const QString& text) { return QString(text).replace(QLatin1Char('\''), QStringLiteral("''")); }

QString Text(const Jet::Recordset& r, const char* field) {
  const QVariant v = r.Value(QString::fromLatin1(field));
  return v.isNull() ? QString() : v.toString();
}

// A date-time variant is first turned into a day number; any other variant is taken to be that
// number already.
QString TimeText(const QVariant& v) {
  if (v.isNull()) return {};
  const double d = v.typeId() == QMetaType::QDateTime ? DateValue::FromDateTime(v.toDateTime()) : v.toDouble();
  return DateValue::ToText(d);
}

// Null gives 0, which step() reads as "no time" and passes over.
double DateOf(const QVariant& v) {
  if (v.isNull()) return 0;
  return v.typeId() == QMetaType::QDateTime ? DateValue::FromDateTime(v.toDateTime()) : v.toDouble();
}

}  // namespace

void LoggingTransceiverController::updateSpots(const BandspreadEntry& e) {
  Common::DebugLog(QStringLiteral("bandspread: updatespots ") + e.where.call + QStringLiteral(" ") + e.where.freq +
                   (e.isNew ? QStringLiteral(" New") : QStringLiteral(" Update")));
}
void LoggingTransceiverController::clearSpots() { Common::DebugLog(QStringLiteral("bandspread: clearspots")); }
void LoggingTransceiverController::bandspreadBand(int mhz) {
  Common::DebugLog(QStringLiteral("bandspread: bandspreadband ") + QString::number(mhz));
}

// The recordset of one walk, kept between the timer's steps.
struct Bandspread::Walk {
  Jet::Recordset entries;
  // Stays in force when the lifetime text is empty or no number.
  double lifetimeMinutes = 60;
  // Taken once at the start, so one walk measures every entry's age against the same moment.
  double now = 0;
};

Bandspread::Bandspread(QObject* parent) : QObject(parent) {
  // Requests that follow each other closely restart this timer and so end in one update.
  request_.setSingleShot(true);
  request_.setInterval(1);
  connect(&request_, &QTimer::timeout, this, &Bandspread::UpdateMaltrenBandSpread);
  stepTimer_.setSingleShot(true);
  // With a zero interval the next slice runs once the event loop has dealt with what is waiting.
  stepTimer_.setInterval(0);
  connect(&stepTimer_, &QTimer::timeout, this, &Bandspread::step);
}

// Null falls back to the logging member, so controller_ can be called without a check. A given
// controller is not owned here and must outlive its use.
void Bandspread::setController(TransceiverController* controller) { controller_ = controller ? controller : &logging_; }

void Bandspread::setEnabledText(const QString& text) {
  enabledText_ = text;
  UpdateBandspreadEnable();
}

// The controller's SQL, expanded, is kept where the recording of each entry
// reads it too.
void Bandspread::setFilter(const QString& text) {
  filter_ = text;
  // "0" and "1" do not use the controller's SQL, so the expanded text is left as it is for them.
  if (text != QLatin1String("0") && text != QLatin1String("1"))
    SpotDatabaseModule::SetBandspreadFilterExpandedSQL(
        SpotDatabaseModule::GetExpandedSQL(filterSQL_, FilterWindows::Panel().FilterField()));
  // The flag is set by itself and the timer started directly, because
  // InitiateCommandBandSpreadUpdate(false) would overwrite it.
  SetClearBandspreadFlag(text != QLatin1String("0"));
  // Asked for through the timer, so an update never starts inside another.
  if (enabled_) request_.start();
}

// Starts no update; the new SQL takes part from the next walk on.
void Bandspread::setFilterSQL(const QString& text) {
  filterSQL_ = text;
  SpotDatabaseModule::SetBandspreadFilterExpandedSQL(SpotDatabaseModule::GetExpandedSQL(text, FilterWindows::Panel().FilterField()));
}

void Bandspread::setLifetime(const QString& hours) { lifetime_ = hours; }

void Bandspread::Initialize() {
  if (walk_) endWalk("initialized");
  enabled_ = false;
  xcvrBand_.clear();
  clearFirst_ = false;
  // An empty text makes the next walk with a filter above 1 expand the SQL again.
  SpotDatabaseModule::SetBandspreadFilterExpandedSQL(QString());
  inProgress_ = restart_ = false;
  request_.stop();
}

void Bandspread::UpdateBandspreadEnable() {
  const QString t = enabledText_.trimmed().toLower();
  enabled_ = t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1");
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateBandspreadEnable: BandspreadEnabled = ") +
                   (enabled_ ? QStringLiteral("True") : QStringLiteral("False")));
  // Ends the walk at once rather than at its next step; the request below then does nothing, since
  // it returns when switched off.
  if (!enabled_ && walk_) endWalk("bandspread switched off");
  InitiateCommandBandSpreadUpdate(false);
}

void Bandspread::XcvrFreqChange(double kHz) {
  const QString band = SpotDatabaseModule::GetFreqBandName(kHz).toUpper();
  // Tuning within a band ends here; only a change of band name leads to an update.
  if (band == xcvrBand_) return;
  xcvrBand_ = band;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.XcvrFreqChange: XcvrBand = ") + band);
  // The running walk still holds the old band's entries, so its next step must abandon it.
  if (walk_) restart_ = true;
  InitiateCommandBandSpreadUpdate(false);
}

void Bandspread::InitiateCommandBandSpreadUpdate(bool clearFirst) {
  if (!enabled_) return;
  clearFirst_ = clearFirst;
  request_.start();
}

void Bandspread::ServiceUpdateBandspread(const QString& clearFirst) {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.ServiceUpdateBandspread: ") + clearFirst);
  // Drops a pending tick first, so that none is left waiting when the bandspread is off. Only an
  // exact "Y" asks for clearing.
  request_.stop();
  InitiateCommandBandSpreadUpdate(clearFirst == QLatin1String("Y"));
}

void Bandspread::UpdateMaltrenBandSpread() {
  if (!SpotDatabaseModule::SpotDatabaseOpen() || !enabled_) return;
  if (walk_) {
    // A walk is still going: it starts again from the newest entry.
    restart_ = true;
    return;
  }
  // Reported by bandChangeInProgress() while the walk lasts, so each early exit below has to go
  // through endWalk to reset it.
  inProgress_ = true;
  if (clearFirst_) controller_->clearSpots();
  restart_ = false;
  auto walk = std::make_unique<Walk>();
  // Hours become minutes: 1.5 gives 90.
  if (const std::optional<double> hours = Common::StoredTextToDouble(lifetime_)) walk->lifetimeMinutes = *hours * 60.0;
  walk->now = UTC::CurrentTime();
  const QString filter = QStringLiteral("Band = '") + Quoted(xcvrBand_) + QLatin1Char('\'');
  QString extra;
  // "0", or a text that is no number, adds no condition beyond the band.
  if (filter_ == QLatin1String("1")) {
    extra = SpotDatabaseModule::GetSpotFilter();
  } else if (filter_.toInt() > 1) {
    if (SpotDatabaseModule::GetBandspreadFilterExpandedSQL().isEmpty())
      SpotDatabaseModule::SetBandspreadFilterExpandedSQL(
          SpotDatabaseModule::GetExpandedSQL(filterSQL_, FilterWindows::Panel().FilterField()));
    extra = SpotDatabaseModule::GetBandspreadFilterExpandedSQL();
  }
  try {
    Jet::Recordset source = SpotDatabaseModule::SpotDatabase().OpenRecordset(QStringLiteral("Spots"));
    source.SetFilter(filter);
    if (!extra.trimmed().isEmpty()) {
      // The display's or the controller's condition is a filter by itself, over
      // the band's entries: a text that closes its parenthesis is refused
      // instead of widening the selection beyond the band.
      Jet::Recordset band = source.OpenRecordset();
      band.SetFilter(extra);
      band.SetSort(QStringLiteral("LastTime"));
      walk->entries = band.OpenRecordset();
    } else {
      source.SetSort(QStringLiteral("LastTime"));
      walk->entries = source.OpenRecordset();
    }
    // Both ends at once means an empty recordset, on which MoveLast has no row to go to.
    if (walk->entries.Eof() && walk->entries.Bof()) {
      // The walk is handed over even though it is already finished, because endWalk frees it
      // through walk_.
      walk_ = walk.release();
      endWalk("no entries");
      return;
    }
    // The sort is ascending, so the last row is the newest and step() goes backwards from it.
    walk->entries.MoveLast();
  } catch (...) {
    // A filter the database refuses sends nothing (the clearing was already sent).
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateMaltrenBandSpread: the bandspread filter was refused: ") + extra);
    walk_ = walk.release();
    endWalk("filter refused");
    return;
  }
  walk_ = walk.release();
  stepTimer_.start();
}

void Bandspread::step() {
  if (!walk_) return;
  try {
    for (int n = 0; n < kStep; ++n) {
      // Both flags are looked at before each entry, not once per slice, so a change made while a
      // slice runs takes effect at the next entry.
      if (!enabled_) return endWalk("bandspread switched off");
      if (restart_) {
        // The walk must end before the new request, since the request's tick would otherwise find
        // it and only set the restart flag again.
        endWalk("band changed");
        InitiateCommandBandSpreadUpdate(false);
        return;
      }
      Jet::Recordset& r = walk_->entries;
      if (r.Bof()) return endWalk("complete");
      const double last = DateOf(r.Value(QStringLiteral("LastTime")));
      if (last != 0) {
        // The difference is in days, and 1440 minutes make a day: 0.05 days is 72 minutes, over a
        // lifetime of 60. Entries come newest first, so the first one too old ends the walk.
        if ((walk_->now - last) * 1440.0 > walk_->lifetimeMinutes) return endWalk("complete");
        BandspreadEntry e;
        EntryWhereabouts& w = e.where;
        w.prefix = Text(r, "DXCCPrefix");
        w.band = Text(r, "Band");
        w.mode = Text(r, "Mode");
        QStringList flags;
        // A null flag still adds an empty text, so the list keeps nine items in this order.
        for (const char* f : {"UN", "NAE", "NAM", "NAW", "SA", "EU", "AF", "AS", "OC"}) flags << Text(r, f);
        w.origin = SpotDatabaseModule::OriginatorsOf(flags);
        w.call = Text(r, "Callsign");
        // As every other command gives it: in the operator's locale, as the spot came.
        w.freq = Common::FieldNumberText(r.Value(QStringLiteral("Frequency")));
        w.time = TimeText(r.Value(QStringLiteral("LastTime")));
        w.index = r.Value(QStringLiteral("Index")).toInt();
        w.dxGrid = Text(r, "DXGrid");
        w.originGrid = Text(r, "OriginGrid");
        w.qsx = Text(r, "QSX");
        e.isNew = true;
        // A need of 3 goes out as 2 and -1 as 0; -2, 0, 1 and 2 pass unchanged, and another value
        // such as 5 becomes 0.
        const std::int16_t need = SpotDatabaseUI::SpotNeed(r);
        // The controller knows the categories -2 to 2.
        e.need = need == 3 ? 2 : need == -1 ? 0 : (need >= -2 && need <= 2 ? need : 0);
        e.notes = Text(r, "Notes");
        e.lotw = Text(r, "LotW");
        e.eqsl = Text(r, "eQSL");
        e.local = Text(r, "Local").toUpper() == QLatin1String("Y");
        controller_->updateSpots(e);
      }
      r.MovePrevious();
    }
  } catch (...) {
    Common::ReportError(0, QStringLiteral("SpotDatabaseModule.UpdateMaltrenBandSpread"));
    return endWalk("error");
  }
  // The timer is single-shot, so each unfinished slice has to start it for the next.
  stepTimer_.start();
}

void Bandspread::endWalk(const char* why) {
  // Frees the recordset, so a caller must not touch the walk after this call. The state is reset
  // before the signal and the dequeue, so that whatever they call finds no walk in progress.
  delete walk_;
  walk_ = nullptr;
  stepTimer_.stop();
  inProgress_ = false;
  restart_ = false;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateMaltrenBandSpread: ") + QLatin1String(why));
  Q_EMIT walkEnded();
  // Spots queued during the walk are recorded now.
  if (!SpotDatabaseModule::GetSpotDequeueInProgress()) SpotDatabaseModule::DequeueSpot();
}
