/*
 * Exercises the special-callsign database from the creation and upgrade of its file to lookups,
 * expiry, clearing, file switching and grid layout. OpenSpecialCalls first settles which pathname
 * is in use and then opens that file, and AddSpecial writes rows straight into its table, past the
 * lookup cache. Results are read back from several sides: the file through a second connection,
 * the stored settings, the control properties, the collected messages and the open and close
 * notices sent to Orlisk. The clock is frozen, because expiry is judged against UTC. The module's
 * file is closed before a test deletes it or reads its stored layout.
 */
#include "SpotDbTesting.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "spotdb/SpecialCallLists.h"
#include "spotdb/SpecialCallListModel.h"

#include <QFile>

using namespace spotdb_testing;
using namespace SpotDatabaseModule;

namespace {

// Application key of the settings read and written here; it must match the key the module uses, or
// the tests look at different values.
const QString kApp = QStringLiteral("Harnwick");

// Adds to SpotDbTest a clock that stands still until a test moves it, and short ways to look at
// the stored table and at the controls.
class SpecialCalls : public SpotDbTest {
 protected:
  void SetUp() override {
    SpotDbTest::SetUp();
    // Noon on 10 June puts an expiry of 2024-06-10 in the past and one of 2024-06-11 in the
    // future.
    at(2024, 6, 10, 12, 0, 0);
  }
  void TearDown() override {
    // The clock outlives a single test, so the frozen reading is taken away here rather than
    // carried into the next one.
    UTC::SetClock({});
    SpotDbTest::TearDown();
  }
  // The parts are captured by value because the clock function is called long after this method
  // has returned.
  void at(int y, int m, int d, int hh, int mm, int ss) {
    UTC::SetClock([=] { return UTC::ClockReading{y, m, d, hh, mm, ss, 0}; });
  }
  QString shared() const { return databases() + QStringLiteral("/SpecialCallsigns.mdb"); }
  // Reads the definition through a connection of its own. Both callers close the module's database
  // first, so what they see is what reached the file. The result is returned by value and outlives
  // the connection.
  Jet::TableDef Stored(const QString& path) {
    Jet::Database db = Jet::Database::Open(path, {false, true});
    return db.TableDefinition(QStringLiteral("Callsigns"));
  }
  QString Property(const QString& control, const QString& property) {
    return Common::DefaultControls().property(control, property).toString();
  }
  // A reference into the suite link's record, so clearing it in a test starts the record itself
  // afresh.
  QStringList& orlisk = suite.orlisk;
};

TEST_F(SpecialCalls, MissingFileIsCreatedWithItsFourFieldsAndUniqueIndex) {
  OpenSpecialCalls();
  ASSERT_TRUE(SpecialCallDatabaseOpen());
  EXPECT_EQ(SpecialCallDatabasePathname(), shared());
  // With no earlier file there is one notice only; the upgrade test, where a file exists, expects
  // a close before the open.
  EXPECT_EQ(orlisk, QStringList{QStringLiteral("openspecial")});
  CloseSpecialCallDatabase();
  const Jet::TableDef t = Stored(shared());
  ASSERT_EQ(t.fields.size(), 4);
  const QStringList names = {QStringLiteral("Callsign"), QStringLiteral("Tag"), QStringLiteral("Tags"), QStringLiteral("Expires")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.fields[i].name, names[i]);
  EXPECT_EQ(t.fields[0].size, 16);
  EXPECT_EQ(t.fields[1].size, 32);
  EXPECT_EQ(t.fields[2].type, Jet::FieldType::Memo);
  EXPECT_EQ(t.fields[3].size, 16);
  // Uniqueness is what keeps a callsign from being entered twice; the index is deliberately
  // checked not to be the primary one.
  const Jet::IndexDef* index = t.index(QStringLiteral("SpecialCallIndex"));
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->unique);
  EXPECT_FALSE(index->primary);
  // The chosen pathname must also be saved, not merely used for this run.
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("General"), QStringLiteral("SpecialCallsignDatabasePathname"), {}),
            shared());
}

