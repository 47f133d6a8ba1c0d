/*
 * Drives the filter windows through the FilterWindows accessors and checks what a change does to
 * the spot display, the frame caption, the settings store, the refresh count and the recount
 * signal. The base fixture opens one ordinary and two hidden entries, then starts counting, so a
 * test sees just the effects of its own clicks. The SQL editor fixture adds a scripted file dialog
 * and a scratch file in the test's home folder, so saving and restoring run without a user.
 * Several tests set an ignore flag around a change to show which effects it suppresses; the flag
 * has to be cleared again before the next step that expects them.
 */
#include "FilterTesting.h"

#include "common/FileChooser.h"
#include "common/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QTimer>

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

// K1ABC is the single visible entry. A filter that shows hidden entries alone therefore gives
// exactly HIDDEN1 and HIDDEN2, and one that shows everything gives three.
class FilterWindowsTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({Entry(QStringLiteral("K1ABC")), Entry(QStringLiteral("HIDDEN1"), {{QStringLiteral("Hidden"), QStringLiteral("Y")}}),
              Entry(QStringLiteral("HIDDEN2"), {{QStringLiteral("Hidden"), QStringLiteral("Y")}})});
    window.formats = 0;  // the refreshes the windows cause, not the opening's
    // Connected after OpenWith, so signals sent while the database opens are not counted.
    QObject::connect(&SpotDatabaseModule::FilteringEvents(), &FilterEvents::spotStatisticsStale, &context_,
                     [this] { ++recounts; });
  }
  // Reads the settings store directly instead of asking the window. An absent value comes back as
  // nullopt, which lets a test tell "not written" from "written as empty".
  std::optional<QString> stored(const QString& section, const QString& key) {
    return SettingsStore::Read(Common::Program().productName, section, key);
  }
  // A reference, not a copy: it follows window.formats as the window is refreshed, and the reset
  // in SetUp sets it to zero as well.
  const int& refreshes = window.formats;
  // Declared before context_ on purpose: members are destroyed in reverse order, so the connection
  // ends while the counter still exists.
  int recounts = 0;
  QObject context_;  // ends the connection with the test
};

// One visible box stands for a run of hidden ones: 89 carries 90 to 92, and 78 carries 79 to 83.
// Changing the visible box must change its whole run in the same step, or the mode filter would
// keep modes the user can't see to switch off.
TEST_F(FilterWindowsTest, TheVaraAndQra64BoxesCarryTheirHiddenModes) {
  CheckFilterUI& mode = FilterWindows::Mode();
  EXPECT_FALSE(mode.BoxVisible(90));
  EXPECT_TRUE(mode.BoxVisible(89));
  mode.SetCheck(89, false);
  for (int i : {89, 90, 91, 92}) EXPECT_FALSE(mode.Check(i)) << i;
  // Four boxes changed, but the display is refreshed and the statistics are marked stale once, not
  // once per box.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(recounts, 1);
  // The hidden modes leave the SQL too, not just the check state.
  EXPECT_FALSE(GetModeFilter().contains(QLatin1String("'VARA SAT'")));
  mode.SetCheck(78, false);
  for (int i = 78; i <= 83; ++i) EXPECT_FALSE(mode.Check(i)) << i;
  mode.SetCheck(89, true);
  for (int i : {89, 90, 91, 92}) EXPECT_TRUE(mode.Check(i)) << i;
}

// The two ends of the mode filter have short forms: no box checked gives FALSE, which shows
// nothing, and all boxes checked gives TRUE instead of a list of modes.
TEST_F(FilterWindowsTest, AllAndNoneUpdateOnceAndSetTheHiddenBoxesToo) {
  CheckFilterUI& mode = FilterWindows::Mode();
  mode.NoCmd_Click();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(recounts, 1);
  // Runs to Count(), so the invisible boxes such as 90 are covered along with the visible ones.
  for (int i = 0; i < mode.Count(); ++i) EXPECT_FALSE(mode.Check(i)) << i;
  EXPECT_EQ(GetModeFilter(), QStringLiteral("FALSE"));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: Mode"));
  EXPECT_TRUE(Shown().isEmpty());
  mode.AllCmd_Click();
  // The count goes from 1 to 2: setting all boxes is again a single update.
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(GetModeFilter(), QStringLiteral("TRUE"));
  // While the ignore flag is set a box changes and nothing else.
  FilterWindows::Origin().SetIgnore(true);
  FilterWindows::Origin().SetCheck(3, false);
  FilterWindows::Origin().SetIgnore(false);
  EXPECT_EQ(refreshes, 2);
  // Expecting nullopt shows that the change under the flag wrote nothing, where a stored "1" could
  // have been left from before.
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("OriginFilter3")), std::nullopt);
}

