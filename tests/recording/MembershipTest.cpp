/*
 * Checks how a new spot's LotW and eQSL fields are settled from two member lists, the month of a
 * member's last upload and the configured constraint. A test writes and opens the lists it needs,
 * sets the constraint options, records spots, and then compares the stored fields, the module's
 * Context flags or the log. Lists and options must be in place before a spot is recorded, because
 * membership is settled when its entry is created. Spots table, options and log persist within a
 * test, so cases sharing them clear the table or look only at newly added log text.
 */
#include "RecordingFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "recording/SpotRecordingContext.h"
#include "reference/MemberDatabases.h"
#include "reference/ReferenceDatabases.h"

#include <QDate>
#include <QFile>
#include <QLocale>

using namespace recording_testing;
using ReferenceDatabases::Kind;

// The member lists beside the spot database; the clock reads 2025-06-15.
class MembershipTest : public RecordingTest {
 protected:
  void TearDown() override {
    // The lists are opened through the module and the fixture holds no handle to them, so they are
    // closed here by hand. One left open could still answer in a test that counts on having no
    // list.
    SpotDatabaseModule::CloseLotWDatabase();
    SpotDatabaseModule::CloseeQSLDatabase();
    RecordingTest::TearDown();
  }
  // Members as "callsign date" (date "~" for Null), written and opened.
  void members(Kind kind, bool withLastUpload, const QStringList& rows) {
    // The open calls at the end take no path, so the file must lie in the program folder's
    // Databases directory under the name the module expects.
    const QString path = home_->programFolder() + QStringLiteral("/Databases/") + ReferenceDatabases::FileName(kind);
    {
      // The inner block ends the writer's lifetime before the module opens the same file.
      Jet::Database db = ReferenceDatabases::Create(kind, path, withLastUpload);
      // Any kind other than LotW is treated as eQSL, both here and when the list is opened.
      const QString table = kind == Kind::LotW ? QStringLiteral("Callsigns") : QStringLiteral("AGCallsigns");
      for (const QString& row : rows) {
        const QStringList v = row.split(QLatin1Char(' '));
        // The INSERT names no columns, so the number of values must match the table Create made:
        // two with upload dates, one without. A date given for a list without dates is ignored.
        if (withLastUpload)
          db.Execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table),
                     {v[0], v.value(1) == QLatin1String("~") ? QVariant() : QVariant(v.value(1))});
        else
          db.Execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(table), {v[0]});
      }
      db.Close();
    }
    if (kind == Kind::LotW) SpotDatabaseModule::OpenLotWDatabase();
    else SpotDatabaseModule::OpeneQSLDatabase();
  }
  // Empties Spots first, so a callsign used before is appended and looked up again instead of
  // updating its old entry, and only() finds a single row. The check is EXPECT_EQ because
  // googletest's fatal assertions cannot be used in a function that returns a value.
  QVariantMap recordNew(const QString& call) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    EXPECT_EQ(record(Spot(call, QStringLiteral("14010"))), RecordOutcome::Appended) << call.toStdString();
    return only();
  }
  // Against the June 2025 clock K1NEW is 1 month old and K1OLD 29 (two years and five months).
  // K1NUL stores Null, K1BAD a text that is no date.
  const QStringList kMembers{"K1NEW 2025-05-20", "K1OLD 2023-01-10", "K1EMP \"\"", "K1NUL ~", "K1BAD junk"};
};

TEST_F(MembershipTest, ALastUploadOlderThanTheConstraintIsNoMembership) {
  members(Kind::LotW, true, kMembers);
  members(Kind::eQSL, true, kMembers);
  struct Case {
    const char* constraint;
    const char* call;
    bool member;
  } cases[] = {
      {"", "K1OLD", true},     // no constraint: the date is not read
      {" ", "K1BAD", true},    // blanks only count as none
      {"12", "K1NEW", true},   // within
      {"12", "K1OLD", false},  // older
      {"12", "K1EMP", false},  // no date
      {"12", "K1NUL", false},  // no date at all
      {"12", "K1BAD", false},  // not a date
      {"12", "K1XYZ", false},  // not a member
      {"abc", "K1OLD", true},  // a constraint that is no number sets no limit
      {"40000", "K1OLD", true},  // beyond 16 bits: no limit
      {"-40000", "K1NEW", true},  // either way
  };
  // Both lists hold the same rows and both options get the same constraint, so one table serves
  // both. Only the letter for a member differs: Y for LotW, A for eQSL.
  for (const Case& c : cases) {
    option(OptionKeys::LotWUploadConstraint, QLatin1String(c.constraint));
    option(OptionKeys::eQSLUploadConstraint, QLatin1String(c.constraint));
    const QVariantMap e = recordNew(QLatin1String(c.call));
    EXPECT_EQ(e.value(QStringLiteral("LotW")).toString(), c.member ? QStringLiteral("Y") : QStringLiteral("N"))
        << c.constraint << " " << c.call;
    EXPECT_EQ(e.value(QStringLiteral("eQSL")).toString(), c.member ? QStringLiteral("A") : QStringLiteral("N"))
        << c.constraint << " " << c.call;
    // The Context flags describe the spot just recorded and must agree with the fields stored in
    // its row.
    EXPECT_EQ(SpotDatabaseModule::Context().lotwMember, c.member) << c.constraint << " " << c.call;
    EXPECT_EQ(SpotDatabaseModule::Context().eqslMember, c.member) << c.constraint << " " << c.call;
  }
}

