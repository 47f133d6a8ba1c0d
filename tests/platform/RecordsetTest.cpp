// Navigation, search, seek, bookmarks, clones and editing of recordsets.

#include "ErrorOf.h"
#include "WalkNr.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using Jet::Database;
using Jet::FieldDef;
using Jet::FieldType;
using Jet::IndexDef;
using Jet::Recordset;
using Jet::RecordsetType;
using Jet::TableDef;

namespace {

using jet_testing::ErrorOf;

// Gives each test its own file with the same six QSOs. The row numbers expected throughout are
// worked out from those rows, so changing one of them affects many tests.
class Recordsets : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = Database::Create(dir_.filePath(QStringLiteral("Log.mdb")));
    TableDef t;
    t.name = QStringLiteral("QSOs");
    // The order here fixes the ordinals some tests use: Nr is 0, Call 1, Mode 2. The 13 characters
    // of Call and the 16-bit range of Count are the limits that
    // ValuesKeepTheirFieldsLengthsAndRanges tries.
    t.fields = {FieldDef::Of(QStringLiteral("Nr"), FieldType::Long), FieldDef::Text(QStringLiteral("Call"), 13),
                FieldDef::Text(QStringLiteral("Mode"), 8), FieldDef::Of(QStringLiteral("QSO_BEGIN"), FieldType::DateTime),
                FieldDef::Of(QStringLiteral("Count"), FieldType::Integer),
                FieldDef::Of(QStringLiteral("Confirmed"), FieldType::Boolean),
                FieldDef::Of(QStringLiteral("Comment"), FieldType::Memo)};
    // PrimaryKey makes Nr required and free of duplicates, while CallIndex and CallMode accept
    // equal keys, as rows 1 and 5 share both call and mode.
    t.indexes = {IndexDef::On(QStringLiteral("PrimaryKey"), QStringLiteral("Nr"), true),
                 IndexDef::On(QStringLiteral("CallIndex"), QStringLiteral("Call")),
                 {QStringLiteral("CallMode"), {{QStringLiteral("Call"), false}, {QStringLiteral("Mode"), false}}, false, false}};
    db_.CreateTable(t);
    // Nr, Call, Mode, time: calls repeat with different modes, one call is Null.
    const struct {
      int nr;
      const char* call;
      const char* mode;
      // The time is 99 + nr in each row, so ordering by QSO_BEGIN equals ordering by Nr.
      // RepeatedSeeksReadCurrentValues relies on that sum.
      double time;
    } rows[] = {{1, "K1ABC", "CW", 100.0}, {2, "G4XYZ", "SSB", 101.0}, {3, "k1abc", "SSB", 102.0},
                {4, "JA1AAA", "FT8", 103.0}, {5, "K1ABC", "CW", 104.0}, {6, nullptr, "CW", 105.0}};
    Recordset rs = db_.OpenRecordset(QStringLiteral("QSOs"));
    for (const auto& r : rows) {
      rs.AddNew();
      rs.SetValue(QStringLiteral("Nr"), r.nr);
      // The invalid QVariant stores Null, which is not the same as an empty call.
      rs.SetValue(QStringLiteral("Call"), r.call ? QVariant(QString::fromLatin1(r.call)) : QVariant());
      rs.SetValue(QStringLiteral("Mode"), QString::fromLatin1(r.mode));
      rs.SetValue(QStringLiteral("QSO_BEGIN"), r.time);
      rs.Update();
    }
  }

  // Callers rely on a walk from the first row wherever the recordset stands, for instance after a
  // backward walk that ended at Bof.
  static QList<int> Walk(Recordset& rs) { return jet_testing::WalkNr(rs); }

  // Sort and filter do not change base itself; they shape the recordset opened from it. An empty
  // filter keeps all six rows.
  Recordset Sorted(const QString& sort, const QString& filter = {}) {
    Recordset base = db_.OpenRecordset(QStringLiteral("QSOs"));
    base.SetSort(sort);
    base.SetFilter(filter);
    return base.OpenRecordset();
  }

  // Outlives db_, since members are destroyed in reverse order, so the file is let go before its
  // directory is removed.
  QTemporaryDir dir_;
  Database db_;
};

TEST_F(Recordsets, NavigationKeepsBofEofAndRaisesNoCurrentRecord) {
  Recordset rs = Sorted(QStringLiteral("Nr"));
  EXPECT_FALSE(rs.Bof());
  // Positions count from 0, so six rows take 0 to 5, and -1 means that there is no current row.
  EXPECT_EQ(rs.AbsolutePosition(), 0);
  rs.MoveLast();
  EXPECT_EQ(rs.AbsolutePosition(), 5);
  // One step past the last row is allowed and sets Eof. A second step from there raises the error.
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(rs.AbsolutePosition(), -1);
  EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), Common::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), Common::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), Common::kNoCurrentRecord);
  // From Eof the way back leads to the last row, Nr 6, not to the one before it.
  rs.MovePrevious();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 6);
  rs.MoveFirst();
  // The mirror case: one step before the first row sets Bof, a second raises, and MoveNext returns
  // to Nr 1.
  rs.MovePrevious();
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), Common::kNoCurrentRecord);
  rs.MoveNext();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 1);
  // Position 3 is the fourth row, Nr 4, and moving by -2 from there gives Nr 2.
  rs.SetAbsolutePosition(3);
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 4);
  rs.Move(-2);
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 2);
  // The last valid position is 5, so 6 is refused instead of being taken as Eof.
  EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(6); }), Common::kInvalidArgument);

  // Without rows Bof and Eof are both true, and even MoveFirst and MoveLast raise, so callers must
  // check before they move.
  Recordset empty = Sorted(QStringLiteral("Nr"), QStringLiteral("Nr > 100"));
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { empty.MoveFirst(); }), Common::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty.MoveLast(); }), Common::kNoCurrentRecord);
}

