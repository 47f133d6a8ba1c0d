/*
 * Counts recent spots per band and per continent from a ring of slots. New entries and those
 * preloaded from the database both go through track(), which fills the next slot and raises the
 * counts; UpdateSpotStatistics() walks the ring back from the newest slot and replaces the counts.
 * CheckSpotStatistics() runs that recount whenever its countdown ends. InitializeSpotStatistics()
 * empties the ring, so it has to come before the preload. The slot number handed out is the key
 * with which AddOrigin() finds an entry again.
 */
#include "services/SpotRateStatistics.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "filters/FilterWindows.h"
#include "platform/Database.h"
#include "platform/PreparedStatement.h"
#include "platform/Transaction.h"
#include "platform/DateValue.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpotDatabaseStore.h"

#include <cmath>
#include <numeric>

namespace {

bool ModeShown(int mode) { return FilterWindows::Mode().Check(mode); }
bool OriginShown(int origin) { return FilterWindows::Origin().Check(origin); }
bool ContShown(int cont) { return FilterWindows::Cont().Check(cont); }
bool BandShown(int band) { return FilterWindows::Band().SpotCheck(band); }

// Minute boundaries between two date values, each taken to the whole minute.
qint64 MinutesBetween(double earlier, double later) {
  // The small addition keeps a value that floating point left just under a minute boundary in the
  // right minute. Seconds are cut off, so 10:00:59 and 10:01:00 are one minute apart.
  return qint64(std::floor(later * 1440.0 + 1e-6)) - qint64(std::floor(earlier * 1440.0 + 1e-6));
}

QString App() { return Common::Program().productName; }

}  // namespace

// One slot more than kSlots because entries use 1 to kSlots; current_ at 0 therefore means that
// nothing has been tracked.
SpotRateStatistics::SpotRateStatistics(QObject* parent) : QObject(parent), ring_(kSlots + 1) {}

int SpotRateStatistics::continentTotal() const { return std::accumulate(contCounts_.begin(), contCounts_.end(), 0); }

// Five minutes stand unless the interval's text is a usable whole number: 546 minutes make 32760
// seconds and are taken, 547 make 32820 and are not. An interval of 0 brings a recount at each
// check.
void SpotRateStatistics::resetCountdown() {
  countdown_ = 300;
  bool ok = false;
  const long minutes = interval_.trimmed().toLong(&ok);
  if (ok && minutes >= 0 && minutes * 60 <= 32767) countdown_ = int(minutes * 60);
}

void SpotRateStatistics::InitializeSpotStatistics() {
  Common::Trap("SpotDatabaseModule.InitializeSpotStatistics", [&] {
    for (Slot& s : ring_) s = Slot{};
    current_ = 0;
    bandCounts_.fill(0);
    contCounts_.fill(0);
    interval_ = Options::StoredIn(App(), OptionKeys::SpotStatsInterval);
    resetCountdown();
    // Written back from the seconds in use, so a stored text that could not be used becomes "5".
    interval_ = QString::number(countdown_ / 60);
    Q_EMIT countsChanged(false);
  });
}

void SpotRateStatistics::FinalizeSpotStatistics() {
  Common::Trap("SpotDatabaseModule.FinalizeSpotStatistics", [&] {
    Common::SaveSetting(App(), OptionKeys::SpotStatsInterval.section, OptionKeys::SpotStatsInterval.key, interval_);
  });
}

std::int16_t SpotRateStatistics::TrackSpotStatistics(const QString& callsign, double time, std::int16_t band, std::int16_t mode,
                                                 std::int16_t origin, std::int16_t continent) {
  return Common::Trap("SpotDatabaseModule.TrackSpotStatistics", std::int16_t(-1), [&] {
    const std::int16_t slot = track(callsign, time, band, mode, origin, continent);
    if (slot > 0) Q_EMIT countsChanged(true);
    return slot;
  });
}

std::int16_t SpotRateStatistics::track(const QString& callsign, double time, std::int16_t band, std::int16_t mode,
                                       std::int16_t origin, std::int16_t continent) {
  if (band < 1 || band > kBands) return -1;
  // After the last slot the ring goes on at 1 and overwrites the oldest entry. What that entry
  // added to the counts stays in them until the next recount.
  current_ = current_ >= kSlots ? 1 : current_ + 1;
  Slot& s = ring_[current_];
  s = Slot{callsign, time, band, mode, continent, {}, true};
  if (origin >= 0 && origin <= 8) s.origins[origin] = true;
  const bool originPass = origin >= 0 && origin <= 8 && OriginShown(origin);
  // Each count leaves out its own filter: the band count looks at mode, origin and continent, the
  // continent count at mode, origin and band. A hidden band thus still has its own count but adds
  // nothing to the continents.
  if (ModeShown(mode) && originPass && ContShown(continent)) ++bandCounts_[band - 1];
  if (continent >= 1 && continent <= kContinents && ModeShown(mode) && originPass && BandShown(band))
    ++contCounts_[continent - 1];
  bandTotal_ = std::accumulate(bandCounts_.begin(), bandCounts_.end(), 0);
  return std::int16_t(current_);
}

