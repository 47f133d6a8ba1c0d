#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QAudioOutput;
class QMediaPlayer;

// Plays sound files on the default audio output through Qt Multimedia, one
// at a time. Only the sound helper process uses it: opening the media back
// end may wait without end on a sound server that does not answer, so the
// programs themselves never touch it. Whether there is an output is judged
// at each file, as a sound server may start or stop at any time.
class MediaSoundPlayer : public QObject {
  Q_OBJECT

 public:
  explicit MediaSoundPlayer(QObject* parent = nullptr);
  ~MediaSoundPlayer() override;

  // Starts the file; its end is told by finished().
  void play(const QString& file);
  bool busy() const { return busy_; }

 Q_SIGNALS:
  // Playing began; the sound's length in ms, or -1 when not known.
  void started(qint64 length);
  // The file ended: played, or why not; `note` says what was odd about an end that was taken as played.
  void finished(const QString& file, bool played, const QString& note);

 private:
  void end(bool played, const QString& note);
  void overrun();
  QMediaPlayer* player();

  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  // Ends a sound the media back end never reports at its end: its length
  // and a margin after it started playing.
  QTimer overrun_;
  QString file_;
  bool busy_ = false;
};