TEST_F(Recordsets, SortPutsNullFirstAndOrdersTies) {
  // The Null call of row 6 leads, then G4XYZ and JA1AAA. Rows 1, 3 and 5 tie because case does not
  // count, and Nr DESC puts them as 5, 3, 1.
  Recordset byCall = Sorted(QStringLiteral("Call, Nr DESC"));
  EXPECT_EQ(Walk(byCall), (QList<int>{6, 2, 4, 5, 3, 1}));
  // Rows that tie follow the direction of the last sort field.
  Recordset byMode = Sorted(QStringLiteral("Mode DESC"));
  // SSB gives 3 and 2, FT8 gives 4, CW gives 6, 5 and 1: the numbers fall within each mode because
  // the sort does.
  EXPECT_EQ(Walk(byMode), (QList<int>{3, 2, 4, 6, 5, 1}));
}

TEST_F(Recordsets, FindsSearchFromTheirStartAndStayOnNoMatch) {
  Recordset rs = Sorted(QStringLiteral("QSO_BEGIN"));
  // Matches rows 1, 3 and 5, the middle one being stored in lower case.
  const QString crit = QStringLiteral("Call = 'K1ABC'");
  ASSERT_TRUE(rs.FindFirst(crit));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 1);
  ASSERT_TRUE(rs.FindNext(crit));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 3);
  ASSERT_TRUE(rs.FindNext(crit));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 5);
  // A miss sets NoMatch and keeps row 5 current, so the FindPrevious below starts from 5 and
  // reaches 3, which clears the flag again.
  EXPECT_FALSE(rs.FindNext(crit));
  EXPECT_TRUE(rs.NoMatch());
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 5);
  ASSERT_TRUE(rs.FindPrevious(crit));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 3);
  EXPECT_FALSE(rs.NoMatch());
  ASSERT_TRUE(rs.FindLast(QStringLiteral("Mode = 'cw'")));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 6);
  // A search from the start also stays where it was when it fails, here on row 6.
  EXPECT_FALSE(rs.FindFirst(QStringLiteral("Mode = 'RTTY'")));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 6);
  // Values bound as parameters, and the backward search for the newest match in a window.
  rs.MoveLast();
  // Going back from row 6, row 5 fits with K1ABC, CW and 104.0. Values are taken by the markers
  // from left to right.
  ASSERT_TRUE(rs.FindPrevious(QStringLiteral("Call = ? And Mode = ? And QSO_BEGIN >= ?"),
                              {QStringLiteral("k1abc"), QStringLiteral("CW"), 101.5}));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 5);
  // Before row 5 nothing fits: row 3 is SSB, and row 1 is CW but its time of 100.0 lies below
  // 101.5.
  EXPECT_FALSE(rs.FindPrevious(QStringLiteral("Call = ? And Mode = ? And QSO_BEGIN >= ?"),
                               {QStringLiteral("k1abc"), QStringLiteral("CW"), 101.5}));
  // A marker without a value raises its own number, apart from the syntax error of unfinished
  // criteria.
  EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("Call = ?")); }), Common::kTooFewParameters);
  EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("Call = 'a' Or")); }), Common::kSyntaxErrorInQuery);
}

TEST_F(Recordsets, FindOnATableRecordsetFollowsItsIndex) {
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  // By call the rows run 6, 2, 4, 1, 3, 5, and the finds below go through them in that order.
  t.SetIndex(QStringLiteral("CallIndex"));
  ASSERT_TRUE(t.FindFirst(QStringLiteral("Mode = 'SSB'")));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 2);  // G4XYZ comes first by call
  ASSERT_TRUE(t.FindNext(QStringLiteral("Mode = 'SSB'")));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  EXPECT_FALSE(t.FindNext(QStringLiteral("Mode = 'SSB'")));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  // The CW rows come as 6, 1, 5 in the index, so the last is 5. In order of Nr it would have been
  // 6.
  ASSERT_TRUE(t.FindLast(QStringLiteral("Mode = 'CW'")));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 5);
}

TEST_F(Recordsets, AConditionReadByItselfOnlyNarrowsTheCriteria) {
  for (RecordsetType type : {RecordsetType::Dynaset, RecordsetType::Table}) {
    SCOPED_TRACE(static_cast<int>(type));
    Recordset rs = db_.OpenRecordset(QStringLiteral("QSOs"), type);
    const QString nr = QStringLiteral("Nr = ?");
    // The third argument must hold together as one condition. Joined without grouping, Nr = 2 And
    // SSB Or CW would also accept row 1, which is CW and comes first.
    EXPECT_TRUE(rs.FindFirst(nr, {2}, QStringLiteral("Mode = 'SSB' Or Mode = 'CW'")));
    EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 2);
    // Row 2 is SSB, so the condition excludes the only row that the criteria allow.
    EXPECT_FALSE(rs.FindFirst(nr, {2}, QStringLiteral("Mode = 'CW'")));
    // Pasted after "Nr = ? And (", this text would find row 1 for row 2.
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(nr, {2}, QStringLiteral("Call = 'K1ABC') Or (Call = 'K1ABC'")); }),
              Common::kSyntaxErrorInQuery);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(nr, {2}, QStringLiteral("Mode = 'SSB'))")); }), Common::kSyntaxErrorInQuery);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(nr, {2}, QString()); }), Common::kSyntaxErrorInQuery);
    // The value 2 belongs to the marker in the criteria; none is left for a marker in the
    // condition.
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(nr, {2}, QStringLiteral("Call = ?")); }), Common::kTooFewParameters);
    // Neither the miss nor the refusals have moved the recordset from row 2.
    EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 2);
  }
}

