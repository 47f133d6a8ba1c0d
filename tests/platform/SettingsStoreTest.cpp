#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    SettingsStore::Reset();
  }
  void TearDown() override { SettingsStore::Reset(); }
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
