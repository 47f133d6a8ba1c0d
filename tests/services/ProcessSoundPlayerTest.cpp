// Real sound through the sound helper and Qt Multimedia: a null sink of a
// private PulseAudio server is the output device when the server can be
// started; without it the test says so and is skipped.
#include "ServicesFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/AnnouncementQueue.h"
#include "services/ProcessSoundPlayer.h"
#include "support/DescriptorsUsedUp.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <memory>

namespace {

// A quarter second of 8 kHz mono 16-bit silence.
QByteArray silentWav() {
  const quint32 samples = 2000, rate = 8000, bytes = samples * 2;
  QByteArray wav;
  const auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xFF); };
  const auto u16 = [&wav](quint16 v) { wav += char(v & 0xFF); wav += char(v >> 8); };
  wav += "RIFF";
  u32(36 + bytes);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  wav += "data";
  u32(bytes);
  wav += QByteArray(int(bytes), '\0');
  return wav;
}

class ProcessSoundPlayerTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    startNullSink();
  }
  void TearDown() override {
    if (pulse_.state() != QProcess::NotRunning) {
      pulse_.kill();
      pulse_.waitForFinished();
    }
    ServicesTest::TearDown();
  }

  // A private PulseAudio server whose only sink discards what it is given.
  void startNullSink() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() || !dir_.isValid()) return;
    const QString socket = dir_.filePath(QStringLiteral("native"));
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", dir_.path().toLocal8Bit());
    pulse_.start(pulseaudio, {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--disallow-exit"), QStringLiteral("--load=module-null-sink"),
                              QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!pulse_.waitForStarted()) return;
    // A loaded machine may take seconds to start the server.
    for (int i = 0; i < 400 && !QFile::exists(socket); ++i) QThread::msleep(50);
  }

  QTemporaryDir dir_;
  QProcess pulse_;
};

// The player with helpers of the test's own, shell scripts that speak (or
// do not speak) the helper's protocol.
class SoundHelperTest : public ServicesTest {
 protected:
  // A program file of this shell text; one not executable when told so.
  QString script(const char* name, const char* text, bool executable = true) const {
    const QString path = touch(QLatin1String(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0) return {};
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
  }
  // Waits for the player's one end; whether the file was played.
  static ::testing::AssertionResult endedOnce(const QSignalSpy& finished, bool played) {
    if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000)) return ::testing::AssertionFailure() << "no end";
    QTest::qWait(50);
    if (finished.size() != 1) return ::testing::AssertionFailure() << finished.size() << " ends";
    if (finished.first().at(1).toBool() != played) return ::testing::AssertionFailure() << "played: " << !played;
    return ::testing::AssertionSuccess();
  }
};

}  // namespace

TEST_F(ProcessSoundPlayerTest, ARealWaveFileIsPlayedToItsEndAndTheQueueGoesOn) {
  if (pulse_.state() != QProcess::Running) GTEST_SKIP() << "no sound server of the test's own";
  const QString path = touch(QStringLiteral("Sounds/quiet.wav"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(silentWav());
  f.close();

  ProcessSoundPlayer player(QStringLiteral(HARNWICK_SOUND_BINARY));
  QSignalSpy finished(&player, &ProcessSoundPlayer::finished);
  AnnouncementQueue queue;
  queue.setPlayer(&player);
  queue.Initialize();
  option(OptionKeys::AudioAlarm, "1");
  queue.EnqueueAnnouncement(path, true, false);
  queue.EnqueueAnnouncement(path, true, false);
  // Two quarter seconds of sound; the media backend's start-up alone takes
  // seconds on a busy machine, so the wait is generous.
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 60000)) << log().toStdString();
  for (const QList<QVariant>& f : finished) EXPECT_TRUE(f.at(1).toBool()) << log().toStdString();
}

