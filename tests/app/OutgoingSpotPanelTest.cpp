/*
 * Drives the outgoing spot panel of the running program with simulated keys and clicks, and checks
 * the boxes' texts, the focus, the message on show and what a connected node receives. Each test
 * starts the program itself, because settings such as the designated source are written before
 * start(), while options and the satellite are changed on the running program afterwards. Controls
 * are looked up by name in the main window. Where a test runs a table of cases, they share one
 * window, so the loop first puts the texts it depends on back in place.
 */
#include "intake/IntakeNeighbours.h"
#include "NodeDouble.h"
#include "ProgramRun.h"

#include "app/HarnwickSuiteLink.h"
#include "common/LocaleInfo.h"
#include "common/MainWindowView.h"
#include "common/Options.h"
#include "mainwindow/ui/MainWindow.h"
#include "suitelink/DDEClient.h"
#include "suitelink/Suite.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Compared whole with the message on show, so it has to match the program's wording to the letter.
const QString kNoSource = QStringLiteral(
    "On the Configuration window's Spot Sources tab, you have not designated a Spot Source to convey outgoing spots");

// The running program's main window, shown, with the outgoing spot panel's boxes at hand.
class OutgoingSpotPanelTest : public ProgramRun {
 protected:
  // The cast is unchecked, so the name has to belong to a line edit. The same goes for button()
  // and push buttons.
  QLineEdit* edit(const char* name) const { return static_cast<QLineEdit*>(window()->control(QLatin1String(name))); }
  QPushButton* button(const char* name) const { return static_cast<QPushButton*>(window()->control(QLatin1String(name))); }
  // Asks the window, not the application, for its focus widget, so the answer does not depend on
  // the window being the active one on the desktop. An empty name means that nothing in the window
  // has taken the focus.
  QString focused() const { return window()->focusWidget() ? window()->focusWidget()->objectName() : QString(); }
  QString frameCaption() const { return static_cast<QGroupBox*>(window()->control(QStringLiteral("OutgoingSpotFrame")))->title(); }
  // Searches the top-level windows for a visible message window, so one that exists but is hidden
  // counts as no message and gives an empty string. The text is read as a property, which spares
  // the test from knowing the label's class.
  static QString shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("MessageUI") && w->isVisible())
        return w->findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
    return {};
  }
  // Types as a keyboard would, letters beyond ASCII included.
  static void type(QWidget* box, const QString& text) {
    // QTest::keyClick takes a plain char, so only ASCII can go that way. For other letters the key
    // code is the upper-case code point and the text is the letter as typed: é is sent as key
    // U+00C9 with the text "é".
    for (QChar c : text) {
      if (c.unicode() < 0x80) QTest::keyClick(box, char(c.unicode()));
      else QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
  }
  // The name is passed on with its blanks, so a test can check how the program treats padded or
  // blank names.
  void setSatellite(const QString& name) const { program_->SuiteLink().Suite().client().setText(QStringLiteral("SatName"), name); }
};

}  // namespace

TEST_F(OutgoingSpotPanelTest, EachBoxKeepsOnlyTheCharactersItTakes) {
  ASSERT_TRUE(start(Window::Shown));
  // The separators follow the locale, so the cases hold on any machine. Where the decimal sign is
  // a point, "-7 0,1x4" is typed and 7014 must remain: sign, blank, thousands separator and letter
  // are all dropped.
  const QChar decimal = LocaleInfo::GetLocaleDecimalSeparator();
  const QString thousands = decimal == QLatin1Char('.') ? QStringLiteral(",") : QStringLiteral(".");
  // These are 36 characters, so typing runs six past the 30 that the notes box keeps, and "up 2
  // listening for ja and eu o" is left.
  const QString thirtyFive = QStringLiteral("up 2 listening for ja and eu only ok");
  struct Case {
    const char* box;
    QString typed;
    QString expected;
  } cases[] = {
      {"Callsign", QStringLiteral("dl1abc/p"), QStringLiteral("DL1ABC/P")},
      {"Callsign", QString::fromUtf8("vk9é2ß"), QString::fromUtf8("VK9é2ß")},
      {"SpotFreq", QStringLiteral("14025") + decimal + QStringLiteral("5"), QStringLiteral("14025") + decimal + QStringLiteral("5")},
      {"SpotFreq", QStringLiteral("-7 0") + thousands + QStringLiteral("1x4"), QStringLiteral("7014")},
      {"SpotNotes", QStringLiteral("up 2 Tnx"), QStringLiteral("up 2 Tnx")},
      {"SpotNotes", thirtyFive, thirtyFive.left(30)},
  };
  for (const Case& c : cases) {
    // Boxes occur more than once in the table, so each case starts by emptying its own.
    QLineEdit* box = edit(c.box);
    box->clear();
    type(box, c.typed);
    EXPECT_EQ(box->text(), c.expected) << c.box << " typed " << c.typed.toStdString();
  }
  // Backspace still works on a full notes box.
  QTest::keyClick(edit("SpotNotes"), Qt::Key_Backspace);
  // Relies on the long text being the last notes case: the box still holds its 30 characters, and
  // one Backspace leaves 29.
  EXPECT_EQ(edit("SpotNotes")->text(), thirtyFive.left(29));
}