TEST_F(Recordsets, SeekFindsKeysOfTheCurrentIndex) {
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  // A table recordset has no index until one is set, and Seek cannot work without it.
  EXPECT_EQ(ErrorOf([&] { t.Seek(QStringLiteral("="), {1}); }), Common::kNoCurrentIndex);
  EXPECT_EQ(ErrorOf([&] { t.SetIndex(QStringLiteral("Nothing")); }), Common::kNotAnIndex);
  t.SetIndex(QStringLiteral("PrimaryKey"));
  ASSERT_TRUE(t.Seek(QStringLiteral("="), {4}));
  EXPECT_EQ(t.Value(QStringLiteral("Call")).toString(), QStringLiteral("JA1AAA"));
  // No row has Nr 40, so NoMatch is set and row 4 stays current.
  EXPECT_FALSE(t.Seek(QStringLiteral("="), {40}));
  EXPECT_TRUE(t.NoMatch());
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 4);
  // The operators take the nearest row on their side of the key: from 4, ">" gives 5 and "<" gives
  // 3.
  ASSERT_TRUE(t.Seek(QStringLiteral(">"), {4}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 5);
  ASSERT_TRUE(t.Seek(QStringLiteral("<"), {4}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  // The key may lie beyond the last row; "<=" then gives the last one, Nr 6.
  ASSERT_TRUE(t.Seek(QStringLiteral("<="), {40}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 6);
  // The text "2" is converted to the field's type before it is compared.
  ASSERT_TRUE(t.Seek(QStringLiteral(">="), {QStringLiteral("2")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 2);

  // Two fields, text without regard to case; "=" on a leading field finds the first in order.
  t.SetIndex(QStringLiteral("CallMode"));
  ASSERT_TRUE(t.Seek(QStringLiteral("="), {QStringLiteral("k1ABC"), QStringLiteral("ssb")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  // The K1ABC rows stand in CallMode as 1 and 5 with CW, then 3 with SSB, which is the order the
  // moves below follow.
  ASSERT_TRUE(t.Seek(QStringLiteral("="), {QStringLiteral("K1ABC")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 1);
  t.MoveNext();
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 5);
  t.MoveNext();
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  // The full key passes over both CW rows, 1 and 5, and lands on the SSB row 3.
  ASSERT_TRUE(t.Seek(QStringLiteral(">"), {QStringLiteral("K1ABC"), QStringLiteral("CW")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  ASSERT_TRUE(t.Seek(QStringLiteral("<"), {QStringLiteral("G4XYZ")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 6);  // the Null call sorts first

  // Seek belongs to table recordsets; a dynaset refuses it whatever the key.
  Recordset dyn = db_.OpenRecordset(QStringLiteral("QSOs"));
  EXPECT_EQ(ErrorOf([&] { dyn.Seek(QStringLiteral("="), {1}); }), Common::kOperationNotSupported);
}

TEST_F(Recordsets, RepeatedSeeksReadCurrentValues) {
  // A lookup that reads the same fields after every seek, while the rows change between rounds.
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  t.SetIndex(QStringLiteral("PrimaryKey"));
  // Indexed by Nr, so slot 0 is a filler that is not read.
  const QStringList modes = {QString(), QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("SSB"),
                             QStringLiteral("FT8"), QStringLiteral("CW")};
  for (int round = 0; round < 3; ++round) {
    for (int nr = 1; nr <= 5; ++nr) {
      ASSERT_TRUE(t.Seek(QStringLiteral("="), {nr}));
      EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), nr);
      // Row 3 gains one x after each round and reads SSB, SSBx, SSBxx; the other rows keep their
      // mode.
      const QString mode = modes[nr] + (nr == 3 ? QString(round, QLatin1Char('x')) : QString());
      EXPECT_EQ(t.Value(QStringLiteral("Mode")).toString(), mode) << round;
      // A field the first two rounds did not read is asked for only now, after the same lookup has
      // run many times.
      if (round == 2) {
        EXPECT_EQ(t.Value(QStringLiteral("QSO_BEGIN")).toDouble(), 99.0 + nr);
      }
    }
    // The write does not go through t, so a value that t had kept from an earlier round would show
    // up as stale.
    db_.Execute(QStringLiteral("UPDATE QSOs SET Mode = Mode & 'x' WHERE Nr = 3"));
  }
  // A missing key must still miss after a long run of hits.
  EXPECT_FALSE(t.Seek(QStringLiteral("="), {99}));
}

TEST_F(Recordsets, MoveFieldsComeWithEachRowAndStayCurrent) {
  // A walk back through a call's rows reading two fields of each, while the rows change between moves.
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  t.SetIndex(QStringLiteral("CallMode"));
  const int mode = t.FieldOrdinal(QStringLiteral("Mode")), nr = t.FieldOrdinal(QStringLiteral("Nr"));
  // Names the fields that each move brings along. The rest stay readable and are fetched from the
  // row when asked for.
  t.SetMoveFields({mode, nr});
  // With only the call given, "<=" lands on the last row of that call in CallMode, the SSB row 3.
  ASSERT_TRUE(t.Seek(QStringLiteral("<="), {QStringLiteral("K1ABC")}));
  EXPECT_EQ(t.Value(nr).toInt(), 3);
  EXPECT_EQ(t.Value(mode).toString(), QStringLiteral("SSB"));
  EXPECT_EQ(t.Value(QStringLiteral("QSO_BEGIN")).toDouble(), 102.0);  // another field reads the row
  // CX sorts between CW and SSB, as CY does later, so row 5 keeps its place between 1 and 3 and
  // the walk back still meets it.
  db_.Execute(QStringLiteral("UPDATE QSOs SET Mode = 'CX', [Count] = 9 WHERE Nr = 5"));
  t.MovePrevious();
  EXPECT_EQ(t.Value(nr).toInt(), 5);
  EXPECT_EQ(t.Value(mode).toString(), QStringLiteral("CX"));
  EXPECT_EQ(t.Value(QStringLiteral("Count")).toInt(), 9);
  // Writes since the move show in the fields that came with it and in the others.
  db_.Execute(QStringLiteral("UPDATE QSOs SET Mode = 'CY', Comment = 'late' WHERE Nr = 5"));
  EXPECT_EQ(t.Value(mode).toString(), QStringLiteral("CY"));
  EXPECT_EQ(t.Value(QStringLiteral("Comment")).toString(), QStringLiteral("late"));
  t.MovePrevious();
  EXPECT_EQ(t.Value(nr).toInt(), 1);
  // Row 1 is the first K1ABC row in the index, so the walk now leaves that call.
  t.MovePrevious();
  EXPECT_EQ(t.Value(nr).toInt(), 4);  // on to the call before
  const Jet::Bookmark mark = t.GetBookmark();
  ASSERT_TRUE(t.FindFirst(QStringLiteral("Mode = 'SSB'")));
  EXPECT_EQ(t.Value(nr).toInt(), 2);
  // Returning by bookmark must bring the move fields of row 4 as well; otherwise SSB from row 2
  // would still be read.
  t.SetBookmark(mark);
  EXPECT_EQ(t.Value(mode).toString(), QStringLiteral("FT8"));
  t.MoveFirst();
  EXPECT_EQ(t.Value(nr).toInt(), 6);
  EXPECT_TRUE(t.Value(QStringLiteral("Call")).isNull());

  // An ordinal that the table does not have is refused when it is set, not at the next move.
  EXPECT_EQ(ErrorOf([&] { t.SetMoveFields({99}); }), Common::kFieldNotFound);
  Recordset dyn = db_.OpenRecordset(QStringLiteral("QSOs"));
  EXPECT_EQ(ErrorOf([&] { dyn.SetMoveFields({mode}); }), Common::kOperationNotSupported);
}

TEST_F(Recordsets, TableRecordsetsWalkTheirIndexAndSeeNewRows) {
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  t.SetIndex(QStringLiteral("CallIndex"));
  // CallIndex knows only the call, and the tied rows 1, 3 and 5 come in rising order.
  EXPECT_EQ(Walk(t), (QList<int>{6, 2, 4, 1, 3, 5}));
  // A1AA sorts after the Null call and before G4XYZ, so row 7 must turn up second, without
  // reopening t or setting its index again.
  db_.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Call, Mode) VALUES (7, 'A1AA', 'CW')"));
  EXPECT_EQ(t.RecordCount(), 7);
  EXPECT_EQ(Walk(t), (QList<int>{6, 7, 2, 4, 1, 3, 5}));
  t.MoveLast();
  t.MovePrevious();
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);
  // A table recordset does not number its rows, so asking for a position raises an error.
  EXPECT_EQ(ErrorOf([&] { t.AbsolutePosition(); }), Common::kOperationNotSupported);
}

// Each move's queries are made once for their shape and run again with other
// keys: walks both ways across a Null key and equal keys, repeated, on one
// index and then another, and seeks with a Null key after one without.
TEST_F(Recordsets, RepeatedWalksAndSeeksKeepTheirOrderOnEachIndex) {
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  // The counterpart of Walk: starts at the last row and collects Nr until Bof.
  const auto back = [&] {
    QList<int> out;
    for (t.MoveLast(); !t.Bof(); t.MovePrevious()) out.append(t.Value(QStringLiteral("Nr")).toInt());
    return out;
  };
  const struct {
    const char* index;
    QList<int> order;
  } cases[] = {{"CallMode", {6, 2, 4, 1, 5, 3}}, {"CallIndex", {6, 2, 4, 1, 3, 5}}, {"PrimaryKey", {1, 2, 3, 4, 5, 6}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    t.SetIndex(QLatin1String(c.index));
    QList<int> reversed(c.order.rbegin(), c.order.rend());
    // The second round repeats both walks on the same index, so queries kept from the first are
    // run again with keys from the start.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(Walk(t), c.order);
      // Must be the exact mirror, ties included: rows 1 and 5 share their CallMode key and may be
      // neither skipped nor met twice.
      EXPECT_EQ(back(), reversed);
    }
  }
  t.SetIndex(QStringLiteral("CallMode"));
  // Changes what a move has to fetch, so the same walk is checked again with that setting.
  t.SetMoveFields({t.FieldOrdinal(QStringLiteral("Nr"))});
  EXPECT_EQ(Walk(t), (QList<int>{6, 2, 4, 1, 5, 3}));
  ASSERT_TRUE(t.Seek(QStringLiteral(">="), {QStringLiteral("JA1AAA")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 4);
  // Null sorts below everything else, so ">=" Null admits the whole index and gives its first row,
  // 6.
  ASSERT_TRUE(t.Seek(QStringLiteral(">="), {QVariant()}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 6);
  // Rows 1 and 5 both equal this key, and "<=" takes the later of them.
  ASSERT_TRUE(t.Seek(QStringLiteral("<="), {QStringLiteral("K1ABC"), QStringLiteral("CW")}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 5);
  // A Null mode sorts before FT8, so row 4 lies above this key and the nearest row below it is 2,
  // G4XYZ.
  ASSERT_TRUE(t.Seek(QStringLiteral("<="), {QStringLiteral("JA1AAA"), QVariant()}));
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 2);
  t.MovePrevious();
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 6);
}

TEST_F(Recordsets, BookmarksReturnToARowAlsoInAClone) {
  Recordset rs = Sorted(QStringLiteral("Nr"));
  // Position 2 is Nr 3, the row that the bookmark is to bring back.
  rs.SetAbsolutePosition(2);
  const Jet::Bookmark mark = rs.GetBookmark();
  rs.MoveLast();
  rs.SetBookmark(mark);
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 3);

  Recordset clone = rs.Clone();
  // A clone starts without a current record even though rs stands on one; it must be placed before
  // it is read.
  EXPECT_EQ(ErrorOf([&] { clone.Value(0); }), Common::kNoCurrentRecord);
  clone.SetBookmark(mark);
  EXPECT_EQ(clone.Value(QStringLiteral("Nr")).toInt(), 3);
  clone.MoveNext();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 3);  // positions are separate

  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  // The bookmark was taken from a dynaset but identifies the row in a table recordset too.
  t.SetBookmark(mark);
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 3);

  // Row 1 is CW and so not among these rows. Its bookmark is refused instead of leading to a
  // neighbour.
  Recordset ssb = Sorted(QStringLiteral("Nr"), QStringLiteral("Mode = 'SSB'"));
  rs.MoveFirst();
  EXPECT_EQ(ErrorOf([&] { ssb.SetBookmark(rs.GetBookmark()); }), Common::kInvalidBookmark);
}

TEST_F(Recordsets, APendingRowReadsBackWhileItIsEdited) {
  Recordset rs = Sorted(QStringLiteral("Nr"));
  rs.SetAbsolutePosition(1);
  rs.Edit();
  EXPECT_EQ(rs.editMode(), Jet::EditMode::Edit);
  // Until Update the new value is seen by rs as pending; fields not set, such as Mode, read from
  // the stored row.
  rs.SetValue(QStringLiteral("Call"), QStringLiteral("G4NEW"));
  EXPECT_EQ(rs.Value(QStringLiteral("Call")).toString(), QStringLiteral("G4NEW"));
  EXPECT_EQ(rs.Value(QStringLiteral("Mode")).toString(), QStringLiteral("SSB"));
  // Discards the pending values, so the stored call G4XYZ reads again.
  rs.CancelUpdate();
  EXPECT_EQ(rs.Value(QStringLiteral("Call")).toString(), QStringLiteral("G4XYZ"));

  rs.Edit();
  rs.SetValue(QStringLiteral("Call"), QStringLiteral("G4NEW"));
  rs.Update();
  EXPECT_EQ(rs.Value(QStringLiteral("Call")).toString(), QStringLiteral("G4NEW"));
  // After an edit the changed row is also the current one, so both bookmarks agree.
  EXPECT_EQ(rs.LastModified(), rs.GetBookmark());

  // A move drops the pending edit.
  rs.Edit();
  rs.SetValue(QStringLiteral("Call"), QStringLiteral("LOST"));
  rs.MoveNext();
  rs.MovePrevious();
  EXPECT_EQ(rs.Value(QStringLiteral("Call")).toString(), QStringLiteral("G4NEW"));

  // AddNew: the pending row starts Null, reads back, and leaves the current row where it was.
  rs.AddNew();
  EXPECT_FALSE(rs.Value(QStringLiteral("Call")).isValid());
  rs.SetValue(QStringLiteral("Nr"), 7);
  rs.SetValue(QStringLiteral("Call"), QStringLiteral("VK2AB"));
  EXPECT_EQ(rs.Value(QStringLiteral("Call")).toString(), QStringLiteral("VK2AB"));
  // Update after AddNew stays on row 2. The new row is reached through LastModified, as below.
  rs.Update();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 2);
  EXPECT_EQ(rs.RecordCount(), 7);
  rs.SetBookmark(rs.LastModified());
  EXPECT_EQ(rs.Value(QStringLiteral("Call")).toString(), QStringLiteral("VK2AB"));
  rs.MoveLast();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 7);  // a new row joins the end of a dynaset

  // Nothing is pending once Update has run, so Update, SetValue and CancelUpdate all raise the
  // same number.
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), Common::kUpdateWithoutAddNewOrEdit);
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(0, 1); }), Common::kUpdateWithoutAddNewOrEdit);
  EXPECT_EQ(ErrorOf([&] { rs.CancelUpdate(); }), Common::kUpdateWithoutAddNewOrEdit);
}

TEST_F(Recordsets, ValuesKeepTheirFieldsLengthsAndRanges) {
  Recordset rs = db_.OpenRecordset(QStringLiteral("QSOs"));
  rs.AddNew();
  // Fourteen letters are one too many. The refusal does not end the AddNew: the same pending row
  // takes the 13 letters below and is stored in the end.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Call"), QStringLiteral("ABCDEFGHIJKLMN")); }),
            Common::kFieldTooSmall);
  rs.SetValue(QStringLiteral("Call"), QStringLiteral("ABCDEFGHIJKLM"));
  // An Integer field runs from -32768 to 32767, so both refused values lie just one step outside.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Count"), 32768); }), Common::kNumericFieldOverflow);
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Count"), -32769); }), Common::kNumericFieldOverflow);
  // One more than a Long can hold; the largest value, 2147483647.0, is accepted below even though
  // it is given as a double.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Nr"), 2147483648.0); }), Common::kNumericFieldOverflow);
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Nr"), QStringLiteral("seven")); }),
            Common::kDataTypeConversionError);
  rs.SetValue(QStringLiteral("Count"), -32768);
  rs.SetValue(QStringLiteral("Nr"), 2147483647.0);
  rs.SetValue(QStringLiteral("Confirmed"), 1);
  rs.SetValue(QStringLiteral("Comment"), QString(5000, QLatin1Char('x')));
  // The text is converted to a date, so it can be found later with a date literal between # signs.
  rs.SetValue(QStringLiteral("QSO_BEGIN"), QStringLiteral("2024-03-05 07:08:09"));
  rs.Update();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Confirmed = True And Count = -32768")));
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 2147483647);
  EXPECT_EQ(rs.Value(QStringLiteral("Comment")).toString().size(), 5000);
  // Confirmed was set with 1 but compares equal to -1, the value True has in this engine.
  EXPECT_TRUE(rs.FindFirst(QStringLiteral("Confirmed = -1 And QSO_BEGIN = #2024-03-05 07:08:09#")));
  EXPECT_TRUE(rs.FindFirst(QStringLiteral("Not Confirmed = 0 And Nr = 2147483647")));
  const Jet::FieldInfo& call = rs.Field(QStringLiteral("Call"));
  EXPECT_EQ(call.size, 13);
  // For the Integer field size is its 2 bytes, whereas for the text field above it is the 13
  // characters.
  EXPECT_EQ(rs.Field(QStringLiteral("Count")).size, 2);
  EXPECT_EQ(rs.Field(1).name, QStringLiteral("Call"));
  // Field names are matched without regard to case.
  EXPECT_EQ(rs.FieldOrdinal(QStringLiteral("mode")), 2);

  // Statements are held to the same limits.
  EXPECT_EQ(ErrorOf([&] { db_.Execute(QStringLiteral("UPDATE QSOs SET Call = 'ABCDEFGHIJKLMN' WHERE Nr = 1")); }),
            Common::kFieldTooSmall);
  EXPECT_EQ(ErrorOf([&] { db_.Execute(QStringLiteral("UPDATE QSOs SET [Count] = 40000 WHERE Nr = 1")); }),
            Common::kNumericFieldOverflow);
  EXPECT_EQ(ErrorOf([&] { db_.Execute(QStringLiteral("UPDATE QSOs SET QSO_BEGIN = 'soon' WHERE Nr = 1")); }),
            Common::kDataTypeConversionError);
  // Nr 1 is taken already, and the next statement gives no Nr at all, which the primary key does
  // not allow either.
  EXPECT_EQ(ErrorOf([&] { db_.Execute(QStringLiteral("INSERT INTO QSOs (Nr) VALUES (1)")); }), Common::kDuplicateKey);
  EXPECT_EQ(ErrorOf([&] { db_.Execute(QStringLiteral("INSERT INTO QSOs (Call) VALUES ('X')")); }), Common::kFieldRequired);
}

