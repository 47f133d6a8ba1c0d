/*
 * Runs the built harnwick and brindle binaries as child processes and judges them from outside, by
 * exit code, printed text, log and the files they leave. Short runs go through runToEnd; the
 * window programs are started offscreen, watched through their logs until an awaited line appears,
 * then ended by a signal. Settings files are prepared before the child starts, and what the child
 * wrote is checked after it has ended.
 */
#include "HarnwickFixture.h"

#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <utility>

namespace {

class ProgramBinaryTest : public HarnwickFixture {
 protected:
  // The child gets this environment in place of its inherited one, so it starts from a copy of the
  // test process's own; variables set there still reach the program.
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

// Blocks for up to 30 seconds. A run that crashed gives -1, which matches no expected exit code.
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
  // Removed first, so that the check after the loop shows that none of these runs created it
  // again.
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
    // Both streams are joined, so a case need not say which one carries its text. Only the
    // beginning is compared: the help cases pin the usage line and leave the option list free to
    // change.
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
  // A started process may not handle signals yet, and SIGTERM's default action would simply kill
  // it. The log line shows that the main window has loaded.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home_->readLog().contains(QStringLiteral("SpotDatabaseUI.Form_Load: complete")); }, 30000))
      << home_->readLog().right(2000).toStdString();
  QTest::qWait(1500);  // a clock tick or two
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(20000));
  // QProcess reports death by an unhandled signal as CrashExit, so a normal exit with code 0 means
  // the program caught SIGTERM and ended by itself.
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

  // Splitting at CR LF leaves no carriage return on a line, which the endsWith check on the
  // country needs.
  const QStringList lines = home_->readLog().split(QStringLiteral("\r\n"));
  const auto header = [&](const QString& label) {
    for (const QString& l : lines)
      if (l.contains(QStringLiteral("     > ") + label)) return l;
    return QString();
  };
  const QString first = header(QStringLiteral("Harnwick version"));
  ASSERT_FALSE(first.isEmpty()) << home_->readLog().toStdString();
  // The stamp fills the first 19 characters of the line. Only dates are compared, with a day's
  // slack for the time zone: a start at 00:30 UTC may be stamped with the previous day's local
  // date.
  const QDateTime stamped = QDateTime::fromString(first.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_TRUE(stamped.isValid() && stamped.date() >= started.date().addDays(-1)) << first.toStdString();
  EXPECT_FALSE(header(QStringLiteral("Operating System")).contains(QStringLiteral("Unknown"))) << header(QStringLiteral("Operating System")).toStdString();
  EXPECT_FALSE(header(QStringLiteral("Locale ID")).contains(QStringLiteral(": 0 "))) << header(QStringLiteral("Locale ID")).toStdString();
  EXPECT_FALSE(header(QStringLiteral("Country")).endsWith(QStringLiteral(": ?"))) << header(QStringLiteral("Country")).toStdString();
}

namespace {

// A file that can't be opened reads as empty, so a log that doesn't exist yet just counts as "not
// told yet" while polling.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The bridge reads its own settings file and the main program's with the same
// reader: a hand-edited line in either is in force and told in its log; its
// own file is written mended with the file as it was kept, and the main
// program's is left to that program.
TEST_F(ProgramBinaryTest, BrindleTakesHandEditedSettingsFilesAsHarnwickDoes) {
  // The file is read back from disk below, so settings still held in this process must be written
  // first.
  SettingsStore::Flush();
  const QString own = QFileInfo(settingsFile()).path() + QStringLiteral("/Brindle.ini");
  const QByteArray brindle("\xef\xbb\xbf[Windows]\nBrindleWindowLeft=10\n# moved by hand\n");
  const QByteArray harnwick = fileBytes(settingsFile()) + "[Shack]\nNotes=\"attic\n";
  const int shackLine = int(harnwick.count('\n'));
  for (const auto& [path, bytes] : {std::pair{own, brindle}, std::pair{settingsFile(), harnwick}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  const QString log = home_->path() + QStringLiteral("/data/Brindle/Brindle_Errorlog.txt");
  QProcess p;
  QProcessEnvironment env = offscreen();
  env.insert(QStringLiteral("BRINDLE_HOME"), QFileInfo(log).path());
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(BRINDLE_BINARY), {});
  ASSERT_TRUE(p.waitForStarted(10000));
  const QString ownTold = own + QStringLiteral(" has lines that other programs reading it take otherwise: line 1 ");
  // The number is filled into the literal before the path is joined on, so a percent sign in the
  // path stays untouched.
  const QString hostTold =
      settingsFile() + QStringLiteral(" has a line that other programs reading it take otherwise: line %1 ").arg(shackLine);
  const bool told = QTest::qWaitFor(
      [&] { return fileBytes(log).contains(ownTold.toUtf8()) && fileBytes(log).contains(hostTold.toUtf8()); }, 30000);
  ::kill(pid_t(p.processId()), SIGTERM);
  p.waitForFinished(20000);
  ASSERT_TRUE(told) << fileBytes(log).right(3000).toStdString();
  EXPECT_EQ(fileBytes(own + QStringLiteral(".unmended")), brindle);
  // Reading the value back without an error shows that QSettings can parse the mended file.
  QSettings ini(own, QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("Windows/BrindleWindowLeft")).toString(), QStringLiteral("10"));
  EXPECT_EQ(ini.status(), QSettings::NoError);
  EXPECT_EQ(fileBytes(settingsFile()), harnwick);
}
