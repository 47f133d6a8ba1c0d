// Jet WHERE texts run against a small spot table: the forms the display
// filter composes, the need filter, the age macros and operators' own filters.

#include "SpotsShape.h"
#include "ErrorOf.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using Jet::Database;
using Jet::Recordset;

namespace {

using jet_testing::ErrorOf;

// 2024-03-05 12:00:00 and n minutes from it.
double At(int minutes) { return DateValue::FromParts({2024, 3, 5, 0, 0, 0}) + (43200 + minutes * 60) / 86400.0; }

using Row = QList<QPair<const char*, QVariant>>;

// Index 1..12; Index 11 holds Nulls nearly everywhere.
QList<Row> FixtureRows() {
  // An invalid QVariant is stored as Null. Row 11 gives it to Band explicitly, while fields a row
  // doesn't name are left unset and also read as Null, as "Mode Is Null" selecting row 11 shows.
  const QVariant null;
  // A row's place in this list becomes its Index, and the expected lists below name rows by that
  // number, so a new row belongs at the end and still has to be checked against each case. Several
  // values sit on a boundary: VK2AB at exactly 30 minutes before noon is left out by "> 11:30" and
  // taken in by ">= 11:30", and DL1ABC lies three minutes past noon.
  return {
      {{"Callsign", "K1ABC"}, {"DXCCPrefix", "K"}, {"Frequency", 14025.0}, {"LastTime", At(-5)}, {"Band", "20m"},
       {"Mode", "CW"}, {"Cont", "NA"}, {"NAE", "Y"}, {"Hidden", "N"}, {"LotW", "Y"}, {"eQSL", "A"}, {"BFA", "Y"},
       {"ODX", 500.0}, {"OMDX", 1000.0}, {"Tags", "<DXPED>"}, {"Needed", "D"}, {"CountryProgress", "U"},
       {"Notes", "up 2"}},
      {{"Callsign", "k1abd"}, {"DXCCPrefix", "K"}, {"Frequency", 14030.5}, {"LastTime", At(-20)}, {"Band", "20M"},
       {"Mode", "cw"}, {"Cont", "NA"}, {"NAM", "Y"}, {"Hidden", "N"}, {"LotW", "N"}, {"eQSL", "N"}, {"BFA", "N"},
       {"ODX", 1500.0}, {"OMDX", 1000.0}, {"Tags", "<DXPED-2024>"}, {"Needed", ""}, {"CountryProgress", "W"},
       {"CountryWorked", "N"}},
      {{"Callsign", "G4XYZ"}, {"DXCCPrefix", "G"}, {"Frequency", 7010.0}, {"LastTime", At(-60)}, {"Band", "40m"},
       {"Mode", "SSB"}, {"Cont", "EU"}, {"EU", "Y"}, {"Hidden", "Y"}, {"LotW", "Y"}, {"BFA", "Y"}, {"Needed", "DZ"}},
      {{"Callsign", "JA1AAA"}, {"DXCCPrefix", "JA"}, {"Frequency", 21074.0}, {"LastTime", At(-2)}, {"Band", "15m"},
       {"Mode", "FT8"}, {"Submode", "FT8"}, {"Cont", "AS"}, {"AS", "Y"}, {"Hidden", "N"}, {"LotW", "N"},
       {"eQSL", "A"}, {"Tags", "<LEADERBOARD>"}, {"Needed", "J"}},
      {{"Callsign", "VP8XX"}, {"DXCCPrefix", "VP8"}, {"Frequency", 5357.0}, {"LastTime", At(-10)}, {"Band", "60M"},
       {"Mode", "PSK31"}, {"Cont", ""}, {"UN", "Y"}, {"Hidden", "N"}, {"CountryProgress", "U"}, {"Needed", "D"}},
      {{"Callsign", "ZS6ABC"}, {"DXCCPrefix", "ZS"}, {"Frequency", 28500.0}, {"LastTime", At(-90)}, {"Band", "10m"},
       {"Mode", "SSB"}, {"Cont", "AF"}, {"AF", "Y"}, {"Hidden", "N"}, {"Notes", "it's"}, {"Primary", "GP"},
       {"CQZEn", "Y"}, {"CQZProg", "U"}},
      {{"Callsign", "VK2AB"}, {"DXCCPrefix", "VK"}, {"Frequency", 3525.0}, {"LastTime", At(-30)}, {"Band", "80m"},
       {"Mode", "CW"}, {"Cont", "OC"}, {"OC", "Y"}, {"Hidden", "N"}, {"Tags", "<DXPEDX>"}},
      {{"Callsign", "PY2XX"}, {"DXCCPrefix", "PY"}, {"Frequency", 14200.0}, {"LastTime", At(-1)}, {"Band", "20m"},
       {"Mode", "PSK"}, {"SA", "Y"}, {"Hidden", "N"}},
      {{"Callsign", "W1AW/4"}, {"DXCCPrefix", "K"}, {"Frequency", 50313.0}, {"LastTime", At(-45)}, {"Band", "6m"},
       {"Mode", "FT8"}, {"Cont", "NA"}, {"NAW", "Y"}, {"Hidden", "N"}, {"LotW", "Y"}, {"BandSought", "Y"},
       {"BandProgress", "U"}},
      {{"Callsign", "DL1ABC"}, {"DXCCPrefix", "DL"}, {"Frequency", 10136.0}, {"LastTime", At(3)}, {"Band", "30m"},
       {"Mode", "rtty"}, {"Cont", "EU"}, {"EU", "Y"}, {"Hidden", "N"}},
      {{"Callsign", "NULLROW"}, {"Band", null}},
      {{"Callsign", "K2ABC"}, {"DXCCPrefix", "K"}, {"Frequency", 14025.1}, {"LastTime", At(-15)}, {"Band", "20m"},
       {"Mode", "CW"}, {"Cont", "NA"}, {"Hidden", "N"}, {"Notes", "2 up"}},
  };
}

// The tests share one database, built once for the suite, because most of them just read it. A
// test that changes a row must put it back before it ends, or the expected lists of tests that run
// later no longer hold.
class JetFilter : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the suite. Both members must be set here,
  // since the static helpers use db_ without checking it.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    db_ = new Database(Database::Create(dir_->filePath(QStringLiteral("Spots.mdb"))));
    db_->CreateTable(spots_shape::Table());
    Jet::TableDef other;
    other.name = QStringLiteral("Callsigns");
    other.fields = {Jet::FieldDef::Text(QStringLiteral("Callsign"), 16)};
    db_->CreateTable(other);
    // The second table holds a callsign that Spots has too. A filter that managed to read
    // Callsigns would therefore select row 1 rather than come back empty, which would look the
    // same as finding nothing.
    db_->Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('K1ABC')"));
    Recordset rs = db_->OpenRecordset(QStringLiteral("Spots"));
    int index = 0;
    for (const Row& row : FixtureRows()) {
      // AddNew starts a record, SetValue fills it and Update stores it, so the three must stay in
      // this order. The increment comes before the use, which numbers the rows from 1.
      rs.AddNew();
      rs.SetValue(QStringLiteral("Index"), ++index);
      for (const auto& [field, value] : row) rs.SetValue(QLatin1String(field), value);
      rs.Update();
    }
  }
  static void TearDownTestSuite() {
    // The database goes first because its file lies in the temporary directory, which
    // QTemporaryDir removes when it is destroyed. An open file could keep the directory from being
    // removed on Windows.
    delete db_;
    delete dir_;
  }

  // The Index of every row the filter selects, in Index order.
  static QList<int> Selected(const QString& filter) {
    // The filter and the sort don't act on base itself but on the recordset opened from it. That
    // second opening is also where a bad filter raises its error. The sort matters because callers
    // compare ordered lists, so without it a right selection in another order would fail.
    Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
    base.SetFilter(filter);
    base.SetSort(QStringLiteral("Index"));
    Recordset rs = base.OpenRecordset();
    QList<int> out;
    while (!rs.Eof()) {
      out.append(rs.Value(QStringLiteral("Index")).toInt());
      rs.MoveNext();
    }
    return out;
  }

  // The same rows reached by searching with the text as criteria.
  static QList<int> Found(const QString& criteria) {
    // Searching starts from an unfiltered recordset, and its ORDER BY gives the hits the same
    // order Selected returns. Index is bracketed because it is also an SQL keyword. A row whose
    // criteria comes out Null is no hit, just as a filter leaves it out.
    Recordset rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM Spots ORDER BY [Index]"));
    QList<int> out;
    // FindFirst starts from the beginning and FindNext goes on from the current row, so both must
    // get the same criteria. The value is read while the hit is still the current row.
    for (bool hit = rs.FindFirst(criteria); hit; hit = rs.FindNext(criteria))
      out.append(rs.Value(QStringLiteral("Index")).toInt());
    return out;
  }

  // Both pointers are owned by the fixture, made in SetUpTestSuite and deleted in
  // TearDownTestSuite. They are static so that the suite functions and the static helpers can
  // reach them without a test object.
  static QTemporaryDir* dir_;
  static Database* db_;
};

