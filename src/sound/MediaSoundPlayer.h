#pragma once

#include "services/SoundPlayer.h"
#include "common/OutsideListener.h"

#include <QObject>
#include <QTimer>

class QAudioOutput;
class QMediaPlayer;

// Plays sound files on the default audio output through Qt Multimedia. The
// media player is made at the first file, so a program that plays nothing
// never loads the media back end.
class MediaSoundPlayer : public QObject, public SoundPlayer {
  Q_OBJECT

 public:
  explicit MediaSoundPlayer(QObject* parent = nullptr);
  ~MediaSoundPlayer() override;

  bool play(const QString& file) override;
  bool busy() const override { return busy_; }
  QString takeError() override;
  bool outputAvailable() const override { return OutputAvailable(); }

  // Whether any audio output device is there to play on.
  static bool OutputAvailable();

 Q_SIGNALS:
  // For the tests: the announcement queue asks busy() on its own timer.
  OUTSIDE_LISTENER void finished(const QString& file, bool played);

 private:
  void end(bool played);
  void overrun();
  QMediaPlayer* player();

  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  // Ends a sound the media back end never reports at its end: its length
  // and a margin after it started playing.
  QTimer overrun_;
  QString file_;
  QString error_;
  bool busy_ = false;
};
