/*
 * Works the TNC, layout, colour and recompute controls as an operator would, then checks the
 * stored settings, the objects behind the tabs and the signals sent. Each test builds the part it
 * needs on the fixture's window, after the object which that part edits. Choices in combo boxes
 * take two steps, because setCurrentIndex() moves the selection without sending the activated
 * signal that a user's choice sends. LayoutTabTest starts from a loaded layout, while one further
 * test loads it after the tab exists.
 */
#include "ConfigWindowFixture.h"

#include "config/ui/ColourTab.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/LayoutTab.h"
#include "config/ui/HeldKeysButton.h"
#include "config/ui/TNCTab.h"
#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "grid/DisplayLayout.h"
#include "mainwindow/ColorSelector.h"
#include "platform/SettingsStore.h"
#include "sources/TNCComm.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using ConfigPanelsTest = ConfigWindowFixture;

TEST_F(ConfigPanelsTest, TheTNCSelectorsShowTheStoredPortAndStoreEachChoiceAsItsCode) {
  // The speed is stored before InitializePort(), so that the port has a setting to start from and
  // the selector has something to show.
  SettingsStore::Save("Harnwick", "TNC", "TNCSpeed", "4");
  TNCComm port("Harnwick");
  port.InitializePort();
  TNCTab tab(window, port);
  // The setting is a code, not a place in the list, so the expected text is looked up through the
  // position the port reports for list 1.
  EXPECT_EQ(tab.selector(1)->currentText(), TNCPortSettings::ListEntries(1).value(port.Settings().SelectedPosition(1)));
  EXPECT_EQ(tab.selector(4)->currentText(), "none");
  struct Case {
    int list;
    const char* entry;
    const char* key;
    QString code;
  };
  // The stored code often differs from the text chosen: a word length of 7 is stored as 2, two
  // stop bits as 3 and even parity as 3. The code for 4800 is asked of TNCPortSettings for
  // position 6 rather than written out.
  const Case cases[] = {{0, "COM3", "TNCPort", "3"},
                        {1, "4800", "TNCSpeed", QString::number(TNCPortSettings::SpeedCodeOfPosition(6))},
                        {2, "7", "TNCWordLen", "2"},
                        {3, "2", "TNCStopBits", "3"},
                        {4, "even", "TNCParity", "3"},
                        {5, "Xon/Xoff", "TNCHandshake", "1"}};
  for (const Case& c : cases) {
    QComboBox* box = tab.selector(c.list);
    const int p = box->findText(QLatin1String(c.entry));
    // findText() gives -1 for an entry that is not in the list, and the test stops there instead
    // of choosing nothing.
    ASSERT_GE(p, 0) << c.entry;
    box->setCurrentIndex(p);
    Q_EMIT box->activated(p);
    EXPECT_EQ(stored("TNC", c.key), c.code) << c.key;
  }
  // The choices have to reach the port object as well as the store: speed 4800, E for even, word
  // length 7 and 2 stop bits.
  EXPECT_EQ(port.Settings().SettingsText(), "4800,E,7,2");
}

// The rows are loaded in the constructor, before a test body builds its LayoutTab, so the tab
// finds them from the start.
class LayoutTabTest : public ConfigPanelsTest {
 protected:
  LayoutTabTest() { layout.InitializeSpotdatabaseDisplayLayout(); }
  SpotDatabaseModule::DisplayLayout layout;
};

