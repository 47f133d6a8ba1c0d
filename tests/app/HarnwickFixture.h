#pragma once

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "filters/SpotDisplayModel.h"
#include "intake/SpotQueue.h"
#include "intake/SpotQueueEntry.h"
#include "platform/DateValue.h"
#include "support/RealEntityDatabase.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/FixtureLog.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A program folder holding the entity database built from the real country
// files and an empty spot database, and settings that ask nothing at start:
// a callsign, an origin, and a fixed log in which DL1ABC is worked on 20 m CW.
class HarnwickFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(entityDatabase_.Build()); }
  static void TearDownTestSuite() { entityDatabase_.Release(); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(makeProgramFolder());
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath()));
    setting("General", "Callsign", QStringLiteral("K1ABC"));
    setting("General", "OperatorLocation", QStringLiteral("1"));
    setting("General", "WAZMixedRecompute", QStringLiteral("-1"));
    // A location, so that no first-run grid square is asked for.
    for (const auto& [key, value] : {std::pair{"LatDeg", "42"}, {"LatMin", "30"}, {"LatSec", "0"}, {"LatSign", "-1"},
                                     {"LonDeg", "71"}, {"LonMin", "0"}, {"LonSec", "0"}, {"LonSign", "-1"}})
      setting("QTH", key, QLatin1String(value));
    testing_support::FixtureLog()
        .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
              {QStringLiteral("DL1ABC 20M CW 2021-03-04 DL")})
        .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W")})
        .Write(logPath());
    setting("Configuration", "LogMode", QStringLiteral("2"));
    setting("Configuration", "FixedLogPathname", logPath());
    setting("Spot", "SpotDatabasePathname", spotPath());
    // The programs of tests run side by side listen for Brindle each on a port of its own.
    const quint16 base = FreeBasePort();
    ASSERT_NE(base, 0);
    setting("TCPServer", "ServiceBasePort", QString::number(base));
  }

  void TearDown() override { home_.reset(); }

  // A fresh home whose program folder holds the entity database the reference step built.
  void makeProgramFolder() {
    home_ = std::make_unique<testing_support::TempHome>();
    QDir().mkpath(databases());
    ASSERT_TRUE(QFile::copy(entityDatabase_.path(), databases() + QStringLiteral("/DXCC.mdb")));
  }

  // A file of these bytes in the home folder: its path, or empty where it cannot be written.
  QString homeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = home_->path() + QLatin1Char('/') + name;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
  }

  QString databases() const { return home_->programFolder() + QStringLiteral("/Databases"); }
  QString spotPath() const { return databases() + QStringLiteral("/Spots.mdb"); }
  QString logPath() const { return home_->path() + QStringLiteral("/Station.mdb"); }
  QString settingsFile() const { return home_->path() + QStringLiteral("/config/Quorlan/Harnwick.ini"); }

  // Every option stored in the settings files below the home folder, by file and key.
  QMap<QString, QString> storedOptions() const {
    QMap<QString, QString> all;
    QDirIterator files(home_->path() + QStringLiteral("/config"), {QStringLiteral("*.ini")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      QSettings ini(file, QSettings::IniFormat);
      for (const QString& key : ini.allKeys())
        all.insert(QFileInfo(file).fileName() + QLatin1Char(':') + key, ini.value(key).toString());
    }
    return all;
  }

  // A normal shutdown changes no stored option: what the first run found
  // stays, and a second run leaves what the first one left.
  static void expectSameOptions(const QMap<QString, QString>& given, const QMap<QString, QString>& first,
                                const QMap<QString, QString>& second) {
    for (auto it = given.begin(); it != given.end(); ++it) {
      if (it.key() == QLatin1String("Harnwick.ini:General/Version")) continue;  // the version each start records
      EXPECT_EQ(first.value(it.key()), it.value()) << "after the first run: " << it.key().toStdString();
    }
    const QString none = QStringLiteral("(none)");
    for (auto it = second.begin(); it != second.end(); ++it)
      EXPECT_EQ(first.value(it.key(), none), it.value()) << "after the second run: " << it.key().toStdString();
    for (auto it = first.begin(); it != first.end(); ++it)
      EXPECT_TRUE(second.contains(it.key())) << "gone after the second run: " << it.key().toStdString();
  }

  // A base port whose link port (base + 3) is free now.
  static quint16 FreeBasePort() {
    for (quint16 base = 54100 + quint16(QCoreApplication::applicationPid() % 700); base < 64000; base += 13) {
      QTcpServer probe;
      if (probe.listen(QHostAddress(QHostAddress::LocalHost), quint16(base + 3))) return base;
    }
    return 0;
  }

  static void setting(const char* section, const char* key, const QString& value) {
    Common::SaveSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), value);
  }

  // A 20 m CW spot from W3LPL at the current minute, its frequency given with ".".
 public:
  static SpotQueueEntry recentSpot(const QString& call, const QString& freq) {
    const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
    SpotQueueEntry s;
    s.Valid = true;
    s.Callsign = call;
    s.Freq = LocaleInfo::ConvertLocaleNumericString(freq);  // in the locale's form, as the sources queue it
    s.SpotTime = QStringLiteral("%1%2Z").arg(now.hour, 2, 10, QLatin1Char('0')).arg(now.minute, 2, 10, QLatin1Char('0'));
    s.SpotDate = QStringLiteral("%1-%2-%3").arg(now.year).arg(now.month, 2, 10, QLatin1Char('0')).arg(now.day, 2, 10, QLatin1Char('0'));
    s.Source = QStringLiteral("W3LPL");
    s.Net = QStringLiteral("DXC");
    s.Band = QStringLiteral("20M");
    s.Mode = QStringLiteral("CW");
    s.Origin = QStringLiteral("NA-E");
    s.Notes = QStringLiteral("tnx qso");
    return s;
  }
  // That spot on 14,025 kHz queued for the running program.
  static void enqueueSpot(const QString& call) {
    SpotQueueEntry s = recentSpot(call, QStringLiteral("14025.0"));
    SpotDatabaseModule::EnqueueSpot(s);
  }
  // The callsigns the display shows, in its order.
  static QStringList shownCalls() {
    QStringList calls;
    for (int i = 0; i < DisplayModel().rowCount(); ++i) calls << DisplayModel().rowAt(i)->text(0);
    return calls;
  }

 protected:
  static testing_support::RealEntityDatabase entityDatabase_;
  std::unique_ptr<testing_support::TempHome> home_;
};

inline testing_support::RealEntityDatabase HarnwickFixture::entityDatabase_;
