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

// A hand-edited line of the settings file is told, the file as it was kept;
// the log's header above that line still carries the run's start time and
// the machine's facts.
TEST_F(ProgramBinaryTest, AHandEditedSettingsLineIsToldUnderAHeaderOfThisRun) {
  const QByteArray bytes("[General]\nCallsign=K1ABC\nfirefox\n");
  QFile ini(settingsFile());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(bytes);
  ini.close();
  const QDateTime started = QDateTime::currentDateTimeUtc();
  QProcess p;
  p.setProcessEnvironment(offscreen());
  p.start(QStringLiteral(HARNWICK_BINARY), {});
  ASSERT_TRUE(p.waitForStarted(10000));
  const bool told = QTest::qWaitFor([&] { return home_->readLog().contains(QStringLiteral("take otherwise: line 3 ")); }, 30000);
  p.kill();
  p.waitForFinished(10000);
  ASSERT_TRUE(told) << home_->readLog().toStdString();
  QFile kept(settingsFile() + QStringLiteral(".unmended"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), bytes);

  const QStringList lines = home_->readLog().split(QStringLiteral("\r\n"));
  const auto header = [&](const QString& label) {
    for (const QString& l : lines)
      if (l.contains(QStringLiteral("     > ") + label)) return l;
    return QString();
  };
  const QString first = header(QStringLiteral("Harnwick version"));
  ASSERT_FALSE(first.isEmpty()) << home_->readLog().toStdString();
  const QDateTime stamped = QDateTime::fromString(first.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_TRUE(stamped.isValid() && stamped.date() >= started.date().addDays(-1)) << first.toStdString();
  EXPECT_FALSE(header(QStringLiteral("Operating System")).contains(QStringLiteral("Unknown"))) << header(QStringLiteral("Operating System")).toStdString();
  EXPECT_FALSE(header(QStringLiteral("Locale ID")).contains(QStringLiteral(": 0 "))) << header(QStringLiteral("Locale ID")).toStdString();
  EXPECT_FALSE(header(QStringLiteral("Country")).endsWith(QStringLiteral(": ?"))) << header(QStringLiteral("Country")).toStdString();
}
