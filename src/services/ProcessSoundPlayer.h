#pragma once

#include "common/OutsideListener.h"
#include "common/RepeatCount.h"
#include "services/SoundPlayer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QProcess;

// Plays sound files through the sound helper, a process of its own that
// opens the media back end: a sound server that is missing or never answers
// can only make a sound fail, never hold this thread or the program's end.
// Nothing here waits: the helper is started, given a file and heard through
// its pipes. A file the helper does not start within its time, or does not
// end within its length and a margin, fails, and the helper is ended; so
// does a file whose helper cannot be started (missing, or no descriptors or
// process left for it), told as the file's end once play() has returned. The
// helper is started afresh after a failure and after a quiet minute, so the
// sound output is judged again at the next file (a sound server started
// after the program is heard).
class ProcessSoundPlayer : public QObject, public SoundPlayer {
  Q_OBJECT

 public:
  static constexpr int kStartLimitMs = 10000;
  static constexpr int kEndMarginMs = 5000;
  static constexpr int kUnknownLengthMs = 65000;
  static constexpr int kIdleMs = 60000;

  // `helper`: the helper's program file; `startLimitMs`: how long a file may
  // wait for the helper to start playing it.
  explicit ProcessSoundPlayer(QString helper, QObject* parent = nullptr, int startLimitMs = kStartLimitMs);
  ~ProcessSoundPlayer() override;

  bool play(const QString& file) override;
  bool busy() const override { return busy_; }
  QString takeError() override;

  // The helper built beside this program, unless $HARNWICK_SOUND_PROGRAM names another.
  static QString HelperPath();

 Q_SIGNALS:
  OUTSIDE_LISTENER void finished(const QString& file, bool played);  // for the tests

 private:
  // What becomes of the helper at a file's end.
  enum class Helper { Keep, Close, Kill };
  QProcess* helper(QString& why);
  void notStarted(QProcess* helper);
  QString startFailure(const QProcess& helper) const;
  void read();
  void heard(const QByteArray& line);
  void tellPlayedNote(const QString& note);
  void helperEnded();
  void end(bool played, const QString& why, Helper helper);
  void stopHelper(Helper how);

  QString program_;
  int startLimitMs_;
  QPointer<QProcess> helper_;
  bool starting_ = false;
  QTimer deadline_;
  QTimer idle_;
  QString file_;
  QString error_;
  bool busy_ = false;
  Common::RepeatCount notes_;  // by the note a played sound came with
};