// Builds an older file for each layout, opens it through the module and then reads it back, to
// show that missing fields are added and existing rows and fields survive.
TEST_F(SpecialCalls, OlderLayoutsAreUpgradedKeepingTheirEntries) {
  struct Case {
    int fields;
    QStringList tags;  // of K1ABC ("x") and K2ABC (Null) afterwards
    int count;
  };
  // With two fields, Tags is new and takes its text from Tag, so K1ABC gets "x" and K2ABC, whose
  // Tag is Null, reads as empty. With three, Tags already holds t1 and t2 and must not be
  // overwritten by Tag. With five, the unknown Extra field stays and the count remains 5.
  for (const Case& c : {Case{2, {"x", ""}, 4}, Case{3, {"t1", "t2"}, 4}, Case{5, {"t1", "t2"}, 5}}) {
    SCOPED_TRACE(c.fields);
    CloseSpecialCallDatabase();
    Jet::Database::DeleteDatabaseFile(shared());
    {
      Jet::Database db = Jet::Database::Create(shared());
      Jet::TableDef t{QStringLiteral("Callsigns"),
                      {Jet::FieldDef::Text(QStringLiteral("Callsign"), 16), Jet::FieldDef::Text(QStringLiteral("Tag"), 32),
                       Jet::FieldDef::Of(QStringLiteral("Tags"), Jet::FieldType::Memo),
                       Jet::FieldDef::Text(QStringLiteral("Expires"), 16), Jet::FieldDef::Text(QStringLiteral("Extra"), 4)},
                      {Jet::IndexDef::On(QStringLiteral("SpecialCallIndex"), QStringLiteral("Callsign"), false, true)}};
      // The full definition is cut to its leading fields: 2 leaves Callsign and Tag, 3 adds Tags.
      // Callsign is always among them, so the index stays valid.
      t.fields = t.fields.mid(0, c.fields);
      db.CreateTable(t);
      db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign, Tag) VALUES ('K1ABC', 'x')"));
      db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('K2ABC')"));
      // Mid counts from 1, so the second character of K1ABC gives "t1" and that of K2ABC gives
      // "t2".
      if (c.fields >= 3) db.Execute(QStringLiteral("UPDATE Callsigns SET Tags = 't' & Mid(Callsign, 2, 1)"));
      db.Close();
    }
    orlisk.clear();
    OpenSpecialCalls();
    ASSERT_TRUE(SpecialCallDatabaseOpen()) << log().toStdString();
    // Orlisk is told to let go of the file before it is told to open it, even for the five-field
    // layout, whose field count does not change.
    EXPECT_EQ(orlisk, (QStringList{QStringLiteral("closespecial"), QStringLiteral("openspecial")}));
    CloseSpecialCallDatabase();
    const Jet::TableDef t = Stored(shared());
    EXPECT_EQ(t.fields.size(), c.count);
    // An Expires field added by the upgrade has size 255, unlike the 16 of a newly created file;
    // the five-field layout brings its own and is left out.
    if (c.fields < 4) {
      EXPECT_EQ(t.field(QStringLiteral("Expires"))->size, 255);
    }
    Jet::Database db = Jet::Database::Open(shared(), {false, true});
    Jet::Recordset r = db.OpenRecordset(QStringLiteral("SELECT Tags, Expires FROM Callsigns ORDER BY Callsign"),
                                        Jet::RecordsetType::Snapshot);
    for (const QString& tags : c.tags) {
      EXPECT_EQ(r.Value(0).toString(), tags);
      // Old rows get an empty string in the added field. The variant itself is compared, not its
      // text, so the type of the value counts too.
      if (c.fields < 4) {
        EXPECT_EQ(r.Value(1), QVariant(QString()));
      }
      r.MoveNext();
    }
  }
}

