#include "platform/SettingsStore.h"

#include "support/Unprivileged.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    reset();
  }
  void TearDown() override { reset(); }
  // The store as at a start, with no notice of an earlier case waiting.
  static void reset() {
    SettingsStore::Reset();
    SettingsStore::SetNoticeHandler([](const SettingsStore::FileNotice&) {});
    SettingsStore::SetNoticeHandler({});
  }
  QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, WritesOneIniFilePerApplication) {
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "General", "Version", "1036"));
  ASSERT_TRUE(SettingsStore::Save("Vantrell", "General", "Version", "815"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/Quorlan/Harnwick.ini"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/Quorlan/Vantrell.ini"));
  EXPECT_EQ(SettingsStore::Read("Vantrell", "General", "Version"), QString("815"));
}

TEST_F(SettingsStoreTest, MatchesSectionsAndKeysWithoutCase) {
  SettingsStore::Save("Harnwick", "Windows", "SpotDatabaseUIWindowState", "2");
  EXPECT_EQ(SettingsStore::Read("Harnwick", "windows", "SpotDatabaseUIWindowstate"), QString("2"));
  // A write under another spelling replaces the one value rather than adding a second.
  SettingsStore::Save("Harnwick", "WINDOWS", "spotdatabaseuiwindowstate", "0");
  SettingsStore::Reset();
  EXPECT_EQ(SettingsStore::Read("Harnwick", "Windows", "SpotDatabaseUIWindowState"), QString("0"));
  QFile f(dir.path() + "/Quorlan/Harnwick.ini");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count("indowstate") + 0, 0);
}

TEST_F(SettingsStoreTest, MissingValuesAndEmptyNamesReadAsNothing) {
  EXPECT_FALSE(SettingsStore::Read("Harnwick", "General", "Absent").has_value());
  EXPECT_FALSE(SettingsStore::Read("", "General", "Absent").has_value());
  EXPECT_FALSE(SettingsStore::Save("Harnwick", "", "Key", "v"));
  SettingsStore::Save("Harnwick", "General", "Blank", "");
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Blank"), QString(""));
}

TEST_F(SettingsStoreTest, KeepsTextExactlyAcrossAReload) {
  const QString awkward = "  a=b; c,d \"q\" \\ [x] #h ";
  SettingsStore::Save("Harnwick", "Cluster", "ClusterCommand0", awkward);
  SettingsStore::Save("QuorlanLauncher", "Settings", "App(4) Path", "/opt/suvela/bin");
  SettingsStore::Reset();
  EXPECT_EQ(SettingsStore::Read("Harnwick", "Cluster", "ClusterCommand0"), awkward);
  EXPECT_EQ(SettingsStore::Read("QuorlanLauncher", "Settings", "app(4) path"), QString("/opt/suvela/bin"));
}

TEST_F(SettingsStoreTest, AHandWrittenGeneralSectionIsRead) {
  QDir().mkpath(dir.path() + "/Quorlan");
  QFile f(dir.path() + "/Quorlan/Vantrell.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\nLogPathname=/home/op/log.mdb\n");
  f.close();
  SettingsStore::Reset();
  EXPECT_EQ(SettingsStore::Read("Vantrell", "general", "logpathname"), QString("/home/op/log.mdb"));
}

