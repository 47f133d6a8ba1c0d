/*
 * Exercises the special callsign list from its text lines up to the commands and grid handlers
 * that work on it. Lines are parsed, formatted and merged on their own first; the fixture then
 * opens a callsign database under a fixed clock, and the tests add entries, run a command and
 * compare the table's rows, messages and log. Tests that add entries directly mostly call
 * UpdateSpecialCallDatabaseRecordsets before a command, so that it works on the rows just added.
 */
#include "SpotDbTesting.h"

#include "common/FileChooser.h"
#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/SpotDequeueControl.h"
#include "common/UTC.h"
#include "platform/AnsiCodec.h"
#include "spotdb/SpecialCallListModel.h"
#include "spotdb/SpecialCallLists.h"
#include "common/MainWindowView.h"

#include <QFile>
#include "support/standins/UnlinkedFileChooser.h"

using namespace spotdb_testing;
using namespace ConfigSpecialCalls;

namespace {

TEST(SpecialCallListLine, LinesReadIntoCallsignTagsAndExpiry) {
  struct Case {
    QString line;
    QString call, tags, expires;
  };
  // The first comma ends the callsign, which is trimmed and upper-cased; the rest is tags in their
  // own letter case. An expiry is split off only when it closes the line and holds a date, and its
  // keyword is matched in any case.
  const std::vector<Case> cases = {
      {QStringLiteral("k1abc"), QStringLiteral("K1ABC"), {}, {}},
      {QStringLiteral("  K1ABC , NOPRUNE;LEADERBOARD  "), QStringLiteral("K1ABC"), QStringLiteral("NOPRUNE;LEADERBOARD"), {}},
      {QStringLiteral("K1ABC,NoPrune,<EXPIRES:2024-07-01>"), QStringLiteral("K1ABC"), QStringLiteral("NoPrune"),
       QStringLiteral("2024-07-01")},
      {QStringLiteral("K1ABC,<expires:2024-07-01>"), QStringLiteral("K1ABC"), {}, QStringLiteral("2024-07-01")},
      // Not at the end, or not a date: no expiry, the whole remainder is tags.
      {QStringLiteral("K1ABC,X,<expires:2024-07-01> more"), QStringLiteral("K1ABC"), QStringLiteral("X,<expires:2024-07-01> more"), {}},
      {QStringLiteral("K1ABC,X,<expires:someday>"), QStringLiteral("K1ABC"), QStringLiteral("X,<expires:someday>"), {}},
      {QStringLiteral("K1ABC,"), QStringLiteral("K1ABC"), {}, {}},
      {QStringLiteral(",DX"), QString(), QStringLiteral("DX"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const auto parsed = ParseListLine(c.line);
    // A line without a callsign, such as ",DX", still parses and gives an empty callsign, which
    // lets the load report it; only a blank line gives no value at all.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->callsign, c.call);
    EXPECT_EQ(parsed->tags, c.tags);
    EXPECT_EQ(parsed->expires, c.expires);
  }
  EXPECT_FALSE(ParseListLine(QStringLiteral("   ")).has_value());
  EXPECT_EQ(FormatListLine(QStringLiteral("B"), QString(), QString()), QStringLiteral("B"));
  EXPECT_EQ(FormatListLine(QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("D")), QStringLiteral("B,T,<expires:D>"));
  EXPECT_EQ(FormatListLine(QStringLiteral("B"), QStringLiteral(" "), QStringLiteral("D")), QStringLiteral("B,<expires:D>"));
  // Without a callsign the whole line is empty, even when tags are given.
  EXPECT_EQ(FormatListLine(QStringLiteral(" "), QStringLiteral("T"), QString()), QString());
}

TEST(SpecialCallListLine, TagsOfALineMergeIntoTheEntrys) {
  struct Case {
    const char *entry, *line, *merged;
  };
  // Tags are split at commas and semicolons and compared without regard to case. The entry's own
  // text stays as it is and only new tags are added after ", ": "A;B" with "b, C ,, a" skips b,
  // the empty piece and a, and gives "A;B, C". Two cases do not add: a line without tags empties
  // the entry's, and "badsource" replaces them.
  for (const Case& c : {Case{"LEADERBOARD", "NOPRUNE;leaderboard", "LEADERBOARD, NOPRUNE"},
                        Case{"DX, NOPRUNE", "", ""},
                        Case{"DX", "badsource", "badsource"},
                        Case{"  ", "DX", "DX"},
                        Case{"A;B", "b, C ,, a", "A;B, C"}}) {
    EXPECT_EQ(MergeTags(QString::fromLatin1(c.entry), QString::fromLatin1(c.line)), QString::fromLatin1(c.merged)) << c.line;
  }
}

class SpecialCallLists : public SpotDbTest {
 protected:
  void SetUp() override {
    SpotDbTest::SetUp();
    // The clock stands at noon on 2024-06-10 before the database is opened, so an expiry of
    // 2024-01-01 is past and one of 2024-07-01 is still to come, whatever day the tests run.
    UTC::SetClock([] { return UTC::ClockReading{2024, 6, 10, 12, 0, 0, 0}; });
    OpenSpecialCalls();
    ASSERT_TRUE(SpotDatabaseModule::SpecialCallDatabaseOpen());
  }
  void TearDown() override {
    // An empty function takes the fixed clock away again, so that it does not reach into later
    // tests.
    UTC::SetClock({});
    SpotDbTest::TearDown();
  }
  QString listFile(const QString& name, const QByteArray& bytes = {}) {
    const QString path = home_->path() + QLatin1Char('/') + name;
    // Without bytes only the pathname is made and no file is written, which serves as a target for
    // a save or as a missing file for a load.
    if (!bytes.isNull()) {
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(bytes);
    }
    return path;
  }
  // Callsign, tags and expiry of every entry, in callsign order.
  QStringList Entries() {
    QStringList out;
    Jet::Recordset r = SpotDatabaseModule::SpecialCallDatabase().OpenRecordset(
        QStringLiteral("SELECT Callsign, Tags, Expires FROM Callsigns ORDER BY Callsign"), Jet::RecordsetType::Snapshot);
    // The three fields are joined by bars, and a field without a value leaves its place empty:
    // "K1ABC||" has neither tags nor expiry.
    for (; !r.Eof(); r.MoveNext()) out << r.Value(0).toString() + QLatin1Char('|') + r.Value(1).toString() + QLatin1Char('|') + r.Value(2).toString();
    return out;
  }
};

// The file dialog as the list commands meet it: each question kept, answered
// with a pathname or, without one, as cancelled.
struct ListDialog : UnlinkedFileChooser {
  std::optional<QString> chooseFile(bool save, const QString& folder, const QString&, const QString& filter,
                                    const QString& extension) override {
    asked << QStringLiteral("%1 %2 %3 %4").arg(save ? "save" : "open", folder, filter, extension);
    return answer;
  }
  QStringList asked;
  std::optional<QString> answer;
};

TEST_F(SpecialCallLists, CommandsWithoutAPathnameAskTheFileDialogAndACancelChangesNothing) {
  AddSpecial(QStringLiteral("K1ABC"), QString());
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  ListDialog dialog;
  // The chooser points at a local object until it is set back to null below. The checks between
  // are EXPECTs for that reason: an ASSERT would return early and leave the pointer to a dialog
  // that no longer exists.
  Common::SetFileChooser(&dialog);
  const QString folder = home_->programFolder() + QStringLiteral("/SpecialCallsigns");
  const QString filter = QStringLiteral("Special Callsign Files (*.txt,*.csv)|*.txt;*.csv");
  SpecialCallSaveCmd(QString());
  SpecialCallLoadCmd(QString());
  EXPECT_EQ(dialog.asked, (QStringList{QStringLiteral("save %1 %2 .txt").arg(folder, filter),
                                       QStringLiteral("open %1 %2 .txt").arg(folder, filter)}));
  // Both commands were cancelled, so the entry is unchanged and the command flag is down again,
  // ready for the load that follows.
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("K1ABC||")});
  EXPECT_FALSE(Common::MainWindow().commandInProgress());

  dialog.answer = listFile(QStringLiteral("chosen.txt"), "K2ABC,DX\r\n");
  SpecialCallLoadCmd(QString());
  Common::SetFileChooser(nullptr);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("K1ABC||"), QStringLiteral("K2ABC|DX|")}));
}

