/*
 * Builds notification mails from EmailAlarm records and compares their subject and body word for
 * word with the expected text. OriginInfo first turns the regions and the spotter into a phrase,
 * which is stored in the alarm; Compose then joins the alarm's fields with the options in force.
 * Options pick the full or the short form, the notes and the filter line, so each test sets them
 * before it composes. The fixture sets no clock of its own, so the time in the subjects rests on
 * the base fixture.
 */
#include "ServicesFixture.h"

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/EmailMessage.h"
#include "support/FixtureLog.h"

namespace {

class EmailMessageTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    MarathonProgressTableDefinitions::Initialize();
    // In place before the log is opened, so that a message raised on the way is answered with OK
    // instead of waiting for a user.
    Common::SetMessageHandler([](const QString&, Common::MessageButtons, const QString&) { return Common::MessageAnswer::OK; });
    LogDatabaseModule::OpenLog(testing_support::FixtureLog().AllAwardTables().Write(folder() + QStringLiteral("/Log.mdb")));
    // A failed assertion here keeps the test body from running, while TearDown still does.
    ASSERT_TRUE(LogDatabaseModule::LogOpen());
    // The blanks around this address and the line break in the next are deliberate: the first test
    // checks that neither reaches the mail.
    option(OptionKeys::EmailFromAddress, QStringLiteral(" harnwick@example.org "));
    option(OptionKeys::EmailToAddress, QStringLiteral("op@example.org\r\nBcc: x@example.org"));
  }
  void TearDown() override {
    // The log is closed while the message handler still answers and before the base fixture cleans
    // up.
    LogDatabaseModule::Terminate();
    Common::SetMessageHandler({});
    ServicesTest::TearDown();
  }

  // An alarm wanted for several reasons at once. Both zones are 15 so that the short form can join
  // them, IT9 has to come out as Sicily, and the six-character grid has to be cut to JM77.
  static EmailAlarm Needed() {
    EmailAlarm a;
    a.callsign = QStringLiteral("IT9XX");
    a.band = QStringLiteral("20M");
    a.mode = QStringLiteral("CW");
    a.frequency = QStringLiteral("14,025.0");
    a.cqZone = QStringLiteral("15");
    a.marathonZone = QStringLiteral("15");
    a.marathonCountry = QStringLiteral("IT9");
    a.grid = QStringLiteral("JM77ab");
    a.subdivisions = QStringLiteral("Pri: SR, Sec: ?");
    a.lotw = a.eqsl = true;
    // The arguments are the regions heard from, the last spotter, the spotter's region and whether
    // the short form is wanted; the flag has to match the form that Compose will use.
    a.originInfo = EmailMessage::OriginInfo({QStringLiteral("NA-E"), QStringLiteral("EU")}, QStringLiteral("K1ABC"),
                                            QStringLiteral("NA-E"), false);
    a.notes = QStringLiteral("CQ UP 2");
    return a;
  }
};

TEST_F(EmailMessageTest, TheFullFormListsWhyTheStationIsWanted) {
  option(OptionKeys::EmailSpotNotes, "1");
  const MailMessage m = EmailMessage::Compose(Needed());
  EXPECT_EQ(m.subject, QStringLiteral("IT9XX on 20M in CW @ 2025-06-15 1200Z"));
  // The full form gives equal zones a line each and puts an empty line before the QSL part and
  // before the spots.
  EXPECT_EQ(m.body, QStringLiteral("Frequency: 14,025.0\r\n"
                                   "CQ WAZ Zone: 15\r\n"
                                   "CQ Marathon Zone: 15\r\n"
                                   "CQ Marathon country: Sicily\r\n"
                                   "VUCC gridsquare: JM77\r\n"
                                   "Pri: SR, Sec: ?\r\n"
                                   "Spotted from NA-E and EU; last spotted by K1ABC from NA-E\r\n"
                                   "\r\n"
                                   "QSLs via LotW\r\n"
                                   "QSLs via eQSL AG\r\n"
                                   "Email Filter: Needed (unworked) and Special Callsigns with band, mode, origin, and continent filtering\r\n"
                                   "\r\n"
                                   "Spots:\r\n"
                                   "CQ UP 2\r\n"));
  // No header value can carry a line of its own.
  EXPECT_EQ(m.to, QStringLiteral("op@example.orgBcc: x@example.org"));
  // Trimmed of the blank that the option starts with.
  EXPECT_EQ(m.from, QStringLiteral("harnwick@example.org"));
}

