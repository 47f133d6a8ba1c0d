// The running program's sounds with no sound server, with one that accepts
// and never answers, and with one that starts after the program: the clock
// runs on, a sound can only fail (told once), the end is not held, and the
// output is judged when a sound is played.
#include "ProgramRun.h"

#include "app/HarnwickServices.h"
#include "common/Options.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/MainWindowState.h"
#include "services/AnnouncementQueue.h"
#include "services/SpotServices.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink
#include "support/DescriptorsUsedUp.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Where PulseAudio's and PipeWire's clients look for their server below $XDG_RUNTIME_DIR.
const char* const kServerSockets[] = {"pulse/native", "pipewire-0"};

// A sound server that takes every connection and never says a word.
class SilentSoundServer {
 public:
  bool listen(const QString& runtime) {
    for (const char* name : kServerSockets) {
      const QString path = runtime + QLatin1Char('/') + QLatin1String(name);
      QDir().mkpath(QFileInfo(path).path());
      auto server = std::make_unique<QLocalServer>();
      if (!server->listen(path)) return false;
      QLocalServer* s = server.get();
      QObject::connect(s, &QLocalServer::newConnection, [this, s] {
        while (QLocalSocket* c = s->nextPendingConnection()) {
          held_.push_back(c);
          ucred peer{};
          socklen_t size = sizeof peer;
          if (::getsockopt(int(c->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) peers_.push_back(peer.pid);
        }
      });
      servers_.push_back(std::move(server));
    }
    return true;
  }
  size_t connections() const { return held_.size(); }
  // The processes that connected.
  const std::vector<pid_t>& peers() const { return peers_; }

 private:
  std::vector<pid_t> peers_;
  std::vector<std::unique_ptr<QLocalServer>> servers_;
  std::vector<QLocalSocket*> held_;  // the servers' children
};

// A private PulseAudio server whose only sink discards what it is given.
class NullSinkServer {
 public:
  ~NullSinkServer() {
    if (pulse_.state() == QProcess::NotRunning) return;
    pulse_.kill();
    pulse_.waitForFinished();
  }
  bool start(const QString& socket) {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty()) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), QFileInfo(socket).path());
    pulse_.setProcessEnvironment(env);
    pulse_.start(pulseaudio, {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--disallow-exit"), QStringLiteral("--load=module-null-sink"),
                              QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    return pulse_.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000);
  }

 private:
  QProcess pulse_;
};

// The longest time the event loop went without running a 20 ms timer.
class LoopWatch {
 public:
  LoopWatch() {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, clock_.restart());
    });
    timer_.start(20);
  }
  qint64 longest() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

enum class Server { None, Silent };

class SoundServerRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(runtime_.isValid());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    saved_ = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("PULSE_SERVER")};
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("HARNWICK_SOUND_PROGRAM", HARNWICK_SOUND_BINARY);
    setting("General", "AudioAlarm", QStringLiteral("1"));
  }
  void TearDown() override {
    stop();
    qputenv("XDG_RUNTIME_DIR", saved_.first);
    if (saved_.second.isEmpty()) qunsetenv("PULSE_SERVER");
    else qputenv("PULSE_SERVER", saved_.second);
    qunsetenv("HARNWICK_SOUND_PROGRAM");
    ProgramRun::TearDown();
  }
  // No server: a server named where none listens, so no client starts one of its own.
  void give(Server server) {
    if (server == Server::None) {
      qputenv("PULSE_SERVER", ("unix:" + runtime_.filePath(QStringLiteral("absent"))).toLocal8Bit());
    } else {
      qunsetenv("PULSE_SERVER");
      ASSERT_TRUE(silent_.listen(runtime_.path()));
    }
  }
  QString pulseSocket() const { return runtime_.filePath(QStringLiteral("pulse/native")); }
  // The alarm, intro and phonetic tests of the configuration window's audio tab, clicked in turn.
  void clickTheSoundTests() {
    program_->ShowConfig();
    OptionsModel& model = *Options::Current();
    model.setChecked(QStringLiteral("AudioAlarmCheck"), true);
    model.setChecked(QStringLiteral("AudioAnnounceCallsignPhoneticallyCheck"), true);
    model.setValue(QStringLiteral("TestCallsign"), QStringLiteral("K1"));
    for (const char* test : {"SoundFileGroupCmd(3)", "SoundFileGroupCmd(2)", "TestAudioEmailSQLcmd(2)"}) {
      auto* button = configControl<QPushButton>(QLatin1String(test));
      ASSERT_NE(button, nullptr) << test;
      button->click();
    }
  }
  // The intro test of the audio tab, the alarm enabled and the messages caught.
  QPushButton* theIntroTest() {
    catchMessages();
    program_->ShowConfig();
    Options::Current()->setChecked(QStringLiteral("AudioAlarmCheck"), true);
    return configControl<QPushButton>(QStringLiteral("SoundFileGroupCmd(2)"));
  }
  static QString shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("MessageUI") && w->isVisible())
        if (auto* text = w->findChild<QLabel*>(QStringLiteral("Message"))) return text->text();
    return {};
  }
  // What the intro test shows beside its button.
  static QString shownBesideTheTest() {
    auto* status = configControl<QLabel>(QStringLiteral("IntroTestStatus"));
    return status ? status->text() : QStringLiteral("(no status beside the test)");
  }
  AnnouncementQueue& queue() { return program_->Services().Services().announcementQueue(); }

  QTemporaryDir runtime_;
  SilentSoundServer silent_;
  std::pair<QByteArray, QByteArray> saved_;
};

}  // namespace

// With no sound server and with one that never answers, the sound tests are
// given to the player, the clock runs on without a pause, each test tells its
// failure beside its button, and the end of the run is not held.
TEST_F(SoundServerRunTest, NoSoundServerAndOneThatNeverAnswersHoldNeitherTheClockNorTheEnd) {
  for (const Server server : {Server::None, Server::Silent}) {
    SCOPED_TRACE(server == Server::None ? "no sound server" : "a server that never answers");
    ASSERT_NO_FATAL_FAILURE(give(server));
    ASSERT_TRUE(start());
    catchMessages();
    QSignalSpy started(&queue(), &AnnouncementQueue::started);
    QSignalSpy ended(&queue(), &AnnouncementQueue::ended);
    const LoopWatch loop;
    ASSERT_NO_FATAL_FAILURE(clickTheSoundTests());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() >= 1; }, 5000));
    const double clock = MainWindowState::Instance().GetCurrentTime();
    // A first file has failed, or the player has had it for two seconds.
    QElapsedTimer waited;
    waited.start();
    (void)QTest::qWaitFor([&] { return !ended.isEmpty() && waited.elapsed() > 2500; }, server == Server::None ? 20000 : 3000);
    EXPECT_GT(MainWindowState::Instance().GetCurrentTime(), clock) << "the clock stood still";
    EXPECT_LT(loop.longest(), 1000) << "the program's thread waited";
    if (server == Server::Silent) {
      // Opened by the sound helper, never by the program's own process.
      EXPECT_TRUE(QTest::qWaitFor([&] { return silent_.connections() >= 1; }, 10000)) << "the sound output was never opened";
      const auto& peers = silent_.peers();
      EXPECT_EQ(std::count(peers.begin(), peers.end(), pid_t(QCoreApplication::applicationPid())), 0);
    }
    if (server == Server::None) {
      ASSERT_FALSE(ended.isEmpty());
      EXPECT_EQ(ended.at(0).at(1).toString(), SoundPlayer::NoOutput());
      // Each file of the tests fails alike: the tests' own result, shown
      // beside their buttons and kept out of the error log.
      ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() >= 4; }, 30000)) << ended.size();
      EXPECT_EQ(home_->readLog().count(SoundPlayer::NoOutput()), 0) << logTail();
      for (const char* status : {"SoundTestStatus", "IntroTestStatus", "CallsignTestStatus"})
        EXPECT_EQ(configControl<QLabel>(QLatin1String(status))->text(),
                  QStringLiteral("no sound output could be opened, so the test cannot be heard"))
            << status;
    }
    QElapsedTimer ending;
    ending.start();
    stop();
    EXPECT_LT(ending.elapsed(), 2000) << "the end waited for the sound output";
  }
  // The program's own process never loaded the media back end.
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_FALSE(maps.readAll().contains("libQt6Multimedia"));
}