TEST_F(SpecialCallLists, SavedListLoadsBackIntoTheSameEntries) {
  AddSpecial(QStringLiteral("K1ABC"), QString());
  AddSpecial(QStringLiteral("K2ABC"), QStringLiteral("NOPRUNE, dx"));
  AddSpecial(QStringLiteral("K3ABC"), QStringLiteral("LEADERBOARD"), QStringLiteral("2024-07-01"));
  AddSpecial(QStringLiteral("K4ABC"), QString(), QStringLiteral("2025-01-31"));
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  const QStringList before = Entries();
  const QString file = listFile(QStringLiteral("list.txt"));
  SpecialCallSaveCmd(file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Tags are written as they are stored, commas included. That reads back correctly because only
  // the first comma ends the callsign and only a closing expiry is split off.
  EXPECT_EQ(saved.readAll(), QByteArray("K1ABC\r\nK2ABC,NOPRUNE, dx\r\nK3ABC,LEADERBOARD,<expires:2024-07-01>\r\n"
                                        "K4ABC,<expires:2025-01-31>\r\n"));
  saved.close();
  EXPECT_FALSE(Common::MainWindow().commandInProgress());

  SpotDatabaseModule::SpecialCallDatabase().Execute(QStringLiteral("DELETE FROM Callsigns"));
  // A reference, so it shows the count after the load: one recomputation for the whole list, not
  // one for each of its four entries.
  const int& recomputed = recomputer.recomputations;
  SpecialCallLoadCmd(file);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(recomputed, 1);
  EXPECT_FALSE(Common::MainWindow().commandInProgress());
  EXPECT_EQ(SpotDatabaseModule::SpecialCallListEntryCount(), 4);

  // Saving again and keeping the file's contents appends.
  answer = Common::MessageAnswer::No;
  SpecialCallSaveCmd(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // "K1ABC" stands alone on its line once in each copy of the list, so two matches mean that the
  // second save was added behind the first.
  EXPECT_EQ(saved.readAll().count("K1ABC\r\n"), 2);
}

TEST_F(SpecialCallLists, LoadMergesTagsAndKeepsTheLaterExpiry) {
  AddSpecial(QStringLiteral("LATER"), QStringLiteral("DX"), QStringLiteral("2024-12-01"));
  AddSpecial(QStringLiteral("EARLIER"), QStringLiteral("DX"), QStringLiteral("2024-07-01"));
  AddSpecial(QStringLiteral("NEVER"), QStringLiteral("DX"));
  AddSpecial(QStringLiteral("KEEPS"), QStringLiteral("DX"), QStringLiteral("2024-07-01"));
  AddSpecial(QStringLiteral("BROKEN"), QStringLiteral("DX"), QStringLiteral("junk"));
  // The lower-case callsigns must find their upper-case entries. LATER keeps December because
  // August is earlier, while EARLIER moves from July to August and loses its tags, since its line
  // has none. NEVER had no expiry and takes the line's; KEEPS has none in its line and keeps its
  // own. The second "twice" line merges into the entry that the first one added, giving "A, B".
  const QString file = listFile(QStringLiteral("merge.csv"),
                                "later,NOPRUNE,<expires:2024-08-01>\r\n"
                                "earlier,<expires:2024-08-01>\r\n"
                                "never,DX,<expires:2024-08-01>\r\n"
                                "keeps,dx\r\n"
                                "broken,DX,<expires:2024-08-01>\r\n"
                                "twice,A\r\ntwice,B\n");
  SpecialCallLoadCmd(file);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("BROKEN|DX|2024-08-01"), QStringLiteral("EARLIER||2024-08-01"),
                                    QStringLiteral("KEEPS|DX|2024-07-01"), QStringLiteral("LATER|DX, NOPRUNE|2024-12-01"),
                                    QStringLiteral("NEVER|DX|2024-08-01"), QStringLiteral("TWICE|A, B|")}));
  // A stored expiry that cannot be read as a date cannot be compared, so the line's date replaces
  // it; this goes to the log only and raises no message.
  EXPECT_TRUE(log().contains(QStringLiteral("line 5, the stored expiry \"junk\" of BROKEN is not a date")));
  EXPECT_TRUE(messages.empty());
}

