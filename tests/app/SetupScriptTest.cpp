// The installer scripts/run calls, on a machine that has none of the
// packages: it would install what the programs need and none of the test
// tools, which scripts/test adds with --tests.
#include "common/ProgramFolder.h"
#include "support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// What `scripts/setup` with these arguments would install where dpkg knows no package.
QStringList wouldInstall(const QStringList& arguments, const QString& bin) {
  QFile none(bin + QStringLiteral("/dpkg-query"));
  none.open(QIODevice::WriteOnly);
  none.write("#!/bin/sh\nexit 1\n");
  none.close();
  none.setPermissions(none.permissions() | QFile::ExeOwner);
  QProcess setup;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
  setup.setProcessEnvironment(env);
  setup.start(QStringLiteral("bash"), QStringList{Common::ShareFolder() + QStringLiteral("/../scripts/setup"), QStringLiteral("--dry-run")} + arguments);
  if (!setup.waitForFinished(20000) || setup.exitCode() != 0) return {QStringLiteral("(setup failed)")};
  const QString out = QString::fromUtf8(setup.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("packages to install: (.*)")).match(out);
  return m.captured(1).split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

TEST(SetupScript, TheProgramsInstallNoTestToolAndTheTestsAddThem) {
  testing_support::TempHome home;
  const QStringList programs = wouldInstall({}, home.path());
  const QStringList tests = wouldInstall({QStringLiteral("--tests")}, home.path());
  for (const char* needed : {"qt6-base-dev", "cmake", "qtkeychain-qt6-dev", "hamradio-files", "gnome-keyring"}) {
    EXPECT_TRUE(programs.contains(QLatin1String(needed))) << needed;
    EXPECT_TRUE(tests.contains(QLatin1String(needed))) << needed;
  }
  for (const char* tool : {"chromium", "wrk", "ngircd", "linux-perf", "libgtest-dev", "libbenchmark-dev", "xvfb", "socat",
                           "python3-aiosmtpd"}) {
    EXPECT_FALSE(programs.contains(QLatin1String(tool))) << tool;
    EXPECT_TRUE(tests.contains(QLatin1String(tool))) << tool;
  }
}