// The real program, offscreen, playing its intro at the start to a sound
// server that never answers: SIGTERM ends it at once, and cleanly.
TEST_F(SoundServerRunTest, SigtermEndsTheProgramWhileItsSoundServerNeverAnswers) {
  setting("General", "PlayIntro", QStringLiteral("1"));
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_NO_FATAL_FAILURE(give(Server::Silent));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("HARNWICK_SOUND_PROGRAM"));  // the helper beside the program
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(HARNWICK_BINARY), {});
  ASSERT_TRUE(p.waitForStarted(10000));
  const auto logged = [&](const char* text) { return home_->readLog().contains(QLatin1String(text)); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged("SpotDatabaseUI.Form_Load: complete"); }, 30000)) << logTail();
  // The intro was given to the player, and its server reached.
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged("Intro.wav") && silent_.connections() >= 1; }, 10000)) << logTail();
  const auto& peers = silent_.peers();
  EXPECT_EQ(std::count(peers.begin(), peers.end(), pid_t(p.processId())), 0) << "the program opened the sound output itself";
  // Nor does its own process load the media back end.
  QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_FALSE(maps.readAll().contains("libQt6Multimedia"));
  QTest::qWait(500);
  ::kill(pid_t(p.processId()), SIGTERM);
  const bool ended = p.waitForFinished(2000);
  if (!ended) p.kill();
  ASSERT_TRUE(ended) << "SIGTERM did not end the program within 2 s";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(logged("SpotDatabaseUI.Form_Unload: Config Unloaded")) << logTail();
}

// The sound server starts after the program: the first test cannot be
// heard and says so; the next one is played, and says nothing.
TEST_F(SoundServerRunTest, ASoundServerStartedAfterTheProgramIsHeardAtTheNextSound) {
  qputenv("PULSE_SERVER", ("unix:" + pulseSocket()).toLocal8Bit());
  QDir().mkpath(QFileInfo(pulseSocket()).path());
  ASSERT_TRUE(start());
  QSignalSpy ended(&queue(), &AnnouncementQueue::ended);
  QPushButton* introTest = theIntroTest();
  ASSERT_NE(introTest, nullptr);
  introTest->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 20000));
  EXPECT_EQ(ended.at(0).at(1).toString(), SoundPlayer::NoOutput());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shownBesideTheTest().isEmpty(); }, 2000));
  EXPECT_EQ(shownBesideTheTest(), QStringLiteral("no sound output could be opened, so the test cannot be heard"));

  NullSinkServer server;
  if (!server.start(pulseSocket())) GTEST_SKIP() << "no PulseAudio server could be started here";
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("MessageUI")) w->hide();
  ended.clear();
  introTest->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 60000)) << logTail();
  EXPECT_EQ(ended.at(0).at(1).toString(), QString()) << "the intro was not heard";
  EXPECT_EQ(shownBesideTheTest(), QString());
  EXPECT_EQ(shownMessage(), QString());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// A sound whose helper cannot be started, every descriptor of the program
