/*
 * Checks how the cumulative notes of an entry are kept as one text of CRLF-separated lines, and
 * how stored lines, region tags and alarm mail texts are read or built. The fixture's add() puts
 * one spot into the text through InsertCumNotes and reads back a module-wide flag that says
 * whether the spot became a line of its own. The text goes in by reference and the new one is also
 * returned, so a test chooses which of the two it carries on with. Results are compared to the
 * exact character, column padding included.
 */
#include "intake/SpotNotesHelpers.h"

#include "IntakeFixture.h"
#include "platform/DateValue.h"
#include "support/standins/UnlinkedSpotNotesWindow.h"

namespace {

using SpotDatabaseModule::InsertCumNotes;

class SpotNotesHelpersTest : public IntakeTest {
 protected:
  static double at(int hour, int minute, int day = 14) { return DateValue::FromParts({2026, 12, day, hour, minute, 0}); }

  // One spot added to the notes held so far; the flag as recording reads it.
  static QString add(QString& held, double time, const char* spotter, const char* notes, bool* added = nullptr,
                     const char* origin = "EU", const char* freq = "14025.0") {
    // The flag is module state that outlives a call, so it is cleared first; a true read below
    // then comes from this insertion and not from an earlier one.
    SpotDatabaseModule::SetCumulativeNotesLineAdded(false);
    const QString r = InsertCumNotes(held, time, QLatin1String(spotter), QLatin1String(origin), QLatin1String(notes), 7,
                                     QLatin1String(freq));
    if (added) *added = SpotDatabaseModule::GetCumulativeNotesLineAdded();
    return r;
  }
};

TEST_F(SpotNotesHelpersTest, LineLayouts) {
  // The columns are 20 characters for stamp and "de ", 15 for the spotter and 6 for the bracketed
  // origin, so the 17-character spotter is cut to 14 plus a space. A skimmer (-#) loses both notes
  // and colon unless RecordSkimmerSpotNotes is 1. A grid at the end of the notes, such as JO22, is
  // left out, and runs of spaces shrink to one.
  const struct {
    const char* includeFreq;
    const char* recordSkimmer;
    const char* spotter;
    const char* origin;
    const char* notes;
    const char* line;
  } cases[] = {
      {"1", "0", "N0CALL", "EU", "UP 2", "2026-12-14 12:34 de N0CALL         (EU)   on    14025.0 : UP 2"},
      {"0", "0", "N0CALL", "NA-E", "UP 2", "2026-12-14 12:34 de N0CALL         (NA-E): UP 2"},
      {"0", "0", "N0CALL", "EU", "UP 2", "2026-12-14 12:34 de N0CALL         (EU)  : UP 2"},
      {"0", "0", "N0CALL-#", "EU", "CW 24 dB", "2026-12-14 12:34 de N0CALL-#       (EU)  "},
      {"0", "1", "N0CALL-#", "EU", "CW 24 dB", "2026-12-14 12:34 de N0CALL-#       (EU)  : CW 24 dB"},
      {"0", "0", "AB1CDEFGHIJKLMNOP", "EU", "x", "2026-12-14 12:34 de AB1CDEFGHIJKLM (EU)  : x"},
      {"0", "0", "N0CALL", "EU", "JO22", "2026-12-14 12:34 de N0CALL         (EU)  : "},
      {"0", "0", "N0CALL", "EU", "EU  -  5   QSL", "2026-12-14 12:34 de N0CALL         (EU)  : EU - 5 QSL"},
      {"0", "0", "N0CALL", "EU", "1234567890123456789012345 JO22xx",
       "2026-12-14 12:34 de N0CALL         (EU)  : 1234567890123456789012345"},
  };
  for (const auto& c : cases) {
    setOption("Spot", "IncludeFreqInCumulative", QLatin1String(c.includeFreq));
    setOption("Spot", "RecordSkimmerSpotNotes", QLatin1String(c.recordSkimmer));
    QString held;
    bool added = false;
    EXPECT_EQ(add(held, at(12, 34), c.spotter, c.notes, &added, c.origin), QLatin1String(c.line)) << c.notes;
    EXPECT_TRUE(added);
  }
}

TEST_F(SpotNotesHelpersTest, LinesStayInTimeOrderAndRepeatsKeepTheirLine) {
  QString held;
  held = add(held, at(12, 0), "AA1A", "UP 2");
  held = add(held, at(12, 30), "BB1B", "QRZ");
  bool added = false;
  // Earlier than every line: first; later than every line: last.
  QString r = add(held, at(11, 0), "CC1C", "first", &added);
  EXPECT_TRUE(added);
  EXPECT_TRUE(r.startsWith(QStringLiteral("2026-12-14 11:00 de CC1C ")));
  // Adding a line returns the new text but leaves held as it was. That is why three lines are
  // expected and not four: the 11:00 line exists only in the previous r.
  r = add(held, at(12, 15), "CC1C", "middle", &added);
  const QStringList lines = r.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": middle")));
  EXPECT_FALSE(r.endsWith(QStringLiteral("\r\n")));

  // The same spotter within 5 minutes: the same notes, commas aside, or fewer of them.
  for (const char* again : {"UP 2", "up 2", "UP, 2", "UP"}) {
    // Three minutes after the 12:00 line. AA1A-2 counts as AA1A, so the suffix does not make it
    // another spotter.
    QString copy = held;
    EXPECT_EQ(add(copy, at(12, 3), "AA1A-2", again, &added), held) << again;
    EXPECT_FALSE(added) << again;
  }
  // Extended notes replace the line in place, and the text held too.
  QString copy = held;
  // The first line takes over both the longer notes and the new time, 12:04. The flag stays false
  // although the text has changed, so false does not mean that there is nothing to store.
  r = add(copy, at(12, 4), "AA1A", "UP 2 QRX", &added);
  EXPECT_FALSE(added);
  EXPECT_EQ(copy, r);
  EXPECT_EQ(r.split(QStringLiteral("\r\n"))[0], QStringLiteral("2026-12-14 12:04 de AA1A           (EU)  : UP 2 QRX"));
  EXPECT_EQ(r.split(QStringLiteral("\r\n"))[1], held.split(QStringLiteral("\r\n"))[1]);
  // Five minutes on, or another spotter, is a new line.
  copy = held;
  // Exactly five minutes after 12:00 already lies outside the repeat window. Two separators mean
  // three lines.
  EXPECT_EQ(add(copy, at(12, 5), "AA1A", "UP 2", &added).count(QStringLiteral("\r\n")), 2);
  EXPECT_TRUE(added);
}