TEST_F(EmailMessageTest, TheShortFormJoinsEqualZonesAndNamesTheQslWays) {
  option(OptionKeys::EmailSMS, "1");
  EmailAlarm a = Needed();
  a.state = QStringLiteral("TX");  // a state hides the subdivisions
  // Three regions are listed with commas and a final "and", where the two in the full form are
  // joined by "and" alone.
  a.originInfo = EmailMessage::OriginInfo({QStringLiteral("NA-E"), QStringLiteral("SA"), QStringLiteral("EU")},
                                          QStringLiteral("K1ABC"), QStringLiteral("NA-E"), true);
  EXPECT_EQ(EmailMessage::Compose(a).body, QStringLiteral("Freq: 14,025.0\r\n"
                                                          "WAZ & Marathon: 15\r\n"
                                                          "Marathon: Sicily\r\n"
                                                          "VUCC: JM77\r\n"
                                                          "WAS: TX\r\n"
                                                          "from NA-E, SA, and EU by K1ABC in NA-E\r\n"
                                                          "eQSL AG, LotW\r\n"));
}

// Style 0 describes the filter in words, while style 2 quotes the operator's own filter, trimmed
// of its outer blanks. With the EmailSQL option at 0 the line is left out. An alarm without band
// and mode gets a subject of callsign and time only.
TEST_F(EmailMessageTest, ASpecialCallsignWithoutNeedsAndTheFilterLine) {
  struct Case {
    const char* style;
    const char* sqlInMessage;
    bool lotwOnly;
    const char* expected;
  } cases[] = {
      {"0", "1", false, "Frequency: 7,010.0\r\nSpecial callsign\r\nEmail Filter: Needed (unworked) and Special Callsign\r\n"},
      {"2", "1", false, "Frequency: 7,010.0\r\nSpecial callsign\r\nEmail Filter: Cont = 'AF'\r\n"},
      {"2", "0", false, "Frequency: 7,010.0\r\nSpecial callsign\r\n"},
      // A LotW station needed only for IOTA gets no LotW line.
      {"2", "0", true, "Frequency: 7,010.0\r\nSpecial callsign\r\nIOTA group: AF-001\r\n"},
  };
  option(OptionKeys::EmailSQLFilter, QStringLiteral(" Cont = 'AF' "));
  for (const Case& c : cases) {
    option(OptionKeys::EmailAlarmStyle, QString::fromLatin1(c.style));
    option(OptionKeys::EmailSQL, QString::fromLatin1(c.sqlInMessage));
    // A new alarm for each row, so the IOTA group of one cannot show up in another.
    EmailAlarm a;
    a.callsign = QStringLiteral("TO1X");
    a.special = true;
    a.frequency = QStringLiteral("7,010.0");
    if (c.lotwOnly) {
      a.iota = QStringLiteral("AF-001");
      a.lotw = true;
    }
    const MailMessage m = EmailMessage::Compose(a);
    EXPECT_EQ(m.subject, QStringLiteral("TO1X @ 2025-06-15 1200Z"));
    // The style and the SQL switch are printed on failure to tell which row it was.
    EXPECT_EQ(m.body, QString::fromLatin1(c.expected)) << c.style << c.sqlInMessage;
  }
}

TEST_F(EmailMessageTest, TheOriginTextNamesTheRegionsHeardFrom) {
  using EmailMessage::OriginInfo;
  // Without regions there is no text at all, even though a spotter is known.
  EXPECT_EQ(OriginInfo({}, QStringLiteral("K1ABC"), QStringLiteral("NA-E"), false), QString());
  // With one region that is also the spotter's, the spotter's region is not repeated at the end.
  EXPECT_EQ(OriginInfo({QStringLiteral("EU")}, QStringLiteral("DL1X"), QStringLiteral("EU"), false),
            QStringLiteral("Spotted from EU; last spotted by DL1X"));
  EXPECT_EQ(OriginInfo({QStringLiteral("EU")}, QStringLiteral("DL1X"), QStringLiteral("EU"), true), QStringLiteral("from EU by DL1X"));
  // "Un" is dropped, NAE and NAW gain their hyphen, and the order of the list is kept.
  EXPECT_EQ(EmailMessage::RegionsOf(QStringLiteral("Un, NAE, NAW, EU, OC")),
            (QStringList{"NA-E", "NA-W", "EU", "OC"}));
}

}  // namespace
