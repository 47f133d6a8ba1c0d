#include "HarnwickFixture.h"

#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

class ProgramBinaryTest : public HarnwickFixture {
 protected:
  static QProcessEnvironment offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
  }
};

struct Finished {
  int exitCode = -1;
  QString out, err;
};

Finished runToEnd(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

TEST_F(ProgramBinaryTest, HelpAndVersionAnswerAndStartNothing) {
  const QString folder = home_->programFolder();
  QDir(folder).removeRecursively();
  struct Case {
    const char* program;
    const char* arg;
    int exitCode;
    const char* text;
  };
  const Case cases[] = {
      {HARNWICK_BINARY, "--version", 0, "harnwick 1.0.0\n"},
      {HARNWICK_BINARY, "--help", 0, "Usage: harnwick [OPTION]"},
      {BRINDLE_BINARY, "--version", 0, "brindle 1.0.0\n"},
      {BRINDLE_BINARY, "-h", 0, "Usage: brindle [OPTION]"},
      {HARNWICK_BINARY, "--frobnicate", 2, "harnwick: unrecognized option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    const Finished r = runToEnd(QLatin1String(c.program), {QLatin1String(c.arg)});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arg;
    EXPECT_TRUE((r.out + r.err).startsWith(QLatin1String(c.text))) << (r.out + r.err).toStdString();
  }
  EXPECT_FALSE(QDir(folder).exists());
}

// The real program, offscreen: it opens its window, and SIGTERM runs the same
// shutdown as closing it does.
TEST_F(ProgramBinaryTest, SigtermShutsTheRunningProgramDownCleanly) {
  setting("General", "DiagMode", QStringLiteral("1"));
  QProcess p;
  p.setProcessEnvironment(offscreen());
  p.start(QStringLiteral(HARNWICK_BINARY), {});
  ASSERT_TRUE(p.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home_->readLog().contains(QStringLiteral("SpotDatabaseUI.Form_Load: complete")); }, 30000))
      << home_->readLog().right(2000).toStdString();
  QTest::qWait(1500);  // a clock tick or two
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  const QString log = home_->readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("SpotDatabaseUI.Form_Unload: Config Unloaded")));
  QSettings ini(settingsFile(), QSettings::IniFormat);
  EXPECT_FALSE(ini.value(QStringLiteral("Windows/SpotDatabaseUIHeight")).toString().isEmpty());
  EXPECT_EQ(ini.value(QStringLiteral("General/Callsign")).toString(), QStringLiteral("K1ABC"));
  EXPECT_FALSE(QFile::exists(home_->programFolder() + QStringLiteral("/Harnwick.lock")));
}