TEST_F(SpotNotesHelpersTest, LongNotesLoseTheirOldestLine) {
  const double start = at(0, 0, 1);
  QString held;
  int k = 0;
  // Spots ten minutes apart, 44 characters a line, up to just below the limit.
  while (held.size() + 46 <= 15000) held = add(held, start + (10 * k++) / 1440.0, "N0CALL", "x");
  const QString oldest = held.left(held.indexOf(QStringLiteral("\r\n")) + 2);
  const qsizetype lines = held.count(QStringLiteral("\r\n")) + 1;
  bool added = false;
  const QString after = add(held, start + (10 * k) / 1440.0, "N0CALL", "z", &added);
  EXPECT_TRUE(added);
  EXPECT_LE(after.size(), 15000);
  EXPECT_EQ(after.count(QStringLiteral("\r\n")) + 1, lines);  // one in, the oldest out
  // Cutting the CRLF and the new line (2 + 44) off the end must leave the held text without its
  // first 46 characters, so nothing in between was touched.
  EXPECT_EQ(after.left(after.size() - 46), held.mid(oldest.size()));
  EXPECT_TRUE(after.endsWith(QStringLiteral(": z")));
}

TEST_F(SpotNotesHelpersTest, UnreadableStampAppendsAndEmptyNotesMayBeIgnored) {
  Common::SetDebug(true);
  // This line gives no time to sort by, so the new line goes to the end and the old text is kept.
  QString held = QStringLiteral("garbage line");
  EXPECT_EQ(add(held, at(12, 0), "N0CALL", "hi"), QStringLiteral("garbage line\r\n2026-12-14 12:00 de N0CALL         (EU)  : hi"));
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.InsertCumNotes: unrecognized date stamp garbage line")));

  QString empty;
  bool added = true;
  EXPECT_EQ(add(empty, at(12, 0), "N0CALL", "", &added), QString());
  EXPECT_FALSE(added);
  setOption("General", "IgnoreEmptyNotes", QStringLiteral("0"));
  EXPECT_EQ(add(empty, at(12, 0), "N0CALL", ""), QStringLiteral("2026-12-14 12:00 de N0CALL         (EU)  : "));
}