TEST_F(LayoutTabTest, ACaptionIsAppliedAndSavedWithEachKeyAndLoggedEachTime) {
  LayoutTab tab(window, layout);
  // The spy is connected before any typing, so that its count covers the edit from the first key
  // on.
  QSignalSpy changed(&tab, &LayoutTab::layoutChanged);
  ASSERT_EQ(tab.editor()->rowCount(), int(layout.rows().size()));
  ASSERT_GT(tab.editor()->rowCount(), 1);
  window.show();
  window.tabs()->setCurrentIndex(2);
  Common::SetDebug(true);
  // The log may already hold such entries, so the count before the edit is taken off at the end.
  const int before = int(home.readLog().count("Config.SDDLayout"));
  // Column 1 holds the caption as an ordinary item, while columns 0 and 2 hold combo boxes for the
  // field and the alignment.
  QTableWidgetItem* caption = tab.editor()->item(1, 1);
  tab.editor()->setCurrentItem(caption);
  tab.editor()->editItem(caption);
  // The table makes its line edit when editing starts and puts it in the viewport, so it can be
  // found only after editItem().
  auto* typing = tab.editor()->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(typing);
  // With the old caption selected, the first key replaces it instead of adding to it.
  typing->selectAll();
  QTest::keyClicks(typing, "Freq");
  EXPECT_EQ(layout.rows()[1].caption, "Freq");
  EXPECT_EQ(stored("Spot", "FieldCaption1"), "Freq");
  // One signal for each of the four letters of "Freq", although the edit is still open.
  EXPECT_EQ(changed.count(), 4);
  QTest::keyClicks(typing, " kHz");
  // Ending the edit stores it, as the delegate does on Enter.
  QMetaObject::invokeMethod(tab.editor(), "commitData", Q_ARG(QWidget*, typing));
  Common::SetDebug(false);
  EXPECT_EQ(layout.rows()[1].caption, "Freq kHz");
  EXPECT_EQ(stored("Spot", "FieldCaption1"), "Freq kHz");
  // The log is compared with the number of signals, not with a fixed number, so the test holds
  // whether or not committing the edit counts as one more change.
  EXPECT_EQ(int(home.readLog().count("Config.SDDLayout")) - before, changed.count());
}