TEST_F(SettingsStoreTest, AValueReadOnceFollowsEveryLaterWriteAndRemoval) {
  const auto read = [] { return SettingsStore::Read("Harnwick", "General", "Callsign"); };
  EXPECT_FALSE(read().has_value());
  SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC");
  EXPECT_EQ(read(), QString("K1ABC"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "GENERAL", "callsign"), QString("K1ABC"));
  SettingsStore::Save("Harnwick", "general", "CALLSIGN", "W2XYZ");
  EXPECT_EQ(read(), QString("W2XYZ"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "GENERAL", "callsign"), QString("W2XYZ"));
  // Another application's write leaves this one's answer alone.
  SettingsStore::Save("Vantrell", "General", "Callsign", "N0NE");
  EXPECT_EQ(read(), QString("W2XYZ"));
  EXPECT_TRUE(SettingsStore::Remove("Harnwick", "General", "Callsign"));
  EXPECT_FALSE(read().has_value());

  // A file another program rewrote is read again once the store syncs. The
  // file is known changed by its size and time, and a rewrite of the same size
  // within one clock tick would go unseen: the new value is longer.
  SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC");
  EXPECT_EQ(read(), QString("K1ABC"));
  QFile f(dir.path() + "/Quorlan/Harnwick.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[%General]\nCallsign=VK2OTH\n");
  f.close();
  SettingsStore::Flush();
  EXPECT_EQ(read(), QString("VK2OTH"));
}

TEST_F(SettingsStoreTest, AnotherConfigFolderIsReadAtOnce) {
  SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC");
  QTemporaryDir other;
  qputenv("XDG_CONFIG_HOME", other.path().toLocal8Bit());
  EXPECT_FALSE(SettingsStore::Read("Harnwick", "General", "Callsign").has_value());
  SettingsStore::Save("Harnwick", "General", "Callsign", "W2XYZ");
  EXPECT_TRUE(QFile::exists(other.path() + "/Quorlan/Harnwick.ini"));
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Callsign"), QString("K1ABC"));
}

// Whether the file on disk, as another program or the next start reads it,
// holds the line (a QSettings of this process would share the store's memory).
// The file's inode: a rewrite puts a new file in place of the old.
ino_t inodeOf(const QString& path) {
  struct stat st {};
  return stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

bool onDisk(const QString& path, const QByteArray& line) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.readAll().split('\n').contains(line);
}

TEST_F(SettingsStoreTest, AnUnchangedValueLeavesTheFileAlone) {
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FieldName0", "Callsign"));
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FieldName1", ""));
  const QDateTime written = QFileInfo(path).lastModified();
  const auto inode = inodeOf(path);
  // Saving what the file holds (under any spelling) does not rewrite it.
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "spot", "fieldname0", "Callsign"));
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FieldName1", ""));
  EXPECT_EQ(inodeOf(path), inode);
  EXPECT_EQ(QFileInfo(path).lastModified(), written);
  // A blank value over a missing key is still a change.
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FieldName2", ""));
  EXPECT_NE(inodeOf(path), inode);
  SettingsStore::Reset();
  EXPECT_EQ(SettingsStore::Read("Harnwick", "Spot", "FieldName2"), QString(""));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "Spot", "FieldName0"), QString("Callsign"));
}

TEST_F(SettingsStoreTest, AWriteBatchWritesTheFileOnceWhenTheLastBatchEnds) {
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FirstLayout", "-1"));
  {
    const SettingsStore::WriteBatch outer;
    {
      const SettingsStore::WriteBatch inner;
      EXPECT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FirstLayout", "0"));
      EXPECT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FieldName0", "Callsign"));
    }
    // Read back at once, on disk only at the end of the outer batch.
    EXPECT_EQ(SettingsStore::Read("Harnwick", "Spot", "FirstLayout"), QString("0"));
    EXPECT_TRUE(onDisk(path, "FirstLayout=-1"));
    EXPECT_FALSE(onDisk(path, "FieldName0=Callsign"));
  }
  EXPECT_TRUE(onDisk(path, "FirstLayout=0"));
  EXPECT_TRUE(onDisk(path, "FieldName0=Callsign"));
  // Outside a batch every save is written through again.
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "FieldName0", "Band"));
  EXPECT_TRUE(onDisk(path, "FieldName0=Band"));
}

// The text of the file on disk.
QByteArray fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts a file of this text in the place of the settings file, as another
// program's rewrite does (a new file renamed over the old).
void rewriteAsAnotherProgram(const QString& path, const QByteArray& text) {
  QFile f(path + ".other");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  ASSERT_EQ(::rename(QFile::encodeName(path + ".other").constData(), QFile::encodeName(path).constData()), 0);
}