QTemporaryDir* JetFilter::dir_ = nullptr;
Database* JetFilter::db_ = nullptr;

// The rows are Index values in ascending order, because they are compared as a list and not as a
// set. An empty list means the text is valid but selects nothing, which is different from raising
// an error.
struct Case {
  const char* filter;
  QList<int> rows;
};

// This is the expectation for conditions that hold whatever the row contains, such as '20m' =
// '20M'. It must match the number of fixture rows, and it must stay above the case tables that
// copy it, since objects in one source file are initialised in the order they are written.
const QList<int> kAll{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The display filter's own forms: standard clauses, box clauses, quick filters and the age clause.
const Case kComposedFilters[] = {
    {"TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N')", {1, 2, 4, 5, 6, 7, 8, 9, 10, 12}},
    {"FALSE", {}},
    {"(Mode in ('SSB','CW','PSK','PSK31'))", {1, 2, 3, 5, 6, 7, 8, 12}},
    {"((UN = 'Y') OR (NAE = 'Y'))", {1, 5}},
    {"((CONT = '?') OR (CONT = 'NA') OR (LEN(CONT) =0))", {1, 2, 5, 9, 12}},
    {"((AS = 'Y'))", {4}},
    {"((BAND='20M')OR(BAND='40M'))", {1, 2, 3, 8, 12}},
    {"((BFA='Y')AND(ODX<=OMDX)AND((BAND='20M')OR(BAND='40M')))", {1}},
    {"(BFA='Y')and(ODX<=OMDX)", {1}},
    {"(Callsign LIKE 'k1a*') AND TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N')", {1, 2}},
    {"Callsign LIKE 'W1AW/*'", {9}},
    {"Callsign LIKE 'K1A?C'", {1}},
    {"Callsign LIKE '[JZ]*'", {4, 6}},
    {"Callsign LIKE '[!A-K]*'", {5, 6, 7, 8, 9, 11}},
    {"Callsign LIKE '?#*'", {1, 2, 3, 9, 12}},
    {"(Frequency > 14023) AND (Frequency < 14027)", {1, 12}},
    {"DXCCPrefix = 'k'", {1, 2, 9, 12}},
    {"(Tags LIKE '*<DXPED>*') or (Tags LIKE '*<DXPED-*')", {1, 2}},
    {"(Tags LIKE '*<DXPED-2024>*')", {2}},
    {"Notes = 'it''s'", {6}},
    {"Notes = \"it's\"", {6}},
    {"Notes Like '*''*'", {6}},
    {"TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N') AND LotW = 'Y' AND eQSL = 'A'", {1}},
    {"(LASTTIME > (DATEADD(\"n\",-30,'2024-03-05 12:00:00')))", {1, 2, 4, 5, 8, 10, 12}},
    {"TRUE AND (Hidden = 'N') AND (LASTTIME > (DATEADD(\"n\",-30,'2024-03-05 12:00:00')))", {1, 2, 4, 5, 8, 10, 12}},
    {"((TRUE) and (TRUE) and (TRUE) and (TRUE) and (TRUE) and (True) and (True))", kAll},
    {"(LOTW='Y') and (EQSL='A')", {1}},
};

// The need filter and the entity need filters.
const Case kNeedFilters[] = {
    {"((((BandSought='Y')and(BandProgress='U'))or((ModeSought='Y')and(ModeProgress='U'))or(CountryProgress='U')) "
     "and (Band<>'60M')) or (Needed like '*J*') or (Needed like '*K*') or (Needed like '*L*')",
     {1, 4, 9}},
    {"((((BandSought='Y')and(BandProgress='U'))or((BandSought='Y')and(BandProgress='W')and(BandWorked<>'Y'))or("
     "(ModeSought='Y')and(ModeProgress='U'))or((ModeSought='Y')and(ModeProgress='W')and(ModeWorked<>'Y'))or("
     "CountryProgress='U')or((CountryProgress='W')and(CountryWorked<>'Y')))and (Band<>'60M')) or (Needed like "
     "'*J*') or (Needed like '*K*') or (Needed like '*L*')",
     {1, 2, 4, 9}},
    {"((((BandSought='Y')and(BandProgress='U'))or((ModeSought='Y')and(ModeProgress='U'))or(CountryProgress='U')) "
     "and (Band<>'60M')) or (Needed like '*J*') or (Needed like '*K*') or (Needed like '*L*') or "
     "((CQZBandEn='Y')and(CQZBandProg='U'))or((CQZModeEn='Y')and(CQZModeProg='U'))or((CQZen='Y')and(CQZProg='U'))"
     "or((CQZBandModeEn='Y')and(CQZBandModeProg='U')) or ((IOTAMixedEn='Y')and(IotaProg='U'))or((IOTACatEn='Y')"
     "and(IotaCatProg='U'))",
     {1, 4, 6, 9}},
    {"(CountryProgress='U') and (BAND<>'60M')", {1}},
    {"((CountryProgress='U') or ((CountryProgress='W')and (CountryWorked='N')))and (BAND<>'60M')", {1, 2}},
    {"CountryProgress='U'", {1, 5}},
    {"(CountryProgress='U') or ((CountryProgress='W')and (CountryWorked='N'))", {1, 2, 5}},
};

// Filters an operator writes.
const Case kOperatorFilters[] = {
    {"Band = '20m' And Mode = 'CW'", {1, 2, 12}},
    {"Not (Mode = 'FT8')", {1, 2, 3, 5, 6, 7, 8, 10, 12}},
    {"Mode Is Null", {11}},
    {"Cont Is Not Null And Cont <> ''", {1, 2, 3, 4, 6, 7, 9, 10, 12}},
    {"Left(Callsign, 2) = 'k1'", {1, 2}},
    {"UCase(Mode) = 'rtty'", {10}},
    {"LCase(Mode) = 'RTTY'", {10}},
    {"Mid(Callsign, 2, 1) = '1'", {1, 2, 9}},
    {"Right(Callsign, 3) = 'abc'", {1, 6, 10, 12}},
    {"InStr(Callsign, 'abc') > 0", {1, 6, 10, 12}},
    {"InStr(3, Callsign, 'A') = 4", {4, 6, 7, 10}},
    {"Frequency Mod 1000 < 100", {1, 2, 3, 4, 12}},
    {"Int(Frequency / 1000) = 14", {1, 2, 8, 12}},
    {"Frequency \\ 1000 = 14", {1, 2, 8, 12}},
    {"Val(Notes) = 2", {12}},
    {"Callsign & '/' & Band = 'K1ABC/20m'", {1}},
    {"Callsign + '/' = 'K1ABC/'", {1}},
    {"IIf(LotW = 'Y', 1, 0) = 1", {1, 3, 9}},
    {"Nz(Tags, 'none') = 'none'", {3, 5, 6, 8, 9, 10, 11, 12}},
    {"Year(LastTime) = 2024 And Month(LastTime) = 3 And Day(LastTime) = 5 And Hour(LastTime) = 11",
     {1, 2, 3, 4, 5, 7, 8, 9, 12}},
    {"Minute(LastTime) = 55", {1}},
    {"DatePart('n', LastTime) = 55", {1}},
    {"DateDiff('n', LastTime, #2024-03-05 12:00#) <= 10", {1, 4, 5, 8, 10}},
    {"DateValue('2024-03-05') = Int(LastTime)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
    {"Format(LastTime, 'yyyy-mm-dd hh:nn') = '2024-03-05 11:55'", {1}},
    {"Format(Frequency, '0.0') = '14025.1'", {12}},
    {"CLng(Frequency) = 14025", {1, 12}},
    {"CInt([Index]) = 12", {12}},
    {"CLng(Frequency) = 14030", {2}},
    {"CDbl(Frequency) = 14030.5", {2}},
    {"CStr([Index]) = '3'", {3}},
    {"Abs(Frequency - 14025) < 1", {1, 12}},
    {"Sgn(Frequency - 14000) = -1", {3, 5, 7, 10}},
    {"Fix(-Frequency) = -14030", {2}},
    {"[Index] In (1, 3, 5)", {1, 3, 5}},
    {"Callsign In ('k1abc', 'G4XYZ')", {1, 3}},
    {"Callsign Not In ('k1abc')", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"[Index] Not Between 2 And 11", {1, 12}},
    {"Primary = 'GP'", {6}},
    {"[Index] = 2", {2}},
    {"Spots.Index = 2", {2}},
    {"[Spots].[Mode] = 'SSB'", {3, 6}},
    {"Callsign = \"K1ABC\"", {1}},
    {"'20m' = '20M'", kAll},
    {"Band Like '2#m'", {1, 2, 8, 12}},
    {"Callsign Like Left(Callsign, 1) & '*'", kAll},
    {"Callsign Like Mode & '*'", {11}},  // Null & '*' is '*'
    {"-Frequency < -28000", {6, 9}},
    {"Frequency + 1 > 50000", {9}},
    {"Frequency ^ 2 > 2500000000", {9}},
    {"Trim('  x ') = 'X' And LTrim(' a') = 'a' And RTrim('a ') = 'A'", kAll},
    {"Len(Callsign) > 6", {11}},
    {"IsNull(Band)", {11}},
    {"LastTime >= #2024-03-05 11:30:00#", {1, 2, 4, 5, 7, 8, 10, 12}},
    {"LastTime >= #3/5/2024 11:30:00 AM#", {1, 2, 4, 5, 7, 8, 10, 12}},
    {"LastTime >= '2024-03-05 11:30:00'", {1, 2, 4, 5, 7, 8, 10, 12}},
    {"LastTime Between #2024-03-05 11:00# And #2024-03-05 11:45#", {2, 3, 7, 9, 12}},
    {"LastTime > DateAdd('h', -1, #2024-03-05 12:00#) And Weekday(LastTime) = 3", {1, 2, 4, 5, 7, 8, 9, 10, 12}},
    {"Callsign In (SELECT Callsign FROM Spots WHERE Mode = 'rtty')", {10}},
    {"Exists (SELECT Callsign FROM Spots AS s WHERE s.Callsign = 'K1ABC') And [Index] < 3", {1, 2}},
};

// The function passed in decides which route the text takes, and the label tells the two routes
// apart in a failure message. A RuntimeError is turned into a failure of this case, so the loop in
// the caller goes on to the remaining texts.
void Check(const Case& c, const std::function<QList<int>(const QString&)>& run, const char* how) {
  const QString filter = QString::fromUtf8(c.filter);
  try {
    EXPECT_EQ(run(filter), c.rows) << how << ": " << c.filter;
  } catch (const Common::RuntimeError& e) {
    ADD_FAILURE() << how << ": " << c.filter << " raised " << e.number() << " " << e.what();
  }
}

// Each text runs as a filter and again as search criteria, and both must give the same rows. In
// the continent clause, LEN(CONT) = 0 picks row 5, whose Cont is the empty text, but not row 8,
// whose Cont is Null, because the length of Null is Null and not 0.
TEST_F(JetFilter, ComposedDisplayFiltersSelectTheirRows) {
  for (const Case& c : kComposedFilters) {
    Check(c, Selected, "filter");
    Check(c, Found, "criteria");
  }
}

// In the first need filter row 9 comes in by its band, row 1 by its country and row 4 by the J in
// Needed. Row 5 has CountryProgress 'U' too but drops out on 60M. Row 2 joins in the second
// filter, through progress 'W' with CountryWorked 'N'; a Null there would make the <> test Null
// and keep the row out.
TEST_F(JetFilter, NeedFiltersSelectTheirRows) {
  for (const Case& c : kNeedFilters) {
    Check(c, Selected, "filter");
    Check(c, Found, "criteria");
  }
}

TEST_F(JetFilter, OperatorFiltersSelectTheirRows) {
  for (const Case& c : kOperatorFilters) {
    Check(c, Selected, "filter");
    Check(c, Found, "criteria");
  }
}

TEST_F(JetFilter, TheAgeMacroFollowsTheClock) {
  // "<AGEFILTER>" expands to DATEADD("n", U - N, NOW()) with U the minutes
  // UTC is ahead of local time, and NOW() reads the local clock.
  QTemporaryDir dir;
  // This test needs a database of its own, because the shared rows carry fixed times in 2024 while
  // these ages must be measured from the present moment.
  Database db = Database::Create(dir.filePath(QStringLiteral("Age.mdb")));
  db.CreateTable(spots_shape::Table());
  // LastTime is kept in UTC here while NOW() gives local time, and that difference is what the
  // offset below has to bridge.
  const double nowUtc = DateValue::FromDateTime(QDateTime::currentDateTimeUtc());
  Recordset rs = db.OpenRecordset(QStringLiteral("Spots"));
  // With a limit of 30 minutes the first two rows count as young and the third as old. The nearest
  // age leaves five minutes to spare, so the time the test itself takes doesn't change the result.
  // Dividing by 1440, the minutes in a day, turns an age into the day fraction a date value uses.
  const int ages[] = {5, 25, 40};
  for (int i = 0; i < 3; ++i) {
    rs.AddNew();
    rs.SetValue(QStringLiteral("Index"), i + 1);
    rs.SetValue(QStringLiteral("LastTime"), nowUtc - ages[i] / 1440.0);
    rs.Update();
  }
  // offsetFromUtc gives seconds east of UTC, so the sign is turned to get how far UTC is ahead. At
  // UTC+2 it returns 7200, this becomes -120 and the filter adds -150 minutes. When the local
  // clock shows 14:00 the limit is then 11:30 UTC, half an hour before the present 12:00 UTC.
  const int utcOffset = -QDateTime::currentDateTime().offsetFromUtc() / 60;
  rs.SetFilter(QStringLiteral("(LASTTIME > (DATEADD(\"n\",%1,NOW())))").arg(utcOffset - 30));
  rs.SetSort(QStringLiteral("[Index]"));
  Recordset young = rs.OpenRecordset();
  EXPECT_EQ(young.RecordCount(), 2);
  // The same limit written as plain date arithmetic. The slash must divide with fractions here: as
  // whole numbers 30 / 1440 would be 0 and no row would be younger than the limit. The upper bound
  // lies a full day ahead of local time, more than any time zone's distance from UTC, so it
  // excludes nothing.
  rs.SetFilter(QStringLiteral("LastTime > Now() + %1 / 1440 - 30 / 1440 And LastTime < Date() + Time() + 1").arg(utcOffset));
  EXPECT_EQ(rs.OpenRecordset().RecordCount(), 2);
}

TEST_F(JetFilter, TextComparesAndSortsWithoutRegardToCase) {
  EXPECT_EQ(Selected(QStringLiteral("Callsign = 'K1ABD'")), QList<int>{2});
  EXPECT_EQ(Selected(QStringLiteral("Callsign > 'k1abc' And Callsign < 'K1ABE'")), QList<int>{2});
  // The two bounds differ just in case, so the range shrinks to a single value and must still
  // match both "CW" and row 2's "cw".
  EXPECT_EQ(Selected(QStringLiteral("Mode Between 'cw' And 'CW'")), (QList<int>{1, 2, 7, 12}));
  Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
  base.SetFilter(QStringLiteral("Callsign Like 'k*'"));
  // Row 2's lowercase spelling shows which order is used. Comparing character codes would put
  // "k1abd" first in a descending sort, while ignoring case puts it between K2ABC and K1ABC.
  base.SetSort(QStringLiteral("Callsign DESC"));
  Recordset rs = base.OpenRecordset();
  QStringList order;
  while (!rs.Eof()) {
    order.append(rs.Value(QStringLiteral("Callsign")).toString());
    rs.MoveNext();
  }
  EXPECT_EQ(order, (QStringList{QStringLiteral("K2ABC"), QStringLiteral("k1abd"), QStringLiteral("K1ABC")}));
  // An index on a text field finds every spelling.
  Recordset table = db_->OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
  // Seek works through the current index of a table-type recordset, so the index is chosen first.
  // The Seek is asserted because the read after it means something just when a row was found.
  table.SetIndex(QStringLiteral("Callsign"));
  ASSERT_TRUE(table.Seek(QStringLiteral("="), {QStringLiteral("K1ABD")}));
  EXPECT_EQ(table.Value(QStringLiteral("Index")).toInt(), 2);
}

TEST_F(JetFilter, NullIsNotTheEmptyText) {
  // Row 2 stores an empty Needed and is the single match, while the rows that never set the field
  // are found by Is Null instead. Cont below shows the same split, with row 5 empty and rows 8 and
  // 11 Null.
  EXPECT_EQ(Selected(QStringLiteral("Needed = ''")), QList<int>{2});
  EXPECT_EQ(Selected(QStringLiteral("Needed Is Null")), (QList<int>{6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Selected(QStringLiteral("Cont = ''")), QList<int>{5});
  EXPECT_EQ(Selected(QStringLiteral("Len(Cont) = 0")), QList<int>{5});
}

TEST_F(JetFilter, InvalidTextsGiveTheSyntaxErrorNeverARowSet) {
  const char* invalid[] = {
      "Band = ",
      "(Band = '20m'",
      "Band = '20m')",
      "Band == '20m'",
      "Band = '20m",
      "Band Like '[a'",
      "LastTime > #2024-13-45#",
      "Band = '20m' Or",
      "Band = '20m'; DELETE FROM Spots",
      "Band = '20m' /* comment */",
      "Band In ()",
      "[Index] Between 1",
      "Band ~ 1",
      "Band = '20m' UNION SELECT * FROM Spots",
      "Select * From Spots",
      "<BANDFILTER>",
      "Left(Callsign) = 'K'",
      "Callsign = 'a' 'b'",
      "!Band",
  };
  // SetFilter stands outside ErrorOf because it takes the text without complaint; the error comes
  // when the recordset is opened. The same text gives a different number by each route, one for a
  // filter and another for a search, so the two expectations can't be merged.
  for (const char* text : invalid) {
    const QString filter = QString::fromUtf8(text);
    Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
    base.SetFilter(filter);
    EXPECT_EQ(ErrorOf([&] { base.OpenRecordset(); }), Common::kSyntaxErrorInExpression) << text;
    EXPECT_EQ(ErrorOf([&] { base.FindFirst(filter); }), Common::kSyntaxErrorInQuery) << text;
  }
  Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
  base.SetFilter(QStringLiteral("Nothing = 1"));
  // An unknown name also depends on the route. Opening with a filter reports it as a parameter
  // without a value, while FindFirst reports an invalid name.
  EXPECT_EQ(ErrorOf([&] { base.OpenRecordset(); }), Common::kTooFewParameters);
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("Nothing = 1")); }), Common::kNotAValidName);
  // SQLite has functions called random and load_extension, but a criteria may not reach them by
  // name and gets the undefined function error.
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("Random() > 0")); }), Common::kUndefinedFunction);
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("load_extension('x') = 1")); }), Common::kUndefinedFunction);
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("LastTime > 'tomorrow'")); }),
            Common::kDataTypeMismatchInCriteria);
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("CInt(Callsign) = 1")); }), Common::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("Frequency / 0 = 1")); }), Common::kDivisionByZero);
  // CInt holds 16 bits, up to 32767. The first rows convert without trouble and none equals 1, so
  // the search goes on until row 9, whose 50313 doesn't fit. The errors around this one likewise
  // come from the values in the rows and not from the form of the text.
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("CInt(Frequency) = 1")); }), Common::kOverflow);
  // Band completes the pattern at run time, giving "[20m" for row 1, so the unclosed bracket can't
  // be found by looking at the text alone.
  EXPECT_EQ(ErrorOf([&] { base.FindFirst(QStringLiteral("Callsign Like '[' & Band")); }), Common::kInvalidPatternString);
}

