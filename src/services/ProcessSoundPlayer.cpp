#include "services/ProcessSoundPlayer.h"

#include "common/ErrorLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

ProcessSoundPlayer::ProcessSoundPlayer(QString helper, QObject* parent, int startLimitMs)
    : QObject(parent), program_(std::move(helper)), startLimitMs_(startLimitMs) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] {
    end(false, QStringLiteral("the sound output did not answer in time"), Helper::Kill);
  });
  idle_.setSingleShot(true);
  idle_.setInterval(kIdleMs);
  connect(&idle_, &QTimer::timeout, this, [this] { stopHelper(Helper::Close); });
}

// A helper still there (or one still ending) is killed at once: neither its
// sound nor its end is waited for. It outlives the player until it has ended
// and been reaped, which the events do (a process held by its sound server
// may take a while to go).
ProcessSoundPlayer::~ProcessSoundPlayer() {
  for (QProcess* h : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    h->disconnect(this);
    if (h->state() == QProcess::NotRunning) {
      delete h;
      continue;
    }
    h->setParent(nullptr);
    connect(h, &QProcess::finished, h, &QObject::deleteLater);
    h->kill();
  }
}

QString ProcessSoundPlayer::HelperPath() {
  const QString given = qEnvironmentVariable("HARNWICK_SOUND_PROGRAM");
  return given.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("harnwick-sound")) : given;
}

// The helper running, or started now; null when it cannot even be started
// (no descriptors left for its pipes, no process to be had), and `why` then says so.
QProcess* ProcessSoundPlayer::helper(QString& why) {
  if (helper_ && helper_->state() != QProcess::NotRunning) return helper_;
  auto* h = new QProcess(this);
  h->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(h, &QProcess::readyReadStandardOutput, this, &ProcessSoundPlayer::read);
  connect(h, &QProcess::finished, this, &ProcessSoundPlayer::helperEnded);
  connect(h, &QProcess::errorOccurred, this, [this, h](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart && !starting_) notStarted(h);
  });
  helper_ = h;
  starting_ = true;
  h->start(program_, {});
  starting_ = false;
  if (h->state() != QProcess::NotRunning) return h;
  why = startFailure(*h);
  helper_ = nullptr;
  h->deleteLater();
  return nullptr;
}

// A helper that could not be run once it was started (its file missing or not a program).
void ProcessSoundPlayer::notStarted(QProcess* h) {
  if (h != helper_) return;
  const QString why = startFailure(*h);
  helper_ = nullptr;
  h->deleteLater();
  if (busy_) end(false, why, Helper::Close);
}

QString ProcessSoundPlayer::startFailure(const QProcess& h) const {
  const QString name = QStringLiteral("the sound helper ") + program_;
  if (!QFileInfo::exists(program_)) return name + QStringLiteral(" is missing");
  return name + QStringLiteral(" could not be started: ") + h.errorString();
}

bool ProcessSoundPlayer::play(const QString& file) {
  if (busy_) return false;
  error_.clear();
  if (!QFileInfo(file).isFile() || file.contains(QLatin1Char('\n'))) {
    error_ = file + QStringLiteral(": no such file");
    return false;
  }
  file_ = file;
  busy_ = true;
  idle_.stop();
  QString why;
  if (QProcess* h = helper(why)) {
    deadline_.start(startLimitMs_);
    h->write(file.toUtf8() + '\n');
    return true;
  }
  // It fails alone, as a file that started and was not heard, once the caller has its start.
  QTimer::singleShot(0, this, [this, why] {
    if (busy_) end(false, why, Helper::Close);
  });
  return true;
}

QString ProcessSoundPlayer::takeError() {
  QString e;
  e.swap(error_);
  return e;
}

void ProcessSoundPlayer::read() {
  QProcess* h = qobject_cast<QProcess*>(sender());
  if (!h || h != helper_) return;
  while (h->canReadLine()) heard(h->readLine().trimmed());
}

void ProcessSoundPlayer::heard(const QByteArray& line) {
  if (!busy_) return;
  const qsizetype space = line.indexOf(' ');
  const QByteArray word = space < 0 ? line : line.left(space), rest = space < 0 ? QByteArray() : line.mid(space + 1);
  if (word == "started") {
    const qint64 length = rest.toLongLong();
    deadline_.start(length > 0 ? int(qMin<qint64>(length + kEndMarginMs, 24 * 3600 * 1000)) : kUnknownLengthMs);
  } else if (word == "played") {
    if (!rest.isEmpty()) tellPlayedNote(QString::fromUtf8(rest));
    end(true, {}, Helper::Keep);
  } else if (word == "failed") {
    end(false, QString::fromUtf8(rest), Helper::Close);
  }
}

// A sound heard with a note (the back end gave it no end, so it was taken as
// played at its length) is no fault: the note is kept in the log, once, then
// counted, and the windows are not told to look at the log for it.
void ProcessSoundPlayer::tellPlayedNote(const QString& note) {
  notes_.Tell(
      note, [&] { return QStringLiteral("ProcessSoundPlayer: ") + file_ + QLatin1Char(' ') + note; },
      [&](qint64 n) { return QStringLiteral("ProcessSoundPlayer: %1 sounds so far: ").arg(n) + note; },
      &Common::WriteLogNote);
}

void ProcessSoundPlayer::helperEnded() {
  if (sender() && sender() != helper_) return;
  if (helper_) helper_->deleteLater();
  helper_ = nullptr;
  if (busy_) end(false, QStringLiteral("the sound helper ") + program_ + QStringLiteral(" ended without playing it"), Helper::Close);
}

// A failure ends the helper too, so the next file meets the sound output as it is then.
void ProcessSoundPlayer::end(bool played, const QString& why, Helper helper) {
  deadline_.stop();
  busy_ = false;
  if (!played) error_ = file_ + QStringLiteral(": ") + why;
  if (helper == Helper::Keep)
    idle_.start();
  else
    stopHelper(helper);
  Q_EMIT finished(file_, played);
  tellEnded();
}

// Closed, the helper ends with its input; one that does not (held by its
// sound server), or one that is killed, is gone without being waited for.
void ProcessSoundPlayer::stopHelper(Helper how) {
  if (!helper_) return;
  QProcess* h = helper_;
  helper_ = nullptr;
  h->disconnect(this);
  connect(h, &QProcess::finished, h, &QObject::deleteLater);
  if (how == Helper::Kill || h->state() != QProcess::Running) {
    h->kill();
    return;
  }
  h->closeWriteChannel();
  QTimer::singleShot(2000, h, [h] { h->kill(); });
}