// The two-field file needs a Tags field, which cannot be added while another connection has a
// write open. The first attempt fails and asks, OK leads to a second attempt, and Cancel then ends
// it with the database closed.
TEST_F(SpecialCalls, LockedTableAsksUntilTheOperatorGivesUp) {
  {
    Jet::Database db = Jet::Database::Create(shared());
    db.CreateTable({QStringLiteral("Callsigns"),
                    {Jet::FieldDef::Text(QStringLiteral("Callsign"), 16), Jet::FieldDef::Text(QStringLiteral("Tag"), 32)},
                    {Jet::IndexDef::On(QStringLiteral("SpecialCallIndex"), QStringLiteral("Callsign"), false, true)}});
    db.Close();
  }
  // Another program holds the file with a write under way.
  Jet::Database other = Jet::Database::Open(shared());
  // Never committed, so the lock lasts through both attempts. Being declared after `other`, it is
  // destroyed before the connection it belongs to.
  Jet::Transaction holding(other);
  other.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('W9XYZ')"));
  std::vector<Common::MessageAnswer> answers = {Common::MessageAnswer::OK, Common::MessageAnswer::Cancel};
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString& title) {
    messages.push_back(text);
    titles.push_back(title);
    const Common::MessageAnswer a = answers.front();
    // The last answer stays in the list, so an unexpected third question gets Cancel again instead
    // of reading from an empty vector, and the message count then shows the mistake.
    if (answers.size() > 1) answers.erase(answers.begin());
    return a;
  });
  OpenSpecialCalls();
  EXPECT_FALSE(SpecialCallDatabaseOpen());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], QStringLiteral("Harnwick cannot add a Tags field to the Special Callsign Database because Orlisk is "
                                        "running; terminate Orlisk and then click the OK button"));
  EXPECT_EQ(titles[0], QStringLiteral("Harnwick Special Callsign Database Update"));
  EXPECT_EQ(Property(QStringLiteral("SpecialCallCmd(1)"), Common::kEnabled), QStringLiteral("false"));
  EXPECT_EQ(Property(QStringLiteral("SpecialCallGrid"), Common::kEnabled), QStringLiteral("false"));
  // An empty text means that no value was set for this button, unlike the two controls above,
  // which were switched off.
  EXPECT_EQ(Property(QStringLiteral("SpecialCallCmd(7)"), Common::kEnabled), QString());
  EXPECT_FALSE(GetTags(QStringLiteral("W9XYZ"), false).Valid);
}

// A unique file is used only when its name belongs to the present callsign; otherwise the shared
// file is used. None of the files is created here, so the pathname alone decides.
TEST_F(SpecialCalls, FileInUseFollowsTheOperatorCallsignAndTheSetting) {
  struct Case {
    QString myCall;
    QString stored;
    QString inUse;
    QString storedAfter;
  };
  // The "/" of a portable callsign cannot stand in a file name and becomes "-", so VP2E/K1ABC
  // gives VP2E-K1ABC.
  const QString unique = databases() + QStringLiteral("/VP2E-K1ABC_SpecialCallsigns.mdb");
  const QString otherUnique = databases() + QStringLiteral("/W1AW_SpecialCallsigns.mdb");
  // The second case shows that case is ignored in the comparison while the stored spelling is
  // kept. A file of W1AW, or any unique file when no callsign is set, gives way to the shared one
  // without the setting being changed. Only the blank setting is replaced.
  const std::vector<Case> cases = {
      {QStringLiteral("vp2e/k1abc"), unique, unique, unique},
      {QStringLiteral("vp2e/k1abc"), unique.toLower(), unique.toLower(), unique.toLower()},
      {QStringLiteral("VP2E/K1ABC"), otherUnique, shared(), otherUnique},
      {QString(), unique, shared(), unique},
      {QStringLiteral("K1ABC"), QStringLiteral("  "), shared(), shared()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    Options::Set(OptionKeys::MyCallsign, c.myCall);
    Common::SaveSetting(kApp, QStringLiteral("General"), QStringLiteral("SpecialCallsignDatabasePathname"), c.stored);
    UpdateSpecialCallDatabaseInfo();
    EXPECT_EQ(SpecialCallDatabasePathname(), c.inUse);
    EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("General"), QStringLiteral("SpecialCallsignDatabasePathname"), {}),
              c.storedAfter);
    EXPECT_EQ(Property(QStringLiteral("SpecialCallsignDatabaseName"), Common::kCaption), QFileInfo(c.inUse).fileName());
  }
  // The last case left the shared file in use, so the button to make it unique is offered, with
  // the callsign spelled as the operator entered it, and the button for the way back is hidden.
  Options::Set(OptionKeys::MyCallsign, QStringLiteral("k1abc"));
  UpdateSpecialCallDatabaseInfo();
  EXPECT_EQ(Property(QStringLiteral("SpecialCallCmd(8)"), Common::kCaption), QStringLiteral("Make unique to k1abc"));
  EXPECT_EQ(Property(QStringLiteral("SpecialCallCmd(8)"), Common::kVisible), QStringLiteral("true"));
  EXPECT_EQ(Property(QStringLiteral("SpecialCallCmd(9)"), Common::kVisible), QStringLiteral("false"));
}