TEST_F(JetFilter, ATextFieldComparedWithANumberIsATypeMismatch) {
  const char* mismatched[] = {
      "CQ < 10",          "CQ = 5",
      "10 > CQ",          "(CQ) = 5",
      "CQ Between 1 And 10", "CQ In ('1', 2)",
      "Callsign = Frequency", "CQ = #2024-01-01#",
      "Tags = 1",         "CQ = True",
      "CQ <> Len(Callsign)", "Band = '20m' Or (CQ >= 5 And CQ <= 10)",
  };
  // No fixture row sets CQ, so its value is Null throughout and a comparison of values would just
  // select nothing. The error must therefore come from the types of the two sides, and it is
  // raised even where the comparison stands behind an Or.
  for (const char* text : mismatched) {
    Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
    base.SetFilter(QString::fromUtf8(text));
    EXPECT_EQ(ErrorOf([&] { base.OpenRecordset(); }), Common::kDataTypeMismatchInCriteria) << text;
    EXPECT_EQ(ErrorOf([&] { base.FindFirst(QString::fromUtf8(text)); }), Common::kDataTypeMismatchInCriteria) << text;
  }
  // These are the forms that keep the types alike: quoting the number, or converting one side with
  // Val, CStr or & ''. Val(Notes) < 10 takes rows 1 and 6 because "up 2" and "it's" don't start
  // with a number and give 0. A numeric field compared with a number needs no conversion.
  const Case matching[] = {
      {"CQ = '25'", {}},
      {"Notes = '2 up'", {12}},
      {"Val(Notes) < 10", {1, 6, 12}},
      {"Notes & '' = '2 up'", {12}},
      {"Frequency = 14025", {1}},
      {"[Index] < 3", {1, 2}},
      {"CQ Is Null And [Index] = 1", {1}},
      {"CStr([Index]) In ('1', '2')", {1, 2}},
  };
  for (const Case& c : matching) {
    Check(c, Selected, "filter");
    Check(c, Found, "criteria");
  }
}