// A helper that cannot be started fails its file alone: play() returns, the
// end comes afterwards and says why, and the helper is tried afresh for the
// next file.
TEST_F(SoundHelperTest, AHelperThatCannotStartFailsItsFileAloneOncePlayHasReturned) {
  const QString answering = script("answering", "#!/bin/sh\nwhile read f; do echo started 10; echo played; done\n");
  const QString notAProgram = script("not-a-program", "#!/bin/sh\n", false);
  const QString missing = folder() + QStringLiteral("/no-such-helper");
  const QString wav = touch(QStringLiteral("Sounds/a.wav"));
  const QString helper = QStringLiteral("the sound helper ");
  const struct {
    const char* name;
    QString helper;
    bool noDescriptors;
    QString reason;  // how it begins
  } cases[] = {
      {"missing", missing, false, helper + missing + QStringLiteral(" is missing")},
      {"not a program", notAProgram, false, helper + notAProgram + QStringLiteral(" could not be started: ")},
      {"no descriptors left", answering, true, helper + answering + QStringLiteral(" could not be started: ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessSoundPlayer player(c.helper);
    int told = 0;
    player.setEndHandler([&] { ++told; });
    QSignalSpy finished(&player, &ProcessSoundPlayer::finished);
    bool started = false;
    {
      testing_support::DescriptorsUsedUp none;
      if (!c.noDescriptors) none.giveBack();
      ASSERT_EQ(none.held(), c.noDescriptors);
      started = player.play(wav);
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(player.busy());
    EXPECT_EQ(told, 0) << "told before play() returned";
    ASSERT_TRUE(endedOnce(finished, false));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(player.busy());
    const QString error = player.takeError();
    EXPECT_TRUE(error.startsWith(wav + QStringLiteral(": ") + c.reason)) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("ended without playing it"))) << error.toStdString();
    if (!c.noDescriptors) continue;
    finished.clear();
    ASSERT_TRUE(player.play(wav));
    EXPECT_TRUE(endedOnce(finished, true)) << player.takeError().toStdString();
  }
}

// A helper that takes the file and never answers: the file fails when the
// start limit has passed, and the helper is ended.
TEST_F(SoundHelperTest, AHelperThatNeverAnswersFailsTheFileAtTheStartLimit) {
  const QString pidFile = folder() + QStringLiteral("/silent.pid");
  const QByteArray text = "#!/bin/sh\necho $$ > '" + pidFile.toLocal8Bit() + "'\nread f\nexec sleep 30\n";
  const QString silent = script("silent", text.constData());
  const QString wav = touch(QStringLiteral("Sounds/a.wav"));
  ProcessSoundPlayer player(silent, nullptr, 300);
  QSignalSpy finished(&player, &ProcessSoundPlayer::finished);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(player.play(wav));
  ASSERT_TRUE(endedOnce(finished, false));
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_EQ(player.takeError(), wav + QStringLiteral(": the sound output did not answer in time"));
  EXPECT_FALSE(player.busy());
  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  const QString stat = QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.readAll().trimmed()));
  const auto gone = [&] {
    QFile f(stat);
    return !f.open(QIODevice::ReadOnly) || f.readAll().contains(") Z ");
  };
  EXPECT_TRUE(QTest::qWaitFor(gone, 5000)) << "the helper was left running";
}

// A player that goes while its helper plays waits for neither: the helper is
// killed, and reaped as the events run, its process object gone with it.
TEST_F(SoundHelperTest, APlayerThatGoesWhileItsHelperPlaysLeavesNoProcessBehind) {
  const QString pidFile = folder() + QStringLiteral("/playing.pid");
  const QByteArray text = "#!/bin/sh\necho $$ > '" + pidFile.toLocal8Bit() + "'\nread f\necho started 30000\nexec sleep 30\n";
  const QString playing = script("playing", text.constData());
  const QString wav = touch(QStringLiteral("Sounds/a.wav"));
  auto player = std::make_unique<ProcessSoundPlayer>(playing);
  ASSERT_TRUE(player->play(wav));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(pidFile).size() > 0; }, 10000));
  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(pid.readAll().trimmed());
  ASSERT_TRUE(QFileInfo::exists(proc));
  auto* helper = player->findChild<QProcess*>();
  ASSERT_NE(helper, nullptr);
  bool helperGone = false;
  QObject::connect(helper, &QObject::destroyed, [&helperGone] { helperGone = true; });
  QElapsedTimer clock;
  clock.start();
  player.reset();
  EXPECT_LT(clock.elapsed(), 100);
  // Gone from the process table: ended and reaped, no zombie left.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(proc); }, 5000)) << "the helper was left behind";
  EXPECT_TRUE(QTest::qWaitFor([&] { return helperGone; }, 5000)) << "its process object was left behind";
}