TEST_F(MembershipTest, AConstraintOutOfRangeIsReportedOnceAndTheEntryStillRecorded) {
  members(Kind::LotW, true, kMembers);
  members(Kind::eQSL, true, kMembers);
  option(OptionKeys::LotWUploadConstraint, "40000");
  option(OptionKeys::eQSLUploadConstraint, "70000");
  // The options stay the same over three new entries, so a report made per spot would appear three
  // times and fail the counts below.
  for (int i = 0; i < 3; ++i) {
    const QVariantMap e = recordNew(QStringLiteral("K1OLD"));
    EXPECT_EQ(e.value(QStringLiteral("LotW")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(e.value(QStringLiteral("eQSL")).toString(), QStringLiteral("A"));
  }
  // The local variable hides the fixture's log() from its own initializer on, hence the explicit
  // this.
  const QString log = this->log();
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.IsLotWMember: option LotWUploadConstraint = \"40000\" is "
                                     "out of range, using 16384")),
            1)
      << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.IseQSLMember: option eQSLUploadConstraint = \"70000\" is "
                                     "out of range, using 16384")),
            1)
      << log.toStdString();
}

TEST_F(MembershipTest, AListWithoutUploadDatesAndAMissingListDecideAlone) {
  members(Kind::LotW, false, {"K1OLD"});
  // One month would rule out K1OLD by its date in kMembers, but this list has no date column, so
  // being listed is enough.
  option(OptionKeys::LotWUploadConstraint, "1");
  QVariantMap e = recordNew(QStringLiteral("K1OLD"));
  EXPECT_EQ(e.value(QStringLiteral("LotW")).toString(), QStringLiteral("Y"));
  EXPECT_EQ(e.value(QStringLiteral("eQSL")).toString(), QStringLiteral("N"));  // no eQSL list at all
  e = recordNew(QStringLiteral("K1NEW"));
  EXPECT_EQ(e.value(QStringLiteral("LotW")).toString(), QStringLiteral("N"));
}

TEST_F(MembershipTest, AFoundEntryKeepsTheMembershipItWasCreatedWith) {
  members(Kind::LotW, true, kMembers);
  option(OptionKeys::LotWUploadConstraint, "");
  recordNew(QStringLiteral("K1OLD"));
  recordNew(QStringLiteral("K1OLD"));
  // A constraint set later does not undo it, nor does a later spot look again.
  option(OptionKeys::LotWUploadConstraint, "1");
  // Goes through record and not recordNew, which would delete the entry this spot has to find.
  EXPECT_EQ(record(Spot(QStringLiteral("K1OLD"), QStringLiteral("14010"), QStringLiteral("1201Z"), QStringLiteral("up"))),
            RecordOutcome::Updated);
  EXPECT_EQ(only().value(QStringLiteral("LotW")).toString(), QStringLiteral("Y"));
  EXPECT_TRUE(SpotDatabaseModule::Context().lotwMember);
  // The stored fields are turned into the opposite of what a lookup would give: K1OLD is in the
  // LotW list, and no eQSL list was opened. The flags checked below can then only come from the
  // entry.
  SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET LotW = 'N', eQSL = 'A'"));
  EXPECT_EQ(record(Spot(QStringLiteral("K1OLD"), QStringLiteral("14010"), QStringLiteral("1202Z"), QStringLiteral("up2"))),
            RecordOutcome::Updated);
  EXPECT_FALSE(SpotDatabaseModule::Context().lotwMember);
  EXPECT_TRUE(SpotDatabaseModule::Context().eqslMember);
}

