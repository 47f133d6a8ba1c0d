#pragma once

#include "common/OutsideListener.h"
#include "common/RepeatCount.h"
#include "services/SoundPlayer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

// The announcement queue: a ring of 1024 sound files played one after the
// other by a timer of 250 ms (10 ms while the audio alarm is off or a
// Marathon-only part was skipped). A file starts only once the previous one
// has finished; a file that is missing or fails to play is skipped with one
// log line (a reason that repeats, such as no sound output, is told once and
// then counted) and the queue plays on. A full queue refuses the new file and
// says so (once, then counted); nothing queued is overwritten.
class AnnouncementQueue : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSize = 1024;
  static constexpr int kInterval = 250;
  static constexpr int kSkipInterval = 10;

  explicit AnnouncementQueue(QObject* parent = nullptr);

  // The sound output; null gives the silent default.
  void setPlayer(SoundPlayer* player);

  // Empties the ring and stops the timer.
  void Initialize();
  // Queues one file; false when the queue is full (the file is dropped).
  bool EnqueueAnnouncement(const QString& filename, bool onlyIfEnabled, bool marathonOnly);

  // The files queued while a scope stands are an operator's sound test, named
  // by `test`: a failure to play one of them is that test's result, told by
  // testFailed; that there is no sound output is not written to the error log.
  class TestScope {
   public:
    TestScope(AnnouncementQueue& queue, const QString& test) : queue_(queue) { queue_.testing_ = test; }
    ~TestScope() { queue_.testing_.clear(); }
    TestScope(const TestScope&) = delete;
    TestScope& operator=(const TestScope&) = delete;

   private:
    AnnouncementQueue& queue_;
  };
  // One step of the player (the timer's tick).
  void DequeueAnnouncement();

  struct Queued {
    QString filename;
    bool onlyIfEnabled = false;
    bool marathonOnly = false;
  };
  // What waits, in playing order.
  QList<Queued> pending() const;
  int waiting() const;
  bool timerActive() const { return timer_.isActive(); }
  int timerInterval() const { return timer_.interval(); }

 Q_SIGNALS:
  // A file was given to the player.
  OUTSIDE_LISTENER void started(const QString& file);  // for the tests
  // A file left the queue without being heard, with why.
  OUTSIDE_LISTENER void skipped(const QString& file, const QString& reason);  // for the tests; logged
  // A file the player started has ended: heard (`failure` empty), or why not.
  OUTSIDE_LISTENER void ended(const QString& file, const QString& failure);  // for the tests
  // A file of that sound test could not be heard, with why.
  void testFailed(const QString& test, const QString& file, const QString& failure);

 private:
  struct Entry {
    bool inUse = false;
    QString filename;
    bool onlyIfEnabled = false;
    bool marathonOnly = false;
    QString test;  // the sound test it belongs to; none for an alarm
  };
  void advance();
  void rearm(bool skippedMarathon);
  void playerEnded();
  bool startPlaying(const QString& file, const QString& test);
  void tellFailure(const QString& failed);

  std::array<Entry, kSize> ring_;
  int in_ = 0;
  int out_ = 0;
  SilentSoundPlayer silent_;
  SoundPlayer* player_ = &silent_;
  bool playing_ = false;  // the file at out_ was started and the player is still on it
  QString started_;       // the file last given to the player
  QString startedTest_;  // the sound test of that file
  QString testing_;      // the test of a TestScope that stands
  Common::RepeatCount failures_;  // by reason
  Common::RepeatCount dropped_;   // the files a full queue refused
  QTimer timer_;
};
