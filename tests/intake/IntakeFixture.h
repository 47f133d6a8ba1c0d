#pragma once

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "common/MainWindowView.h"
#include "common/PerfDisplay.h"
#include "common/OptionValues.h"
#include "intake/IntakeNeighbours.h"
#include "intake/Prefilter.h"
#include "intake/SpotQueue.h"
#include "reference/ModeTables.h"
#include "reference/SubBandTable.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/TempHome.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "support/standins/UnlinkedSpotStore.h"

// A store whose file is open and readable, sorted newest last, that hands
// each spot it records to `record`.
struct OpenSpotStore : UnlinkedSpotStore {
  std::function<void(SpotQueueEntry&)> record;
  bool databaseOpen() const override { return true; }
  int spotRecordsetError() const override { return 0; }
  bool ascendingSort() const override { return true; }
  void recordSpot(SpotQueueEntry& spot) override {
    if (record) record(spot);
  }
};

// A fresh program folder and settings store, a small sub-band plan, intake's
// neighbours at their defaults and an empty spot queue.
class IntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    unlink();
    writeSubBands(
        "1800,2000,CW,160M\n"
        "3500,3600,CW,80M\n"
        "3600,4000,LSB,80M\n"
        "7000,7040,CW,40M\n"
        "7040,7100,RTTY,40M\n"
        "7100,7300,LSB,40M\n"
        "14000,14070,CW,20M\n"
        "14070,14074,PSK31,20M\n"
        "14074,14078,FT8,20M\n"
        "14078,14150,RTTY,20M\n"
        "14150,14350,USB,20M\n"
        "21000,21450,CW,15M\n"
        "28000,29700,USB,10M\n");
    SpotDatabaseModule::InitializeBeaconFreqs();
    SpotDatabaseModule::InitializeIntake();
    SpotDatabaseModule::InitializeSpotQueue();
    PrefilterModule::Options() = {};
    PrefilterModule::SetLoading(false);
    PrefilterModule::UpdatePrefilteringStatus();
  }

  void TearDown() override {
    if (SpotDatabaseModule::GetTerminationFlag()) SpotDatabaseModule::Initialize();  // lowers it
    SpotDatabaseModule::InitializeIntake();
    SpotDatabaseModule::InitializeSpotQueue();
    PrefilterModule::Options() = {};
    PrefilterModule::UpdatePrefilteringStatus();
    unlink();
    home_.reset();
  }

  // Intake's neighbours back at their unlinked defaults, and the options forgotten.
  static void unlink() {
    Options::Forget();
    Common::SetMainWindow(nullptr);
    Common::SetPerfDisplay(nullptr);
    Intake::SetPrefilterStatusWindow(nullptr);
    Intake::SetSpotNotesWindow(nullptr);
    Intake::SetEntityReference(nullptr);
    Intake::SetSpotStore(nullptr);
    Intake::SetDequeueHolds(nullptr);
    Intake::SetSpotCounts(nullptr);
    SpotDatabaseModule::SetProgressRecomputer(nullptr);
  }

  static void setOption(const char* section, const char* key, const QString& value) {
    Common::SaveSetting(Common::Program().productName, QLatin1String(section), QLatin1String(key), value);
  }

  void writeSubBands(const char* lines) {
    const QString path = home_->programFolder() + QStringLiteral("/BandModes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    f.close();
    ClusterModule::SetSubBandPathname(path);
    ClusterModule::LoadBandModeData();
  }

  // A clock fixed at a moment, for spot times and ages.
  static void setClock(int year, int month, int day, int hour, int minute, int second = 0) {
    UTC::SetClock([=] { return UTC::ClockReading{year, month, day, hour, minute, second, 0}; });
  }

  // A number written in the standard form ("14,025.5") as the run's locale
  // writes it, the form the sources queue spots in.
  static QString local(const char* standard) { return LocaleInfo::ConvertLocaleNumericString(QLatin1String(standard)); }

  static void useGermanLocale() { LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany))); }

  QString log() const { return home_->readLog(); }

  // A pass to its end: a long one records in slices with the event loop running between them.
  static void runDequeuePass() {
    SpotDatabaseModule::DequeueSpot();
    EXPECT_TRUE(QTest::qWaitFor([] { return !SpotDatabaseModule::GetSpotDequeueInProgress(); }, 30000));
  }

  std::unique_ptr<testing_support::TempHome> home_;
};