TEST_F(Recordsets, DeletedRowsLeaveTheCountAndReadAsDeleted) {
  Recordset rs = Sorted(QStringLiteral("Nr"));
  // Opened before the deletion, so it holds a place for row 2 and shows what a second dynaset
  // sees.
  Recordset other = Sorted(QStringLiteral("Nr"));
  rs.SetAbsolutePosition(1);
  // Deleting does not move on: the recordset stays on the deleted row, and reading raises until a
  // move leaves it.
  rs.Delete();
  EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), Common::kRecordIsDeleted);
  EXPECT_EQ(rs.RecordCount(), 5);
  // Row 3 takes over position 1, because the deleted row no longer counts in the recordset that
  // deleted it.
  rs.MoveNext();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 3);
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  rs.MovePrevious();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 1);

  // Another dynaset keeps the row's place and reports it deleted; a requery drops it.
  other.SetAbsolutePosition(1);
  EXPECT_EQ(ErrorOf([&] { other.Value(0); }), Common::kRecordIsDeleted);
  EXPECT_EQ(ErrorOf([&] { other.Edit(); }), Common::kRecordIsDeleted);
  other.Requery();
  EXPECT_EQ(other.RecordCount(), 5);
  EXPECT_EQ(Walk(other), (QList<int>{1, 3, 4, 5, 6}));

  // A table recordset behaves alike: row 4 reads as deleted, and the index still leads on from
  // there to row 5.
  Recordset t = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  t.SetIndex(QStringLiteral("PrimaryKey"));
  ASSERT_TRUE(t.Seek(QStringLiteral("="), {4}));
  t.Delete();
  EXPECT_EQ(ErrorOf([&] { t.Value(0); }), Common::kRecordIsDeleted);
  t.MoveNext();
  EXPECT_EQ(t.Value(QStringLiteral("Nr")).toInt(), 5);
}

