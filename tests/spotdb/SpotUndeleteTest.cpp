/*
 * Checks how the last deleted entry is kept and put back. A deletion is played in the order the
 * grid uses: the current row is set, SaveDeletedEntry copies the entry, the row is deleted, and
 * the shared recordset is queried again. UndeleteEntry then writes the copy back, and the tests
 * look at the table, the highest number in use, the grid's selection and the undelete menu.
 * Database, recordset, saved copy and highest number are module state, so the order of calls
 * decides the result.
 */
#include "SpotDbTesting.h"

#include "spotdb/SpotUndelete.h"
#include "common/MainWindowView.h"
#include "support/standins/UnlinkedMainWindow.h"

using namespace spotdb_testing;
using namespace SpotDatabaseModule;

namespace {

class Undelete : public SpotDbTest {
 protected:
  void SetUp() override {
    SpotDbTest::SetUp();
    Common::SetMainWindow(&grid);
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture goes away.
    Common::SetMainWindow(nullptr);
    SpotDbTest::TearDown();
  }
  // The grid's current row and the entry it selects.
  struct Grid : UnlinkedMainWindow {
    int rowIndex = 0;
    std::int32_t selected = 0;
    QString currentRowIndexText() const override { return QString::number(rowIndex); }
    // Notes the entry that is made current, so a test can tell which one was selected after an
    // undelete.
    void setCurrentRecordIndex(std::int32_t index, bool show) override {
      UnlinkedMainWindow::setCurrentRecordIndex(index, show);
      selected = index;
    }
  };
  // What the grid does when the operator deletes the entry with that Index.
  void DeleteInGrid(int index) {
    grid.rowIndex = index;
    // The copy has to be taken while the row still exists. The requery afterwards makes the shared
    // recordset drop the deleted row.
    SaveDeletedEntry();
    SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots WHERE [Index] = ?"), {index});
    SpotRecordset().Requery();
  }
  QVariant Field(int index, const char* field) {
    Jet::Recordset r = SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT * FROM Spots WHERE [Index] = %1").arg(index), Jet::RecordsetType::Snapshot);
    return r.Eof() ? QVariant(QStringLiteral("<none>")) : r.Value(QString::fromLatin1(field));
  }
  QString Menu(const QString& property) {
    return Common::DefaultControls().property(QStringLiteral("popUndelete"), property).toString();
  }
  Grid grid;
};

TEST_F(Undelete, OnlyTheLastDeletedEntryComesBackAndOnlyOnce) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), QStringLiteral("D"), 1},
            {QStringLiteral("K2ABC"), Date(2024, 1, 2), {}, 2},
            {QStringLiteral("K3ABC"), Date(2024, 1, 3), {}, 3}});
  DeleteInGrid(1);
  // Only one copy is held: this deletion replaces the one of K1ABC, which cannot come back any
  // more.
  DeleteInGrid(2);
  EXPECT_EQ(DeletedEntryCallsign(), QStringLiteral("K2ABC"));
  EXPECT_EQ(Menu(Common::kCaption), QStringLiteral("Un-delete the Entry for K2ABC"));
  const std::int32_t& selected = grid.selected;
  // Switched on beforehand, so that finding it off afterwards is the work of UndeleteEntry.
  grid.setAutoScrollEnabled(true);
  UndeleteEntry();
  EXPECT_EQ(Callsigns(spotPath()), (QStringList{QStringLiteral("K2ABC"), QStringLiteral("K3ABC")}));
  EXPECT_EQ(Field(2, "LastTime").toDouble(), Date(2024, 1, 2));
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(grid.autoScrollEnabled());
  EXPECT_EQ(Menu(Common::kCaption), QStringLiteral("Un-delete"));
  EXPECT_EQ(Menu(Common::kEnabled), QStringLiteral("false"));
  UndeleteEntry();
  EXPECT_EQ(Callsigns(spotPath()).size(), 2);
}