// A list's expiry is kept as "yyyy-mm-dd" of the date the locale of the load
// reads in it, so that a later run under another locale expires the entry on
// the same day; a long form of the date fits the field all the same.
TEST_F(SpecialCallLists, AListsExpiryIsKeptAsTheDayTheLoadReadsInIt) {
  const QLocale us(QLocale::English, QLocale::UnitedStates), gb(QLocale::English, QLocale::UnitedKingdom),
      fr(QLocale::French, QLocale::France), de(QLocale::German, QLocale::Germany);
  const struct {
    const QLocale* locale;
    const char* line;
    const char* entry;
  } cases[] = {
      {&us, "K1US,DX,<expires:03/04/2027>", "K1US|DX|2027-03-04"},
      {&gb, "K1GB,<expires:03/04/2027>", "K1GB||2027-04-03"},
      {&fr, "K1FR,<expires:03/04/2027>", "K1FR||2027-04-03"},
      {&de, "K1DE,<expires:03.04.2027>", "K1DE||2027-04-03"},
      {&us, "K2US,DX,<expires:Wednesday, March 3, 2027>", "K2US|DX|2027-03-03"},
      {&de, "K2DE,<expires:Mittwoch, 3. M\u00e4rz 2027>", "K2DE||2027-03-03"},
      {&de, "K3DE,<expires:03/04/2027>", "K3DE|<expires:03/04/2027>|"},  // no date under de_DE: kept as tags
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The locale has to be set before the load, which reads the date by it: "03/04/2027" is March
    // 4 for the United States but April 3 for the United Kingdom and France.
    LocaleInfo::Initialize(LocaleInfo::FactsOf(*c.locale));
    // Empties the table so that the comparison below sees only this case's entry.
    SpotDatabaseModule::SpecialCallDatabase().Execute(QStringLiteral("DELETE FROM Callsigns"));
    // The file is written in the ANSI encoding, so the umlaut in the German month name must
    // survive the load's decoding for the long date to be recognised.
    SpecialCallLoadCmd(listFile(QStringLiteral("dated.txt"), AnsiCodec::ToAnsi(QString::fromUtf8(c.line)) + "\r\n"));
    EXPECT_EQ(Entries(), QStringList{QString::fromUtf8(c.entry)}) << log().toStdString();
  }
  // Puts the neutral locale back, as the last case would otherwise leave German settings to the
  // tests after it.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale::c()));
  EXPECT_FALSE(log().contains(QStringLiteral("program error"))) << log().toStdString();
}

