// The shutdown after a first run stores hundreds of options the settings file
// did not hold yet (window places, grid layout, every source's settings);
// writing the file whole for each of them kept the main window up for
// seconds. They are written together, and all of them are kept.
#include "ProgramRun.h"

#include "support/FolderNames.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

class ShutdownSpeedRunTest : public ProgramRun {};

TEST_F(ShutdownSpeedRunTest, TheFirstShutdownWritesTheSettingsOnceQuicklyAndKeepsEveryOption) {
  ASSERT_TRUE(start(Window::Shown));
  const QMap<QString, QString> before = storedOptions();
  const testing_support::FolderNames written(QFileInfo(settingsFile()).path(), IN_MOVED_TO | IN_CLOSE_WRITE);
  QElapsedTimer took;
  took.start();
  stop();
  const qint64 ms = took.elapsed();
  const qsizetype rewrites = written.names().count(QStringLiteral("Harnwick.ini"));
  const QMap<QString, QString> first = storedOptions();
  EXPECT_GT(first.size(), before.size() + 100) << "the shutdown stores the options the first run made";
  EXPECT_LE(rewrites, 3) << "settings file rewrites during the shutdown";
  EXPECT_LT(ms, 1000) << "the shutdown took " << ms << " ms";
  EXPECT_TRUE(first.contains(QStringLiteral("Harnwick.ini:Windows/SpotDatabaseUIWidth"))) << "the main window's place";

  // What the first shutdown stored is what the program works with: a second
  // run leaves each option as it found it, and loses none.
  ASSERT_TRUE(start(Window::Shown));
  stop();
  expectSameOptions(before, first, storedOptions());
}

}  // namespace