// Looks up exact calls first and then the parts between slashes. An exact entry settles the matter
// even when expired; among the parts, one without tags is preferred to one with tags.
TEST_F(SpecialCalls, LookupHonoursTagsExpiryAndThePartsOfAPortableCall) {
  OpenSpecialCalls();
  AddSpecial(QStringLiteral("B1AA"), QStringLiteral("LEADERBOARD"));
  AddSpecial(QStringLiteral("P1"), QString());
  // Stored in lower case and expected back as BADSOURCE, so callers can compare tags without
  // regard to how they were typed.
  AddSpecial(QStringLiteral("B2AA"), QStringLiteral("badsource"));
  AddSpecial(QStringLiteral("B3AA/P"), QStringLiteral("OLD"), QStringLiteral("2024-01-01"));
  AddSpecial(QStringLiteral("B3AA"), QStringLiteral("NEW"));
  AddSpecial(QStringLiteral("B4AA"), QStringLiteral("NOPRUNE"), QStringLiteral("2024-06-11"));
  AddSpecial(QStringLiteral("B5AA"), QStringLiteral("DX"), QStringLiteral("not a date"));
  AddSpecial(QStringLiteral("Q/R"), QStringLiteral("SLASHED"));
  struct Case {
    QString call;
    bool valid;
    QString tags;
  };
  // In B1AA/P1 the first part has LEADERBOARD, yet the answer has empty tags, because P1 applies
  // and has none. B3AA/P shows that an invalid answer can still carry tags, here OLD, so Valid has
  // to be tested before Tags is used.
  const std::vector<Case> cases = {
      {QStringLiteral("b1aa"), true, QStringLiteral("LEADERBOARD")},
      {QStringLiteral("B1AA/P1"), true, QString()},             // a part without tags wins in the first pass
      {QStringLiteral("R9/B2AA"), true, QStringLiteral("BADSOURCE")},
      {QStringLiteral("B3AA/P"), false, QStringLiteral("OLD")},  // an expired exact entry; the parts are not tried
      {QStringLiteral("B4AA"), true, QStringLiteral("NOPRUNE")},
      {QStringLiteral("B5AA"), true, QStringLiteral("DX")},      // no readable expiry: never expires
      {QStringLiteral("X/B1AA/P1"), true, QString()},  // parts X, B1AA and P1
      {QStringLiteral("X/B1AA/Q"), true, QStringLiteral("LEADERBOARD")},  // only B1AA applies: the second pass
      {QStringLiteral("Z/B9/Q/R"), true, QStringLiteral("SLASHED")},     // the third part keeps its "/"
      {QStringLiteral("B1AA/"), true, QStringLiteral("LEADERBOARD")},
      {QStringLiteral("N0NE"), false, QString()},
      {QString(), false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.toStdString());
    const SpecialCallTags t = GetTags(c.call, true);
    EXPECT_EQ(t.Valid, c.valid);
    EXPECT_EQ(t.Tags, c.tags);
  }
  // Presence ignores expiry as well as case: this entry ran out in January, and GetTags calls it
  // invalid.
  EXPECT_TRUE(SpecialCallPresent(QStringLiteral("b3aa/p")));
  EXPECT_FALSE(SpecialCallPresent(QStringLiteral("N0NE")));

  // An entry stops applying at 00:00:00 UTC on its expiry day, cached or not.
  at(2024, 6, 10, 23, 59, 59);
  EXPECT_TRUE(GetTags(QStringLiteral("B4AA"), false).Valid);
  at(2024, 6, 11, 0, 0, 0);
  // The lookup one second earlier allowed caching, so expiry has to be judged when the answer is
  // given, not when it was stored.
  EXPECT_FALSE(GetTags(QStringLiteral("B4AA"), false).Valid);
  EXPECT_FALSE(GetTags(QStringLiteral("B4AA"), true).Valid);
}

