/*
 * Drives the announcement queue by hand with a fake player, so no sound is played and no test
 * waits for the timer. Files are enqueued with two flags, and each direct call of
 * DequeueAnnouncement stands for one timer tick, which may start a file, skip it or leave it
 * waiting while the player is busy. The tests then compare what the player was given with the
 * queue's remaining entries, its timer interval, its skipped signal and the log. The player stays
 * busy until a test calls finish, which must come before the next file can start.
 */
#include "ServicesFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/AnnouncementQueue.h"

#include <QSignalSpy>
#include <QStringList>

namespace {

// Plays a file until the test ends it; a file named in `broken` cannot start.
struct FakePlayer : SoundPlayer {
  bool play(const QString& file) override {
    // A refused file is not added to played and leaves the player idle; its reason waits in error
    // until takeError fetches it.
    if (broken.contains(file)) {
      error = QStringLiteral("unsupported format");
      return false;
    }
    played << file;
    playing = true;
    return true;
  }
  bool busy() const override { return playing; }
  QString takeError() override {
    QString e;
    // The swap empties error as it is read, so one failure cannot be reported again on a later
    // tick.
    e.swap(error);
    return e;
  }
  void finish(const QString& failure = {}) {
    playing = false;
    error = failure;
  }
  QStringList played, broken;
  bool playing = false;
  QString error;
};

class AnnouncementQueueTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    queue.setPlayer(&player);
    queue.Initialize();
    // Entries queued with onlyIfEnabled set are dropped unless this option is on.
    option(OptionKeys::AudioAlarm, "1");
  }
  AnnouncementQueue queue;
  FakePlayer player;
};

TEST_F(AnnouncementQueueTest, EachFileStartsOnlyAfterThePreviousOneHasFinished) {
  const QString a = touch("a.wav"), b = touch("b.wav");
  queue.EnqueueAnnouncement(a, true, false);
  queue.EnqueueAnnouncement(b, true, false);
  EXPECT_TRUE(queue.timerActive());
  EXPECT_EQ(queue.timerInterval(), 250);
  queue.DequeueAnnouncement();
  EXPECT_EQ(player.played, QStringList{a});
  // Ticks while a plays leave b waiting.
  queue.DequeueAnnouncement();
  queue.DequeueAnnouncement();
  EXPECT_EQ(player.played, QStringList{a});
  EXPECT_EQ(queue.waiting(), 1);
  player.finish();
  queue.DequeueAnnouncement();
  EXPECT_EQ(player.played, (QStringList{a, b}));
  EXPECT_EQ(queue.waiting(), 0);
  // The timer stops as soon as nothing waits, even though b is still playing.
  EXPECT_FALSE(queue.timerActive());
}

TEST_F(AnnouncementQueueTest, AFileThatFailsIsSkippedWithOneLineAndTheQueuePlaysOn) {
  const QString bad = touch("bad.wav"), late = touch("late.wav"), good = touch("good.wav");
  player.broken << bad;
  QSignalSpy skipped(&queue, &AnnouncementQueue::skipped);
  queue.EnqueueAnnouncement(bad, true, false);
  queue.EnqueueAnnouncement(late, true, false);
  queue.EnqueueAnnouncement(good, true, false);
  queue.DequeueAnnouncement();  // bad cannot start
  queue.DequeueAnnouncement();  // late starts, then fails while playing
  player.finish(QStringLiteral("late.wav: decoder error"));
  queue.DequeueAnnouncement();  // the failure is told, good plays
  EXPECT_EQ(player.played, (QStringList{late, good}));
  // Only the file that could not start raises the signal. The one that failed during play had
  // already started, so it appears in the log alone.
  ASSERT_EQ(skipped.size(), 1);
  EXPECT_EQ(skipped[0][0].toString(), bad);
  const QString text = log();
  EXPECT_EQ(text.count(QStringLiteral("bad.wav: cannot be played: unsupported format")), 1) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("late.wav: decoder error")), 1);
}

// A flood refused by the full queue is told once, then counted.
TEST_F(AnnouncementQueueTest, AFullQueueRefusesTheNextFileAndSaysSo) {
  const QString f = touch("f.wav");
  for (int i = 0; i < AnnouncementQueue::kSize; ++i) ASSERT_TRUE(queue.EnqueueAnnouncement(f, true, false));
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(queue.EnqueueAnnouncement(QStringLiteral("/overflow.wav"), true, false));
  EXPECT_EQ(queue.waiting(), AnnouncementQueue::kSize);
  // Both ends still hold f, so a refused file has overwritten neither the oldest nor the newest
  // entry.
  EXPECT_EQ(queue.pending().first().filename, f);
  EXPECT_EQ(queue.pending().last().filename, f);
  const QString text = log();
  EXPECT_EQ(text.count(QStringLiteral("queue overflow")), 2) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("program error 0 in module SpotDatabaseModule.EnqueueAnnouncement: queue overflow")), 1)
      << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("SpotDatabaseModule.EnqueueAnnouncement: queue overflow, 10 sounds dropped")), 1)
      << text.toStdString();
  // The ring goes round: one played makes room for one more.
  queue.DequeueAnnouncement();
  EXPECT_TRUE(queue.EnqueueAnnouncement(f, true, false));
}

// In these rows the interval follows the options and not whether the file was heard. The third row
// plays with the alarm off and still gets 10 ms, while the last row finds no file and keeps 250
// ms.
TEST_F(AnnouncementQueueTest, WhatIsNotHeardIsDroppedInTenMillisecondSteps) {
  struct Case {
    const char* alarm;
    const char* suppress;
    bool onlyIfEnabled, marathonOnly, exists;
    bool plays;
    const char* reason;
    int interval;  // of the tick after it, with another entry waiting
  } cases[] = {
      {"1", "0", true, false, true, true, "", 250},
      {"0", "0", true, false, true, false, "disabled", 10},
      {"0", "0", false, false, true, true, "", 10},
      {"1", "1", true, true, true, false, "marathon", 10},
      {"1", "0", true, true, true, true, "", 250},
      {"1", "0", true, false, false, false, "missing", 250},
  };
  const QString next = touch("next.wav");
  int n = 0;
  for (const Case& c : cases) {
    // Each row leaves next waiting and may leave the player busy, so the queue is emptied and the
    // player finished before the following row.
    queue.Initialize();
    player.played.clear();
    player.finish();
    option(OptionKeys::AudioAlarm, QString::fromLatin1(c.alarm));
    option(OptionKeys::SuppressMarathonAudio, QString::fromLatin1(c.suppress));
    const QString file = c.exists ? touch(QStringLiteral("c%1.wav").arg(n)) : folder() + QStringLiteral("/none.wav");
    QSignalSpy skipped(&queue, &AnnouncementQueue::skipped);
    queue.EnqueueAnnouncement(file, c.onlyIfEnabled, c.marathonOnly);
    // This second entry ignores the alarm option and keeps the queue from running empty, so there
    // is still a tick whose interval can be checked.
    queue.EnqueueAnnouncement(next, false, false);
    queue.DequeueAnnouncement();
    EXPECT_EQ(player.played.contains(file), c.plays) << n;
    // The signal carries the file first and the reason second; an entry that plays sends no
    // signal, which the table writes as an empty reason.
    EXPECT_EQ(skipped.isEmpty() ? QString() : skipped[0][1].toString(), QLatin1String(c.reason)) << n;
    EXPECT_EQ(queue.waiting(), 1) << n;
    EXPECT_EQ(queue.timerInterval(), c.interval) << n;
    ++n;
  }
}

}  // namespace