TEST_F(SpecialCallLists, BadLinesAreReportedWithTheirNumbersAndTheRestIsLoaded) {
  const QString file = listFile(QStringLiteral("bad.txt"),
                                "GOOD1\r\n"
                                "\r\n"
                                "O'BRIEN,DX\r\n"
                                "ABCDEFGHIJKLMNOPQ,DX\r\n"
                                "ABCDEFGHIJKLMNOP,DX\r\n"
                                ",NOPRUNE\r\n"
                                "GOOD2,X,<expires:never>\r\n");
  SpecialCallLoadCmd(file);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("ABCDEFGHIJKLMNOP|DX|"), QStringLiteral("GOOD1||"),
                                    QStringLiteral("GOOD2|X,<expires:never>|")}));
  const QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral("line 3 skipped, the callsign contains an apostrophe: O'BRIEN,DX")));
  EXPECT_TRUE(text.contains(QStringLiteral("line 4 skipped, the callsign is too long: ABCDEFGHIJKLMNOPQ,DX")));
  EXPECT_TRUE(text.contains(QStringLiteral("line 6 skipped, no callsign: ,NOPRUNE")));
  // This line is reported but not skipped: GOOD2 is loaded, with the unreadable expiry kept among
  // its tags.
  EXPECT_TRUE(text.contains(QStringLiteral("line 7, the expiry is not a date")));
  // Of the four reported lines only the callsign that is too long also raises a message; the
  // others are found in the log alone.
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("ignoring entry with callsign that is too long: ABCDEFGHIJKLMNOPQ")});
  EXPECT_EQ(titles, std::vector<QString>{QStringLiteral("Harnwick: Load Special Callsign List")});
}

TEST_F(SpecialCallLists, CommandsRefuseWhileAnotherRunsAndWhenThereIsNothing) {
  // The table is still empty here, so the save ends with a message and must lower the command flag
  // again.
  SpecialCallSaveCmd(listFile(QStringLiteral("empty.txt")));
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("there are no Special Call List entries to save")});
  EXPECT_FALSE(Common::MainWindow().commandInProgress());
  messages.clear();
  SpecialCallLoadCmd(listFile(QStringLiteral("missing.txt")));
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("the selected filename does not exist")});
  // A cancelled dialog ends quietly.
  messages.clear();
  SpecialCallLoadCmd();
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Common::MainWindow().commandInProgress());

  AddSpecial(QStringLiteral("K1ABC"), QString(), QStringLiteral("2024-01-01"));
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  // Raises the flag by hand, as if another command were running. Both commands must then return
  // before they ask or delete anything, so there is no message and the one entry remains, although
  // its expiry has passed.
  Common::MainWindow().setCommandInProgress(true);
  DeleteSpecialCmd_Click(1);
  SpecialCallClearCmd();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Entries().size(), 1);
}

