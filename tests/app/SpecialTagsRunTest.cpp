// A special callsign's tags as the running program stores them with each
// entry it records: every tag in angle brackets, joined by commas.
#include "ProgramRun.h"

#include "platform/Database.h"
#include "platform/Recordset.h"
#include "spotdb/SpecialCallDatabase.h"

namespace {

class SpecialTagsRunTest : public ProgramRun {
 protected:
  // The Tags of the callsign's entry, read by a connection of the test's own.
  QString storedTags(const QString& call) const {
    Jet::Database own = Jet::Database::Open(spotPath());
    Jet::Recordset r = own.OpenRecordset(QStringLiteral("SELECT Tags FROM Spots WHERE Callsign = '%1'").arg(call),
                                         Jet::RecordsetType::Snapshot);
    return r.Eof() ? QStringLiteral("(no entry)") : r.Value(QStringLiteral("Tags")).toString();
  }
};

}  // namespace

// Empty tags between separators go; a separator after the last tag leaves its comma.
TEST_F(SpecialTagsRunTest, EachEntryStoresItsCallsignsTagsEnclosed) {
  const struct {
    const char *call, *tags, *stored;
  } cases[] = {
      {"K2AAA", "a,b,", "<a>,<b>,"},
      {"K2BBB", " a ; b,,c ", "<a>,<b>,<c>"},
      {"K2CCC", "NoPrune;Leaderboard", "<NoPrune>,<Leaderboard>"},
  };
  ASSERT_TRUE(start());
  ASSERT_TRUE(SpotDatabaseModule::SpecialCallDatabaseOpen());
  for (const auto& c : cases)
    SpotDatabaseModule::SpecialCallDatabase().Execute(
        QStringLiteral("INSERT INTO Callsigns (Callsign, Tags, Expires) VALUES (?, ?, '')"),
        {QLatin1String(c.call), QLatin1String(c.tags)});
  SpotDatabaseModule::InvalidateSpecialCallsCache();
  ASSERT_TRUE(spotsShown({"K2AAA", "K2BBB", "K2CCC"}));
  stop();
  for (const auto& c : cases) EXPECT_EQ(storedTags(QLatin1String(c.call)), QLatin1String(c.stored)) << c.call;
}