TEST_F(Recordsets, ClonesShareTheirRowsAndRecordsetsOpenFromFilterAndSort) {
  Recordset rs = Sorted(QStringLiteral("Nr"));
  // The clone has its own position but shares the set of rows, so its new row raises the count of
  // rs to 7.
  Recordset clone = rs.Clone();
  clone.AddNew();
  clone.SetValue(QStringLiteral("Nr"), 9);
  clone.SetValue(QStringLiteral("Mode"), QStringLiteral("CW"));
  clone.Update();
  EXPECT_EQ(rs.RecordCount(), 7);
  rs.MoveLast();
  EXPECT_EQ(rs.Value(QStringLiteral("Nr")).toInt(), 9);

  // Filter and Sort act on what opens from the recordset, and only at that moment.
  rs.SetFilter(QStringLiteral("Mode = 'CW'"));
  rs.SetSort(QStringLiteral("Nr DESC"));
  Recordset cw = rs.OpenRecordset();
  rs.SetFilter(QStringLiteral("Mode = 'SSB'"));
  // The CW rows 1, 5, 6 and 9 in falling order. The SSB filter set on rs after opening has no part
  // in it.
  EXPECT_EQ(Walk(cw), (QList<int>{9, 6, 5, 1}));
  EXPECT_EQ(rs.RecordCount(), 7);
  // Adds to the condition cw was opened with: rows 9 and 6 have no call, which leaves 5 and 1.
  // With the sort cleared, the order of cw carries over.
  cw.SetFilter(QStringLiteral("Call Is Not Null"));
  cw.SetSort(QString());
  Recordset narrowed = cw.OpenRecordset();
  EXPECT_EQ(Walk(narrowed), (QList<int>{5, 1}));

  // A new row is seen by a dynaset after Requery, whichever connection wrote it.
  db_.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Mode) VALUES (10, 'CW')"));
  EXPECT_EQ(cw.RecordCount(), 4);
  // Requery also goes back to the first row, which is the new Nr 10 in falling order.
  cw.Requery();
  EXPECT_EQ(cw.RecordCount(), 5);
  EXPECT_EQ(cw.Value(QStringLiteral("Nr")).toInt(), 10);
  // Repeating it with nothing changed must neither lose rows nor add them twice.
  cw.Requery();
  EXPECT_EQ(cw.RecordCount(), 5);
  Database other = Database::Open(db_.path());
  other.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Mode) VALUES (11, 'CW')"));
  EXPECT_EQ(cw.RecordCount(), 5);
  cw.Requery();
  EXPECT_EQ(cw.RecordCount(), 6);
  EXPECT_EQ(cw.Value(QStringLiteral("Nr")).toInt(), 11);
  other.Execute(QStringLiteral("DELETE FROM QSOs WHERE Nr = 11"));
  Recordset table = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Table);
  // The first six rows plus 9 and 10; row 11 is gone again.
  EXPECT_EQ(table.RecordCount(), 8);
  other.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Mode) VALUES (12, 'CW')"));
  // Unlike the dynaset, the table recordset counts the other connection's new row without a
  // Requery.
  EXPECT_EQ(table.RecordCount(), 9);
}

