/*
 * Checks that preparing a program folder either succeeds or fails with one exact message naming
 * the path at fault. A temporary tree is built with a separate obstacle in each branch: a wrong
 * kind of entry, or a missing write right. A table then pairs each folder with the text expected,
 * and a last fresh folder must pass without leaving test files behind.
 */
#include "common/ErrorLog.h"
#include "common/ProgramFolder.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE needs a void function, and a failure returns from this helper only; the calling test
// goes on.
void MakeFile(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

void Close(const QString& path, QFile::Permissions rights) { ASSERT_TRUE(QFile::setPermissions(path, rights)); }

// The execute right lets a folder be entered, so paths inside a kReadable folder can still be
// looked up though nothing can be created there.
constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOpen = kReadable | QFile::WriteOwner;

// A folder this user may not write in, a log it may not write, a regular file
// where a folder must be and a folder where the log must be: each is said,
// with where. Root writes regardless, so this runs as another user.
TEST(ProgramFolder, SaysWhatCannotBeWrittenAndWhere) {
  if (testing_support::RanUnprivileged()) return;
  QTemporaryDir dir;
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  // The expected paths of the log below end in this name, so it has to be set before any folder is
  // prepared.
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  const QString root = dir.path();
  MakeFile(root + QStringLiteral("/plain"));
  QDir().mkpath(root + QStringLiteral("/logIsFolder/ErrorLog.txt"));
  QDir().mkpath(root + QStringLiteral("/databasesIsFile"));
  MakeFile(root + QStringLiteral("/databasesIsFile/Databases"));
  const QString closedParent = root + QStringLiteral("/closedParent"), closed = root + QStringLiteral("/closed"),
                closedLog = root + QStringLiteral("/closedLog/ErrorLog.txt"),
                closedDatabases = root + QStringLiteral("/closedDatabases/Databases");
  for (const QString& folder : {closedParent, closed, closedDatabases, root + QStringLiteral("/closedLog")})
    QDir().mkpath(folder);
  // The entries are made first and the rights taken away afterwards. The folder closedLog stays
  // writable and only the log inside it is closed, so that case fails on the log and not on the
  // folder.
  MakeFile(closedLog);
  Close(closedParent, kReadable);
  Close(closed, kReadable);
  Close(closedLog, QFile::ReadOwner);
  Close(closedDatabases, kReadable);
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
      {closedParent + QStringLiteral("/Harnwick"),
       QStringLiteral("cannot create the program folder ") + closedParent + QStringLiteral("/Harnwick")},
      {closed, QStringLiteral("cannot write in the program folder ") + closed},
      {root + QStringLiteral("/closedLog"), QStringLiteral("cannot write the error log ") + closedLog},
      {root + QStringLiteral("/closedDatabases"), QStringLiteral("cannot write in the databases folder ") + closedDatabases},
      {root + QStringLiteral("/fresh"), QString()},
  };
  // The error text also gives the expected result: an empty one means true, and the message must
  // then stay empty as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    QString error;
    EXPECT_EQ(Common::PrepareProgramFolder(c.folder, &error), c.error.isEmpty());
    EXPECT_EQ(error, c.error);
  }
  // Nothing is left behind by the checks.
  EXPECT_EQ(QDir(root + QStringLiteral("/fresh")).entryList({QStringLiteral(".write-test*")}, QDir::Files | QDir::Hidden),
            QStringList());
  // Deleting what a folder holds needs the write right on it, so that right is given back before
  // QTemporaryDir removes the tree.
  for (const QString& folder : {closedParent, closed, closedDatabases}) Close(folder, kOpen);
}

}  // namespace
