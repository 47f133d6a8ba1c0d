/*
 * Checks what the award getters do when they find no row for a key. The tests open a log, change
 * or move its file behind the open recordset, and then ask a getter. A miss can mean that the key
 * has no row, that the table was rebuilt on disk, or that the log is gone, and only the second may
 * end in a successful re-open. The tests tell these apart by the answer, by the fixture's count of
 * opens, by the debug lines and by the message boxes.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"

#include <functional>

namespace {

using namespace LogDatabaseModule;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

// The logging application rebuilds an award table while the log is open:
// the recordset still holds the old rows only. A getter that retries finds
// no row, probes the recordset, re-opens the log once and answers from it.
struct Rebuild {
  // Names the case in failure messages.
  const char* what;
  const char* table;
  const char* oldRow;  // under the same columns as the new one
  // Column names parted by blanks. The values of both rows follow the same order, and the first
  // column is the key the getter searches for.
  const char* columns;
  const char* newRow;
  // Called only after the table has been replaced, so it meets the outdated recordset.
  std::function<QString()> ask;
  // The answer is a status and not always the letter in the cell: the WAZ band case stores C and
  // expects F.
  const char* answer;
  // False for the getters of a whole entity, zone, country or state. These take a missing row as
  // "U" and do not retry, even though the new row is already on disk.
  bool reopens;
};

// Both spellings are needed: the DXCC getters are asked with "20M", the WAZ and Marathon ones with
// "20m". The functions in the table can use these without capturing them because they have static
// storage.
const QString band20 = QStringLiteral("20M"), band20m = QStringLiteral("20m");

// In the DXCC band-mode case the V stands at position 27 of 44: 20M is the fifth of eleven bands
// and RTTY the third mode, so 2 * 11 + 5 = 27. Moving it by one dash would make the getter read
// filler.
const Rebuild kRebuilds[] = {
    {"DXCC band", "Progress", "DL W", "Prefix M20", "K F", [] { return GetBandProgress(QStringLiteral("K"), band20); },
     "F", true},
    {"DXCC mode", "Progress", "DL W", "Prefix CW", "K V", [] { return GetModeProgress(QStringLiteral("K"), QStringLiteral("CW")); },
     "V", true},
    {"DXCC band-mode", "Progress", "DL -------------------------------------------V", "Prefix BANDMODES",
     "K --------------------------V-----------------",
     [] { return GetBandModeProgress(QStringLiteral("K"), band20, QStringLiteral("RTTY")); }, "V", true},
    {"DXCC entity", "Progress", "DL W", "Prefix M20", "K F", [] { return GetCountryProgress(QStringLiteral("K")); }, "U",
     false},
    {"WAZ band", "WAZProgress", "5 W", "ZONE M20", "14 C", [] { return GetCQZoneBandProgress(QStringLiteral("14"), band20m); },
     "F", true},
    {"WAZ mode", "WAZProgress", "5 W", "ZONE CW", "14 V",
     [] { return GetCQZoneModeProgress(QStringLiteral("14"), QStringLiteral("CW")); }, "V", true},
    {"WAZ band-mode", "WAZProgress", "5 -", "ZONE BandModes",
     "14 ---------------V------------------------------------------------------------------------",
     [] { return CQZoneBandModeProgress(QStringLiteral("14"), band20m, QStringLiteral("CW")); }, "V", true},
    {"WAZ zone", "WAZProgress", "5 W", "ZONE MIXED", "14 C", [] { return GetCQZoneProgress(QStringLiteral("14")); }, "U",
     false},
    {"Marathon country band", "MarathonProgress", "230 W", "CODE M20", "291 W",
     [] { return GetMarathonCountryBandProgress(QStringLiteral("291"), {}, band20m); }, "W", true},
    {"Marathon zone mode", "MarathonProgress", "Z5 W", "CODE CW", "Z14 W",
     [] { return GetMarathonZoneModeProgress(QStringLiteral("291"), QStringLiteral("14"), QStringLiteral("CW")); }, "W",
     true},
    {"Marathon country", "MarathonProgress", "230 W", "CODE MIXED", "291 W",
     [] { return GetMarathonCountryProgress(QStringLiteral("291"), {}); }, "U", false},
    {"WAS state", "WASProgress", "MA C", "STATE MIXED", "TX C", [] { return GetWASProgress(QStringLiteral("TX")); }, "U",
     false},
};

class AwardRetryTest : public AwardLogTest {};

TEST_F(AwardRetryTest, ARebuiltTableIsReadAfterOneReopen) {
  int n = 0;
  for (const Rebuild& r : kRebuilds) {
    const QString table = QLatin1String(r.table), columns = QLatin1String(r.columns);
    // Each case gets a file of its own, so no case finds the rows of the one before.
    const QString name = QStringLiteral("Log%1.mdb").arg(n++);
    open(FixtureLog().Rows(table, columns, {QLatin1String(r.oldRow)}), name);
    // Changes the file only. The recordset opened above still holds the old row, which is the
    // state the getter has to notice.
    FixtureLog::Replace(path(name), table, columns, {QLatin1String(r.newRow)});
    debug();
    // Taken after open(), which itself raises the count, so that the difference shows just the
    // re-opens made by the getter.
    const int before = opens;
    // The log file keeps growing over the cases, so its lines are compared as a difference as
    // well.
    const int retries = count(QStringLiteral(": retrying after "));
    EXPECT_EQ(r.ask(), QLatin1String(r.answer)) << r.what;
    EXPECT_EQ(opens - before, r.reopens ? 1 : 0) << r.what;
    EXPECT_EQ(count(QStringLiteral(": retrying after ")) - retries, r.reopens ? 1 : 0) << r.what;
    // The re-opened log answers at once.
    EXPECT_EQ(r.ask(), QLatin1String(r.answer)) << r.what;
    // Keeps the opening of the next log out of the debug output.
    Common::SetDebug(false);
  }
  // A re-open that succeeds must not bother the operator with a message box.
  EXPECT_TRUE(messages.isEmpty());
}

// Here the recordset is up to date and its one row can be read, so the probe succeeds and the miss
// is taken as final. The single open counted is the test's own.
TEST_F(AwardRetryTest, AKeyMissingFromAReadableTableReopensNothing) {
  open(FixtureLog()
           .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W")})
           .Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE M20"), {QStringLiteral("5 W")}));
  debug();
  EXPECT_EQ(GetBandProgress(QStringLiteral("K"), band20), QStringLiteral("?"));
  // The WAZ table has no CW column either, but the row is searched first, so the log names the
  // missing zone and not the column.
  EXPECT_EQ(GetCQZoneModeProgress(QStringLiteral("14"), QStringLiteral("CW")), QStringLiteral("?"));
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetBandProgress: prefix not found")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetCQZoneModeProgress: cq zone not found: 14")));
  EXPECT_FALSE(log().contains(QStringLiteral("retrying")));
}

// An empty table fails the probe as a rebuilt one does, but re-opening the
// log cannot give it rows: its misses answer "?" without a re-open.
TEST_F(AwardRetryTest, AnEmptyTableIsNotReopened) {
  open(FixtureLog()
           .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W")})
           .Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE M20"), {}));
  debug();
  // Asking three times shows that repeated misses stay cheap: each writes its "not found" line,
  // and the open count remains at 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetCQZoneBandProgress(QStringLiteral("14"), band20m), QStringLiteral("?"));
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.GetCQZoneBandProgress: retrying after ")), 0);
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.GetCQZoneBandProgress: retry failed")), 0);
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.GetCQZoneBandProgress: CQ zone not found: 14")), 3);

  // Filled by the logging application, the table is read again.
  FixtureLog::Replace(path(), QStringLiteral("WAZProgress"), QStringLiteral("ZONE M20"), {QStringLiteral("14 C")});
  // The earlier misses must not be remembered as final. Once the file has a row, the same question
  // re-opens the log, which brings the count to 2, and the stored C is answered as F.
  EXPECT_EQ(GetCQZoneBandProgress(QStringLiteral("14"), band20m), QStringLiteral("F"));
  EXPECT_EQ(opens, 2);
  EXPECT_TRUE(messages.isEmpty());
}

// A key without a row is no fault of the log, also where the table holds no
// row at all or lacks the column the getter would read: the getter answers
// as for any key without a row, with its "not found" line, and neither
// re-opens the log nor says the log failed.
TEST_F(AwardRetryTest, AKeyWithoutARowIsNoFaultOfTheLog) {
  const QString country = QStringLiteral("291"), band = QStringLiteral("20m");
  const struct {
    const char* what;
    const char* table;
    const char* columns;
    // An empty list creates the table with its columns but without rows.
    QStringList rows;
    std::function<QString()> ask;
    // Band and mode getters answer "?" for a missing row, while the getter for the country as a
    // whole answers "U".
    const char* answer;
    const char* notFound;
  } cases[] = {
      {"empty table, country band", "MarathonProgress", "CODE MIXED M20", {}, [&] { return GetMarathonCountryBandProgress(country, {}, band); },
       "?", "GetMarathonCountryBandProgress: Marathon country not found: 291"},
      {"empty table, country mode", "MarathonProgress", "CODE MIXED CW", {},
       [&] { return GetMarathonCountryModeProgress(country, {}, QStringLiteral("CW")); }, "?",
       "GetMarathonCountryModeProgress: Marathon country not found: 291"},
      {"empty table, zone band", "MarathonProgress", "CODE MIXED M20", {}, [&] { return GetMarathonZoneBandProgress(country, QStringLiteral("5"), band); },
       "?", "GetMarathonZoneBandProgress: Marathon zone not found: 5"},
      {"empty table, country total", "MarathonProgress", "CODE MIXED", {}, [&] { return GetMarathonCountryProgress(country, {}); }, "U",
       "GetMarathonCountryProgress: Marathon country not found: 291"},
      {"no column for a band outside the award", "MarathonProgress", "CODE MIXED M20", {QStringLiteral("230 W W")},
       [&] { return GetMarathonCountryBandProgress(country, {}, QStringLiteral("4m")); }, "?",
       "GetMarathonCountryBandProgress: Marathon country not found: 291"},
      {"no column for a mode outside the award", "MarathonProgress", "CODE MIXED CW", {QStringLiteral("230 W W")},
       [&] { return GetMarathonCountryModeProgress(country, {}, QStringLiteral("OLIVIA")); }, "?",
       "GetMarathonCountryModeProgress: Marathon country not found: 291"},
      {"empty DXCC table", "Progress", "Prefix M20", {}, [] { return GetBandProgress(QStringLiteral("K"), band20); }, "?",
       "GetBandProgress: prefix not found"},
  };
  int n = 0;
  for (const auto& c : cases) {
    open(FixtureLog().Rows(QLatin1String(c.table), QLatin1String(c.columns), c.rows), QStringLiteral("Log%1.mdb").arg(n++));
    debug();
    const int before = opens;
    const QString notFound = QStringLiteral("LogDatabaseModule.") + QLatin1String(c.notFound);
    // Several cases expect the same line, so the lines already there are subtracted. The fifth
    // case starts with the two that the first case wrote and must end with four.
    const int told = count(notFound);
    // The second call shows that the first miss left nothing behind that changes the answer or
    // starts a re-open.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(c.ask(), QLatin1String(c.answer)) << c.what;
    EXPECT_EQ(opens, before) << c.what;
    EXPECT_EQ(count(notFound) - told, 2) << c.what << "\n" << log().right(2000).toStdString();
    // No case here may cause these lines, so the whole log is searched without taking a
    // difference.
    for (const char* fault : {"retry failed", "log inaccessible", "retrying after"})
      EXPECT_FALSE(log().contains(QLatin1String(fault))) << c.what << ": " << fault;
    Common::SetDebug(false);
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AwardRetryTest, ALogThatCannotBeReopenedIsReportedOnce) {
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W")}));
  // The replacement has to come before the move. Without it the recordset would still be readable,
  // and the missing K would pass as an ordinary miss without any attempt to re-open.
  FixtureLog::Replace(path(), QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("K F")});
  ASSERT_TRUE(QFile::rename(path(), path(QStringLiteral("Moved.mdb"))));
  debug();
  // The row K F exists in the moved file only. The getter misses, tries one re-open, fails and
  // answers "?". The failure shows one message box and leaves the log closed.
  EXPECT_EQ(GetBandProgress(QStringLiteral("K"), band20), QStringLiteral("?"));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_FALSE(LogOpen());
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.GetBandProgress: retrying after ")), 1);
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetBandProgress: LogOpenFlag is false")));
  // Without a log the next call answers at once.
  EXPECT_EQ(GetBandProgress(QStringLiteral("K"), band20), QStringLiteral("?"));
  // Still one message: a closed log is noticed before any search, so further calls do not repeat
  // the box.
  EXPECT_EQ(messages.size(), 1);
}

}  // namespace