// n copies of a term joined by an operator.
QString Chain(const QString& term, const char* op, int n) {
  QStringList terms;
  // Each "@" in the term becomes the number of the copy, counted from 1, so "X@" joined by " Or "
  // three times gives "X1 Or X2 Or X3". A term without "@" is simply repeated. The term is copied
  // first because replace changes the text it is called on.
  for (int k = 1; k <= n; ++k) terms.append(QString(term).replace(QLatin1Char('@'), QString::number(k)));
  return terms.join(QLatin1String(op));
}

TEST_F(JetFilter, LongChainsOfOneOperatorRun) {
  // The expected rows follow from the numbers in the chain. @ * 2 + 1 runs from 3 to 2001, of
  // which 3, 5, 7, 9 and 11 are rows. @ + 12 starts at 13 and so excludes nobody, leaving [Index]
  // > 10 to decide. The arithmetic chains repeat a step that changes nothing, such as / 1 or + 0,
  // so the result is still known after 300 of them.
  const struct {
    QString filter;
    QList<int> rows;
  } cases[] = {
      {Chain(QStringLiteral("([Index] = @ * 2 + 1)"), " OR ", 1000), {3, 5, 7, 9, 11}},
      {Chain(QStringLiteral("Callsign = 'X@'"), " Or ", 1000) + QStringLiteral(" Or Band = '40m'"), {3}},
      {Chain(QStringLiteral("([Index] <> @ + 12)"), " AND ", 1000) + QStringLiteral(" And [Index] > 10"), {11, 12}},
      {Chain(QStringLiteral("(Mode <> '@')"), " and ", 200) + QStringLiteral(" and ((Band='20M') or (Band='40M'))"),
       {1, 2, 3, 8, 12}},
      {QStringLiteral("Frequency") + Chain(QStringLiteral(" / 1"), "", 300) + QStringLiteral(" = 14025"), {1}},
      {QStringLiteral("Callsign") + Chain(QStringLiteral(" & ''"), "", 300) + QStringLiteral(" & '/1' = 'K1ABC/1'"), {1}},
      {QStringLiteral("[Index]") + Chain(QStringLiteral(" + 0"), "", 300) + QStringLiteral(" + 1 = 13"), {12}},
      {QStringLiteral("[Index]") + Chain(QStringLiteral(" - 0"), "", 300) + QStringLiteral(" - 1 = 0"), {1}},
      {QStringLiteral("[Index]") + Chain(QStringLiteral(" * 1"), "", 300) + QStringLiteral(" * 2 = 24"), {12}},
      {QStringLiteral("[Index]") + Chain(QStringLiteral(" \\ 1"), "", 300) + QStringLiteral(" = 12"), {12}},
      {QStringLiteral("[Index]") + Chain(QStringLiteral(" Mod 100"), "", 300) + QStringLiteral(" = 12"), {12}},
      {QStringLiteral("[Index]") + Chain(QStringLiteral(" ^ 1"), "", 300) + QStringLiteral(" = 12"), {12}},
  };
  // The error number is checked apart from the rows, so a text refused for its length shows as an
  // error and not merely as an empty list. Messages carry the first 80 characters because the
  // texts run to thousands.
  for (const auto& c : cases) {
    QList<int> selected, found;
    EXPECT_EQ(ErrorOf([&] { selected = Selected(c.filter); }), 0) << qPrintable(c.filter.left(80));
    EXPECT_EQ(ErrorOf([&] { found = Found(c.filter); }), 0) << qPrintable(c.filter.left(80));
    EXPECT_EQ(selected, c.rows) << qPrintable(c.filter.left(80));
    EXPECT_EQ(found, c.rows) << qPrintable(c.filter.left(80));
  }
}