TEST_F(SpotNotesHelpersTest, NotesWindowShowsItsEntry) {
  // Registers itself when built and withdraws when destroyed, so no pointer to this local object
  // stays behind after the test.
  struct NotesWindow : UnlinkedSpotNotesWindow {
    NotesWindow() { Intake::SetSpotNotesWindow(this); }
    ~NotesWindow() override { Intake::SetSpotNotesWindow(nullptr); }
    QString shown;
    bool notesWindowVisible() const override { return true; }
    void showNotes(const QString& t) override { shown = t; }
  } window;
  QString& shown = window.shown;
  SpotDatabaseModule::SetDisplaynotesIndex(8);
  QString held;
  add(held, at(12, 0), "N0CALL", "hi");  // entry 7
  EXPECT_EQ(shown, QString());
  SpotDatabaseModule::SetDisplaynotesIndex(7);
  const QString r = add(held, at(12, 0), "N0CALL", "hi");
  EXPECT_EQ(shown, r);
  SpotDatabaseModule::SetDisplaynotesIndex(-1);
}

TEST_F(SpotNotesHelpersTest, ReadingAStoredLine) {
  // The time holds a colon too, and the frequency stands between origin and notes, so taking what
  // follows the first colon would give the wrong notes.
  const QString withFreq = QStringLiteral("2026-12-14 12:34 de n0call         (EU)   on    14025.0 : UP 2");
  const QString plain = QStringLiteral("2026-12-14 12:34 de N0CALL-#       (EU)  : CW  ");
  const QString bare = QStringLiteral("2026-12-14 12:34 de N0CALL-#       (EU)  ");
  EXPECT_EQ(SpotDatabaseModule::ExtractUpperCallFromMessage(withFreq), QStringLiteral("N0CALL"));
  EXPECT_EQ(SpotDatabaseModule::ExtractUpperCallFromMessage(QStringLiteral("2026-12-14 12:34 de N0CALL")), QString());
  EXPECT_EQ(SpotDatabaseModule::ExtractNotesFromMessage(withFreq), QStringLiteral("UP 2"));
  EXPECT_EQ(SpotDatabaseModule::ExtractNotesFromMessage(plain), QStringLiteral("CW"));
  EXPECT_EQ(SpotDatabaseModule::ExtractNotesFromMessage(bare), QString());
}