void SpotRateStatistics::AddOrigin(std::int16_t slot, const QString& callsign, double time, std::int16_t band, std::int16_t origin) {
  Common::Trap("SpotDatabaseModule.AddOrigin", [&] {
    if (slot < 1 || slot > kSlots || origin < 0 || origin > 8) return;
    Slot& s = ring_[slot];
    // The slot may have been reused since its number was handed out, so the entry must still match
    // by callsign, and by time and band where these are given.
    if (!s.valid || s.callsign != callsign) return;
    if (time > 0 && s.time != time) return;
    if (band >= 0 && s.band != band) return;
    // Only the mark is set here; the counts take it up at the next recount.
    s.origins[origin] = true;
  });
}

void SpotRateStatistics::UpdateSpotStatistics() {
  Common::Trap("SpotDatabaseModule.UpdateSpotStatistics", [&] {
    std::array<int, kBands> bands{};
    std::array<int, kContinents> conts{};
    const double now = UTC::CurrentTime();
    if (current_ == 0) return;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotStatistics start"));
    int at = current_;
    for (int visited = 0; visited < kSlots; ++visited) {
      const Slot& s = ring_[at];
      // Going from newest to oldest, the first empty or too old slot ends the walk, which relies
      // on entries being tracked in order of time. An age of 60 minutes still counts, 61 does not.
      if (!s.valid || MinutesBetween(s.time, now) > 60) break;
      if (ModeShown(s.mode)) {
        bool passes = false;
        // One shown origin is enough, and an entry counts once however many it has.
        for (int o = 0; o <= 8 && !passes; ++o) passes = s.origins[o] && OriginShown(o);
        if (passes) {
          if (ContShown(s.continent)) ++bands[s.band - 1];
          if (BandShown(s.band) && s.continent >= 1 && s.continent <= kContinents) ++conts[s.continent - 1];
        }
      }
      at = at == 1 ? kSlots : at - 1;
    }
    bandCounts_ = bands;
    contCounts_ = conts;
    bandTotal_ = std::accumulate(bands.begin(), bands.end(), 0);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSpotStatistics complete, band total = ") + QString::number(bandTotal_) +
                     QStringLiteral(", continent total = ") + QString::number(continentTotal()));
    Q_EMIT countsChanged(true);
  });
}

void SpotRateStatistics::CheckSpotStatistics() {
  Common::Trap("SpotDatabaseModule.CheckSpotStatistics", [&] {
    if (--countdown_ > 0) return;
    UpdateSpotStatistics();
    // The interval is read again here, so a text given to setInterval() takes effect from the next
    // countdown.
    resetCountdown();
  });
}

void SpotRateStatistics::PreloadSpotStatistics() {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
  const double now = UTC::CurrentTime();
  // The entries last spotted within the hour, oldest first; the ring's slots go back into them.
  const double since = (std::floor(now * 1440.0 + 1e-6) - 60.0) / 1440.0;
  Jet::Database& db = SpotDatabaseModule::SpotDatabase();
  // One transaction for the hour's entries: one read lock for the selection
  // and one commit for the slots written back, rather than one of each an entry.
  Jet::Transaction write(db);
  Jet::PreparedStatement hour(
      db, QStringLiteral("SELECT [Index], Callsign, LastTime, Band, Mode, Origin, Cont FROM Spots WHERE LastTime >= ? ORDER BY LastTime"));
  hour.Bind(1, DateValue::ToDateTime(since));
  // The slot numbers are gathered first and written after the walk, so no row is updated while the
  // selection is still being read.
  QList<std::pair<qint64, std::int16_t>> slots;
  while (hour.Step()) {
    const QVariant last = hour.Value(2);
    const double t = last.typeId() == QMetaType::QDateTime ? DateValue::FromDateTime(last.toDateTime()) : last.toDouble();
    const std::int16_t slot =
        track(hour.Text(1), t, SpotDatabaseModule::BandFilterIndex(hour.Text(3)), SpotDatabaseModule::ModeFilterIndex(hour.Text(4)),
              SpotDatabaseModule::OriginFilterIndex(hour.Text(5)), SpotDatabaseModule::GetContIndex(hour.Text(6)));
    // A slot of -1 is kept too, so that an entry outside the counted bands has any earlier slot
    // number replaced.
    slots.append({hour.Int(0), slot});
  }
  Jet::PreparedStatement mark(db, QStringLiteral("UPDATE Spots SET SpotRateArrayIndex = ? WHERE [Index] = ?"));
  for (const auto& [index, slot] : slots) {
    mark.BindInt(1, slot);
    mark.BindInt(2, index);
    mark.Step();
  }
  write.Commit();
  Q_EMIT countsChanged(true);
}
