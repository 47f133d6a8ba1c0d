/*
 * Gives each recomputation test a temporary program folder with its own databases, and puts the
 * modules' global state back afterwards. The entity database is built once for a suite and copied
 * for each test, while the spot database starts empty. A test writes a log with useLog, adds
 * entries and reads them back as maps, which Fields turns into one comparable text. Colours the
 * run sends are collected through the registered neighbour object instead of reaching a link. The
 * modules keep global state, so set-up and tear-down have to stay matched.
 */
#pragma once

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "recompute/ProgressRecomputation.h"
#include "recompute/ProgressUpdate.h"
#include "recompute/RecomputeNeighbours.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ModeModule.h"
#include "spotdb/SpecialCallDatabase.h"
#include "support/UnlinkedNeighbours.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/FixtureLog.h"
#include "support/RealEntityDatabase.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace recompute_testing {

using testing_support::FixtureLog;

// The colours the bridge link was asked to show.
struct ColourPushes : RecomputeNeighbours {
  struct Push {
    QString callsign, band;
    std::int16_t category;
    bool lotw, eqsl;
  };
  QList<Push> pushes;
  // Called after the push is stored, so pushes already holds the current one. A test can use it to
  // stop the process at a given entry.
  std::function<void()> onPush;
  void setWSJTXSpotColor(const QString& callsign, const QString& band, std::int16_t category, bool lotw, bool eqsl,
                         const QString&) override {
    pushes.push_back({callsign, band, category, lotw, eqsl});
    if (onPush) onPush();
  }
};

// The named fields of an entry joined by "|"; "~" for a field without a value.
inline std::string Fields(const QVariantMap& e, const char* names) {
  QStringList out;
  for (const QString& n : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // A name that is not in the map also gives a null value, so a misspelt field or an entry that
    // does not exist prints "~" and not an error.
    const QVariant v = e.value(n);
    out << (v.isNull() ? QStringLiteral("~") : v.toString());
  }
  return out.join(QLatin1Char('|')).toStdString();
}

// A program folder with the entity database built from the real country
// files, an empty spot database open, the clock at 2025-06-15 12:00 UTC and
// the bridge link's colours collected.
class RecomputeTest : public ::testing::Test {
 protected:
  // A fatal failure here is reported for the suite; the tests work on copies of the file, so one
  // test cannot spoil it for the next.
  static void SetUpTestSuite() { ASSERT_TRUE(entityDatabase_.Build()); }
  static void TearDownTestSuite() { entityDatabase_.Release(); }