TEST_F(SpotNotesHelpersTest, TextHelpers) {
  using namespace SpotDatabaseModule;
  // The prefix is removed where it is the whole text or the last word after a space or +, in
  // either case. The separators go with it, as in "BURO +VP8". "VP8 CQ" stays because the prefix
  // comes first, and ? is a plain character: "QRZ ?" loses it, "QRZ?" does not. An empty prefix
  // leaves even the trailing space.
  const struct {
    const char* prefix;
    const char* notes;
    const char* result;
  } strip[] = {{"VP8", "CQ VP8", "CQ"},   {"VP8", "CQ+VP8", "CQ"}, {"VP8", "VP8", ""},
               {"VP8", "VP8 CQ", "VP8 CQ"}, {"VP8", "cq vp8", "cq"}, {"?", "QRZ ?", "QRZ"},
               {"", "CQ ", "CQ "},       {"VP8", "P8", "P8"},   {"VP8", "QSL VIA BURO +VP8", "QSL VIA BURO"},
               // Letters of the prefix that end a word of the notes are the notes' own.
               {"K", "ok", "ok"},         {"K", "look", "look"},  {"K", "tnx k", "tnx"},
               {"?", "QRZ?", "QRZ?"},     {"VP8", "XVP8", "XVP8"}};
  for (const auto& c : strip)
    EXPECT_EQ(StripNotesLotWPrefix(QLatin1String(c.prefix), QLatin1String(c.notes)), QLatin1String(c.result)) << c.notes;

  const QString region = QStringLiteral("Bristol <pri:eng><SEC: avon >");
  EXPECT_EQ(GetPrimaryCode(region), QStringLiteral("ENG"));
  EXPECT_EQ(GetSecondaryCode(region), QStringLiteral("AVON"));
  EXPECT_EQ(GetRegionCode(region), QString());
  EXPECT_EQ(GetPrimaryCode(QStringLiteral("x <PRI:>")), QString());
  EXPECT_EQ(GetPrimaryCode(QStringLiteral("x <PRI:ENG")), QString());
  // Removing tags also trims the space before them, while text without tags comes back with its
  // outer spaces.
  EXPECT_EQ(RemoveCodes(region), QStringLiteral("Bristol"));
  EXPECT_EQ(RemoveCodes(QStringLiteral(" Bristol ")), QStringLiteral(" Bristol "));
  EXPECT_EQ(StripCommas(QStringLiteral("UP 2, QRZ,")), QStringLiteral("UP 2 QRZ"));

  for (const auto& [call, base] : {std::pair{"N0CALL-2", "N0CALL"}, std::pair{"N0CALL-#", "N0CALL"},
                                   std::pair{"-ABC", "-ABC"}, std::pair{"N0CALL", "N0CALL"}})
    EXPECT_EQ(RemoveSSID(QLatin1String(call)), QLatin1String(base)) << call;
}

TEST_F(SpotNotesHelpersTest, AlarmEmailTexts) {
  using namespace SpotDatabaseModule;
  // Primary is present but empty, which the reader reports as an empty text; a missing field is
  // reported as nullopt. The reader holds this table by reference, so later edits take effect.
  QHash<QString, QString> fields = {{QStringLiteral("Notes"), QStringLiteral("UP 2")},
                                    {QStringLiteral("Cumulative"), QStringLiteral("all lines")},
                                    {QStringLiteral("Primary"), QString()},
                                    {QStringLiteral("Secondary"), QStringLiteral("AVON")}};
  const SpotFieldReader entry = [&](const QString& name) -> std::optional<QString> {
    if (!fields.contains(name)) return std::nullopt;
    return fields.value(name);
  };
  EXPECT_EQ(GetEmailNotes(entry), QString());
  EXPECT_EQ(GetEmailPriSec(entry), QString());
  setOption("Email", "EmailSpotNotes", QStringLiteral("1"));
  setOption("Email", "EmailPriSec", QStringLiteral("1"));
  EXPECT_EQ(GetEmailNotes(entry), QStringLiteral("all lines"));
  EXPECT_EQ(GetEmailPriSec(entry), QStringLiteral("Pri: ?, Sec: AVON"));
  // Switches to the short forms: the spot's own notes instead of the cumulative ones, and a single
  // code without labels. The secondary is preferred, but not without a primary.
  setOption("Email", "EmailSMS", QStringLiteral("1"));
  EXPECT_EQ(GetEmailNotes(entry), QStringLiteral("UP 2"));
  EXPECT_EQ(GetEmailPriSec(entry), QString());  // a secondary without a primary
  fields[QStringLiteral("Primary")] = QStringLiteral("ENG");
  EXPECT_EQ(GetEmailPriSec(entry), QStringLiteral("AVON"));
  fields[QStringLiteral("Secondary")] = QString();
  EXPECT_EQ(GetEmailPriSec(entry), QStringLiteral("ENG"));
  // The reader now returns nullopt for Notes, which ends in an empty text and a log entry instead
  // of an error for the caller.
  fields.remove(QStringLiteral("Notes"));
  EXPECT_EQ(GetEmailNotes(entry), QString());
  EXPECT_TRUE(log().contains(QStringLiteral("in module SpotDatabaseModule.GetEmailNotes:")));
}

}  // namespace
