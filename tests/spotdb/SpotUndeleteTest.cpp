#include "SpotDbTesting.h"

#include "spotdb/SpotUndelete.h"

using namespace spotdb_testing;
using namespace SpotDatabaseModule;
namespace Hooks = SpotDatabaseHooks;

namespace {

class Undelete : public SpotDbTest {
 protected:
  // What the grid does when the operator deletes the entry with that Index.
  void DeleteInGrid(int index) {
    Hooks::Main().currentRowIndexText = [index] { return QString::number(index); };
    SaveDeletedEntry();
    SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots WHERE [Index] = ?"), {index});
    SpotRecordset().Requery();
  }
  QVariant Field(int index, const char* field) {
    Jet::Recordset r = SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT * FROM Spots WHERE [Index] = %1").arg(index), Jet::RecordsetType::Snapshot);
    return r.Eof() ? QVariant(QStringLiteral("<none>")) : r.Value(QString::fromLatin1(field));
  }
  QString Menu(const QString& property) { return Hooks::DefaultControls().property(QStringLiteral("popUndelete"), property).toString(); }
};

TEST_F(Undelete, OnlyTheLastDeletedEntryComesBackAndOnlyOnce) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), QStringLiteral("D"), 1},
            {QStringLiteral("K2ABC"), Date(2024, 1, 2), {}, 2},
            {QStringLiteral("K3ABC"), Date(2024, 1, 3), {}, 3}});
  DeleteInGrid(1);
  DeleteInGrid(2);
  EXPECT_EQ(DeletedEntryCallsign(), QStringLiteral("K2ABC"));
  EXPECT_EQ(Menu(Hooks::kCaption), QStringLiteral("Un-delete the Entry for K2ABC"));
  std::int32_t selected = 0;
  Hooks::Main().setCurrentRecordIndex = [&](std::int32_t index, bool) { selected = index; };
  Hooks::Main().setAutoScrollEnabled(true);
  UndeleteEntry();
  EXPECT_EQ(Callsigns(spotPath()), (QStringList{QStringLiteral("K2ABC"), QStringLiteral("K3ABC")}));
  EXPECT_EQ(Field(2, "LastTime").toDouble(), Date(2024, 1, 2));
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(Hooks::Main().getAutoScrollEnabled());
  EXPECT_EQ(Menu(Hooks::kCaption), QStringLiteral("Un-delete"));
  EXPECT_EQ(Menu(Hooks::kEnabled), QStringLiteral("false"));
  UndeleteEntry();
  EXPECT_EQ(Callsigns(spotPath()).size(), 2);
}

TEST_F(Undelete, FieldsWithoutValueComeBackAsTheirTypesFallback) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}});
  SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET LPSNR = 7, Tags = 'x'"));
  DeleteInGrid(1);
  UndeleteEntry();
  EXPECT_EQ(Field(1, "SNRDate").toDouble(), Date(4000, 1, 1));
  EXPECT_EQ(Field(1, "SPSNR").toInt(), 0);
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
  SetLastSpotIndex(2);
  SpotRecordset().Requery();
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
  UndeleteEntry();
  EXPECT_EQ(Field(2, "Callsign").toString(), QStringLiteral("K2ABC"));
  // The next recorded entry must not take the number back.
  EXPECT_EQ(GetLastSpotIndex(), 2);
}

}  // namespace