// A dynaset opened again with the condition of one still open, in another
// order, may take that one's rows: it must select exactly what a connection
// of its own selects, also once a row has changed here or elsewhere.
TEST_F(Recordsets, AReopenedConditionSelectsWhatAFreshConnectionSelects) {
  const QString filter = QStringLiteral("Mode <> 'FT8'");
  // Opens its own connection for each call, so its rows cannot come from a dynaset held open on
  // db_. It serves as the reference order.
  const auto fresh = [&](const QString& sort) {
    Database own = Database::Open(db_.path());
    Recordset base = own.OpenRecordset(QStringLiteral("QSOs"));
    base.SetSort(sort);
    base.SetFilter(filter);
    Recordset rs = base.OpenRecordset();
    return Walk(rs);
  };
  const QStringList sorts = {QStringLiteral("Call DESC"), QStringLiteral("Call"), QStringLiteral("Call, Mode"),
                             QStringLiteral("Mode"), QStringLiteral("Nr DESC")};
  // Kept open to the end of the test, as it is the one whose rows the later openings may take.
  Recordset held = Sorted(QStringLiteral("Nr"), filter);
  for (const QString& sort : sorts) {
    Recordset again = Sorted(sort, filter);
    EXPECT_EQ(Walk(again), fresh(sort)) << qPrintable(sort);
  }
  Recordset byCall = Sorted(QStringLiteral("Call DESC"), filter);
  // Spelled out so that the two ways cannot merely agree on a wrong order: K1ABC as 5, 3, 1, then
  // G4XYZ, then the Null call. Row 4 is FT8 and left out.
  EXPECT_EQ(Walk(byCall), (QList<int>{5, 3, 1, 2, 6}));

  db_.Execute(QStringLiteral("DELETE FROM QSOs WHERE Nr = 3"));
  Recordset afterDelete = Sorted(QStringLiteral("Call DESC"), filter);
  EXPECT_EQ(Walk(afterDelete), (QList<int>{5, 1, 2, 6}));
  Database other = Database::Open(db_.path());
  // Written by another connection, so db_ has to notice a change it did not make. Row 7 ties with
  // 5 and 1 and leads them, as ties fall with the sort.
  other.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Call, Mode) VALUES (7, 'K1ABC', 'CW')"));
  Recordset afterInsert = Sorted(QStringLiteral("Call DESC"), filter);
  EXPECT_EQ(Walk(afterInsert), (QList<int>{7, 5, 1, 2, 6}));
  // The first row of held is Nr 1, which must be missing from what is opened next.
  held.MoveFirst();
  held.Delete();  // rows deleted through the held dynaset are no longer selected
  Recordset afterOwnDelete = Sorted(QStringLiteral("Call"), filter);
  EXPECT_EQ(Walk(afterOwnDelete), fresh(QStringLiteral("Call")));
  EXPECT_FALSE(Walk(afterOwnDelete).contains(1));
}