TEST_F(SpecialCallLists, RemovingLeaderboardEntriesOffersARecomputation) {
  AddSpecial(QStringLiteral("OLD"), QStringLiteral("x, Leaderboard"), QStringLiteral("2024-01-01"));
  AddSpecial(QStringLiteral("NEW"), QStringLiteral("x"));
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  const int& recomputed = recomputer.recomputations;
  // Index 6 removes entries past their expiry: OLD goes, and NEW, which has none, stays. OLD
  // carried the leaderboard tag, found in any letter case and among other tags, so a second
  // message follows and the recomputation runs once.
  SpecialCallCmd_Click(6);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(recomputed, 1);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("NEW|x|")});
  EXPECT_EQ(Common::DefaultControls().property(QStringLiteral("SpecialCallsignListLabel"), Common::kCaption).toString(),
            QStringLiteral("Special Callsign List"));
  messages.clear();
  SpecialCallCmd_Click(3);
  // Index 3 asks one question only, because NEW has no leaderboard tag and its removal offers no
  // recomputation.
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("remove all entries from the Special Call List?")});
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_FALSE(Common::MainWindow().commandInProgress());
}

TEST_F(SpecialCallLists, CellTipsExplainTheEntry) {
  AddSpecial(QStringLiteral("A"), QStringLiteral("NOPRUNE,LEADERBOARD"), QStringLiteral("2025-01-01"));
  AddSpecial(QStringLiteral("B"), QStringLiteral("NOPRUNE;LEADERBOARD"));
  AddSpecial(QStringLiteral("C"), QStringLiteral("noprune"));
  AddSpecial(QStringLiteral("D"), QString());
  AddSpecial(QStringLiteral("E"), QStringLiteral("BadSource"));
  AddSpecial(QStringLiteral("F"), QStringLiteral("leaderboard"));
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  // Each case is column, row and expected tip. Column 0 is the callsign, 2 the tags and 3 the
  // expiry; column 1 hands back the proposed text, and column 4 or row -1 gives none. Rows 0 to 5
  // are the entries A to F in callsign order.
  const std::vector<std::tuple<int, int, QString>> cases = {
      {0, 0, QStringLiteral("A - is a special callsign")},
      {2, 0, QStringLiteral("NOPRUNE,LEADERBOARD - multiple tags assigned to A")},
      {2, 1, QStringLiteral("NOPRUNE;LEADERBOARD - B is being sought independently of need for award progress")},
      {2, 2, QStringLiteral("noprune - spot database entries for C will not be pruned")},
      {2, 3, QStringLiteral("no tags are specified, so spots of D will be ignored")},
      {2, 4, QStringLiteral("BadSource - spots by E will be ignored and spots of E will be ignored")},
      {2, 5, QStringLiteral("leaderboard - a spot database entry for F will be considered needed if F has not be worked on "
                            "the entry's band or mode")},
      {3, 0, QStringLiteral("2025-01-01 - date on which this special callsign entry for A will expire")},
      {1, 0, QStringLiteral("proposed")},
      {4, 0, QString()},
      {0, -1, QString()},
  };
  for (const auto& [column, row, tip] : cases)
    EXPECT_EQ(SpecialCallGrid_FetchCellTips(column, row, QStringLiteral("proposed")), tip) << column << "," << row;
  Options::Set(OptionKeys::ShowTooltips, QStringLiteral("0"));
  // With tooltips turned off even the proposed text is dropped, for a cell that had a tip above.
  EXPECT_EQ(SpecialCallGrid_FetchCellTips(0, 0, QStringLiteral("proposed")), QString());
}

