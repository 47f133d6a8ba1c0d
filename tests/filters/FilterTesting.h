#pragma once

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/SuiteLinkView.h"
#include "common/UTC.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "common/Settings.h"
#include "filters/FilterEvents.h"
#include "filters/FilterSettings.h"
#include "filters/FilterWindows.h"
#include "filters/SpotDisplayModel.h"
#include "platform/Database.h"
#include "platform/RuntimeError.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "reference/ModeTables.h"
#include "spotdb/SpecialCallDatabase.h"
#include "support/UnlinkedNeighbours.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"
#include "filters/FilteredSpotDisplay.h"
#include "support/CollectedSQLErrors.h"
#include "support/FixtureLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedSuiteLink.h"

namespace filter_testing {

inline double Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return DateValue::FromParts({y, m, d, hh, mm, ss});
}

// The options the filters and the need display read, as the configuration
// window defines them.
inline void DefineOptions(OptionsModel& m) {
  m.defineTextBox(QStringLiteral("AgeFilterDuration"), QStringLiteral("30"));
  m.defineTextBox(QStringLiteral("FreqFilterRange"), QStringLiteral("10"));
  m.defineOptionGroup(QStringLiteral("NeedFilterMode"), {0, 1}, 1);
  m.defineOptionGroup(QStringLiteral("DistanceUnit"), {0, 1}, 1);
  m.defineOptionGroup(QStringLiteral("DateSort"), {0, 1}, 0);
  m.defineCheckBox(QStringLiteral("AudioAlarmFollowSDBFilterCheck"), false);
  m.defineTextBox(QStringLiteral("AudioAlarmSQLFilter"));
  m.defineOptionGroup(QStringLiteral("AudioAlarmStyle"), {0, 1, 2}, 0);
  m.defineCheckBox(QStringLiteral("EnableAutoscrollOnNewNeedCheck"), false);
  m.defineTextBox(QStringLiteral("MaxSNRODX"));
  m.defineCheckBox(QStringLiteral("MaintainEntityBandModeFieldsCheck"), false);
  for (int i : {0, 1, 3}) m.defineCheckBox(QStringLiteral("DXGridSourceCheck(%1)").arg(i), false);
}

// A fixed UTC clock.
inline void SetClock(int y, int m, int d, int hh, int mm, int ss = 0) {
  UTC::SetClock([=] { return UTC::ClockReading{y, m, d, hh, mm, ss, 0}; });
}

// A fresh program folder and settings store, every seam at its default, the
// filter engine installed on the store's seams, fresh filter windows, an
// options model, the operator's messages collected.
// The main window as display filtering sees it: answers set by the test, the
// calls it receives counted or collected.
struct FilterWindow : UnlinkedMainWindow {
  QStringList* history = nullptr;
  bool clicking = false, moving = false, busyNow = false, shuttingDown = false;
  std::pair<std::int16_t, std::int16_t> columns{-1, -1}, writtenColumns{-9, -9};
  QString ignoreCaption = QStringLiteral("Ignore future spots until ...");
  std::function<void()> onFormat;  // the grid's formatting, run by every refresh
  int reselections = 0, restoredScrolls = 0, xcvrFreqs = 0, formats = 0;
  QList<bool> updating, ignoreMenuEnabled;
  QStringList selected;

  void newFilterHistory(const QString& filter, const QString& caption, bool unfiltered) override {
    if (history) *history << caption + QStringLiteral(" | ") + filter + (unfiltered ? QStringLiteral(" | unfiltered") : QString());
  }
  bool clickOrDoubleClickInProgress() const override { return clicking; }
  bool colMoveInProgress() const override { return moving; }
  bool busy() const override { return busyNow; }
  bool shutdownInProgress() const override { return shuttingDown; }
  std::pair<std::int16_t, std::int16_t> selectedColumns() const override { return columns; }
  void setSelectedColumns(std::int16_t a, std::int16_t b) override { writtenColumns = {a, b}; }
  void restoreHorizontalScroll() override { ++restoredScrolls; }
  void showCurrentRecord() override { ++reselections; }
  void setSpotDatabaseUpdateInProgress(bool on) override { updating << on; }
  void formatSpotGrid() override {
    ++formats;
    if (onFormat) onFormat();
  }
  void newXcvrFreq() override { ++xcvrFreqs; }
  void selectLastEntry() override { selected << QStringLiteral("last"); }
  void selectFirstEntry() override { selected << QStringLiteral("first"); }
  void enableIgnoreUntilMenuItem(bool on) override { ignoreMenuEnabled << on; }
  QString ignoreUntilMenuCaption() const override { return ignoreCaption; }