  // The folder is made first because TearDown also runs after a failed set-up, and it writes a log
  // into that folder.
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    // The fixed clock keeps the results independent of the day the tests run; entries from add are
    // one hour old by it.
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 12, 0, 0, 0}; });
    MarathonProgressTableDefinitions::Initialize();
    const QString dbs = home_->programFolder() + QStringLiteral("/Databases");
    QDir().mkpath(dbs);
    {
      // The inner block closes the file before the modules start. It stays empty, so the modes
      // needed are registered in code below.
      QFile modes(home_->programFolder() + QStringLiteral("/DefaultModes.txt"));
      ASSERT_TRUE(modes.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::copy(entityDatabase_.path(), dbs + QStringLiteral("/DXCC.mdb")));
    DXCCDatabaseModule::OpenDXCCDatabase();
    DXCCDatabaseModule::Initialize();
    ModeModule::InitializeMode(QStringLiteral("PSK31"), false, QStringLiteral("DXCC_RTTY, WAZ_Digital, PSK, WPX_DIGITAL"));
    ModeModule::InitializeMode(QStringLiteral("FT8"), false, QStringLiteral("WAZ_Digital"));
    testing_support::UnlinkNeighbours();
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    // Registers an object that lives in this test, so TearDown has to take the pointer back before
    // the test object is destroyed.
    Recompute::SetNeighbours(&colours_);
    spotPath_ = dbs + QStringLiteral("/Spots.mdb");
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath_));
    SpotDatabaseModule::OpenSpotDatabase(spotPath_);
    ASSERT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
    LogDatabaseModule::SetUsingVantrellLog(true);
  }

  void TearDown() override {
    // Replaces the test's log and goals with those of an empty log before the module is shut down.
    useLog(FixtureLog());
    LogDatabaseModule::Terminate();
    SpotDatabaseModule::CloseSpotDatabase();
    SpotDatabaseModule::CloseSpecialCallDatabase();
    DXCCDatabaseModule::CloseDXCCDatabase();
    Recompute::SetNeighbours(nullptr);
    // The slice is global: without this a size set by one test would govern the runs of the next.
    SpotDatabaseModule::SetRecomputeSlice({});
    testing_support::UnlinkNeighbours();
    Common::SetMainWindow(nullptr);
    Common::SetDebug(false);
    // The folder goes last, once the databases inside it are closed.
    home_.reset();
  }

  static void option(const OptionKey& key, const QString& value) { Options::Set(key, value); }
  // useLog loads the goals right after opening a log, so a goal has to be saved before that call.
  static void goal(const char* key, const char* value) {
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QLatin1String(key), QLatin1String(value));
  }
  static void special(const char* call, const char* tags) {
    // The database of special callsigns is opened on first use, so tests without one do without
    // it.
    if (!SpotDatabaseModule::SpecialCallDatabaseOpen()) {
      SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
      SpotDatabaseModule::OpenSpecialCallDatabase();
    }
    SpotDatabaseModule::SpecialCallDatabase().Execute(
        QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES (?, '', ?, '')"),
        {QLatin1String(call), QLatin1String(tags)});
    // Lookups go through a cache, which would go on missing the new row.
    SpotDatabaseModule::InvalidateSpecialCallsCache();
  }

  // Each call writes a new file, Log1.mdb, then Log2.mdb, so a log can be replaced while the
  // former one is still open. The check on LogOpen is an EXPECT because an ASSERT cannot be used
  // in a function that returns a value.
  QString useLog(const FixtureLog& log) {
    const QString path = log.Write(home_->path() + QStringLiteral("/Log%1.mdb").arg(++logs_));
    LogDatabaseModule::OpenLog(path);
    EXPECT_TRUE(LogDatabaseModule::LogOpen());
    LogDatabaseModule::LoadAwardGoals();
    return path;
  }

  // An entry spotted at 2025-06-15 11:00; `more` holds "Field = value" pairs
  // joined by ", " in SQL form.
  int add(const QString& call, double kHz, const QString& band, const QString& mode, const QString& more = {}) {
    // The index is counted here and not read from the table: the first entry is 1, which lets
    // tests address entries by number.
    const int index = ++entries_;
    QString sql = QStringLiteral(
        "INSERT INTO Spots (Callsign, Frequency, Band, Mode, LastTime, SpotTime, FirstTime, [Index]) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?)");
    const double t = DateValue::FromParts({2025, 6, 15, 11, 0, 0});
    SpotDatabaseModule::SpotDatabase().Execute(sql, {call, kHz, band, mode, t, t, t, index});
    // The pairs are pasted into the statement as they are, so texts need their own quotes, as in
    // "Needed = 'Q'". They are applied after the insert and can override its values.
    if (!more.isEmpty())
      SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET ") + more +
                                                 QStringLiteral(" WHERE [Index] = ?"),
                                                 {index});
    return index;
  }

  // Reads the row afresh from the database at each call. An unknown index gives an empty map, not
  // a failure.
  QVariantMap entry(int index) const {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT * FROM Spots WHERE [Index] = %1").arg(index), Jet::RecordsetType::Snapshot);
    QVariantMap m;
    if (r.Eof()) return m;
    for (int i = 0; i < r.FieldCount(); ++i) m.insert(r.Field(i).name, r.Value(i));
    return m;
  }

  QString log() const { return home_->readLog(); }
  bool programErrors() const { return log().contains(QStringLiteral("program error")); }

  std::unique_ptr<testing_support::TempHome> home_;
  QString spotPath_;
  ColourPushes colours_;
  int entries_ = 0;
  int logs_ = 0;
  static testing_support::RealEntityDatabase entityDatabase_;
};

// Being inline, the definition can stand in a header that several test files include and still be
// one object.
inline testing_support::RealEntityDatabase RecomputeTest::entityDatabase_;

}  // namespace recompute_testing