TEST_F(JetFilter, ChainsKeepTheirOrderAndTypes) {
  // Each holds; written flat, a chain must still read from the left.
  const char* holding[] = {
      "1 - 2 - 3 = -4",
      "2 ^ 3 ^ 2 = 64",
      "100 / 10 / 5 = 2",
      "20 \\ 3 \\ 2 = 3",
      "7 Mod 4 Mod 2 = 1",
      "8 / 2 * 4 = 16",
      "2 * 3 - 1 - 1 = 4",
      "10 - 2 + 3 - 1 = 10",
      "2 + 3 * 4 ^ 2 = 50",
      "'1' + '2' + 3 = 15",
      "1 + '2' + '3' = 6",
      "Null & Null & 'x' = 'x'",
      "(Null & Null) Is Null",
      "(1 + Null + 1) Is Null",
      "'a' & 1 + 2 & 'b' = 'a3b'",
      "-2 ^ 2 = -4",
      "2 ^ -1 = 0.5",
      "#2024-03-05# - 1 - 1 = #2024-03-03#",
      "#2024-03-05# + 1 + 0.5 = #2024-03-06 12:00#",
      "True Or False And False",
      "Not (False Or False) And True",
      "(True Xor True Or True) And (False Or True Xor True) = False",
      "1 = 1 Or 1 / 0 = 1",
  };
  // Grouping from the right would change many of these: 1 - 2 - 3 would give 2 and not -4, and 2 ^
  // 3 ^ 2 would give 512 and not 64. The types follow the same order, so '1' + '2' + 3 joins the
  // texts to '12' before adding 3, while 1 + '2' + '3' adds numbers all the way to 6.
  for (const char* text : holding) Check({text, kAll}, Found, "criteria");
  // And binds tighter than Or, so Mode = 'SSB' applies just to row 2, which is "cw" and drops out.
  // Taking the Or first would select nothing, as neither row is SSB.
  EXPECT_EQ(Selected(QStringLiteral("[Index] = 1 Or [Index] = 2 And Mode = 'SSB'")), QList<int>{1});
  // Not covers the first comparison alone. Stretched over the And it would select all rows but the
  // first.
  EXPECT_EQ(Selected(QStringLiteral("Not [Index] = 1 And [Index] < 3")), QList<int>{2});
  // Row 12 meets the conditions on both sides of the Xor and is therefore left out, while rows 1,
  // 2 and 11 meet one side.
  EXPECT_EQ(Selected(QStringLiteral("[Index] < 3 Or [Index] > 10 Xor [Index] = 12")), (QList<int>{1, 2, 11}));
}