TEST_F(SpecialCallLists, IgnoringACallsignAddsAnEntryOnlyOnce) {
  EXPECT_TRUE(IgnoreCallsign(QStringLiteral("k1abc"), QString()));
  EXPECT_TRUE(IgnoreCallsign(QStringLiteral("W1AW"), QStringLiteral("2024-06-11")));
  // The callsign is stored as it was typed but compared without regard to case, so "K1ABC" meets
  // "k1abc" and is refused; the refusal also leaves the existing entry without an expiry.
  EXPECT_FALSE(IgnoreCallsign(QStringLiteral("K1ABC"), QStringLiteral("2030-01-01")));
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("k1abc||"), QStringLiteral("W1AW||2024-06-11")}));
  const auto tags = SpotDatabaseModule::GetTags(QStringLiteral("W1AW"), true);
  // Valid with empty tags tells an entry that carries no tags from a callsign that has no entry.
  EXPECT_TRUE(tags.Valid);
  EXPECT_TRUE(tags.Tags.isEmpty());
}

TEST_F(SpecialCallLists, EnterKeySortsAndKeepsTheRowsCallsignCurrent) {
  AddSpecial(QStringLiteral("M1"), QString());
  AddSpecial(QStringLiteral("A1"), QString());
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
  ASSERT_TRUE(list.addEntry(QStringLiteral("c1")));
  // A new entry is upper-cased and goes to the end, behind A1 and M1, without being sorted in.
  EXPECT_EQ(list.text(2, 0), QStringLiteral("C1"));
  // Key 13 is Enter. Sorting moves C1 from row 2 to row 1, and the current row has to follow it,
  // or a later command would act on another callsign.
  SpecialCallGrid_KeyPress(13);
  EXPECT_EQ(list.text(0, 0), QStringLiteral("A1"));
  EXPECT_EQ(list.text(1, 0), QStringLiteral("C1"));
  EXPECT_EQ(list.currentRow(), 1);
  Common::DefaultControls().setProperty(QStringLiteral("SearchCallsign"), QStringLiteral("Text"),
                                        QStringLiteral(" m1 "));
  // The search trims its text and ignores case, so " m1 " finds M1 in row 2. It also makes that
  // row current, which is the entry that index 5 then deletes.
  SearchCallsignCmd_Click();
  EXPECT_EQ(list.currentRow(), 2);
  SpecialCallCmd_Click(5);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("A1||"), QStringLiteral("C1||")}));
}

// ---------------------------------------------------------------------------
// Entries last spotted by bad sources

TEST_F(SpecialCallLists, EntriesLastSpottedByBadSourcesAreDeleted) {
  AddSpecial(QStringLiteral("BAD1"), QStringLiteral("BadSource"));
  AddSpecial(QStringLiteral("BAD2"), QStringLiteral("noprune, BADSOURCE"));
  AddSpecial(QStringLiteral("FINE"), QStringLiteral("NOPRUNE"));
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  // The last field names who sent the spot, and that alone decides. DX1 and DX2 go, the second
  // although "bad2" differs in case and its tag stands behind another; the entry for BAD1 itself
  // stays, because FINE spotted it.
  std::vector<Entry> entries = {{QStringLiteral("DX1"), Date(2024, 6, 1), {}, 1, QStringLiteral("CW"), QStringLiteral("BAD1")},
                                {QStringLiteral("DX2"), Date(2024, 6, 1), {}, 2, QStringLiteral("CW"), QStringLiteral("bad2")},
                                {QStringLiteral("BAD1"), Date(2024, 6, 1), {}, 3, QStringLiteral("CW"), QStringLiteral("FINE")},
                                {QStringLiteral("DX4"), Date(2024, 6, 1), {}, 4, QStringLiteral("CW"), QStringLiteral("FINE")}};
  OpenWith(entries);
  // The answer is given to the next question, so the same command first leaves all four entries
  // and then, with Yes, deletes two.
  answer = Common::MessageAnswer::No;
  SpecialCallCmd_Click(7);
  EXPECT_EQ(Callsigns(spotPath()).size(), 4);
  answer = Common::MessageAnswer::Yes;
  SpecialCallCmd_Click(7);
  EXPECT_EQ(Callsigns(spotPath()), (QStringList{QStringLiteral("BAD1"), QStringLiteral("DX4")}));
  // Spots must be taken from the queue again once the deletion is over, and the command flag must
  // be down.
  EXPECT_TRUE(Common::SpotDequeue().spotDequeueEnabled());
  EXPECT_FALSE(Common::MainWindow().commandInProgress());
}

}  // namespace
