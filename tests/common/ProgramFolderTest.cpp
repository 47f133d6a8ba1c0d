#include "common/ErrorLog.h"
#include "common/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void MakeFile(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Tests run as root, so rights cannot stop a write: a regular file where a
// folder must be, or a folder where the log must be, does.
TEST(ProgramFolder, SaysWhatCannotBeWrittenAndWhere) {
  QTemporaryDir dir;
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  const QString root = dir.path();
  MakeFile(root + QStringLiteral("/plain"));
  QDir().mkpath(root + QStringLiteral("/logIsFolder/ErrorLog.txt"));
  QDir().mkpath(root + QStringLiteral("/databasesIsFile"));
  MakeFile(root + QStringLiteral("/databasesIsFile/Databases"));
  const struct {
    QString folder;
    QString error;  // empty when the folder is usable
  } cases[] = {
      {root + QStringLiteral("/plain/Harnwick"),
       QStringLiteral("cannot create the program folder ") + root + QStringLiteral("/plain/Harnwick")},
      {root + QStringLiteral("/logIsFolder"),
       QStringLiteral("cannot write the error log ") + root + QStringLiteral("/logIsFolder/ErrorLog.txt")},
      {root + QStringLiteral("/databasesIsFile"),
       QStringLiteral("cannot write in the databases folder ") + root + QStringLiteral("/databasesIsFile/Databases")},
      {root + QStringLiteral("/fresh"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    QString error;
    EXPECT_EQ(Common::PrepareProgramFolder(c.folder, &error), c.error.isEmpty());
    EXPECT_EQ(error, c.error);
  }
  // Nothing is left behind by the checks.
  EXPECT_EQ(QDir(root + QStringLiteral("/fresh")).entryList({QStringLiteral(".write-test*")}, QDir::Files | QDir::Hidden),
            QStringList());
}

}  // namespace
