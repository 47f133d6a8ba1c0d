#include "services/AnnouncementQueue.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

#include <QFileInfo>

AnnouncementQueue::AnnouncementQueue(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(kInterval);
  connect(&timer_, &QTimer::timeout, this, &AnnouncementQueue::DequeueAnnouncement);
}

void AnnouncementQueue::setPlayer(SoundPlayer* player) {
  player_->setEndHandler({});
  player_ = player ? player : &silent_;
  player_->setEndHandler([this] { playerEnded(); });
}

// A file's end is heard at once: its failure is told then, and the next file
// waits no longer than the timer's step.
void AnnouncementQueue::playerEnded() {
  const QString failed = player_->takeError();
  if (failed.isEmpty()) Q_EMIT ended(started_, QString());
  tellFailure(failed);
  if (ring_[out_].inUse && !timer_.isActive()) rearm(false);
}

bool AnnouncementQueue::startPlaying(const QString& file, const QString& test) {
  started_ = file;
  startedTest_ = test;
  return player_->play(file);
}

// A file that failed after it started is told once per reason, then counted.
// A sound test's failure is the test's result; no sound output is the test's
// alone, which the log does not keep, where a fault of the program's own (its
// helper cannot start) is logged as for any sound.
void AnnouncementQueue::tellFailure(const QString& failed) {
  if (failed.isEmpty()) return;
  const QString prefix = started_ + QStringLiteral(": ");
  const QString reason = failed.startsWith(prefix) ? failed.mid(prefix.size()) : failed;
  Q_EMIT ended(started_, reason);
  if (!startedTest_.isEmpty()) {
    Q_EMIT testFailed(startedTest_, started_, reason);
    if (reason == SoundPlayer::NoOutput()) return;
  }
  failures_.Tell(
      reason, [&] { return QStringLiteral("SpotDatabaseModule.DequeueAnnouncement: ") + failed; },
      [&](qint64 n) {
        return QStringLiteral("SpotDatabaseModule.DequeueAnnouncement: %1 sounds not heard: ").arg(n) + reason;
      });
}

void AnnouncementQueue::Initialize() {
  for (Entry& e : ring_) e = Entry{};
  in_ = out_ = 0;
  timer_.stop();
  timer_.setInterval(kInterval);
}

int AnnouncementQueue::waiting() const {
  if (!ring_[out_].inUse) return 0;
  return in_ == out_ ? kSize : (in_ - out_ + kSize) % kSize;
}

QList<AnnouncementQueue::Queued> AnnouncementQueue::pending() const {
  QList<Queued> out;
  for (int i = 0, at = out_; i < kSize && ring_[at].inUse; ++i, at = (at + 1) % kSize)
    out.append({ring_[at].filename, ring_[at].onlyIfEnabled, ring_[at].marathonOnly});
  return out;
}

bool AnnouncementQueue::EnqueueAnnouncement(const QString& filename, bool onlyIfEnabled, bool marathonOnly) {
  Entry& e = ring_[in_];
  if (e.inUse) {
    // A flood of new entries overflows it once for each sound: told once, then counted.
    dropped_.Tell(
        QStringLiteral("overflow"),
        [] { return Common::ErrorReportLine(0, QStringLiteral("SpotDatabaseModule.EnqueueAnnouncement: queue overflow")); },
        [](qint64 n) { return QStringLiteral("SpotDatabaseModule.EnqueueAnnouncement: queue overflow, %1 sounds dropped").arg(n); });
    return false;
  }
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.EnqueueAnnouncement: ") + filename +
                   QStringLiteral(", OnlyIfEnabled = ") + QString::number(onlyIfEnabled) +
                   QStringLiteral(", MarathonOnly = ") + QString::number(marathonOnly));
  e = Entry{true, filename, onlyIfEnabled, marathonOnly, testing_};
  in_ = (in_ + 1) % kSize;
  timer_.stop();
  timer_.setInterval(kInterval);
  timer_.start();
  return true;
}

void AnnouncementQueue::advance() {
  ring_[out_] = Entry{};
  out_ = (out_ + 1) % kSize;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueAnnouncement announcement queue advanced"));
}

void AnnouncementQueue::rearm(bool skippedMarathon) {
  if (!ring_[out_].inUse) return;
  const bool alarmOn = Options::Read(OptionKeys::AudioAlarm);
  timer_.setInterval(alarmOn && !skippedMarathon ? kInterval : kSkipInterval);
  timer_.start();
}

void AnnouncementQueue::DequeueAnnouncement() {
  timer_.stop();
  tellFailure(player_->takeError());
  const Entry e = ring_[out_];
  if (!e.inUse) return;
  bool advanceNow = true;
  bool skippedMarathon = false;
  const bool alarmOn = Options::Read(OptionKeys::AudioAlarm);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueAnnouncement: ") + e.filename +
                   QStringLiteral(", SuppressMarathonAnnouncementCheck = ") +
                   Options::Text(OptionKeys::SuppressMarathonAudio) + QStringLiteral(", MarathonOnly = ") +
                   QString::number(e.marathonOnly));
  if (e.filename.isEmpty() || !QFileInfo(e.filename).isFile()) {
    if (!e.filename.isEmpty())
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueAnnouncement file does not exist: ") + e.filename);
    Q_EMIT skipped(e.filename, QStringLiteral("missing"));
  } else if (Options::Read(OptionKeys::SuppressMarathonAudio) && e.marathonOnly) {
    skippedMarathon = true;
    Q_EMIT skipped(e.filename, QStringLiteral("marathon"));
  } else if (!e.onlyIfEnabled || alarmOn) {
    if (player_->busy()) {
      advanceNow = false;  // the previous file is still playing: try again at the next tick
    } else if (startPlaying(e.filename, e.test)) {
      Q_EMIT started(e.filename);
    } else {
      // Skipped with one line, so a file that cannot play never holds up the rest.
      const QString why = player_->takeError();
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.DequeueAnnouncement, theFilename = ") + e.filename +
                            QStringLiteral(": cannot be played") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
      Q_EMIT skipped(e.filename, QStringLiteral("failed"));
      if (!e.test.isEmpty()) Q_EMIT testFailed(e.test, e.filename, why.isEmpty() ? QStringLiteral("cannot be played") : why);
    }
  } else {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DequeueAnnouncement AudioAlarmCheck = 0, OnlyIfEnabled = True"));
    Q_EMIT skipped(e.filename, QStringLiteral("disabled"));
  }
  if (advanceNow) advance();
  rearm(skippedMarathon);
}