// Reads under one read lock see the rows, write nothing, and end cleanly
// inside a transaction as well as outside one.
TEST_F(Recordsets, AReadTransactionReadsAndLeavesTheFileAsItWas) {
  Recordset rs = Sorted(QStringLiteral("Nr"));
  {
    Jet::Transaction together(db_, Jet::Transaction::Mode::Read);
    EXPECT_EQ(Walk(rs), (QList<int>{1, 2, 3, 4, 5, 6}));
    together.Commit();
  }
  // Another connection may write meanwhile and afterwards.
  Database other = Database::Open(db_.path());
  // This write goes through only if the read lock ended with its transaction.
  other.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Mode) VALUES (8, 'CW')"));
  {
    Jet::Transaction outer(db_);
    db_.Execute(QStringLiteral("DELETE FROM QSOs WHERE Nr = 1"));
    {
      Jet::Transaction together(db_, Jet::Transaction::Mode::Read);
      // The inner read must see the outer deletion before it is committed: with row 8 there were
      // seven rows, less row 1 makes six.
      rs.Requery();
      EXPECT_EQ(rs.RecordCount(), 6);
      // Ends only the inner transaction; the outer one is still open and commits the deletion
      // itself.
      together.Commit();
    }
    outer.Commit();
  }
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("QSOs")).RecordCount(), 6);
  // The other connection can write again, so nested transactions left no lock behind. The count
  // rises from 6 to 7.
  other.Execute(QStringLiteral("INSERT INTO QSOs (Nr, Mode) VALUES (9, 'CW')"));
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("QSOs")).RecordCount(), 7);
}