TEST_F(LayoutTabTest, TheEditorShowsTenRowsAtATime) {
  LayoutTab tab(window, layout);
  window.show();
  window.tabs()->setCurrentIndex(2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // With fewer than ten rows the check below would say nothing about what an operator can see.
  ASSERT_GE(tab.editor()->rowCount(), 10);
  // The viewport leaves out the header and the scroll bars, so its height is what the rows really
  // have; the first row's height is taken for all ten.
  EXPECT_GE(tab.editor()->viewport()->height(), 10 * tab.editor()->rowHeight(0));
}

TEST_F(LayoutTabTest, FieldAndAlignmentChoicesAreStoredAtOnce) {
  LayoutTab tab(window, layout);
  auto* field = qobject_cast<QComboBox*>(tab.editor()->cellWidget(0, 0));
  auto* alignment = qobject_cast<QComboBox*>(tab.editor()->cellWidget(0, 2));
  ASSERT_TRUE(field && alignment);
  // -1 means the field is not offered: "Tag" must not be among the choices.
  EXPECT_EQ(field->findText("Tag"), -1);
  const int p = field->findText("Notes");
  // Above 0 rules out both a missing entry and the first one in the list.
  ASSERT_GT(p, 0);
  field->setCurrentIndex(p);
  Q_EMIT field->activated(p);
  alignment->setCurrentIndex(2);
  Q_EMIT alignment->activated(2);
  EXPECT_EQ(layout.rows()[0].fieldName, "Notes");
  EXPECT_EQ(layout.rows()[0].alignment, "right");
  // The row's number ends the key, so row 0 is stored under FieldName0 and FieldAlignment0.
  EXPECT_EQ(stored("Spot", "FieldName0"), "Notes");
  EXPECT_EQ(stored("Spot", "FieldAlignment0"), "right");
}

TEST_F(LayoutTabTest, RowsAreAddedUpToTheLimitAndDeletedWithTheirColumns) {
  LayoutTab tab(window, layout);
  QSignalSpy changed(&tab, &LayoutTab::layoutChanged);
  const int rows = tab.editor()->rowCount();
  const QString second = layout.rows()[1].fieldName;
  // Deletion goes by the current cell. With row 0 gone, the field that stood in row 1 must be the
  // first.
  tab.editor()->setCurrentCell(0, 1);
  tab.deleteButton()->click();
  EXPECT_EQ(int(layout.rows().size()), rows - 1);
  EXPECT_EQ(tab.editor()->rowCount(), rows - 1);
  EXPECT_EQ(layout.rows()[0].fieldName, second);
  EXPECT_EQ(changed.count(), 1);

  while (!layout.MaxLayoutColumns()) tab.addButton()->click();
  EXPECT_EQ(tab.editor()->rowCount(), SpotDatabaseModule::kLayoutFieldCount);
  // Filling the layout up to its limit gives no message; only the click after that is answered
  // with one, and it adds no row.
  EXPECT_TRUE(messages.isEmpty());
  tab.addButton()->click();
  EXPECT_EQ(messages, QStringList{"additional Spot Database Display columns cannot be defined"});
  EXPECT_EQ(tab.editor()->rowCount(), SpotDatabaseModule::kLayoutFieldCount);
}

// In the program the layout loads after the window is built: the tab shows
// the loaded rows once it is shown, and edits reach those rows.
TEST_F(ConfigPanelsTest, TheLayoutLoadedAfterTheTabIsShownWhenTheTabIs) {
  SpotDatabaseModule::DisplayLayout later;
  LayoutTab tab(window, later);
  // The tab already refers to this layout, which is filled behind its back; the tab must pick up
  // the rows when it is shown.
  later.InitializeSpotdatabaseDisplayLayout();
  window.show();
  window.tabs()->setCurrentIndex(2);
  ASSERT_EQ(tab.editor()->rowCount(), int(later.rows().size()));
  ASSERT_GT(tab.editor()->rowCount(), 100);
  auto* field = qobject_cast<QComboBox*>(tab.editor()->cellWidget(5, 0));
  ASSERT_TRUE(field);
  const int notes = field->findText("Notes");
  field->setCurrentIndex(notes);
  Q_EMIT field->activated(notes);
  EXPECT_EQ(later.rows()[5].fieldName, "Notes");
  // Deleting a row first makes room, so that the following Add cannot be turned down because the
  // layout is full.
  tab.editor()->setCurrentCell(0, 1);
  tab.deleteButton()->click();
  const int rows = tab.editor()->rowCount();
  tab.addButton()->click();
  EXPECT_EQ(tab.editor()->rowCount(), rows + 1);
  EXPECT_EQ(int(later.rows().size()), rows + 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();
}

// The colours as the windows hold them; the dialog answers with the next colour.
struct Colours : ColorSelectorNeighbours {
  // Colours are kept by family and index, and one that was not set reads as 0.
  std::uint32_t currentColour(Family family, int index) const override {
    auto it = held.find({int(family), index});
    return it == held.end() ? 0 : it->second;
  }
  std::uint32_t runColourDialog(std::uint32_t) override { return answer; }
  void paneColour(int slot, std::uint32_t colour) override { held[{0, slot}] = colour; }
  void swatch(const QString&, std::uint32_t) override {}
  void serverItem(const QString& item, const QString& text) override { items << item + "=" + text; }
  void receivePaneColour(Family family, int index, std::uint32_t colour) override { held[{int(family), index}] = colour; }
  void keyboardColour(Family family, bool background, std::uint32_t colour) override {
    // The keyboard colours share the family's map with its other colours, the background at index
    // 7 and the other at 6.
    held[{int(family), background ? 7 : 6}] = colour;
  }
  std::map<std::pair<int, int>, std::uint32_t> held;
  std::uint32_t answer = 0x0000FF;  // red
  QStringList items;
};

TEST_F(ConfigPanelsTest, AColourButtonAsksTheSelectorAndItsSwatchShowsTheChosenColour) {
  Colours colours;
  // Set before the tab is built, because the swatch is expected to show it from the start.
  colours.held[{0, 4}] = 0x00FFFF;  // yellow
  ColorSelectorUI selector(colours);
  ColourTab tab(window, selector, colours);
  auto* swatch = window.findChild<QLabel*>("SpotDisplayColorSwatch(4)");
  ASSERT_TRUE(swatch);
  // The number has red in its lowest byte, while the style sheet writes red first: 0x00FFFF
  // becomes #ffff00, and the dialog's answer 0x0000FF becomes #ff0000.
  EXPECT_TRUE(swatch->styleSheet().contains("#ffff00"));
  struct Case {
    const char* button;
    const char* swatch;
    int family, index;
  };
  const Case cases[] = {{"SpotDisplayColorCmd(4)", "SpotDisplayColorSwatch(4)", 0, 4},
                        {"ClusterDisplayColorCmd(2)", "ClusterDisplayColorCmdSwatch(2)", 1, 2},
                        {"IRCKeyboardBackgroundColorCmd", "IRCKeyboardBackgroundColorSwatch", 3, 7}};
  for (const Case& c : cases) {
    QSignalSpy done(&selector, &ColorSelectorUI::selectionDone);
    auto* button = window.findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_TRUE(button) << c.button;
    button->click();
    // wait() counts only signals that arrive after it begins, so the selection has to end in the
    // event loop and not within the click itself.
    ASSERT_TRUE(done.wait(10000)) << c.button;
    // The inner parentheses keep the comma between the braces from splitting the macro's argument
    // in two.
    EXPECT_EQ((colours.held[{c.family, c.index}]), 0x0000FFu) << c.button;
    EXPECT_TRUE(window.findChild<QLabel*>(QLatin1String(c.swatch))->styleSheet().contains("#ff0000")) << c.button;
  }
}

TEST_F(ConfigPanelsTest, RecomputeAsksForARunWithTheKeysHeldAtItsPressAndGivesTheFocusToHelp) {
  HeldKeysButton recompute(window, QStringLiteral("RecompCmd"), HeldKeysButton::Focus::ToHelp);
  ASSERT_TRUE(recompute.button());
  EXPECT_EQ(recompute.button()->text(), QStringLiteral("Recompute"));
  window.tabs()->setCurrentIndex(3);
  window.resize(1356, 720);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy asked(&recompute, &HeldKeysButton::clickedWith);
  const struct {
    Qt::KeyboardModifiers held;
    bool ctrl, shift, alt;
  } cases[] = {{Qt::NoModifier, false, false, false},
               {Qt::ControlModifier, true, false, false},
               {Qt::ControlModifier | Qt::ShiftModifier, true, true, false},
               {Qt::AltModifier, false, false, true}};
  for (const auto& c : cases) {
    // The previous round left the focus on Help, so it is put back here; otherwise the check below
    // would pass without any move.
    recompute.button()->setFocus();
    QTest::mouseClick(recompute.button(), Qt::LeftButton, c.held);
    ASSERT_EQ(asked.size(), 1);
    // Taking the entry out empties the spy, so that a size of 1 means exactly one signal in each
    // round.
    const QList<QVariant> args = asked.takeFirst();
    // The signal carries Ctrl, Shift and Alt in that order: Ctrl and Shift held together give
    // true, true, false.
    EXPECT_EQ(args, (QList<QVariant>{c.ctrl, c.shift, c.alt}));
    // focusWidget() names the window's focus child even when the desktop has not made the window
    // active.
    EXPECT_EQ(window.focusWidget(), window.findChild<QPushButton*>(QStringLiteral("ConfigHelpCmd")));
  }
  // From the keyboard: the keys held then count.
  recompute.button()->setFocus();
  // Space presses a focused button, here with no modifier held, so the three flags are false.
  QTest::keyClick(recompute.button(), Qt::Key_Space);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.takeFirst(), (QList<QVariant>{false, false, false}));
}

}  // namespace