TEST_F(SettingsStoreTest, ANameFirstWrittenUnderOneSpellingIsFoundUnderEveryOther) {
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  // New section and key, a new key in a known section, and each removed again: every spelling finds them.
  const struct {
    const char *section, *key, *readSection, *readKey;
  } cases[] = {{"Spot", "SortField", "SPOT", "sortfield"},
               {"spot", "SORTorder", "Spot", "SortOrder"},
               {"Windows", "MainWindowTop", "windows", "mainwindowtop"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SettingsStore::Save("Harnwick", c.section, c.key, "1"));
    EXPECT_EQ(SettingsStore::Read("Harnwick", c.readSection, c.readKey), QString("1")) << c.key;
    ASSERT_TRUE(SettingsStore::Save("Harnwick", c.readSection, c.readKey, "2"));
    EXPECT_EQ(SettingsStore::Read("Harnwick", c.section, c.key), QString("2")) << c.key;
  }
  EXPECT_EQ(fileText(path).count("[spot]") + fileText(path).count("SPOT]"), 0);
  EXPECT_EQ(fileText(path).toLower().count("sortorder="), 1);
  EXPECT_TRUE(SettingsStore::Remove("Harnwick", "SPOT", "SORTFIELD"));
  EXPECT_FALSE(SettingsStore::Read("Harnwick", "Spot", "SortField").has_value());
  EXPECT_FALSE(SettingsStore::Remove("Harnwick", "Spot", "sortfield"));
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "sortFIELD", "3"));
  SettingsStore::Reset();
  EXPECT_EQ(SettingsStore::Read("Harnwick", "SPOT", "SortField"), QString("3"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "Spot", "SortOrder"), QString("2"));
  EXPECT_EQ(fileText(path).toLower().count("sortfield="), 1);
}

TEST_F(SettingsStoreTest, NamesAnotherProgramWroteAreFoundAfterTheNextWrite) {
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "SortField", "LastTime"));
  EXPECT_FALSE(SettingsStore::Read("Harnwick", "Cluster", "Node").has_value());
  rewriteAsAnotherProgram(path, "[Spot]\nsortfield=Band\n[CLUSTER]\nnode=dxc.example\n");
  // This program's next write reads the other's file first and keeps its spellings.
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Spot", "SortOrder", "1"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "cluster", "NODE"), QString("dxc.example"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "Spot", "SortField"), QString("Band"));
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Cluster", "Node", "dx.example"));
  const QByteArray text = fileText(path);
  EXPECT_TRUE(text.contains("[CLUSTER]\nnode=dx.example\n")) << text.constData();
  EXPECT_EQ(text.toLower().count("node="), 1);
  EXPECT_EQ(text.toLower().count("sortfield="), 1);
}

TEST_F(SettingsStoreTest, TwoStoredSpellingsOfOneKeyReadAndWriteTheSameValue) {
  QDir().mkpath(dir.path() + "/Quorlan");
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  rewriteAsAnotherProgram(path, "[Spot]\nSortField=Band\nSORTFIELD=Callsign\n[Windows]\nTop=0\n[WINDOWS]\nTop=1\n");
  SettingsStore::Reset();
  for (const auto& [section, key] : {std::pair{"Spot", "SortField"}, {"Windows", "Top"}}) {
    const std::optional<QString> first = SettingsStore::Read("Harnwick", QString(section).toLower(), key);
    ASSERT_TRUE(first.has_value()) << key;
    EXPECT_EQ(SettingsStore::Read("Harnwick", QString(section).toUpper(), QString(key).toUpper()), first) << key;
    // A write changes the value reads answer with, under any spelling, and nothing else.
    ASSERT_TRUE(SettingsStore::Save("Harnwick", section, QString(key).toLower(), "written"));
    EXPECT_EQ(SettingsStore::Read("Harnwick", QString(section).toLower(), key), QString("written")) << key;
    SettingsStore::Reset();
    EXPECT_EQ(SettingsStore::Read("Harnwick", section, key), QString("written")) << key;
  }
  EXPECT_EQ(fileText(path).count("written"), 2);
}