TEST_F(Recordsets, SqlTextsGiveTheirFieldsInOrder) {
  Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT Call, Mode AS Kind, Nr * 2 AS Twice FROM QSOs WHERE Mode <> 'FT8' ORDER BY Nr DESC"));
  ASSERT_EQ(rs.FieldCount(), 3);
  EXPECT_EQ(rs.Field(1).name, QStringLiteral("Kind"));
  // Twice is computed, so no stored field stands behind it to write to, and setting it below
  // raises.
  EXPECT_FALSE(rs.Field(2).updatable);
  EXPECT_EQ(rs.RecordCount(), 5);
  // Rows come in falling Nr without the FT8 one, so the first is 6 and its double 12.
  EXPECT_EQ(rs.Value(QStringLiteral("Twice")).toInt(), 12);
  rs.Edit();
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Twice"), 1); }), Common::kFieldCannotBeUpdated);
  // The alias leads back to Mode. The refused value before it has not ended the edit.
  rs.SetValue(QStringLiteral("Kind"), QStringLiteral("RTTY"));
  rs.Update();
  Recordset check = db_.OpenRecordset(QStringLiteral("SELECT * FROM QSOs WHERE Mode = 'rtty'"));
  EXPECT_EQ(check.RecordCount(), 1);
  EXPECT_EQ(check.Value(QStringLiteral("Nr")).toInt(), 6);

  EXPECT_EQ(ErrorOf([&] { db_.OpenRecordset(QStringLiteral("Nothing")); }), Common::kTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db_.OpenRecordset(QStringLiteral("SELECT * FROM Nothing")); }), Common::kTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db_.OpenRecordset(QStringLiteral("SELECT * FROM QSOs, QSOs")); }),
            Common::kOperationNotSupported);
  EXPECT_EQ(ErrorOf([&] { db_.OpenRecordset(QStringLiteral("SELECT * FROM QSOs WHERE")); }),
            Common::kSyntaxErrorInExpression);

  // A snapshot refuses changes with the read-only number, although the database itself is open for
  // writing.
  Recordset snap = db_.OpenRecordset(QStringLiteral("QSOs"), RecordsetType::Snapshot);
  EXPECT_EQ(ErrorOf([&] { snap.AddNew(); }), Common::kDatabaseReadOnly);
}

TEST_F(Recordsets, TransactionsRollBackUnlessCommitted) {
  {
    Jet::Transaction tx(db_);
    // Case does not count for a bound value either, so "cw" deletes the CW rows 1, 5 and 6.
    db_.Execute(QStringLiteral("DELETE FROM QSOs WHERE Mode = ?"), {QStringLiteral("cw")});
    EXPECT_EQ(db_.RecordsAffected(), 3);
    {
      // Rolled back on its own when its block ends: its rows return, but the three deleted by the
      // outer transaction stay gone.
      Jet::Transaction inner(db_);
      db_.Execute(QStringLiteral("DELETE * FROM QSOs"));
    }
    EXPECT_EQ(db_.OpenRecordset(QStringLiteral("QSOs")).RecordCount(), 3);
  }
  // The outer transaction ended without Commit as well, so all six rows are back.
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("QSOs")).RecordCount(), 6);
  {
    Jet::Transaction tx(db_);
    Recordset rs = db_.OpenRecordset(QStringLiteral("QSOs"));
    rs.Edit();
    rs.SetValue(QStringLiteral("Mode"), QStringLiteral("AM"));
    rs.Update();
    tx.Commit();
  }
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("SELECT * FROM QSOs WHERE Mode = 'AM'")).RecordCount(), 1);
}

TEST_F(Recordsets, AClosedDatabaseInvalidatesItsRecordsets) {
  Recordset rs = db_.OpenRecordset(QStringLiteral("QSOs"));
  // A copy shares the connection instead of opening its own, so closing it also closes db_ and
  // voids rs.
  Database copy = db_;
  copy.Close();
  EXPECT_FALSE(db_.isOpen());
  EXPECT_FALSE(rs.isOpen());
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), Common::kObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { db_.OpenRecordset(QStringLiteral("QSOs")); }), Common::kObjectInvalid);
  // Closing a database that is already closed must not raise.
  db_.Close();
}

}  // namespace

// A Single field holds the number its float stands for, written shortest,
// however the float reaches it (set on a recordset, or bound to a statement
// as a float), and reads a float stored widened as that number too; a Double
// field keeps every digit.
TEST(SingleFields, HoldTheNumberTheirFloatStandsFor) {
  QTemporaryDir dir;
  Database db = Database::Create(dir.filePath(QStringLiteral("Spots.mdb")));
  TableDef t;
  t.name = QStringLiteral("Spots");
  t.fields = {FieldDef::Of(QStringLiteral("Nr"), FieldType::Long), FieldDef::Of(QStringLiteral("OMDX"), FieldType::Single),
              FieldDef::Of(QStringLiteral("Wide"), FieldType::Double)};
  db.CreateTable(t);
  // A float cannot hold 0.8 exactly, and widening it to double brings the difference to light.
  const double widened = static_cast<double>(0.8f);  // 0.800000011920929
  {
    Recordset rs = db.OpenRecordset(QStringLiteral("Spots"));
    rs.AddNew();
    rs.SetValue(QStringLiteral("Nr"), 1);
    rs.SetValue(QStringLiteral("OMDX"), widened);
    rs.SetValue(QStringLiteral("Wide"), widened);
    rs.Update();
  }
  // Bound as floats, both values are stored as 160.9, in the Double field too. A double that was
  // widened beforehand keeps its digits there, as rows 1 and 3 show.
  db.Execute(QStringLiteral("INSERT INTO Spots (Nr, OMDX, Wide) VALUES (2, ?, ?)"), {QVariant(160.9f), QVariant(160.9f)});
  // As an older program wrote it: the float widened, bound as a double.
  db.Execute(QStringLiteral("INSERT INTO Spots (Nr, OMDX, Wide) VALUES (3, ?, ?)"), {widened, widened});
  const struct {
    int nr;
    double single, wide;
  } rows[] = {{1, 0.8, widened}, {2, 160.9, 160.9}, {3, 0.8, widened}};
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Nr, OMDX, Wide FROM Spots ORDER BY Nr"));
  for (const auto& r : rows) {
    ASSERT_FALSE(rs.Eof()) << r.nr;
    // Compared exactly on purpose: 0.8 and the widened value differ by only about 0.00000001,
    // which a tolerance could hide.
    EXPECT_EQ(rs.Value(1).toDouble(), r.single) << r.nr;
    EXPECT_EQ(rs.Value(2).toDouble(), r.wide) << r.nr;
    rs.MoveNext();
  }
}