// The age counts calendar months, whatever the day: an upload on the first of
// this month is 0 months old, one on the last day of last month 1 month old.
TEST_F(MembershipTest, TheUploadAgeCountsCalendarMonths) {
  // The dates sit on month boundaries around the limits 0, 1 and 6. From December 2024 to June
  // 2025 is 6 months, so K1SIX passes a limit of 6 although more than 6 full months have gone by;
  // K1SVN, one day earlier, counts 7.
  members(Kind::LotW, true, {"K1CUR 2025-06-01", "K1PRV 2025-05-31", "K1SIX 2024-12-01", "K1SVN 2024-11-30"});
  struct Case {
    const char* constraint;
    const char* call;
    bool member;
  } cases[] = {{"0", "K1CUR", true}, {"0", "K1PRV", false}, {"1", "K1PRV", true},
               {"6", "K1SIX", true}, {"6", "K1SVN", false}};
  for (const Case& c : cases) {
    option(OptionKeys::LotWUploadConstraint, QLatin1String(c.constraint));
    EXPECT_EQ(recordNew(QLatin1String(c.call)).value(QStringLiteral("LotW")).toString(),
              c.member ? QStringLiteral("Y") : QStringLiteral("N"))
        << c.constraint << " " << c.call;
  }
}

// While debugging, a new entry's lines tell what settled each membership:
// every LotW finding, and the eQSL findings that make a member.
TEST_F(MembershipTest, WhileDebuggingANewEntryLogsWhatSettledItsMemberships) {
  Common::SetDebug(true);
  const QString head = QStringLiteral("SpotDatabaseModule.AppendSpot: ");
  // The log writes the date in the locale's short format, so the expected text is built the same
  // way and holds under any locale.
  const QString old = QLocale().toString(QDate(2023, 1, 10), QLocale::ShortFormat);
  struct Case {
    bool lists, dates;
    const char *constraint, *call;
    QString lotw, eqsl;  // eqsl empty: no eQSL line
  } cases[] = {
      {true, true, "12", "K1NEW", head + "last LotW upload within specified constraint",
       head + "last eQSL upload within specified constraint"},
      {true, true, "12", "K1OLD", head + "last LoTW upload " + old + " was 29 months ago", {}},
      {true, true, "12", "K1NUL",
       "SpotDatabaseModule.AppendSpot no LastUpdate date: LotWRecordset(LotWLastUploadFieldName) = , A_LastUpload = ", {}},
      {true, true, "12", "K1BAD", head + "LoTW Upload date conversion error, A_LastUpload = junk", {}},
      {true, true, "12", "K1XYZ", head + "K1XYZ not found in LoTW Database", {}},
      {true, true, " ", "K1OLD", head + "no LotW constraint specified: ", head + "no eQSL constraint specified"},
      {true, false, "12", "K1OLD", head + "LotW database lacks last upload info", head + "eQSL database lacks last upload info"},
      {false, false, "12", "K1OLD", head + "LoTWDatabaseOpenFlag = False", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.constraint + (c.lists ? "" : ", no lists"));
    // Both lists are closed before their files are removed, since Windows may refuse to delete an
    // open file. Removing them gives each case a fresh list, or none at all when lists is false.
    SpotDatabaseModule::CloseLotWDatabase();
    SpotDatabaseModule::CloseeQSLDatabase();
    for (Kind k : {Kind::LotW, Kind::eQSL})
      QFile::remove(home_->programFolder() + QStringLiteral("/Databases/") + ReferenceDatabases::FileName(k));
    if (c.lists) {
      members(Kind::LotW, c.dates, c.dates ? kMembers : QStringList{QStringLiteral("K1OLD")});
      members(Kind::eQSL, c.dates, c.dates ? kMembers : QStringList{QStringLiteral("K1OLD")});
    }
    option(OptionKeys::LotWUploadConstraint, QLatin1String(c.constraint));
    option(OptionKeys::eQSLUploadConstraint, QLatin1String(c.constraint));
    // The log keeps growing over the cases. Taking its length after the lists are opened leaves
    // only the recording's own lines to search.
    const qsizetype before = log().size();
    recordNew(QLatin1String(c.call));
    const QString added = log().mid(before);
    const qsizetype start = added.indexOf(head + QStringLiteral("appending new entry\r\n"));
    // Including the line end makes sure the finding closes its line and is not just the beginning
    // of a longer message.
    const qsizetype lotw = added.indexOf(c.lotw + QStringLiteral("\r\n"));
    EXPECT_GE(start, 0) << added.toStdString();
    // indexOf gives -1 for a missing text, so with start at 0 or more this also fails when the
    // finding is absent. Together the three checks fix the order: appending, finding, created.
    EXPECT_GT(lotw, start) << added.toStdString();
    EXPECT_GT(added.indexOf(head + QStringLiteral("new entry created")), lotw) << added.toStdString();
    // The trailing blank matters: both expected eQSL findings contain "eQSL " with it, so its
    // absence shows that neither was written.
    if (c.eqsl.isEmpty())
      EXPECT_FALSE(added.contains(QStringLiteral("eQSL "))) << added.toStdString();
    else
      EXPECT_TRUE(added.contains(c.eqsl + QStringLiteral("\r\n"))) << added.toStdString();
  }
}