// The bridge reads the main program's file as it stands at each rewrite, a
// hand-edited line and all, tells such lines once, and leaves the file to its
// own program.
TEST_F(SettingsStoreTest, ASiblingsFileIsReadAsItStandsAtEachRewriteAndLeftToIt) {
  std::vector<SettingsStore::FileNotice> told;
  SettingsStore::SetOwnApplication("Brindle");
  SettingsStore::SetNoticeHandler([&](const SettingsStore::FileNotice& n) { told.push_back(n); });
  const QString path = SettingsStore::StorePath("Harnwick");
  const auto rewrite = [&](const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);  // a rewrite puts a new file in place
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  rewrite("[%General]\nCallsign=K1ABC\n[QTH]\nLatDeg=42\n");
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Callsign"), QString("K1ABC"));
  const QByteArray edited = "[%General]\nCallsign=W2XYZ\n# edited by hand\n[QTH]\nLatDeg=51\nNotes=\"attic\n";
  rewrite(edited);
  EXPECT_EQ(SettingsStore::Read("Harnwick", "QTH", "LatDeg"), QString("51"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Callsign"), QString("W2XYZ"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "QTH", "Notes"), QString("attic"));
  SettingsStore::Flush();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].path, path);
  ASSERT_EQ(told[0].lines.size(), 2u);
  EXPECT_EQ(told[0].lines[0].line, 3);
  EXPECT_EQ(told[0].lines[1].line, 6);
  EXPECT_TRUE(told[0].keptAs.isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), edited);
  SettingsStore::SetNoticeHandler({});
  SettingsStore::SetOwnApplication({});
}

// Saves that cannot reach the disk (here a file stands where the folder
// belongs) are told once, read back in this run, and written by the first
// later write that succeeds.
TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsToldOnceAndWrittenWhenItCanBe) {
  std::vector<SettingsStore::FileNotice> told;
  SettingsStore::SetNoticeHandler([&](const SettingsStore::FileNotice& n) { told.push_back(n); });
  const QString folder = SettingsStore::StoreFolder();
  {
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC"));
  EXPECT_FALSE(SettingsStore::Save("Harnwick", "QTH", "LatDeg", "42"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Callsign"), QString("K1ABC"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].kind, SettingsStore::FileNotice::Kind::Unwritable);
  EXPECT_EQ(told[0].path, SettingsStore::StorePath("Harnwick"));
  ASSERT_TRUE(QFile::remove(folder));
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "General", "Version", "1036"));
  QSettings qt(SettingsStore::StorePath("Harnwick"), QSettings::IniFormat);
  EXPECT_EQ(qt.value("General/Callsign").toString(), QString("K1ABC"));
  EXPECT_EQ(qt.value("QTH/LatDeg").toString(), QString("42"));
  EXPECT_EQ(qt.value("General/Version").toString(), QString("1036"));
  EXPECT_EQ(told.size(), 1u);
  SettingsStore::SetNoticeHandler({});
}

// The program saves its values (at the stop, at a change) over a file a hand
// edit changed while it ran: each save writes the program's value, the one
// the program last read included, and a value the file now holds is not
// written again; the hand edit's other lines stay.
TEST_F(SettingsStoreTest, ASaveIsJudgedAgainstTheFileAsItStandsOnDisk) {
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "QTH", "LatDeg", "51"));
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC"));
  rewriteAsAnotherProgram(path, "[%General]\nCallsign=W2XYZ\n[QTH]\nLatDeg=52\nLonDeg=7\n");
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "QTH", "LatDeg", "51"));
  EXPECT_TRUE(onDisk(path, "LatDeg=51")) << fileText(path).constData();
  const auto inode = inodeOf(path);
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "General", "Callsign", "W2XYZ"));
  EXPECT_EQ(inodeOf(path), inode) << "a value the file holds written again";
  EXPECT_EQ(SettingsStore::Read("Harnwick", "QTH", "LonDeg"), QString("7"));
  // A removal of a key the hand edit added removes it from the file.
  rewriteAsAnotherProgram(path, fileText(path) + "Notes=attic\n");
  EXPECT_TRUE(SettingsStore::Remove("Harnwick", "QTH", "Notes"));
  QSettings qt(path, QSettings::IniFormat);
  EXPECT_EQ(qt.value("QTH/LatDeg").toString(), QString("51"));
  EXPECT_EQ(qt.value("General/Callsign").toString(), QString("W2XYZ"));
  EXPECT_EQ(qt.value("QTH/LonDeg").toString(), QString("7"));
  EXPECT_FALSE(qt.contains("QTH/Notes"));
}