// Unhiding is offered while the display holds hidden entries alone. It works on what is displayed,
// so the order here matters: show the hidden ones, unhide them, then switch back and find all
// three entries as ordinary ones.
TEST_F(FilterWindowsTest, HiddenEntriesCanBeShownAloneAndUnhidden) {
  HiddenFilterUI& hidden = FilterWindows::Hidden();
  EXPECT_FALSE(hidden.UnHideCmdEnabled());
  hidden.SetShowHiddenCheck(true);
  EXPECT_TRUE(hidden.UnHideCmdEnabled());
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("HIDDEN1"), QStringLiteral("HIDDEN2")}));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All and Hidden"));
  // The walk lets events run; a shutdown asked meanwhile would wait for it.
  bool deferredDuringWalk = false;
  // A zero timer fires when events are next processed, and between here and the check that happens
  // inside UnHideCmd_Click. The lambda thus samples the flag in the middle of the walk; if the
  // walk stopped processing events, the variable would stay false and the test would fail.
  QTimer::singleShot(0, [&] { deferredDuringWalk = SpotDatabaseModule::GetDeferTermination(); });
  hidden.UnHideCmd_Click();
  EXPECT_TRUE(deferredDuringWalk);
  EXPECT_FALSE(SpotDatabaseModule::GetDeferTermination());
  EXPECT_TRUE(Shown().isEmpty());  // the filter re-applied: none hidden now
  hidden.SetShowHiddenCheck(false);
  // HIDDEN1 and HIDDEN2 now pass the normal filter next to K1ABC, so the change was made to the
  // entries and not just to the display.
  EXPECT_EQ(Shown().size(), 3);
  // An empty display defers nothing, so it ends no other operation's deferral.
  hidden.SetShowHiddenCheck(true);
  // By now no entry is hidden, so the display is empty and the click below has nothing to walk.
  // Had it set and released the deferral anyway, it would have released this one.
  SpotDatabaseModule::SetDeferTermination(QStringLiteral("another operation"));
  hidden.UnHideCmd_Click();
  EXPECT_TRUE(SpotDatabaseModule::GetDeferTermination());
  SpotDatabaseModule::CheckTermination();
}

// The index is part of the key, so word 2 goes to AutoHideFilter2. The blanks around the word are
// kept, as they decide what it matches, and the switch is stored as "1". None of this refreshes
// the display.
TEST_F(FilterWindowsTest, AutoHideWordsAndSwitchAreStoredAsTyped) {
  HiddenFilterUI& hidden = FilterWindows::Hidden();
  hidden.SetAutoHideSpotNoteWord(2, QStringLiteral(" PIRATE "));
  hidden.SetAutoHideEnableCheck(true);
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("AutoHideFilter2")), QStringLiteral(" PIRATE "));
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("AutoHideEnable")), QStringLiteral("1"));
  EXPECT_EQ(refreshes, 0);
  hidden.SetIgnoreChangeCheck(true);
  // With the flag set the new word does not reach the store, so the value read below is still the
  // earlier one.
  hidden.SetAutoHideSpotNoteWord(2, QStringLiteral("QRT"));
  hidden.SetIgnoreChangeCheck(false);
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("AutoHideFilter2")), QStringLiteral(" PIRATE "));
}