// Changes rows behind the cache's back, so that an old text shows an answer from the cache and a
// new text shows one read from the table.
TEST_F(SpecialCalls, CacheKeepsTheLastFourAnswersFirstInFirstOut) {
  OpenSpecialCalls();
  for (int i = 1; i <= 5; ++i) AddSpecial(QStringLiteral("C%1AA").arg(i), QStringLiteral("T%1").arg(i));
  InvalidateSpecialCallsCache();
  EXPECT_EQ(GetTags(QStringLiteral("C1AA"), false).Tags, QStringLiteral("T1"));
  // The table changes under the cache: a cached answer stands until its slot is reused.
  SpecialCallDatabase().Execute(QStringLiteral("UPDATE Callsigns SET Tags = 'CHANGED' WHERE Callsign = 'C1AA'"));
  EXPECT_EQ(GetTags(QStringLiteral("c1aa"), false).Tags, QStringLiteral("T1"));
  EXPECT_EQ(GetTags(QStringLiteral("C1AA"), true).Tags, QStringLiteral("CHANGED"));  // bypass: fills slot 1
  // C4AA lands in slot 0 and overwrites the first answer for C1AA, T1. Only the copy that the
  // bypassing lookup put into slot 1 is left, which is why CHANGED comes back next.
  for (int i = 2; i <= 4; ++i) GetTags(QStringLiteral("C%1AA").arg(i), false);      // slots 2, 3, 0
  EXPECT_EQ(GetTags(QStringLiteral("C1AA"), false).Tags, QStringLiteral("CHANGED"));  // slot 1 still holds it
  GetTags(QStringLiteral("C5AA"), false);  // slot 1 goes
  SpecialCallDatabase().Execute(QStringLiteral("UPDATE Callsigns SET Tags = 'AGAIN' WHERE Callsign = 'C1AA'"));
  EXPECT_EQ(GetTags(QStringLiteral("C1AA"), false).Tags, QStringLiteral("AGAIN"));
  // A callsign without an entry is never cached, and emptying forgets all.
  EXPECT_FALSE(GetTags(QStringLiteral("N0NE"), false).Valid);
  // AddSpecial does not empty the cache, so finding LATE proves that the failed lookup before it
  // was not remembered.
  AddSpecial(QStringLiteral("N0NE"), QStringLiteral("LATE"));
  EXPECT_EQ(GetTags(QStringLiteral("N0NE"), false).Tags, QStringLiteral("LATE"));
  SpecialCallDatabase().Execute(QStringLiteral("DELETE FROM Callsigns"));
  // C5AA is still held in slot 1 at this point; the empty table must win over the cached answer.
  EXPECT_FALSE(GetTags(QStringLiteral("C5AA"), false).Valid);  // an empty table is not looked at
}

// Both deletion and clearing return true only if a removed entry had the leaderboard tag, whatever
// its case or place in the list.
TEST_F(SpecialCalls, ExpiredEntriesAreDeletedAndLeaderboardOnesReported) {
  OpenSpecialCalls();
  AddSpecial(QStringLiteral("TODAY"), QStringLiteral("x"), QStringLiteral("2024-06-10"));
  AddSpecial(QStringLiteral("TOMORROW"), QStringLiteral("x"), QStringLiteral("2024-06-11"));
  AddSpecial(QStringLiteral("NEVER"), QStringLiteral("x"));
  AddSpecial(QStringLiteral("BADDATE"), QStringLiteral("x"), QStringLiteral("soon"));
  // NOPRUNE protects spots, not the special entry itself, so this one is deleted on its date and
  // makes the call return true.
  AddSpecial(QStringLiteral("OLDLEAD"), QStringLiteral("NOPRUNE, leaderboard"), QStringLiteral("2023-01-01"));
  Common::SetDebug(true);
  orlisk.clear();
  EXPECT_TRUE(DeleteExpiredSpecialCallDatabase());
  // Only "soon" counts as invalid. NEVER has no expiry at all and must not be logged; both entries
  // stay.
  EXPECT_EQ(log().count(QStringLiteral("   invalid date")), 1);
  EXPECT_TRUE(SpecialCallDatabaseOpen());
  QStringList left;
  for (int r = 0; r < SpecialCallList().rowCount(); ++r) left << SpecialCallList().text(r, 0);
  EXPECT_EQ(left, (QStringList{QStringLiteral("BADDATE"), QStringLiteral("NEVER"), QStringLiteral("TOMORROW")}));
  EXPECT_EQ(orlisk.first(), QStringLiteral("closespecial"));
  EXPECT_EQ(orlisk.last(), QStringLiteral("openspecial"));
  EXPECT_FALSE(DeleteExpiredSpecialCallDatabase());

  // OLDLEAD has already gone, so the three entries cleared here include no leaderboard one.
  EXPECT_FALSE(ClearSpecialCallDatabase());
  EXPECT_EQ(SpecialCallListEntryCount(), 0);
  orlisk.clear();
  // With no entries the expiry run returns before Orlisk is told anything, whereas a clear of the
  // same empty table still ends with an open notice.
  EXPECT_FALSE(DeleteExpiredSpecialCallDatabase());
  EXPECT_TRUE(orlisk.isEmpty());
  EXPECT_FALSE(ClearSpecialCallDatabase());
  EXPECT_EQ(orlisk.last(), QStringLiteral("openspecial"));
  AddSpecial(QStringLiteral("LEAD"), QStringLiteral("LeaderBoard"));
  EXPECT_TRUE(ClearSpecialCallDatabase());
}

