/*
 * Checks the life of the award log: opening it, retrying and reporting failures, noticing later
 * writes, and choosing which log to open. Fixture files are written to disk, OpenLog or Initialize
 * reads them, and the module's getters then show the result. The module keeps one open log as
 * shared state, so a later open replaces an earlier one, and several tests count on no log being
 * open when they begin. Effects on the user interface are observed through what the base fixture
 * records: messages, dialogs, tooltips, the number of opens and the recompute flag.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

namespace {

using namespace LogDatabaseModule;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

const QString kEntities = QStringLiteral("font color of spot database entries with unworked ");

// ASSERT_TRUE returns only from this helper, so after a failed open the calling test still runs
// on. The file is closed when f goes out of scope, which puts the bytes on disk before the caller
// opens it.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class LogDatabaseTest : public AwardLogTest {};

// Runs a log with no award table, one with a single table and one with them all. DXCC entities are
// listed in every case because they do not depend on an award table. VUCC shows up in the need
// text only, so the two expected strings are not built from the same list.
TEST_F(LogDatabaseTest, OpenLogTellsWhichAwardTablesTheLogHolds) {
  struct Case {
    QStringList tables;
    bool waz, marathon, iota, vucc, was, wpx;
    const char* entities;
    const char* need;
  } cases[] = {
      {{}, false, false, false, false, false, false, "DXCC entities", "DXCC entities/entity-bnds/entity-mds"},
      {{QStringLiteral("WPXProgress")}, false, false, false, false, false, true, "DXCC entities, WPX prefixes",
       "DXCC entities/entity-bnds/entity-mds, WPX prefixes/prefix-bnds/prefix-mds"},
      {FixtureLog::AwardTables(), true, true, true, true, true, true,
       "DXCC entities, IOTA grps, Mrthn countries, Mrthn zns, WAS states, WAZ zns, WPX prefixes",
       "DXCC entities/entity-bnds/entity-mds, IOTA grps, Mrthn countries/cntry-bnds/cntry-mds/zns/zn-bnds/zn-mds, "
       "VUCC grd-bnds, WAS states/state-bnds/state-mds, WAZ zns/zn-bnds/zn-mds, WPX prefixes/prefix-bnds/prefix-mds"},
  };
  // Every case gets its own file name, so the path and simple name checks would catch a module
  // still holding the previous log.
  int n = 0;
  for (const Case& c : cases) {
    FixtureLog fixture;
    for (const QString& t : c.tables) fixture.Table(t);
    const QString name = QStringLiteral("Log%1.mdb").arg(n++);
    open(fixture, name);
    EXPECT_EQ(GetWAZActive(), c.waz);
    EXPECT_EQ(GetMarathonActive(), c.marathon);
    EXPECT_EQ(GetIOTAActive(), c.iota);
    EXPECT_EQ(GetVUCCActive(), c.vucc);
    EXPECT_EQ(GetWASActive(), c.was);
    EXPECT_EQ(GetWPXActive(), c.wpx);
    EXPECT_EQ(tooltips.unworkedCounterSwatch, kEntities + QLatin1String(c.entities));
    EXPECT_EQ(tooltips.needFilterButton, QStringLiteral("display stns in needed ") + QLatin1String(c.need) +
                                             QStringLiteral(" CTRL-click for stns in needed DXCC entities only"));
    EXPECT_EQ(GetLogPathName(), path(name));
    EXPECT_EQ(GetLogSimpleName(), name);
    EXPECT_TRUE(recomputeEnabled);
  }
  // The log of the last case, which holds every award table, is still open here, so the text lists
  // all the awards.
  EXPECT_EQ(BuildAwardTooltips().unworkedBandModeButton,
            QStringLiteral("click to set the Spot Database Entry font color for unworked DXCC entity-bnds, DXCC "
                           "entity-mds, IOTA grp-categories, Mrthn cntry-bnds, Mrthn cntry-mds, Mrthn zn-bnds, Mrthn "
                           "zn-mds, VUCC grd-bnds, WAS state-bnds, WAS state-mds, WAZ zn-bnds, WAZ zn-mds, WPX "
                           "prefix-bnds, WPX prefix-mds"));
  EXPECT_EQ(opens, 3);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(log().contains(QStringLiteral("program error"))) << log().toStdString();
}

// Opening a good log first shows what a failure takes away: the old log is closed, its path is
// cleared and recomputing is disabled. Both an existing file that is no database and a missing
// file go through the same retries.
TEST_F(LogDatabaseTest, AFileThatCannotBeOpenedIsTriedFiveTimesThenReported) {
  open(FixtureLog().Table(QStringLiteral("WAZProgress")));
  const QString garbage = path(QStringLiteral("Garbage.mdb"));
  writeBytes(garbage, QByteArray(4096, 'x'));
  for (const QString& bad : {garbage, path(QStringLiteral("Missing.mdb"))}) {
    debug();
    messages.clear();
    QElapsedTimer timer;
    timer.start();
    OpenLog(bad);
    // A lower bound on the time shows that the attempts are spaced out by waiting instead of
    // following each other at once.
    EXPECT_GE(timer.elapsed(), 40);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Harnwick can't open log file for award progress checking: Unable "
                                                   "to open specified log file after retrying ") + bad});
    // Attempts are numbered from 0, so five tries log 0 to 4 and a line with number 5 would mean
    // one try too many.
    for (int attempt = 0; attempt < 5; ++attempt)
      EXPECT_TRUE(log().contains(QStringLiteral("LogdatabaseModule.OpenLog: unable to open log ") + bad +
                                 QStringLiteral(" %1 (error = ").arg(attempt)))
          << attempt;
    EXPECT_FALSE(log().contains(bad + QStringLiteral(" 5 (error = ")));
    EXPECT_FALSE(LogOpen());
    EXPECT_EQ(GetLogPathName(), QString());
    EXPECT_FALSE(recomputeEnabled);
    // A failed open leaves the presence flags as they were; the getters see no log.
    EXPECT_TRUE(GetWAZActive());
    EXPECT_EQ(GetCQZoneProgress(QStringLiteral("14")), QStringLiteral("?"));
  }
  Common::SetDebug(false);
  // The closing line is written once per failed open, hence two for the two bad files.
  EXPECT_EQ(count(QStringLiteral("LogdatabaseModule.OpenLog: unable to open log after 5 retries")), 2);
}

// A database without a QSOs table is refused although it can be read, and an empty path gets its
// own message that points to the configuration panel. Neither leaves a log open.
TEST_F(LogDatabaseTest, ALogWithoutQSOsOrWithoutPathnameIsNotOpened) {
  const QString noQSOs = FixtureLog().Without(QStringLiteral("QSOs")).Write(path());
  OpenLog(noQSOs);
  EXPECT_FALSE(LogOpen());
  EXPECT_EQ(GetLogPathName(), QString());
  OpenLog(QString());
  EXPECT_FALSE(LogOpen());
  // The size check is fatal because the lines below index into the list.
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], QStringLiteral("Harnwick can't open log file for award progress checking: Specified log "
                                        "file is improperly structured (does not contain a QSO table): ") + noQSOs);
  EXPECT_EQ(messages[1],
            QStringLiteral("Harnwick: You have not specified a log file in the 'Log file referenced for award progress' "
                           "panel on the Configuration window's 'Spot Database' tab.\r\n\r\nHarnwick will thus be "
                           "unable to\r\n\r\n - identify active stations with whom a confirmed QSO would advance your "
                           "award progress\r\n\r\n - confirm that QSOs logged from WSJT-X have been recorded in your "
                           "log"));
  EXPECT_FALSE(recomputeEnabled);
}

// Only the QSOs table is required. Without Settings the digital mode falls back to PSK, and
// without Progress a country gives "?", while the WAZ table still answers: its C for zone 14 reads
// as F.
TEST_F(LogDatabaseTest, LogWithoutProgressOrSettingsStillOpensItsAwardTables) {
  open(FixtureLog()
           .Without(QStringLiteral("Progress"))
           .Without(QStringLiteral("Settings"))
           .Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED"), {QStringLiteral("14 C")}));
  EXPECT_EQ(GetUserDigiMode1(), QStringLiteral("PSK"));
  EXPECT_EQ(GetCQZoneProgress(QStringLiteral("14")), QStringLiteral("F"));
  EXPECT_EQ(GetCountryProgress(QStringLiteral("DL")), QStringLiteral("?"));
  // The next open closes what this one opened.
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W")}),
       QStringLiteral("Other.mdb"));
  // A successful open sets the presence flags afresh, so the WAZ flag of the previous log is gone.
  // After a failed open they would have stayed.
  EXPECT_FALSE(GetWAZActive());
  EXPECT_EQ(GetCountryProgress(QStringLiteral("DL")), QStringLiteral("W"));
}

TEST_F(LogDatabaseTest, UserDigitalModeComesFromTheLogsSettings) {
  struct Case {
    const char* value;  // nullptr: no row
    const char* expected;
  } cases[] = {{nullptr, "PSK"}, {"", "PSK"}, {"JT65", "JT65"}};
  int n = 0;
  for (const Case& c : cases) {
    FixtureLog fixture;
    // This row is in every fixture, so the empty answer for Callsign at the end of the test cannot
    // come from a missing row.
    fixture.Setting(QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
    if (c.value) fixture.Setting(QStringLiteral("UserDigiMode1"), QLatin1String(c.value));
    open(fixture, QStringLiteral("Log%1.mdb").arg(n++));
    EXPECT_EQ(GetUserDigiMode1(), QLatin1String(c.expected)) << (c.value ? c.value : "no row");
  }
  // The settings are read while the log opens only.
  EXPECT_EQ(GetLogSetting(QStringLiteral("Callsign")), QString());
}

// A count of -1 means no log is open, which keeps it apart from 0 for an open log with no QSOs.
// The count sees rows written after the open without any refresh, but the worked-before search
// does not.
TEST_F(LogDatabaseTest, RecordCountAndRequerySeeQSOsLoggedSince) {
  EXPECT_EQ(GetLogRecordCount(), -1);
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix"), {QStringLiteral("K")}));
  EXPECT_EQ(GetLogRecordCount(), 0);
  FixtureLog::Replace(path(), QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                      {QStringLiteral("K1ABC 20M CW 2024-01-01 K"), QStringLiteral("K1XYZ 40M CW 2024-01-02 K")});
  EXPECT_EQ(GetLogRecordCount(), 2);
  // The QSO recordset is refreshed only on request.
  EXPECT_FALSE(BandWorkedBefore(QStringLiteral("K"), QStringLiteral("K1ABC"), QStringLiteral("20M"), false, {}));
  // RequeryLog raises the number of opens by exactly one, and only after it does the new 20M
  // contact count as worked.
  const int before = opens;
  RequeryLog();
  EXPECT_EQ(opens, before + 1);
  EXPECT_TRUE(BandWorkedBefore(QStringLiteral("K"), QStringLiteral("K1ABC"), QStringLiteral("20M"), false, {}));
  EXPECT_FALSE(log().contains(QStringLiteral("program error"))) << log().toStdString();
}

// Answers kept from the log stay good exactly as long as the stamp stays.
TEST_F(LogDatabaseTest, TheChangeStampMovesWithEveryWriteAndEveryOpen) {
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix"), {QStringLiteral("K")}));
  const quint64 opened = LogChangeStamp();
  // A query is run between two readings of the stamp to show that searching the log does not move
  // it. If it did, answers kept under that stamp would be dropped for no reason.
  EXPECT_FALSE(BandWorkedBefore(QStringLiteral("K"), QStringLiteral("K1ABC"), QStringLiteral("20M"), false, {}));
  EXPECT_EQ(LogChangeStamp(), opened);  // reading changes nothing
  FixtureLog::Replace(path(), QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                      {QStringLiteral("K1ABC 20M CW 2024-01-01 K")});
  const quint64 written = LogChangeStamp();
  EXPECT_NE(written, opened);
  // Nothing is written between these two readings, so the requery alone must move the stamp. Only
  // inequality is checked, so callers should compare stamps for equality and not rely on their
  // order.
  RequeryLog();
  EXPECT_NE(LogChangeStamp(), written);
}

// With no log open, a requery must neither try to open one nor bother the user with a message.
TEST_F(LogDatabaseTest, RequeryWithoutALogOnlyWritesItsLine) {
  debug();
  RequeryLog();
  EXPECT_EQ(opens, 0);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(log().contains(QStringLiteral("> LogdatabaseModule.RequeryLog\r\n")));
}

// The zero timer can fire only when events are processed, which happens while OpenLog waits
// between its attempts on the missing file. The nested request must be put off: if it ran at once,
// the outer call would go on failing and leave no log open.
TEST_F(LogDatabaseTest, AnOpenAskedForWhileAnotherWaitsRunsAfterIt) {
  const QString good = FixtureLog().Table(QStringLiteral("WASProgress")).Write(path());
  bool asked = false;
  QTimer::singleShot(0, [&] {
    asked = true;
    OpenLog(good);
  });
  OpenLog(path(QStringLiteral("Missing.mdb")));
  // Without this check the test could pass its purpose by, since the nested request might never
  // have been made during the wait.
  EXPECT_TRUE(asked);
  // The one message belongs to the missing file. The postponed open has already finished when the
  // outer OpenLog returns, as no events are processed between that call and these checks.
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(LogOpen());
  EXPECT_EQ(GetLogPathName(), good);
  EXPECT_TRUE(GetWASActive());
}

TEST_F(LogDatabaseTest, SameFileComparesTheFilesNotTheirSpelling) {
  const QString logFile = FixtureLog().Write(path());
  const QString other = FixtureLog().Write(path(QStringLiteral("Other.mdb")));
  const QString link = path(QStringLiteral("Link.mdb"));
  ASSERT_TRUE(QFile::link(logFile, link));
  // The directory has to exist for the path through "sub/.." to resolve on disk.
  QDir().mkpath(home.path() + QStringLiteral("/sub"));
  struct Case {
    QString first, second;
    bool same;
  } cases[] = {
      {logFile, logFile, true},
      {logFile, home.path() + QStringLiteral("/sub/../Log.mdb"), true},
      {logFile, link, true},
      {logFile, other, false},
      {logFile, path(QStringLiteral("log.mdb")), false},
      {path(QStringLiteral("Gone.mdb")), path(QStringLiteral("Gone.mdb")), true},
      {path(QStringLiteral("Gone.mdb")), path(QStringLiteral("Went.mdb")), false},
      {QString(), QString(), true},
      {QString(), logFile, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameFile(c.first, c.second), c.same) << c.first.toStdString() << " / " << c.second.toStdString();
}

// ---- choosing the log -------------------------------------------------------

class LogSelectionTest : public AwardLogTest {
 protected:
  // The connection uses listener as its context object, so Qt drops it when listener is destroyed.
  // That matters because the lambda captures this and must not be called once the fixture is gone.
  void SetUp() override {
    AwardLogTest::SetUp();
    QObject::connect(&LogDatabaseModule::Events(), &AwardStatusEvents::fixedLogOpenEnabledChanged, &listener,
                     [this](bool on) { openButton = on; });
    // The three logs have the same content, so the tests can tell them apart by path only.
    vantrellLog = FixtureLog().Write(path(QStringLiteral("Vantrell.mdb")));
    fixedLog = FixtureLog().Write(path(QStringLiteral("Fixed.mdb")));
    otherLog = FixtureLog().Write(path(QStringLiteral("Other.mdb")));
    // The two paths are stored under different application names: the followed log comes from
    // Vantrell's own settings, the fixed one from Harnwick's.
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("LogPathname"),
                        vantrellLog);
    Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"), QStringLiteral("FixedLogPathname"),
                        fixedLog);
  }
  // Without a mode nothing is written, and a mode stored earlier in the same test stays in force.
  // A case for the unset mode therefore has to run before the cases that store one.
  void start(std::optional<int> mode) {
    if (mode)
      Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"), QStringLiteral("LogMode"),
                          QString::number(*mode));
    Initialize();
  }
  // The default "none" tells a mode that was never stored from one that was.
  QString storedMode() const {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"),
                                    QStringLiteral("LogMode"), QStringLiteral("none"));
  }
  bool openButton = false;
  QString vantrellLog, fixedLog, otherLog;
};

// An unset mode acts as LogModeAsk. Both it and LogModeFollow start with the log named in
// Vantrell's settings, and only LogModeFixed takes the fixed path and enables the open button.
TEST_F(LogSelectionTest, StartUpOpensTheLogTheModeNames) {
  struct Case {
    std::optional<int> mode;
    int expectedMode;
    bool fixed, openButton;
  } cases[] = {{std::nullopt, LogModeAsk, false, false},
               {LogModeFollow, LogModeFollow, false, false},
               {LogModeAsk, LogModeAsk, false, false},
               {LogModeFixed, LogModeFixed, true, true}};
  for (const Case& c : cases) {
    start(c.mode);
    EXPECT_EQ(GetLogMode(), c.expectedMode);
    EXPECT_EQ(GetLogPathName(), c.fixed ? fixedLog : vantrellLog);
    EXPECT_TRUE(LogOpen());
    EXPECT_EQ(openButton, c.openButton);
    // This is false even where the open log is the one Vantrell's settings name, because no log
    // has been reported through ProcessNewLog yet.
    EXPECT_FALSE(UsingVantrellLog());
    EXPECT_TRUE(dialogs.isEmpty());
  }
  EXPECT_TRUE(messages.isEmpty());
}

// The fixed log path is still stored, but follow mode does not fall back on it and tells the user
// that no log is specified.
TEST_F(LogSelectionTest, FollowModeWithoutAVantrellLogOpensNone) {
  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("LogPathname"), {});
  start(LogModeFollow);
  EXPECT_FALSE(LogOpen());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Harnwick: You have not specified a log file")));
}

// A stored number that matches no option leaves the log closed without a message to the user. The
// only trace is an error line in the log text.
TEST_F(LogSelectionTest, AStoredModeWithoutAnOptionOpensNoLog) {
  start(7);
  EXPECT_FALSE(LogOpen());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(log().contains(QStringLiteral("in module LogDatabaseModule.Initialize: ")));
}

// Follow mode opens whatever is reported, even the log already open. Ask mode reopens the same log
// silently, but for another one it raises a dialog naming the reported and then the open log, and
// keeps the open one. Fixed mode never reopens and only compares, by file and not by spelling, so
// "/./Fixed.mdb" counts as the same log.
TEST_F(LogSelectionTest, ReportedLogIsFollowedAskedAboutOrOnlyCompared) {
  const QString fixedSpelledOtherwise = home.path() + QStringLiteral("/./Fixed.mdb");
  struct Case {
    int mode;
    QString reported;
    QString logAfter;
    bool reopened;
    QString dialog;
    bool usingVantrell;
  } cases[] = {
      {LogModeFollow, vantrellLog, vantrellLog, true, {}, true},
      {LogModeFollow, otherLog, otherLog, true, {}, true},
      {LogModeAsk, vantrellLog, vantrellLog, true, {}, true},
      {LogModeAsk, otherLog, vantrellLog, false, otherLog + QStringLiteral(" | ") + vantrellLog, false},
      {LogModeFixed, fixedSpelledOtherwise, fixedLog, false, {}, true},
      {LogModeFixed, otherLog, fixedLog, false, {}, false},
  };
  for (const Case& c : cases) {
    start(c.mode);
    dialogs.clear();
    // The count is taken after start(), which opens a log itself, so the difference covers
    // ProcessNewLog alone.
    const int before = opens;
    ProcessNewLog(c.reported);
    EXPECT_EQ(GetLogPathName(), c.logAfter) << c.mode << " " << c.reported.toStdString();
    EXPECT_TRUE(LogOpen());
    EXPECT_EQ(opens - before, c.reopened ? 1 : 0) << c.mode << " " << c.reported.toStdString();
    EXPECT_EQ(dialogs, c.dialog.isEmpty() ? QStringList() : QStringList{c.dialog});
    EXPECT_EQ(UsingVantrellLog(), c.usingVantrell) << c.mode << " " << c.reported.toStdString();
  }
}

TEST_F(LogSelectionTest, ChangingTheModeActsOnTheLogsItNames) {
  start(LogModeAsk);
  ProcessNewLog(otherLog);
  ASSERT_EQ(dialogs.size(), 1);

  // The option already selected: saved again, nothing else.
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"), QStringLiteral("LogMode"), {});
  // The stored mode was blanked just above, so finding "1" again proves that selecting the current
  // option still saves it.
  int before = opens;
  UpdateLogMode(LogModeAsk);
  EXPECT_EQ(storedMode(), QStringLiteral("1"));
  EXPECT_EQ(opens, before);
  EXPECT_EQ(dialogs.size(), 1);

  // Follow mode takes the log last reported, otherLog, and not the path in Vantrell's settings.
  UpdateLogMode(LogModeFollow);
  EXPECT_EQ(GetLogPathName(), otherLog);
  EXPECT_TRUE(UsingVantrellLog());
  EXPECT_FALSE(openButton);

  // The fixed log replaces the followed one, and since the last report named otherLog, the two no
  // longer agree.
  UpdateLogMode(LogModeFixed);
  EXPECT_EQ(GetLogPathName(), fixedLog);
  EXPECT_FALSE(UsingVantrellLog());
  EXPECT_TRUE(openButton);
  EXPECT_EQ(storedMode(), QStringLiteral("2"));

  // Going back to ask mode compares the remembered report with the log open now. They differ, so a
  // dialog is raised at once, and the fixed log stays open.
  UpdateLogMode(LogModeAsk);
  EXPECT_EQ(dialogs.last(), otherLog + QStringLiteral(" | ") + fixedLog);
  EXPECT_EQ(GetLogPathName(), fixedLog);
}

// With no report to go by, follow mode falls back on the path in Vantrell's settings. Contrast the
// previous test, where a report had come first and took precedence.
TEST_F(LogSelectionTest, FollowingBeforeAnyReportTakesTheLogVantrellNames) {
  start(LogModeFixed);
  UpdateLogMode(LogModeFollow);
  EXPECT_EQ(GetLogPathName(), vantrellLog);
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