TEST_F(Undelete, AnEntryWhoseDeletionDidNotGoThroughIsNotCopied) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}, {QStringLiteral("K2ABC"), Date(2024, 1, 2), {}, 2}});
  grid.rowIndex = 2;
  // The copy is made but no DELETE follows, so number 2 is still in the table. UndeleteEntry must
  // then add nothing, yet drop the copy and disable the menu.
  SaveDeletedEntry();
  UndeleteEntry();
  EXPECT_EQ(Callsigns(spotPath()), (QStringList{QStringLiteral("K1ABC"), QStringLiteral("K2ABC")}));
  EXPECT_EQ(DeletedEntryCallsign(), QString());
  EXPECT_EQ(Menu(Common::kEnabled), QStringLiteral("false"));
  EXPECT_EQ(GetLastSpotIndex(), 2);
}

TEST_F(Undelete, FieldsWithoutValueComeBackAsTheirTypesFallback) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}});
  // Two fields get real values to show that these survive; the others checked below have none when
  // the entry is deleted.
  SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET LPSNR = 7, Tags = 'x'"));
  DeleteInGrid(1);
  UndeleteEntry();
  EXPECT_EQ(Field(1, "SNRDate").toDouble(), Date(4000, 1, 1));
  EXPECT_EQ(Field(1, "SPSNR").toInt(), 0);
  // The fallback depends on the field, not on the type code alone: SPSNR, SPProb and Azimuth all
  // have type 3 in the table format, yet come back as 0, -9999 and -1.
  EXPECT_EQ(Field(1, "SPProb").toInt(), -9999);
  EXPECT_EQ(Field(1, "Azimuth").toInt(), -1);
  EXPECT_EQ(Field(1, "Distance").toDouble(), -1);
  EXPECT_EQ(Field(1, "OMDX").toDouble(), 0);
  EXPECT_EQ(Field(1, "Notes"), QVariant(QString()));
  EXPECT_EQ(Field(1, "LPSNR").toInt(), 7);
  EXPECT_EQ(Field(1, "Tags").toString(), QStringLiteral("x"));
}

TEST_F(Undelete, NumberTakenMeanwhileGivesTheEntryTheNextFreeOne) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}, {QStringLiteral("K2ABC"), Date(2024, 1, 2), {}, 2}});
  DeleteInGrid(2);
  // Re-opened (after a prune, say), the highest number in use is 1 again,
  // and the next recorded spot takes 2.
  ReOpenSpotDatabase();
  ASSERT_EQ(GetLastSpotIndex(), 1);
  Insert(spotPath(), {{QStringLiteral("W1NEW"), Date(2024, 1, 3), {}, GetLastSpotIndex() + 1}});
  // Insert writes past the module, so the highest number and the recordset are brought up to date
  // by hand.
  SetLastSpotIndex(2);
  SpotRecordset().Requery();
  // Number 2 now belongs to W1NEW, so K2ABC returns under 2 + 1 = 3, which becomes the highest
  // number.
  UndeleteEntry();
  EXPECT_EQ(Field(2, "Callsign").toString(), QStringLiteral("W1NEW"));
  EXPECT_EQ(Field(3, "Callsign").toString(), QStringLiteral("K2ABC"));
  EXPECT_EQ(GetLastSpotIndex(), 3);
}

TEST_F(Undelete, ReturningEntryAboveTheHighestNumberRaisesIt) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}, {QStringLiteral("K2ABC"), Date(2024, 1, 2), {}, 2}});
  DeleteInGrid(2);
  ReOpenSpotDatabase();
  ASSERT_EQ(GetLastSpotIndex(), 1);
  // The copy outlives the re-opening, and its number 2 is still free.
  UndeleteEntry();
  EXPECT_EQ(Field(2, "Callsign").toString(), QStringLiteral("K2ABC"));
  // The next recorded entry must not take the number back.
  EXPECT_EQ(GetLastSpotIndex(), 2);
}

}  // namespace