// used up or the helper missing, fails alone and is told once; the program
// goes on, and once it has descriptors again the next test reaches the helper.
TEST_F(SoundServerRunTest, ASoundWhoseHelperCannotStartFailsAloneAndIsToldOnce) {
  ASSERT_NO_FATAL_FAILURE(give(Server::None));
  const struct {
    const char* name;
    QString helper;
    bool noDescriptors;
    const char* reason;
  } cases[] = {
      {"no descriptors left", QStringLiteral(HARNWICK_SOUND_BINARY), true, " could not be started: "},
      {"the helper missing", runtime_.filePath(QStringLiteral("harnwick-sound")), false, " is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("HARNWICK_SOUND_PROGRAM", c.helper.toLocal8Bit());
    ASSERT_TRUE(start());
    QSignalSpy ended(&queue(), &AnnouncementQueue::ended);
    QPushButton* introTest = theIntroTest();
    ASSERT_NE(introTest, nullptr);
    const QString reason = QStringLiteral("the sound helper ") + c.helper + QLatin1String(c.reason);
    for (int n = 0; n < 2; ++n) {
      introTest->click();
      {
        // Used up while the queue gives the player the test's file, as its timer does.
        std::optional<testing_support::DescriptorsUsedUp> none;
        if (c.noDescriptors) none.emplace();
        queue().DequeueAnnouncement();
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() > n; }, 10000)) << logTail();
      EXPECT_TRUE(ended.at(n).at(1).toString().startsWith(reason)) << ended.at(n).at(1).toString().toStdString();
    }
    EXPECT_EQ(home_->readLog().count(reason), 1) << logTail();
    if (c.noDescriptors) {
      introTest->click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() > 2; }, 30000)) << logTail();
      EXPECT_EQ(ended.at(2).at(1).toString(), SoundPlayer::NoOutput());
    }
    stop();
  }
}

// A sound server that gives no end for a played file: the helper takes each
// sound as played at its length and says so. The log notes it once, then
// counts, and nothing (the caption, the source windows' titles) sends the
// operator to the log for sounds that were heard.
TEST_F(SoundServerRunTest, SoundsTakenAsPlayedAreNotedOnceAndSendNobodyToTheLog) {
  const QString note = QStringLiteral("had its time without an end from the media back end; taken as played");
  const QString helper = runtime_.filePath(QStringLiteral("no-end-helper"));
  {
    QFile script(helper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nwhile read f; do echo started 10; echo \"played " + note.toUtf8() + "\"; done\n");
  }
  QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HARNWICK_SOUND_PROGRAM", helper.toLocal8Bit());
  catchMessages();  // the start-up's notices, which the log would keep otherwise
  joinSuiteBus(SuiteDoubles::Prefix());  // a bus name of its own, which no test beside it holds
  ASSERT_TRUE(start(Window::Shown));
  ASSERT_FALSE(SpotDatabaseModule::ErrorLog()) << logTail();
  const QString sound = homeFile(QStringLiteral("alarm.wav"), QByteArray("RIFF"));
  ASSERT_FALSE(sound.isEmpty());
  QSignalSpy ended(&queue(), &AnnouncementQueue::ended);
  constexpr int kSounds = 11;
  for (int i = 0; i < kSounds; ++i) queue().EnqueueAnnouncement(sound, true, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == kSounds; }, 30000)) << logTail();
  for (const QList<QVariant>& e : ended) EXPECT_EQ(e.at(1).toString(), QString()) << "not heard: " << e.at(1).toString().toStdString();
  const QString log = home_->readLog();
  EXPECT_EQ(log.count(note), 2) << log.toStdString();
  EXPECT_EQ(log.count(sound + QLatin1Char(' ') + note), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("10 sounds so far: ") + note), 1) << log.toStdString();
  SpotDatabaseModule::UpdateCaption();
  EXPECT_FALSE(SpotDatabaseModule::ErrorLog()) << log.toStdString();
  EXPECT_FALSE(window()->windowTitle().contains(QLatin1String("error log"))) << window()->windowTitle().toStdString();
}