// Adds a file dialog whose answer the test sets beforehand with choose(), and helpers that read
// and write the scratch file as raw bytes, so line ends can be checked exactly.
class SQLEditor : public FilterWindowsTest {
 protected:
  SQLFilterUI& editor() { return FilterWindows::SQL(); }
  QString file() const { return home_->path() + QStringLiteral("/filters.txt"); }
  // The file dialog answers with the path, or as cancelled without one.
  struct Dialog : FileChooser {
    std::optional<QString> chosen;
    // The arguments are ignored, so saving and restoring get the same answer from one choose()
    // call.
    std::optional<QString> chooseFile(bool, const QString&, const QString&, const QString&, const QString&) override {
      return chosen;
    }
  } dialog;
  void SetUp() override {
    FilterWindowsTest::SetUp();
    // Common keeps a pointer to a member of this fixture, so TearDown has to take it back before
    // the fixture is destroyed.
    Common::SetFileChooser(&dialog);
  }
  void TearDown() override {
    Common::SetFileChooser(nullptr);
    FilterWindowsTest::TearDown();
  }
  void choose(const QString& path) { dialog.chosen = path; }
  // A file that can't be opened reads as empty. Splitting that gives one piece, so the line count
  // check in the caller fails instead of the read passing unnoticed.
  QByteArray read() {
    QFile f(file());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write(const QByteArray& bytes) {
    QFile f(file());
    // A failed ASSERT leaves this helper but not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

// An edit goes to two places: the panel's button, which shows the caption and has the SQL as its
// tooltip, and the store. The ignore flag holds back the store alone, so the button already says
// "Far" while the store still has "Near".
TEST_F(SQLEditor, EditsReachTheButtonsAndTheStore) {
  editor().SetSQLCaption(4, QStringLiteral("Near"));
  editor().SetSQLFilter(4, QStringLiteral("a\r\nb"));
  EXPECT_EQ(FilterWindows::Panel().SQLButtonCaption(4), QStringLiteral("Near"));
  EXPECT_EQ(FilterWindows::Panel().SQLButtonToolTip(4), QStringLiteral("SQL Filter: a\r\nb"));
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("SQLCaption4")), QStringLiteral("Near"));
  // The store holds the line break as a marker, which keeps the value on one line, while the
  // tooltip above keeps the real break.
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("SQLFilter4")), QStringLiteral("a<CRLF>b"));
  editor().SetIgnoreChangeFlag(true);
  editor().SetSQLCaption(4, QStringLiteral("Far"));
  editor().SetIgnoreChangeFlag(false);
  EXPECT_EQ(FilterWindows::Panel().SQLButtonCaption(4), QStringLiteral("Far"));
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("SQLCaption4")), QStringLiteral("Near"));
  // The marker conversions, a lone CR or LF untouched.
  EXPECT_EQ(SQLFilterUI::ReplaceCRLF(QStringLiteral("a\rb\nc\r\n")), QStringLiteral("a\rb\nc<CRLF>"));
  // The marker is matched by exact case, so the lower-case one stays as text.
  EXPECT_EQ(SQLFilterUI::RestoreCRLF(QStringLiteral("x<CRLF><crlf><CRLF>")), QStringLiteral("x\r\n<crlf>\r\n"));
  EXPECT_EQ(SQLFilterUI::RestoreCRLF(QString()), QString());
}

TEST_F(SQLEditor, SaveWritesSixtyFourLinesAndRestoreReadsThemBack) {
  editor().SetSQLCaption(0, QStringLiteral("Two lines"));
  editor().SetSQLFilter(0, QStringLiteral("Band='20M'\r\nand Mode='CW'"));
  editor().SetSQLCaption(1, QString());
  // This text contains the marker itself. Once written it looks the same as a converted line
  // break, so restoring it yields a real break.
  editor().SetSQLFilter(2, QStringLiteral("Notes LIKE '*<CRLF>*'"));
  choose(file());
  editor().SaveCmd_Click(0);
  // Splitting at LF leaves the CR on each piece and adds an empty piece after the last LF, hence
  // 65 pieces for 64 lines.
  const QList<QByteArray> lines = read().split('\n');
  ASSERT_EQ(lines.size(), 65);  // 64 lines, each ended by CR LF
  EXPECT_EQ(lines[0], QByteArray("Two lines\r"));
  EXPECT_EQ(lines[1], QByteArray("Band='20M'<CRLF>and Mode='CW'\r"));
  EXPECT_EQ(lines[2], QByteArray("\r"));
  EXPECT_EQ(stored(QStringLiteral("SQLFilters"), QStringLiteral("LastSQLPathname")), file());
  EXPECT_EQ(editor().WindowCaption(), QStringLiteral("Harnwick SQL Filter  ") + file());

  // Overwrites all 32 filters, so the values checked after the restore can have come from the file
  // alone.
  for (int n = 0; n < 32; ++n) editor().SetSQLFilter(n, QStringLiteral("changed"));
  // Saved with button 0 and restored with button 2: the argument does not limit which filters are
  // handled, as filters 0 and 31 both come back.
  editor().RestoreCmd_Click(2);
  EXPECT_EQ(editor().SQLFilter(0), QStringLiteral("Band='20M'\r\nand Mode='CW'"));
  EXPECT_EQ(editor().SQLCaption(1), QString());
  EXPECT_EQ(editor().SQLFilter(2), QStringLiteral("Notes LIKE '*\r\n*'"));  // a marker in the text becomes a line break
  EXPECT_EQ(editor().SQLFilter(31), QString());
}

