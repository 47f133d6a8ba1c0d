// harnwick-refdata as the operator runs it: the entity database from a
// country file, with the lines it leaves out named.
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Finished {
  int exitCode = -1;
  QString out, err;
};

Finished run(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(HARNWICK_REFDATA_BINARY), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

// An entity whose latitude or longitude is no finite number is a line left
// out and named, not an entity placed at "nan"; the others are written.
TEST(RefDataProgram, AnEntityWithoutAFiniteLocationIsALineLeftOut) {
  testing_support::TempHome home;
  const QString csv = QDir(home.path()).filePath(QStringLiteral("cty.csv"));
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("K,United States,291,NA,5,8,nan,91.87,5.0,K W;\n"
             "I,Italy,248,EU,15,28,42.82,inf,-1.0,I IK;\n"
             "VE,Canada,1,NA,5,9,44.35,78.75,5.0,VE VA;\n");
  file.close();
  const QString members = QDir(home.path()).filePath(QStringLiteral("members.txt"));  // no member at all
  QFile empty(members);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  const QString folder = QDir(home.path()).filePath(QStringLiteral("Databases"));
  const Finished f = run({QStringLiteral("--folder"), folder, QStringLiteral("--cty-csv"), csv, QStringLiteral("--cty-dat"),
                          QDir(home.path()).filePath(QStringLiteral("none.dat")), QStringLiteral("--lotw"), members,
                          QStringLiteral("--eqsl"), members});
  EXPECT_TRUE(f.out.contains(QStringLiteral("DXCC.mdb: 1 entities")) && f.out.contains(QStringLiteral("2 lines left out")))
      << f.out.toStdString() << "\n" << f.err.toStdString();
  EXPECT_TRUE(f.err.contains(QStringLiteral("cty.csv:1: unreadable entity fields"))) << f.err.toStdString();
  EXPECT_TRUE(f.err.contains(QStringLiteral("cty.csv:2: unreadable entity fields"))) << f.err.toStdString();
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("DXCC.mdb"))));
}