  // The main window's own controls the need display drives.
  int gridTimerStops = 0, activations = 0;
  std::function<bool(int)> sortAscending;
  void stopGridRefreshTimer() override { ++gridTimerStops; }
  void activate() override { ++activations; }
  bool columnSortAscending(int column) const override { return sortAscending ? sortAscending(column) : true; }
};

// The siblings as the filters read them: the items set by the test; a
// throwing link fails every question, as a broken link does.
struct FakeSuiteLink : UnlinkedSuiteLink {
  QList<int> connected;
  QString freq, mode, digi, rise;
  bool brindle = false, throwing = false;
  QString localMode;

  bool serverConnected(int server) const override {
    if (throwing) throw Common::RuntimeError(Common::kObjectRequired);
    return connected.contains(server);
  }
  std::optional<QString> xcvrFreq(bool) const override { return freq; }
  QString xcvrMode() const override { return mode; }
  QString digiMode() const override { return digi; }
  QString sunrise() const override { return rise; }
  bool brindleConnected() const override { return brindle; }
  QString localInstanceMode() const override { return localMode; }
};

class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    QDir().mkpath(databases());
    Seek({{"IotaBandCategory0", "0"}});  // the goals of an empty store, IOTA Mixed not sought
    testing_support::UnlinkNeighbours();
    FilterWindows::Reset();
    ConfigSpotDatabase::ResetSizeControlState();
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    SpotDatabaseModule::InitializeModeArrays();
    SpotDatabaseModule::InstallDisplayFiltering();
    SpotDatabaseModule::SetDisplayFiltering(&filtering);
    SpotDatabaseModule::InitializeFilterState();
    SpotDatabaseModule::InitializeRefreshState();
    SpotDatabaseModule::InitializeBandAgeFilterQueue();
    SpotDatabaseModule::ResetBandAgeFilterFlags();
    DefineOptions(options);
    Options::SetCurrent(&options);
    Options::Set(OptionKeys::SpotDatabasePathname, spotPath());
    errorWindow.shown = &sqlErrors;
    SpotDatabaseModule::SetSQLErrorDisplay(&errorWindow);
    window.history = &history;
    Common::SetMainWindow(&window);
    Common::SetSuiteLink(&suite);
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages << title + QStringLiteral(": ") + text;
      return Common::MessageAnswer::OK;
    });
    window.setAutoScrollEnabled(true);
  }

  void TearDown() override {
    while (SpotDatabaseModule::BandAgeFilterActionsPending() > 0) SpotDatabaseModule::DequeueBandAgeFilterAction();
    SpotDatabaseModule::BandAgeFilterTimer().stop();
    SpotDatabaseModule::CloseSpotDatabase();
    SpotDatabaseModule::CloseSpecialCallDatabase();
    if (logs_ > 0) {
      // A closed log keeps its awards active: a log without award tables ends them.
      UseLog(testing_support::FixtureLog());
      LogDatabaseModule::OpenLog(QString());
    }
    DisplayModel().rebind();
    UTC::SetClock({});
    UTC::SetLocalOffsetMinutes(std::nullopt);
    Common::SetSuiteLink(nullptr);
    SpotDatabaseModule::SetSQLErrorDisplay(nullptr);
    SpotDatabaseModule::SetDisplayFiltering(nullptr);
    Options::SetCurrent(nullptr);
    FilterWindows::Reset();
    testing_support::UnlinkNeighbours();
    Common::SetMainWindow(nullptr);
    Common::SetMessageHandler({});
    home_.reset();
  }

  QString databases() const { return home_->programFolder() + QStringLiteral("/Databases"); }
  QString spotPath() const { return databases() + QStringLiteral("/Spots.mdb"); }
  QString log() const { return home_->readLog(); }

  // Writes entries, each a map of field name to value (Callsign and Index
  // are enough; the rest take the values a recorded spot has by default).
  void Insert(const std::vector<QVariantMap>& entries) {
    Jet::Database db = Jet::Database::Open(spotPath());
    {
      Jet::Transaction t(db);
      Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
      int index = nextIndex_;
      for (const QVariantMap& e : entries) {
        rs.AddNew();
        QVariantMap values = {{QStringLiteral("Band"), QStringLiteral("20M")}, {QStringLiteral("Mode"), QStringLiteral("CW")},
                              {QStringLiteral("Cont"), QStringLiteral("EU")},  {QStringLiteral("EU"), QStringLiteral("Y")},
                              {QStringLiteral("Hidden"), QStringLiteral("N")}, {QStringLiteral("LotW"), QStringLiteral("N")},
                              {QStringLiteral("eQSL"), QStringLiteral("N")},   {QStringLiteral("BFA"), QStringLiteral("Y")},
                              {QStringLiteral("ODX"), 100.0},                  {QStringLiteral("OMDX"), 24902.0},
                              {QStringLiteral("Frequency"), 14025.0},          {QStringLiteral("LastTime"), Date(2024, 5, 1, 12, 0)},
                              {QStringLiteral("Index"), ++index}};
        for (auto it = e.cbegin(); it != e.cend(); ++it) values[it.key()] = it.value();
        for (auto it = values.cbegin(); it != values.cend(); ++it) rs.SetValue(it.key(), it.value());
        rs.Update();
      }
      nextIndex_ = index;
      t.Commit();
    }
    db.Close();
  }

  // A spot database holding the entries, opened, with the filter windows
  // loaded from an empty settings store (every box checked).
  void OpenWith(const std::vector<QVariantMap>& entries) {
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath()));
    Insert(entries);
    SpotDatabaseModule::OpenSpotDatabase(spotPath());
    ASSERT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
    LoadWindows();
  }

  // Loads the filter windows from the settings store, as at start-up.
  void LoadWindows() { SpotDatabaseModule::LoadSpotFilterParameters(); }

  // The callsigns the display shows, in display order.
  QStringList Shown() const {
    QStringList calls;
    const SpotDisplayModel& m = DisplayModel();
    for (int i = 0; i < m.entryCount(); ++i) calls << m.rowAt(i)->text(0);
    return calls;
  }

  // The operator's log, written and opened.
  void UseLog(const testing_support::FixtureLog& log) {
    LogDatabaseModule::OpenLog(log.Write(home_->path() + QStringLiteral("/Log%1.mdb").arg(++logs_)));
  }
  // A log holding the tables of these awards ("WAZ", "Marathon", "IOTA",
  // "VUCC", "WAS", "WPX"), which the log then tracks.
  static testing_support::FixtureLog Tracking(std::initializer_list<const char*> awards) {
    testing_support::FixtureLog log;
    for (const char* a : awards) log.Table(QString::fromLatin1(a) + QStringLiteral("Progress"));
    return log;
  }
  void Track(std::initializer_list<const char*> awards) { UseLog(Tracking(awards)); }
  // Award goals as the logging application stores them, then read again.
  static void Seek(std::initializer_list<std::pair<const char*, const char*>> goals) {
    for (const auto& [key, value] : goals)
      Common::SaveSetting(QString::fromLatin1(LogDatabaseModule::kVantrell), QStringLiteral("Award"), QString::fromLatin1(key),
                          QString::fromLatin1(value));
    LogDatabaseModule::LoadAwardGoals();
  }

  QString frameCaption() const { return FilterWindows::Panel().FilterFrameCaption(); }

  std::unique_ptr<testing_support::TempHome> home_;
  OptionsModel options;
  QStringList sqlErrors, history, messages;
  FilterWindow window;
  FakeSuiteLink suite;
  testing_support::CollectedSQLErrors errorWindow;
  FilteredSpotDisplay filtering;
  int nextIndex_ = 0;
  int logs_ = 0;
};

inline QVariantMap Entry(const QString& call, QVariantMap fields = {}) {
  fields[QStringLiteral("Callsign")] = call;
  return fields;
}

}  // namespace filter_testing