// Restoring applies the lines as it reads them and does not clear the rest. Ten lines fill filters
// 0 to 4; filter 5 keeps its text. A file that ends after a complete pair counts as a success, and
// one that ends between a caption and its SQL as a failure.
TEST_F(SQLEditor, AShortFileReplacesOnlyTheFiltersItHolds) {
  for (int n = 0; n < 32; ++n) editor().SetSQLFilter(n, QStringLiteral("kept"));
  QByteArray ten;
  for (int n = 0; n < 5; ++n) ten += "C" + QByteArray::number(n) + "\r\nS" + QByteArray::number(n) + "\r\n";
  write(ten);
  choose(file());
  editor().RestoreCmd_Click(0);
  EXPECT_EQ(editor().SQLCaption(4), QStringLiteral("C4"));
  EXPECT_EQ(editor().SQLFilter(4), QStringLiteral("S4"));
  EXPECT_EQ(editor().SQLFilter(5), QStringLiteral("kept"));
  EXPECT_EQ(stored(QStringLiteral("SQLFilters"), QStringLiteral("LastSQLPathname")), file());
  // A file that ends on a caption: the caption is taken, then the failure is reported.
  const QString other = home_->path() + QStringLiteral("/broken.txt");
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("New0\r\nSQL0\rNew1");  // a lone CR ends a line too
  f.close();
  choose(other);
  editor().RestoreCmd_Click(0);
  EXPECT_EQ(editor().SQLFilter(0), QStringLiteral("SQL0"));
  EXPECT_EQ(editor().SQLCaption(1), QStringLiteral("New1"));
  // S1 is left from the first file: the second one replaced the caption of filter 1 but had no SQL
  // line for it.
  EXPECT_EQ(editor().SQLFilter(1), QStringLiteral("S1"));
  EXPECT_TRUE(log().contains(QLatin1String("in module SQLFilterUI.RestoreCmd_Click")));
  // The two settings part here. LastSQLPathname still names the file that was read successfully,
  // while SQLFilterFilename already names the one just chosen, although reading it failed.
  EXPECT_EQ(stored(QStringLiteral("SQLFilters"), QStringLiteral("LastSQLPathname")), file());
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("SQLFilterFilename")), other);
  // A cancelled dialog does nothing.
  dialog.chosen.reset();
  editor().RestoreCmd_Click(0);
  EXPECT_EQ(stored(QStringLiteral("Spot"), QStringLiteral("SQLFilterFilename")), other);
}

