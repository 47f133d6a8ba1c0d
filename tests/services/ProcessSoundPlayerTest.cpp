// Real sound through the sound helper and Qt Multimedia: a null sink of a
// private PulseAudio server is the output device when the server can be
// started; without it the test says so and is skipped.
#include "ServicesFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/AnnouncementQueue.h"
#include "services/ProcessSoundPlayer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>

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