TEST_F(JetFilter, ANulInATextLiteralSurvives) {
  // "~" stands for NUL in these texts.
  const auto withNul = [](const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('~'), QChar(u'\0')); };
  const Case cases[] = {
      {"Len('a~b') = 3", kAll},
      {"InStr('a~b', 'b') = 3 And Mid('a~b', 2, 1) <> ''", kAll},
      {"Callsign & '~' = 'K1ABC~'", {1}},
      {"Callsign & '~x' Like 'k1ab?~*'", {1, 2}},
      {"Notes Like '*~*'", {}},
  };
  // Text cut at the NUL would give other rows: Len('a~b') would be 1, and the pattern '*~*' would
  // shrink to '*' and match each row that has Notes.
  for (const Case& c : cases) {
    const QString text = withNul(c.filter);
    QList<int> selected, found;
    EXPECT_EQ(ErrorOf([&] { selected = Selected(text); }), 0) << c.filter;
    EXPECT_EQ(ErrorOf([&] { found = Found(text); }), 0) << c.filter;
    EXPECT_EQ(selected, c.rows) << c.filter;
    EXPECT_EQ(found, c.rows) << c.filter;
  }
  // Through a statement into the table and back.
  const QString value = withNul("x~y");
  db_->Execute(withNul("UPDATE Spots SET Notes = 'x~y' WHERE [Index] = 7"));
  Recordset rs = db_->OpenRecordset(QStringLiteral("SELECT Notes FROM Spots WHERE [Index] = 7"));
  EXPECT_EQ(rs.Value(QStringLiteral("Notes")).toString(), value);
  EXPECT_EQ(Selected(withNul("Notes = 'x~y'")), QList<int>{7});
  EXPECT_EQ(Selected(withNul("Notes Like 'x~*'")), QList<int>{7});
  // Row 7 has no Notes in the fixture, and the table is shared. Left in place, the text would add
  // row 7 to the expected rows of Val(Notes) < 10 in another test, since it doesn't start with a
  // number and counts as 0.
  db_->Execute(QStringLiteral("UPDATE Spots SET Notes = Null WHERE [Index] = 7"));
}