// The editor shows its 32 filters in four banks of eight, so filter 10 is in bank 1 and filter 20
// in bank 2. Selecting a filter offers Expand in its own bank, expanding swaps that for Contract
// and the font controls, and at most one filter is expanded at a time.
TEST_F(SQLEditor, SelectionExpansionAndPages) {
  EXPECT_EQ(editor().WindowCaption(), QStringLiteral("Harnwick SQL Filter  "));
  for (int b = 0; b < 4; ++b) EXPECT_FALSE(editor().ExpandVisible(b) || editor().ContractVisible(b));
  editor().ExpandCmd_Click(0);  // nothing selected
  // An index of -1 means none, for the expanded filter here and the selected one below.
  EXPECT_EQ(editor().ExpandedFilter(), -1);
  editor().SQLFilter_Click(10);
  EXPECT_TRUE(editor().LabelMarked(10));
  EXPECT_TRUE(editor().ExpandVisible(1));
  editor().ExpandCmd_Click(1);
  EXPECT_EQ(editor().ExpandedFilter(), 10);
  EXPECT_TRUE(editor().ContractVisible(1));
  EXPECT_TRUE(editor().FontFrameVisible(1));
  EXPECT_FALSE(editor().ExpandVisible(1));
  // Row 11 shares bank 1 with the expanded filter and makes room for it; row 3 is in bank 0 and
  // stays.
  EXPECT_FALSE(editor().RowVisible(11));
  EXPECT_TRUE(editor().RowVisible(3));
  EXPECT_EQ(editor().RowTop(10), SQLFilterUI::kRowTop);
  EXPECT_EQ(editor().SQLBoxHeight(10), SQLFilterUI::kExpandedHeight);
  editor().FontSizeSlider_Scroll(1, 40);
  // The slider asked for 40, but the size is held at 24, and the limited value is what gets
  // stored.
  EXPECT_EQ(editor().ExpandedFontSize(), 24);
  EXPECT_EQ(editor().SQLFontSize(10), 24);
  EXPECT_EQ(stored(QStringLiteral("SQLFilters"), QStringLiteral("ExpandedSQLFontSize")), QStringLiteral("24"));
  // Another page shows neither button; the expanded page keeps its layout.
  editor().SetCurrentPage(2);
  EXPECT_FALSE(editor().ExpandVisible(2) || editor().ContractVisible(2));
  // A selection in another bank contracts first.
  editor().SelectFilter(20);
  EXPECT_EQ(editor().ExpandedFilter(), -1);
  EXPECT_TRUE(editor().RowVisible(11));
  EXPECT_FALSE(editor().LabelMarked(10));
  EXPECT_TRUE(editor().ExpandVisible(2));
  EXPECT_FALSE(editor().ExpandVisible(1));
  // Closing forgets the selection.
  int cancel = 0;
  editor().Form_QueryUnload(cancel, 0);
  // Setting cancel to 1 stops the unload, so the window object lives on and has to drop its
  // selection itself.
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(editor().SelectedFilter(), -1);
  for (int b = 0; b < 4; ++b) EXPECT_FALSE(editor().ExpandVisible(b));
}

// Ctrl+A takes two handlers. KeyDown reports the key as handled for a shift state of 2, Ctrl
// alone, and KeyPress then sets the character 1 that Ctrl+A produces to 0, so the text box does
// not act on it.
TEST_F(SQLEditor, KeysAndTheFieldList) {
  EXPECT_TRUE(editor().SQLFilter_KeyDown(3, 65, 2));
  EXPECT_FALSE(editor().SQLFilter_KeyDown(3, 65, 3));  // Ctrl+Shift+A
  int ch = 1;
  editor().SQLFilter_KeyPress(3, ch);
  EXPECT_EQ(ch, 0);
  editor().SetSQLFilter(3, QStringLiteral("Band = '20M' and "));
  editor().SQLFilter_DblClick(3);  // no field chosen: unchanged
  EXPECT_EQ(editor().SQLFilter(3), QStringLiteral("Band = '20M' and "));
  editor().SetSpotDatabaseFieldText(QStringLiteral("Mode"));
  editor().SQLFilter_DblClick(3);
  // The field name is put after the trailing blank of the existing text, which is otherwise
  // unchanged.
  EXPECT_EQ(editor().SQLFilter(3), QStringLiteral("Band = '20M' and Mode"));
}

// The value is put in the store behind the editor's back, so Form_Load has to be called again to
// read it. Text that is no number gives size 8, and that is written back, so the next load finds a
// readable value.
TEST_F(SQLEditor, AnUnreadableFontSizeIsReplaced) {
  Common::SaveSetting(Common::Program().productName, QStringLiteral("SQLFilters"), QStringLiteral("ExpandedSQLFontSize"),
                      QStringLiteral("huge"));
  editor().Form_Load();
  EXPECT_EQ(editor().ExpandedFontSize(), 8);
  EXPECT_EQ(stored(QStringLiteral("SQLFilters"), QStringLiteral("ExpandedSQLFontSize")), QStringLiteral("8"));
}

}  // namespace