TEST_F(OutgoingSpotPanelTest, APasteIsRefusedIntoFullNotesButMayLengthenShorterOnes) {
  ASSERT_TRUE(start(Window::Shown));
  QApplication::clipboard()->setText(QStringLiteral("XYZ"));
  QLineEdit* notes = edit("SpotNotes");
  notes->setText(QString(30, QLatin1Char('n')));
  QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(notes->text().size(), 30);
  // What counts is the length before the paste. At 28 the box is not yet full, so all three
  // letters go in and it ends with 31, more than typing could reach.
  notes->setText(QString(28, QLatin1Char('n')));
  QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(notes->text(), QString(28, QLatin1Char('n')) + QStringLiteral("XYZ"));
  // The frequency box takes a paste too.
  QApplication::clipboard()->setText(QStringLiteral("7014"));
  QTest::keyClick(edit("SpotFreq"), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit("SpotFreq")->text(), QStringLiteral("7014"));
}

// A frequency is typed over as in any box: select all, then the new one; cut and undo edit it too.
TEST_F(OutgoingSpotPanelTest, AFrequencyIsTypedOverAfterSelectingAll) {
  ASSERT_TRUE(start(Window::Shown));
  QLineEdit* freq = edit("SpotFreq");
  freq->setText(QStringLiteral("14025"));
  // Without the selection the new digits would be appended to 14025; with it, the first digit
  // replaces the old text.
  QTest::keyClick(freq, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(freq, QStringLiteral("7014"));
  EXPECT_EQ(freq->text(), QStringLiteral("7014"));
  QTest::keyClick(freq, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(freq, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(freq->text(), QString());
  // The cut was the last edit, so one undo brings back the whole 7014.
  QTest::keyClick(freq, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(freq->text(), QStringLiteral("7014"));
}

TEST_F(OutgoingSpotPanelTest, ASatellitesSplitLocksTheNotesButCtrlDeleteStillEmptiesThem) {
  ASSERT_TRUE(start(Window::Shown));
  QLineEdit* notes = edit("SpotNotes");
  notes->setText(QStringLiteral("AO-91"));
  // The lock needs both a satellite and the checked split option. The rest of the test takes them
  // away one at a time.
  setSatellite(QStringLiteral("  AO-91 "));
  Options::Current()->setChecked(QStringLiteral("SpotXcvrSplitCheck"), true);
  notes->setFocus();
  QTest::keyClicks(notes, QStringLiteral("up"));
  QTest::keyClick(notes, Qt::Key_Backspace);
  QTest::keyClick(notes, Qt::Key_Return);
  // Enter would otherwise move the focus to the callsign, so the focus check below shows that the
  // locked box swallows it too.
  QTest::keyClick(notes, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(notes->text(), QStringLiteral("AO-91"));
  EXPECT_EQ(focused(), QStringLiteral("SpotNotes"));
  QTest::keyClick(notes, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(notes->text(), QString());
  // Without the split in the notes, or without a satellite, the notes take typing.
  Options::Current()->setChecked(QStringLiteral("SpotXcvrSplitCheck"), false);
  // The satellite is still set here, so the unchecked option alone is what unlocks the box.
  QTest::keyClicks(notes, QStringLiteral("up"));
  EXPECT_EQ(notes->text(), QStringLiteral("up"));
  Options::Current()->setChecked(QStringLiteral("SpotXcvrSplitCheck"), true);
  // A name of blanks counts as no satellite, so typing works although the split option is checked
  // again.
  setSatellite(QStringLiteral("   "));
  QTest::keyClicks(notes, QStringLiteral("5"));
  EXPECT_EQ(notes->text(), QStringLiteral("up5"));
}

TEST_F(OutgoingSpotPanelTest, EnterMovesBetweenCallsignAndNotesAndTheFrequencyBoxIgnoresIt) {
  ASSERT_TRUE(start(Window::Shown));
  edit("Callsign")->setFocus();
  QTest::keyClick(edit("Callsign"), Qt::Key_Return);
  EXPECT_EQ(focused(), QStringLiteral("SpotNotes"));
  // Return and the keypad's Enter are different keys in Qt; the test uses one for each direction.
  QTest::keyClick(edit("SpotNotes"), Qt::Key_Enter);
  EXPECT_EQ(focused(), QStringLiteral("Callsign"));
  edit("SpotFreq")->setFocus();
  QTest::keyClick(edit("SpotFreq"), Qt::Key_Return);
  QTest::keyClick(edit("SpotFreq"), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(focused(), QStringLiteral("SpotFreq"));
  EXPECT_EQ(edit("Callsign")->text(), QString());
  EXPECT_EQ(edit("SpotNotes")->text(), QString());
}

TEST_F(OutgoingSpotPanelTest, CtrlDeleteEmptiesTheCallsignAndNotesBoxesOnly) {
  ASSERT_TRUE(start(Window::Shown));
  struct Case {
    const char* box;
    Qt::KeyboardModifiers modifiers;
    QString expected;
  } cases[] = {
      {"Callsign", Qt::ControlModifier, QString()},
      {"SpotNotes", Qt::ControlModifier, QString()},
      {"SpotNotes", Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("tnx 5nn")},
      {"SpotFreq", Qt::ControlModifier, QStringLiteral("7014")},
  };
  for (const Case& c : cases) {
    edit("Callsign")->setText(QStringLiteral("JA1XYZ"));
    edit("SpotNotes")->setText(QStringLiteral("tnx 5nn"));
    edit("SpotFreq")->setText(QStringLiteral("7014"));
    // The focus is parked on another control, so a box that has it afterwards got it through the
    // key.
    window()->control(QStringLiteral("PropFrame"))->setFocus();
    QTest::keyClick(edit(c.box), Qt::Key_Delete, c.modifiers);
    EXPECT_EQ(edit(c.box)->text(), c.expected) << c.box << " held " << int(c.modifiers);
    if (c.expected.isEmpty()) {
      EXPECT_EQ(focused(), QLatin1String(c.box));
    }
    // Compared as std::string because == on two const char* would compare addresses, not letters.
    if (std::string(c.box) != "Callsign") {
      EXPECT_EQ(edit("Callsign")->text(), QStringLiteral("JA1XYZ"));
    }
  }
}

TEST_F(OutgoingSpotPanelTest, CtrlClickOnXTogglesSavingTheNotesAndAPlainClickEmptiesThem) {
  ASSERT_TRUE(start(Window::Shown));
  const QString save = QStringLiteral("SaveSpotNotesCheck");
  // The clicks below toggle the option, so their expected order holds only if it starts unchecked.
  ASSERT_FALSE(Options::Current()->checked(save));
  EXPECT_EQ(frameCaption(), QStringLiteral("Outgoing Spot"));
  edit("SpotNotes")->setText(QStringLiteral("tnx"));
  QTest::mouseClick(button("ClearSpotNotesCmd"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(Options::Current()->checked(save));
  EXPECT_EQ(frameCaption(), QStringLiteral("Outgoing Spot (notes saved)"));
  EXPECT_EQ(edit("SpotNotes")->text(), QStringLiteral("tnx"));
  EXPECT_EQ(focused(), QStringLiteral("Callsign"));
  QTest::mouseClick(button("ClearSpotNotesCmd"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(Options::Current()->checked(save));
  EXPECT_EQ(frameCaption(), QStringLiteral("Outgoing Spot"));
  // Ctrl with Shift is no Ctrl-click: the notes get the (empty) split note.
  edit("SpotFreq")->setFocus();
  // The notes still hold "tnx" and the focus is on the frequency, so both checks below see a
  // change made by this click.
  QTest::mouseClick(button("ClearSpotNotesCmd"), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit("SpotNotes")->text(), QString());
  EXPECT_FALSE(Options::Current()->checked(save));
  EXPECT_EQ(focused(), QStringLiteral("Callsign"));
}

// No designated source: the Cluster button says so and sends nothing; Ctrl+Enter says nothing.
TEST_F(OutgoingSpotPanelTest, ClusterWithoutADesignatedSourceShowsWhyAndCtrlEnterStaysSilent) {
  // The setting holds the index of the designated source; -1 designates none.
  setting("Cluster", "ClusterOutgoingSpots", QStringLiteral("-1"));
  ASSERT_TRUE(start(Window::Shown));
  edit("Callsign")->setText(QStringLiteral("JA1XYZ"));
  edit("SpotFreq")->setText(QStringLiteral("14025"));
  // Ctrl+Enter comes before the button, while no message is up yet that could hide whether it
  // stayed silent.
  QTest::keyClick(edit("Callsign"), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(shownMessage(), QString());
  EXPECT_EQ(edit("Callsign")->text(), QStringLiteral("JA1XYZ"));
  edit("SpotFreq")->setFocus();
  button("SpotCmd")->click();
  EXPECT_EQ(shownMessage(), kNoSource);
  EXPECT_EQ(edit("Callsign")->text(), QStringLiteral("JA1XYZ"));
  EXPECT_EQ(focused(), QStringLiteral("Callsign"));
}

// The designated node is not connected: the message names it by its caption,
// else by its host, and the panel keeps its texts.
TEST_F(OutgoingSpotPanelTest, ClusterToAnUnconnectedSourceKeepsTheSpot) {
  setting("Cluster", "ClusterOutgoingSpots", QStringLiteral("0"));
  ASSERT_TRUE(start(Window::Shown));
  const struct {
    QString caption, host, named;
  } cases[] = {
      {QStringLiteral("Test Node"), QStringLiteral("localhost"), QStringLiteral("Test Node")},
      {QStringLiteral("  "), QStringLiteral("localhost"), QStringLiteral("localhost")},
  };
  // A caption of blanks counts as none, so the second case falls back to the host. The two
  // expected names differ, so the first case's message cannot pass for the second's.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named.toStdString());
    Options::Current()->setValue(QStringLiteral("HostCaption(0)"), c.caption);
    Options::Current()->setValue(QStringLiteral("HostName(0)"), c.host);
    edit("Callsign")->setText(QStringLiteral("JA1XYZ"));
    edit("SpotNotes")->setText(QStringLiteral("tnx"));
    button("SpotCmd")->click();
    EXPECT_EQ(shownMessage(), QStringLiteral("Harnwick is not connected to the Spot Source ") + c.named +
                                  QStringLiteral(" that you have designated to convey outgoing spots"));
    EXPECT_EQ(edit("Callsign")->text(), QStringLiteral("JA1XYZ"));
    EXPECT_EQ(edit("SpotNotes")->text(), QStringLiteral("tnx"));
  }
}

// A connected node gets the spot from Ctrl+Enter in either box and from the
// Cluster button; after each the callsign is emptied and the focus is back on it.
TEST_F(OutgoingSpotPanelTest, CtrlEnterAndTheClusterButtonSendTheSpotToTheConnectedNode) {
  // Created before the settings, since its port has to be written into them before the program
  // starts.
  NodeDouble node;
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  setting("Cluster", "ClusterAutoConnect0", QStringLiteral("1"));
  setting("Cluster", "ClusterHost0", QStringLiteral("127.0.0.1"));
  setting("Cluster", "ClusterPort0", QString::number(node.Port()));
  setting("Cluster", "ClusterUsername0", QStringLiteral("K1ABC"));
  setting("Cluster", "ClusterOutgoingSpots", QStringLiteral("0"));
  ASSERT_TRUE(start(Window::Shown));
  program_->ClockTimer_Timer();  // the first tick connects
  ASSERT_TRUE(node.WaitForReceived("K1ABC\r\n", 15000));
  // The user name reaching the node shows only the node's side. The lamp shows that the program
  // also counts the source as connected, which sending a spot depends on.
  ASSERT_TRUE(QTest::qWaitFor([] { return Intake::OutgoingWindow().sourceLampConnected(0); }, 15000));
  // Set once for all three spots, so it also has to survive each sending. It goes out with one
  // decimal, as 14025.0.
  edit("SpotFreq")->setText(QStringLiteral("14025"));

  QTest::keyClicks(edit("Callsign"), QStringLiteral("ja1xyz"));
  QTest::keyClick(edit("Callsign"), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(node.WaitForReceived("DX 14025.0 JA1XYZ", 15000)) << node.Received().toStdString();
  EXPECT_EQ(edit("Callsign")->text(), QString());

  edit("Callsign")->setText(QStringLiteral("DL1ABC"));
  QTest::keyClicks(edit("SpotNotes"), QStringLiteral("tnx"));
  QTest::keyClick(edit("SpotNotes"), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(node.WaitForReceived("DX 14025.0 DL1ABC tnx", 15000)) << node.Received().toStdString();
  // The notes are emptied with the callsign here, so the third spot starts without "tnx".
  EXPECT_EQ(edit("SpotNotes")->text(), QString());

  edit("Callsign")->setText(QStringLiteral("VK2DEF"));
  edit("SpotFreq")->setFocus();
  button("SpotCmd")->click();
  ASSERT_TRUE(node.WaitForReceived("DX 14025.0 VK2DEF", 15000)) << node.Received().toStdString();
  EXPECT_EQ(edit("Callsign")->text(), QString());
  EXPECT_EQ(focused(), QStringLiteral("Callsign"));
}

TEST_F(OutgoingSpotPanelTest, LocalPutsTheFocusBackOnTheCallsign) {
  ASSERT_TRUE(start(Window::Shown));
  // Moves the focus off the callsign first, so that its return can be seen.
  edit("SpotNotes")->setFocus();
  button("NoteCmd")->click();  // an empty callsign: nothing is entered
  EXPECT_EQ(focused(), QStringLiteral("Callsign"));
}
