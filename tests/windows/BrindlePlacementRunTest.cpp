// Brindle's window, run as the real brindle binary on the laptop-sized screen
// and stopped as Harnwick's shutdown or a signal stops it.
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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

  // Runs Brindle until it is on the bus, then stops it with SIGTERM and waits for its end.
  void runAndStop() {
    QProcess brindle;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("BRINDLE_HOME"), home_.path() + QStringLiteral("/Brindle"));
    env.insert(QStringLiteral("HARNWICK_SUITE_BUS_PREFIX"), prefix());
    brindle.setProcessEnvironment(env);
    brindle.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    brindle.start(QStringLiteral(BRINDLE_BINARY), {});
    ASSERT_TRUE(brindle.waitForStarted(10000));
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
