// Brindle's window, run as the real brindle binary on the laptop-sized screen
// and stopped as Harnwick's shutdown or a signal stops it.
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

constexpr int kTwipsPerPixel = 15;  // at the screen's 96 dots per inch
const QRect kScreen(0, 0, 1366, 768);

class BrindlePlacementRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString prefix() const { return QStringLiteral("org.harnwick.w%1").arg(QCoreApplication::applicationPid()); }
  QString settingsFile() const { return home_.path() + QStringLiteral("/config/Quorlan/Brindle.ini"); }

  // Starts the real Brindle on the test's home and bus.
  void start(QProcess& brindle) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("BRINDLE_HOME"), home_.path() + QStringLiteral("/Brindle"));
    env.insert(QStringLiteral("HARNWICK_SUITE_BUS_PREFIX"), prefix());
    brindle.setProcessEnvironment(env);
    brindle.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    brindle.start(QStringLiteral(BRINDLE_BINARY), {});
    ASSERT_TRUE(brindle.waitForStarted(10000));
  }
  // Runs Brindle until it is on the bus, then stops it with SIGTERM and waits for its end.
  void runAndStop() {
    QProcess brindle;
    ASSERT_NO_FATAL_FAILURE(start(brindle));
    const QString name = prefix() + QStringLiteral(".Brindle");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }, 20000));
    brindle.terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return brindle.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(brindle.exitStatus(), QProcess::NormalExit);
  }
  // The window's frame as Brindle saved it, in pixels.
  QRect saved() const {
    QSettings ini(settingsFile(), QSettings::IniFormat);
    const auto px = [&](const char* key) { return ini.value(QStringLiteral("Windows/WSJTXUI") + QLatin1String(key)).toInt() / kTwipsPerPixel; };
    return {px("Left"), px("Top"), px("Width"), px("Height")};
  }
  void place(const QPoint& at) {
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Windows/WSJTXUILeft"), at.x() * kTwipsPerPixel);
    ini.setValue(QStringLiteral("Windows/WSJTXUITop"), at.y() * kTwipsPerPixel);
  }

  testing_support::TempHome home_{QStringLiteral("Brindle")};
  QTemporaryDir runtime_;
};

// The first start shows the whole window on the screen; moved by the
// operator, it comes back there to the pixel at each start, its size kept.
TEST_F(BrindlePlacementRunTest, ItsWindowOpensOnTheScreenAndComesBackWhereItWasLeft) {
  runAndStop();
  const QRect first = saved();
  EXPECT_TRUE(kScreen.contains(first)) << first.x() << "," << first.y() << " " << first.width() << "x" << first.height();
  EXPECT_GE(first.width(), 641);
  EXPECT_GE(first.height(), 175);

  const QPoint left(300, 200);
  place(left);
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    runAndStop();
    EXPECT_EQ(saved(), QRect(left, first.size()));
  }
}

}  // namespace

// A settings file's notice at Brindle's start holds nothing up: WSJT-X's UDP
// port is bound while the box stands, and the box stands in front of
// Brindle's window.
TEST_F(BrindlePlacementRunTest, ASettingsNoticeStandsInFrontWhileTheUDPPortIsBound) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no window manager to show the box";
  quint16 port = 0;
  {
    QUdpSocket free;
    ASSERT_TRUE(free.bind(QHostAddress(QHostAddress::LocalHost), 0));
    port = free.localPort();
  }
  {
    QSettings harnwick(home_.path() + QStringLiteral("/config/Quorlan/Harnwick.ini"), QSettings::IniFormat);
    harnwick.setValue(QStringLiteral("WSJTX/WSJTXUDPPort"), port);
  }
  QFile own(settingsFile());
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("[Windows]\n# moved by hand\n");
  own.close();
  QProcess brindle;
  ASSERT_NO_FATAL_FAILURE(start(brindle));
  // Brindle's windows as the window manager stacks them, the lowest first, and their types.
  const auto windows = [&] {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    QStringList types;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto m = hex.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())); m.hasNext();) {
      QProcess window;
      window.start(QStringLiteral("xprop"), {QStringLiteral("-id"), m.next().captured(), QStringLiteral("_NET_WM_PID"),
                                             QStringLiteral("_NET_WM_WINDOW_TYPE")});
      window.waitForFinished(5000);
      const QString said = QString::fromLatin1(window.readAllStandardOutput());
      if (said.contains(QStringLiteral(" = %1\n").arg(brindle.processId())))
        types << (said.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")) ? QStringLiteral("box") : QStringLiteral("window"));
    }
    return types;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return windows().contains(QStringLiteral("box")); }, 20000)) << "no box";
  const QStringList inFront{QStringLiteral("window"), QStringLiteral("box")};
  (void)QTest::qWaitFor([&] { return windows() == inFront; }, 3000);  // a restack may follow the map
  EXPECT_EQ(windows(), inFront);
  QUdpSocket taken;
  EXPECT_FALSE(taken.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress))
      << "Brindle has not bound WSJT-X's port while the box stands";
  EXPECT_EQ(taken.error(), QAbstractSocket::AddressInUseError) << taken.errorString().toStdString();
  brindle.terminate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return brindle.state() == QProcess::NotRunning; }, 20000));
}


// What Brindle's stop finds to tell (a line another program wrote in its
// settings file meanwhile) holds no SIGTERM: the stop logs it and keeps it
// for the next start, and ends as quickly as ever.
TEST_F(BrindlePlacementRunTest, ANoticeAtTheStopHoldsNoSigterm) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no window manager to show a box";
  QProcess brindle;
  ASSERT_NO_FATAL_FAILURE(start(brindle));
  const QString name = prefix() + QStringLiteral(".Brindle");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }, 20000));
  // Moved by the operator, so that the stop stores its place.
  ASSERT_TRUE(QTest::qWaitFor(
      [] {
        return QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-r"), QStringLiteral("Quorlan Brindle"),
                                                            QStringLiteral("-e"), QStringLiteral("0,210,160,-1,-1")}) == 0;
      },
      10000));
  QTest::qWait(500);
  QFile own(settingsFile());
  ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Append));
  own.write("# a line another program wrote\n");
  own.close();
  QElapsedTimer took;
  took.start();
  brindle.terminate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return brindle.state() == QProcess::NotRunning; }, 20000));
  EXPECT_LT(took.elapsed(), 5000) << "the stop takes under a second";
  if (brindle.state() != QProcess::NotRunning) {
    brindle.kill();
    brindle.waitForFinished(5000);
  }
  QFile kept(home_.path() + QStringLiteral("/Brindle/KeptNotices.json"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "nothing kept for the next start";
  EXPECT_TRUE(kept.readAll().contains("take otherwise: line "));
}