TEST_F(JetFilter, DateAddBeyondTheDateRangeOverflows) {
  const char* overflowing[] = {
      "DateAdd('s', 1e300, LastTime) > 0",    "DateAdd('d', -1e19, LastTime) > 0",
      "DateAdd('h', 3e15, LastTime) > 0",     "DateAdd('yyyy', 1e15, LastTime) > 0",
      "DateAdd('m', 3e9, LastTime) > 0",      "DateAdd('yyyy', 7976, LastTime) > 0",
      "DateAdd('d', -800000, LastTime) > 0",  "DateAdd('d', 1, 1e300) > 0",
      "DateDiff('d', LastTime, -1e300) > 0",  "Year(1e20) > 0",
  };
  // Some amounts are too large to be a whole number of units, others give a date outside the years
  // 100 to 9999. For instance 2024 + 7976 is the year 10000, one past the end, and 800000 days
  // back falls before the year 100.
  for (const char* text : overflowing)
    EXPECT_EQ(ErrorOf([&] { Found(QString::fromUtf8(text)); }), Common::kOverflow) << text;
  // The first two cases land exactly on the last and the first year allowed, 9999 and 100. A month
  // step keeps to the length of the target month, so March 31 less one month is February 29 in
  // 2024. A fraction in the amount is cut off, not rounded: 2.9 weeks count as 2, which is 14
  // days.
  const Case inRange[] = {
      {"DateAdd('yyyy', 7975, #2024-03-05#) = #9999-03-05#", kAll},
      {"DateAdd('yyyy', -1924, #2024-03-05#) = #0100-03-05#", kAll},
      {"DateAdd('m', -1, #2024-03-31#) = #2024-02-29#", kAll},
      {"DateAdd('s', -1, #2024-03-05#) = #2024-03-04 23:59:59#", kAll},
      {"DateAdd('ww', 2.9, #2024-03-05#) = #2024-03-19#", kAll},
  };
  for (const Case& c : inRange) Check(c, Found, "criteria");
}

// A text nested n levels deep around a valid condition, in each way a text can nest.
QStringList Nested(int n) {
  // With n = 2 the first form is "((Band = '20m'))" and the second "Not Not Band = '20m'". The
  // space after each minus matters, because two minus signs together start a comment in SQL. The
  // forms need to be valid, not meaningful: nested Len calls won't give 3, so callers check errors
  // and not the rows selected.
  const QString condition = QStringLiteral("Band = '20m'");
  return {
      QStringLiteral("(").repeated(n) + condition + QStringLiteral(")").repeated(n),
      QStringLiteral("Not ").repeated(n) + condition,
      QStringLiteral("Len(").repeated(n) + QStringLiteral("Band") + QStringLiteral(")").repeated(n) + QStringLiteral(" = 3"),
      QStringLiteral("- ").repeated(n) + QStringLiteral("Frequency < 0"),
      QStringLiteral("2 ^ -").repeated(n) + QStringLiteral("2 > Frequency"),
      QStringLiteral("Callsign In (SELECT Callsign FROM Spots WHERE ").repeated(n) + condition +
          QStringLiteral(")").repeated(n),
  };
}

