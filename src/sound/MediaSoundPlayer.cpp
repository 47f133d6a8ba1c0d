#include "sound/MediaSoundPlayer.h"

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

MediaSoundPlayer::~MediaSoundPlayer() = default;

QMediaPlayer* MediaSoundPlayer::player() {
  if (player_) return player_;
  player_ = new QMediaPlayer(this);
  output_ = new QAudioOutput(this);
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (!busy_) return;
    if (status == QMediaPlayer::EndOfMedia) end(true, {});
    if (status == QMediaPlayer::InvalidMedia) end(false, player_->errorString());
  });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    if (!busy_ || state != QMediaPlayer::PlayingState) return;
    const qint64 length = player_->duration();
    overrun_.start(length > 0 ? std::chrono::milliseconds(length + kEndMargin) : kUnknownLength);
    Q_EMIT started(length > 0 ? length : -1);
  });
  connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    if (busy_) end(false, text);
  });
  return player_;
}

void MediaSoundPlayer::play(const QString& file) {
  file_ = file;
  busy_ = true;
  if (!QFileInfo(file).isFile()) return end(false, QStringLiteral("no such file"));
  if (QMediaDevices::audioOutputs().isEmpty()) return end(false, QStringLiteral("no sound output could be opened"));
  overrun_.start(kUnknownLength);
  player();
  output_->setDevice(QMediaDevices::defaultAudioOutput());
  player_->setSource(QUrl::fromLocalFile(file));
  player_->play();
}

// The media back end now and then never reports the end of a sound that
// played: after its length and a margin, it is taken as played so the queue
// goes on; one that never started playing is an error.
void MediaSoundPlayer::overrun() {
  if (!busy_) return;
  if (player_->playbackState() == QMediaPlayer::PlayingState)
    end(true, QStringLiteral("had its time without an end from the media back end; taken as played"));
  else
    end(false, QStringLiteral("did not start playing"));
}

// Told once the media player's own signal has returned, so the next file is
// not set from inside its status handler.
void MediaSoundPlayer::end(bool played, const QString& note) {
  overrun_.stop();
  busy_ = false;
  if (player_) player_->stop();
  QMetaObject::invokeMethod(
      this, [this, file = file_, played, note] { Q_EMIT finished(file, played, note); }, Qt::QueuedConnection);
}
