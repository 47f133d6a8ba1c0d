/*
 * Plays one local sound file at a time through a media player that is created on first use. play()
 * marks the object busy and starts the file; the player's status and error signals then lead to
 * end(), which frees it and emits finished(). A failure leaves its text for takeError().
 */
#include "services/MediaSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

MediaSoundPlayer::MediaSoundPlayer(QObject* parent) : QObject(parent) {}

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
  player()->setSource(QUrl::fromLocalFile(file));
  player_->play();
  // An error raised during setSource() or play() has already run end(), leaving busy_ false and
  // error_ filled, so the start is reported as failed.
  return busy_ || error_.isEmpty();
}

QString MediaSoundPlayer::takeError() {
  QString e;
  e.swap(error_);
  return e;
}

void MediaSoundPlayer::end(bool played) {
  // Cleared before stop(), so signals that stopping raises are ignored by the handlers and the
  // file ends only once.
  busy_ = false;
  player_->stop();
  Q_EMIT finished(file_, played);
}
