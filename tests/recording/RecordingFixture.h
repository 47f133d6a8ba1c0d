/*
 * Runs spot recording against real database files in a throwaway folder. A test builds a queue
 * entry with Spot(), hands it to record() for the outcome, and reads the stored rows back through
 * entries() or only(). The modules under test keep their state outside the fixture, so SetUp puts
 * options, clock and databases into a known state and TearDown closes and unlinks them again.
 * Special callsigns, options and award goals must be in place before the call that reads them.
 */
#pragma once

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/SpotQueueEntry.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "RecordedEvents.h"
#include "recording/SpotRecording.h"
#include "reference/DXCCDatabaseModule.h"
#include "support/RealEntityDatabase.h"
#include "spotdb/SpecialCallDatabase.h"
#include "support/UnlinkedNeighbours.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"
#include "support/FixtureLog.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace recording_testing {

using SpotDatabaseModule::RecordOutcome;

// A spot at 2025-06-15 hh:mm UTC; the clock of every test reads 12:00.
inline SpotQueueEntry Spot(const QString& call, const QString& freq, const QString& time = QStringLiteral("1200Z"),
                           const QString& notes = {}, const QString& mode = QStringLiteral("CW")) {
  SpotQueueEntry s;
  s.Valid = true;
  s.Callsign = call;
  s.Freq = LocaleInfo::ConvertLocaleNumericString(freq);  // the queue hands it in the run's separators
  s.SpotTime = time;
  s.SpotDate = QStringLiteral("2025-06-15");
  s.Source = QStringLiteral("W3LPL");
  s.Net = QStringLiteral("DXC");
  // Fixed whatever freq is, so a test that depends on the band must set Band itself.
  s.Band = QStringLiteral("20M");
  s.Mode = mode;
  s.Origin = QStringLiteral("NA-E");
  s.Notes = notes;
  return s;
}

// A fresh program folder with the entity database built from the real
// country files, an empty spot database open, recording's neighbours
// unlinked, what it tells in told_, and the clock at 2025-06-15 12:00 UTC.
class RecordingTest : public ::testing::Test {
 protected:
  // Built once per suite; SetUp copies the file for each test, so one test's changes cannot reach
  // the next.
  static void SetUpTestSuite() { ASSERT_TRUE(entityDatabase_.Build()); }
  static void TearDownTestSuite() { entityDatabase_.Release(); }

  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    // With the clock held at 12:00 and the age limit of 15 minutes set below, 1145Z is the oldest
    // spot that is still recorded.
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 12, 0, 0, 0}; });
    MarathonProgressTableDefinitions::Initialize();
    const QString dbs = home_->programFolder() + QStringLiteral("/Databases");
    QDir().mkpath(dbs);
    ASSERT_TRUE(QFile::copy(entityDatabase_.path(), dbs + QStringLiteral("/DXCC.mdb")));
    DXCCDatabaseModule::OpenDXCCDatabase();
    DXCCDatabaseModule::Initialize();
    testing_support::UnlinkNeighbours();
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    option(OptionKeys::SpotCombinationTime, "15");
    option(OptionKeys::SpotCombinationFreq, "5");
    option(OptionKeys::SpotAgeConstraint, "15");
    spotPath_ = dbs + QStringLiteral("/Spots.mdb");
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath_));
    SpotDatabaseModule::OpenSpotDatabase(spotPath_);
    ASSERT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
  }

  // Closes the databases before home_ goes, because their files lie in its folder, and sets the
  // neighbour pointers to null so that none outlives the test that supplied it.
  void TearDown() override {
    LogDatabaseModule::Terminate();
    SpotDatabaseModule::CloseSpotDatabase();
    SpotDatabaseModule::CloseSpecialCallDatabase();
    DXCCDatabaseModule::CloseDXCCDatabase();
    testing_support::UnlinkNeighbours();
    SpotRecording::SetOperatorPosition(nullptr);
    SpotRecording::SetBandspreadController(nullptr);
    SpotRecording::SetPropagationForecasts(nullptr);
    SpotRecording::SetSpotStatistics(nullptr);
    Common::SetDebug(false);
    home_.reset();
  }

  static void option(const OptionKey& key, const QString& value) { Options::Set(key, value); }

  // A callsign in the special-callsign database with these tags.
  static void special(const char* call, const char* tags) {
    if (!SpotDatabaseModule::SpecialCallDatabaseOpen()) {
      SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
      SpotDatabaseModule::OpenSpecialCallDatabase();
    }
    SpotDatabaseModule::SpecialCallDatabase().Execute(
        QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES (?, '', ?, '')"),
        {QLatin1String(call), QLatin1String(tags)});
    // The row went in by SQL, past the module's cache, so the cache has to be dropped for the next
    // record() to see the tags.
    SpotDatabaseModule::InvalidateSpecialCallsCache();
  }

  // Taken by value, so the caller can alter its own entry and record it again. The outcome is
  // module state and tells of the latest RecordSpot only.
  RecordOutcome record(SpotQueueEntry spot) {
    SpotDatabaseModule::RecordSpot(spot);
    return SpotDatabaseModule::LastRecordOutcome();
  }

  // Every entry, oldest Index first, as field name -> value.
  QList<QVariantMap> entries() const {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT * FROM Spots ORDER BY [Index]"), Jet::RecordsetType::Snapshot);
    QList<QVariantMap> out;
    for (; !r.Eof(); r.MoveNext()) {
      QVariantMap m;
      for (int i = 0; i < r.FieldCount(); ++i) m.insert(r.Field(i).name, r.Value(i));
      out.push_back(m);
    }
    return out;
  }
  // Fails the test without ending it: with no rows it returns an empty map rather than calling
  // front() on an empty list, with several it returns the one with the lowest Index.
  QVariantMap only() const {
    const auto all = entries();
    EXPECT_EQ(all.size(), 1);
    return all.isEmpty() ? QVariantMap() : all.front();
  }

  // Writes the log and opens it; award goals come from the logging
  // application's section Award.
  void openLog(const testing_support::FixtureLog& log) {
    // An ASSERT in a helper leaves only the helper, so the calling test runs on after a failure
    // here. Goals have to be saved with goal() beforehand, since they are loaded at the end.
    LogDatabaseModule::OpenLog(log.Write(home_->path() + QStringLiteral("/Log.mdb")));
    ASSERT_TRUE(LogDatabaseModule::LogOpen());
    LogDatabaseModule::LoadAwardGoals();
  }
  static void goal(const char* key, const char* value) {
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QLatin1String(key), QLatin1String(value));
  }

  QString log() const { return home_->readLog(); }

  std::unique_ptr<testing_support::TempHome> home_;
  QString spotPath_;
  RecordedEvents told_;
  static testing_support::RealEntityDatabase entityDatabase_;
};

inline testing_support::RealEntityDatabase RecordingTest::entityDatabase_;

}  // namespace recording_testing