// A key given twice in the program's own file, or under a hand-written
// [General] beside [%General], is read from the line QSettings' reader takes
// and told; the file is mended so that the other lines are comments, and a
// save or a removal is seen alike by QSettings and by the next start.
TEST_F(SettingsStoreTest, AKeyGivenTwiceIsReadAsQSettingsReadsItAndMended) {
  std::vector<SettingsStore::FileNotice> told;
  SettingsStore::SetOwnApplication("Harnwick");
  SettingsStore::SetNoticeHandler([&](const SettingsStore::FileNotice& n) { told.push_back(n); });
  const QString path = dir.path() + "/Quorlan/Harnwick.ini";
  QDir().mkpath(dir.path() + "/Quorlan");
  rewriteAsAnotherProgram(path, "[General]\nCallsign=K1ABC\n[%General]\nVersion=1036\n[QTH]\nLatDeg=51\n[QTH]\nLatDeg=52\n");
  EXPECT_EQ(SettingsStore::Read("Harnwick", "QTH", "LatDeg"), QString("52"));
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Callsign"), QString("K1ABC"));
  ASSERT_EQ(told.size(), 1u);
  ASSERT_EQ(told[0].lines.size(), 1u);
  EXPECT_EQ(told[0].lines[0].line, 6);
  EXPECT_FALSE(told[0].keptAs.isEmpty());
  // The first save of a key a hand-written [General] gave puts it under [%General].
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "General", "Callsign", "W2XYZ"));
  ASSERT_TRUE(SettingsStore::Remove("Harnwick", "QTH", "LatDeg"));
  {
    QSettings qt(path, QSettings::IniFormat);
    EXPECT_EQ(qt.value("General/Callsign").toString(), QString("W2XYZ"));
    EXPECT_FALSE(qt.contains("Callsign"));
    EXPECT_FALSE(qt.contains("QTH/LatDeg")) << fileText(path).constData();
  }
  // A hand edit of the [General] line while [%General] gives the key is told.
  rewriteAsAnotherProgram(path, "[General]\nCallsign=VK2OTH\n" + fileText(path));
  SettingsStore::Flush();
  EXPECT_EQ(SettingsStore::Read("Harnwick", "General", "Callsign"), QString("W2XYZ"));
  EXPECT_FALSE(SettingsStore::Read("Harnwick", "QTH", "LatDeg").has_value());
  ASSERT_EQ(told.size(), 2u);
  ASSERT_EQ(told[1].lines.size(), 1u);
  EXPECT_EQ(told[1].lines[0].line, 2);
  SettingsStore::SetNoticeHandler({});
  SettingsStore::SetOwnApplication({});
}

