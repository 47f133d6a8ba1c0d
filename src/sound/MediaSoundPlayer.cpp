#include "services/MediaSoundPlayer.h"

#include "common/ErrorLog.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <chrono>

namespace {
constexpr qint64 kEndMargin = 3000;  // ms past the sound's length
constexpr std::chrono::milliseconds kUnknownLength{60000};  // to start, or while the length is not known
}  // namespace

MediaSoundPlayer::MediaSoundPlayer(QObject* parent) : QObject(parent) {
  overrun_.setSingleShot(true);
  connect(&overrun_, &QTimer::timeout, this, &MediaSoundPlayer::overrun);
}

QMediaPlayer* MediaSoundPlayer::player() {
  if (player_) return player_;
  player_ = new QMediaPlayer(this);
  output_ = new QAudioOutput(this);
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (!busy_) return;
    if (status == QMediaPlayer::EndOfMedia) end(true);
    if (status == QMediaPlayer::InvalidMedia) {
      error_ = file_ + QStringLiteral(": ") + player_->errorString();
      end(false);
    }
  });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    if (!busy_ || state != QMediaPlayer::PlayingState) return;
    const qint64 length = player_->duration();
    overrun_.start(length > 0 ? std::chrono::milliseconds(length + kEndMargin) : kUnknownLength);
  });
  connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    if (!busy_) return;
    error_ = file_ + QStringLiteral(": ") + text;
    end(false);
  });
  return player_;
}

MediaSoundPlayer::~MediaSoundPlayer() = default;

bool MediaSoundPlayer::OutputAvailable() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool MediaSoundPlayer::play(const QString& file) {
  if (busy_) return false;
  if (!QFileInfo(file).isFile()) {
    error_ = file + QStringLiteral(": no such file");
    return false;
  }
  file_ = file;
  error_.clear();
  busy_ = true;
  overrun_.start(kUnknownLength);
  player()->setSource(QUrl::fromLocalFile(file));
  player_->play();
  return busy_ || error_.isEmpty();
}

QString MediaSoundPlayer::takeError() {
  QString e;
  e.swap(error_);
  return e;
}

// The media back end now and then never reports the end of a sound that
// played: after its length and a margin, it is taken as played so the queue
// goes on; one that never started playing is an error.
void MediaSoundPlayer::overrun() {
  if (!busy_) return;
  const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
  Common::WriteErrorLog(QStringLiteral("MediaSoundPlayer: ") + file_ +
                        (playing ? QStringLiteral(" had its time without an end from the media back end; taken as played")
                                 : QStringLiteral(" did not start playing")));
  if (!playing) error_ = file_ + QStringLiteral(": did not start playing");
  end(playing);
}

// Told once the media player's own signal has returned, so the next file is
// not set from inside its status handler.
void MediaSoundPlayer::end(bool played) {
  overrun_.stop();
  busy_ = false;
  player_->stop();
  QMetaObject::invokeMethod(this, [this, file = file_, played] { Q_EMIT finished(file, played); }, Qt::QueuedConnection);
}