// Follows one entry, DX1, into the unique file, then uses DX2, added only there, to tell which
// file's contents are in use after each switch.
TEST_F(SpecialCalls, SwitchingFilesCopiesToTheUniqueOneAndMovesBack) {
  Options::Set(OptionKeys::MyCallsign, QStringLiteral("K1ABC"));
  OpenSpecialCalls();
  AddSpecial(QStringLiteral("DX1"), QStringLiteral("x"));
  const QString unique = databases() + QStringLiteral("/K1ABC_SpecialCallsigns.mdb");
  RenameSpecialCallDatabase(true);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(SpecialCallDatabasePathname(), unique);
  EXPECT_TRUE(QFile::exists(shared()));
  EXPECT_TRUE(SpecialCallDatabaseOpen());
  EXPECT_TRUE(GetTags(QStringLiteral("DX1"), true).Valid);
  EXPECT_EQ(Property(QStringLiteral("SpecialCallCmd(9)"), Common::kVisible), QStringLiteral("true"));
  EXPECT_EQ(Property(QStringLiteral("SpecialCallsignDatabaseName"), Common::kCaption),
            QStringLiteral("K1ABC_SpecialCallsigns.mdb"));

  // Back with a shared file present: it is taken up, the unique one stays.
  AddSpecial(QStringLiteral("DX2"), QStringLiteral("x"));
  RenameSpecialCallDatabase(false);
  EXPECT_EQ(SpecialCallDatabasePathname(), shared());
  EXPECT_TRUE(QFile::exists(unique));
  EXPECT_FALSE(GetTags(QStringLiteral("DX2"), true).Valid);

  // Back without one: the unique file becomes the shared one.
  RenameSpecialCallDatabase(true);
  // The pathname still names the unique file, so the shared one can be deleted while all is closed
  // and the next open returns to the unique one.
  CloseSpecialCallDatabase();
  Jet::Database::DeleteDatabaseFile(shared());
  OpenSpecialCallDatabase();
  RenameSpecialCallDatabase(false);
  EXPECT_FALSE(QFile::exists(unique));
  // DX2 was written to the unique file before the first switch back. Finding it here also shows
  // that the second switch to unique took up the existing file instead of copying the shared one
  // over it.
  EXPECT_TRUE(GetTags(QStringLiteral("DX2"), true).Valid);
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("General"), QStringLiteral("SpecialCallsignDatabasePathname"), {}),
            shared());
}

// The pathname is settled but nothing is opened, so the shared file does not exist; each refusal
// leaves exactly one message.
TEST_F(SpecialCalls, SwitchRefusesWithoutCallsignOrFile) {
  Options::Set(OptionKeys::MyCallsign, QString());
  UpdateSpecialCallDatabaseInfo();
  ConfigSpecialCalls::SpecialCallCmd_Click(8);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("To make the Special Callsign Database unique")));
  RenameSpecialCallDatabase(false);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], QStringLiteral("Can't rename the Special Callsign Database ") + shared() +
                             QStringLiteral(" because it doesn't exist"));
}

// Changes a visible and a hidden column, then saves and formats again, to show that the width of
// the first survives and that of the second is ignored.
TEST_F(SpecialCalls, GridWidthsComeFromTheSettingsAndAreSavedAfterAResize) {
  OpenSpecialCalls();
  const auto columns = SpecialCallList().columns();
  ASSERT_EQ(columns.size(), 4);
  EXPECT_EQ(columns[1].visible, false);
  EXPECT_EQ(columns[2].caption, QStringLiteral("Tag List"));
  EXPECT_EQ(columns[2].displayOrder, 2);
  EXPECT_GT(columns[0].widthTwips, 0);
  SpecialCallList().setColumnWidth(0, 1500);
  SpecialCallList().setColumnWidth(1, 900);
  SaveSpecialCallGridLayout();
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("Spot"), QStringLiteral("SpecialCallCallsignWidth"), {}),
            QStringLiteral("1500"));
  // The 900 set above has no effect, because column 1 is hidden and its width stays 0.
  EXPECT_EQ(SpecialCallList().columns()[1].widthTwips, 0);
  FormatSpecialCallDatabase();
  EXPECT_EQ(SpecialCallList().columns()[0].widthTwips, 1500);
}

}  // namespace