TEST_F(JetFilter, TextsNestedWithoutEndGiveTheSyntaxError) {
  // At 1700 levels each form must be refused by all four routes: filter, search, a SELECT and a
  // DELETE. The refusal has to come as an ordinary error, since a crash from too deep a recursion
  // would end the whole test program.
  for (const QString& text : Nested(1700)) {
    Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
    base.SetFilter(text);
    EXPECT_EQ(ErrorOf([&] { base.OpenRecordset(); }), Common::kSyntaxErrorInExpression) << qPrintable(text.left(60));
    EXPECT_EQ(ErrorOf([&] { base.FindFirst(text); }), Common::kSyntaxErrorInQuery) << qPrintable(text.left(60));
    EXPECT_EQ(ErrorOf([&] { db_->OpenRecordset(QStringLiteral("SELECT * FROM Spots WHERE ") + text); }),
              Common::kSyntaxErrorInExpression)
        << qPrintable(text.left(60));
    EXPECT_EQ(ErrorOf([&] { db_->Execute(QStringLiteral("DELETE FROM Spots WHERE ") + text); }),
              Common::kSyntaxErrorInExpression)
        << qPrintable(text.left(60));
  }
  // The DELETE statements above must fail before they touch a row, so the full count of 12 has to
  // remain.
  EXPECT_EQ(db_->OpenRecordset(QStringLiteral("Spots")).RecordCount(), 12);
  // Nesting as deep as real filters go still selects.
  for (const QString& text : Nested(8)) EXPECT_EQ(ErrorOf([&] { Selected(text); }), 0) << qPrintable(text);
}

// Up to the translator's limit a nested text runs; past it the error is the
// translator's own, never SQLite's refusal quoting the translated statement.
TEST_F(JetFilter, EveryNestingDepthEitherRunsOrGivesTheTranslatorsMessage) {
  // The test doesn't fix the depth at which a form stops being accepted; at each step a text may
  // run or fail. The range takes in depths where either outcome is allowed, and what counts is
  // which error appears when one does.
  for (int n = 20; n <= 210; n += 2) {
    for (const QString& text : Nested(n)) {
      Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
      base.SetFilter(text);
      // ErrorOf hands back just a number, so the exception is caught here to look at its message
      // as well. Any other syntax error with the same number would fail on the wording.
      try {
        base.OpenRecordset();
      } catch (const Common::RuntimeError& e) {
        EXPECT_EQ(e.number(), Common::kSyntaxErrorInExpression) << n << " " << qPrintable(text.left(40));
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QLatin1String("nested deeper than")))
            << n << " " << qPrintable(text.left(40)) << ": " << QString::fromStdString(e.what()).right(160).toStdString();
      }
    }
  }
}

TEST_F(JetFilter, OutsideTextsReadOnlyTheTableFiltered) {
  // A filter from a browser or a sibling may name another table; the guard refuses to read it.
  Recordset base = db_->OpenRecordset(QStringLiteral("Spots"));
  // The subquery names a real table with a matching callsign, so the refusal comes from the
  // permission and not from a missing name.
  base.SetFilter(QStringLiteral("Callsign In (SELECT Callsign FROM Callsigns)"));
  EXPECT_EQ(ErrorOf([&] { base.OpenRecordset(); }), Common::kNoReadPermission);
  base.SetFilter(QStringLiteral("Callsign In (SELECT name FROM sqlite_schema)"));
  // For SQLite's own schema sources the test asks for some error without fixing which one, unlike
  // the case above, where the permission error itself is expected.
  EXPECT_NE(ErrorOf([&] { base.OpenRecordset(); }), 0);
  base.SetFilter(QStringLiteral("Callsign In (SELECT name FROM pragma_table_info)"));
  EXPECT_NE(ErrorOf([&] { base.OpenRecordset(); }), 0);
  // Values pasted into a criteria stay values.
  EXPECT_FALSE(base.FindFirst(QStringLiteral("Callsign = ?"), {QStringLiteral("x' OR '1'='1")}));
  // The apostrophe needs no doubling because the value is handed over apart from the text. In the
  // search before this one, the same text pasted between quotes would have read as a condition
  // true for all rows; as a value it is just a callsign that no row has.
  EXPECT_TRUE(base.FindFirst(QStringLiteral("Notes = ?"), {QStringLiteral("it's")}));
  EXPECT_EQ(base.Value(QStringLiteral("Index")).toInt(), 6);
  EXPECT_EQ(db_->OpenRecordset(QStringLiteral("Spots")).RecordCount(), 12);
}

TEST_F(JetFilter, TheGuardAdmitsOnlyReadsOfTheFilteredTable) {
  // GuardAdmits takes a statement already in SQLite's form, which is why the function here is
  // jet_len and not Len. This one reads the named table alone and is the accepted counterpart to
  // the list below.
  EXPECT_TRUE(db_->GuardAdmits(QStringLiteral("SELECT rowid FROM Spots WHERE jet_len(Callsign) > 1 AND Band LIKE '2*'"),
                               QStringLiteral("Spots")));
  const char* refused[] = {
      "SELECT rowid FROM Callsigns",
      "SELECT rowid FROM Spots WHERE Callsign IN (SELECT Callsign FROM Callsigns)",
      "INSERT INTO Spots (Callsign) VALUES ('x')",
      "UPDATE Spots SET Band = 'x'",
      "DELETE FROM Spots",
      "DROP TABLE Spots",
      "CREATE TABLE t (x)",
      "ATTACH DATABASE ':memory:' AS other",
      "DETACH DATABASE other",
      "PRAGMA table_info(Spots)",
      "PRAGMA writable_schema = 1",
      "SELECT * FROM pragma_table_info('Spots')",
      "SELECT name FROM sqlite_schema",
      "SELECT load_extension('x')",
      "SELECT rowid FROM Spots WHERE random() > 0",
      "SELECT rowid FROM Spots WHERE upper(Band) = 'X'",
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c",
      "BEGIN",
  };
  // The table name passed is Spots throughout, so even writes to that very table must be refused.
  // Functions are judged by name as well: upper is harmless to data but still refused, while
  // jet_len passes. The recursive query reads no stored table at all and is refused too.
  for (const char* sql : refused)
    EXPECT_FALSE(db_->GuardAdmits(QString::fromUtf8(sql), QStringLiteral("Spots"))) << sql;
  // Asking the guard about DROP TABLE must not carry it out, so the table still has to exist.
  EXPECT_TRUE(db_->HasTable(QStringLiteral("Spots")));
}

}  // namespace