// A save takes the lock QSettings' writer takes: while another program keeps
// it, the save waits a moment, then is told and kept for the next write; a
// lock whose program ended without freeing it is taken over.
TEST_F(SettingsStoreTest, ASaveTakesTheLockQSettingsTakes) {
  std::vector<SettingsStore::FileNotice> told;
  SettingsStore::SetNoticeHandler([&](const SettingsStore::FileNotice& n) { told.push_back(n); });
  const QString path = SettingsStore::StorePath("Harnwick");
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC"));
  {
    QLockFile other(path + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(SettingsStore::Save("Harnwick", "QTH", "LatDeg", "42"));
    EXPECT_LT(waited.elapsed(), 2000);
    EXPECT_FALSE(onDisk(path, "LatDeg=42"));
    EXPECT_EQ(SettingsStore::Read("Harnwick", "QTH", "LatDeg"), QString("42"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, SettingsStore::FileNotice::Kind::Unwritable);
    EXPECT_TRUE(told[0].reason.contains(path + ".lock")) << told[0].reason.toStdString();
  }
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "General", "Version", "1036"));
  EXPECT_TRUE(onDisk(path, "LatDeg=42"));
  const pid_t child = ::fork();
  if (child == 0) {
    QLockFile left(path + ".lock");
    ::_exit(left.tryLock(0) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(path + ".lock"));
  EXPECT_TRUE(SettingsStore::Save("Harnwick", "General", "Callsign", "W2XYZ"));
  EXPECT_TRUE(onDisk(path, "Callsign=W2XYZ"));
  EXPECT_EQ(told.size(), 1u);
  SettingsStore::SetNoticeHandler({});
}

// A sibling writing the same file with QSettings while this program saves:
// each takes the other's lock, reads what the other wrote and loses nothing.
TEST_F(SettingsStoreTest, NoChangeIsLostBetweenTheStoreAndAQSettingsWriterOfTheFile) {
  const QString path = SettingsStore::StorePath("Harnwick");
  ASSERT_TRUE(SettingsStore::Save("Harnwick", "Own", "K0", "0"));
  constexpr int kWrites = 150;
  std::thread sibling([&] {
    for (int i = 0; i < kWrites; ++i) {
      QSettings qt(path, QSettings::IniFormat);
      qt.setValue(QStringLiteral("Sibling/K%1").arg(i), i);
      qt.sync();
    }
  });
  for (int i = 0; i < kWrites; ++i) SettingsStore::Save("Harnwick", "Own", QStringLiteral("K%1").arg(i), QString::number(i));
  sibling.join();
  SettingsStore::Flush();
  const IniDocument doc = IniDocument::Parse(fileText(path));
  int lost = 0;
  for (int i = 0; i < kWrites; ++i)
    for (const char* section : {"Own", "Sibling"}) lost += doc.Value(section, QStringLiteral("K%1").arg(i)) != QString::number(i);
  EXPECT_EQ(lost, 0);
}

// A settings file in a folder whose listing fails (one this user may not
// search, a loop of links) cannot be read: told, and never written over.
TEST_F(SettingsStoreTest, AFileInAFolderThatCannotBeSearchedIsAFileThatCannotBeRead) {
  if (testing_support::RanUnprivileged()) return;
  const QString folder = SettingsStore::StoreFolder();
  const struct {
    const char* what;
    std::function<bool()> make, undo;
  } cases[] = {
      {"a folder that may not be searched",
       [&] {
         return QDir().mkpath(folder) && QFile(folder + "/Harnwick.ini").open(QIODevice::WriteOnly) &&
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner);
       },
       [&] { return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }},
      {"a loop of links", [&] { return QFile::link(folder, folder); }, [&] { return QFile::remove(folder); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SettingsStore::FileNotice> told;
    SettingsStore::SetNoticeHandler([&](const SettingsStore::FileNotice& n) { told.push_back(n); });
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    ASSERT_TRUE(c.make());
    EXPECT_FALSE(SettingsStore::Read("Harnwick", "General", "Callsign").has_value());
    EXPECT_FALSE(SettingsStore::Save("Harnwick", "General", "Callsign", "K1ABC"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, SettingsStore::FileNotice::Kind::Unreadable);
    SettingsStore::SetNoticeHandler({});
    SettingsStore::Reset();
    EXPECT_TRUE(c.undo());
  }
}
