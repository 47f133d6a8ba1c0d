// The cluster window over cluster 0 and the node double.
#include "ClusterFixture.h"
#include "sources/Macros.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/MacroEditor.h"
#include "sources/ui/MacroWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

// Drives the cluster window as an operator would, by keys, buttons and files, against a node
// double that records what arrives. Each test acts on the window, then checks the node's bytes,
// the two text panes or the settings store. Output to the node is asynchronous, so tests wait for
// the bytes they expect, and use a short fixed wait where nothing more should come. Tests that
// send must call connectWindow() first, which also empties the node's record. Macros are numbered
// across two banks of eight, so button n shows macro n or macro n + 8.
class ClusterUITest : public ClusterTest {
 protected:
  // The window takes references to the sources and the macros, so both must exist before it is
  // built.
  void SetUp() override {
    ClusterTest::SetUp();
    macros_ = std::make_unique<Macros>();
    window_ = std::make_unique<ClusterUI>(*sources_, 0, *macros_);
    window_->show();
  }
  // Takes things down in reverse: the window goes while the macros and the base fixture's sources
  // it refers to are still there.
  void TearDown() override {
    window_.reset();
    macros_.reset();
    ClusterTest::TearDown();
  }

  // Sends real key events ending in Return, so the pane's own key handling is tested and not just
  // the transmit method.
  void type(const QString& text) {
    window_->Keyboard()->setFocus();
    QTest::keyClicks(window_->Keyboard(), text);
    QTest::keyClick(window_->Keyboard(), Qt::Key_Return);
  }

  // Waits up to five seconds for the login to finish, then clears the node's record. Without the
  // clear, the exact comparisons of Received() would also see the bytes of the login. If the wait
  // fails, the function returns before clearing.
  void connectWindow() {
    window_->Source().ConnectCmd_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Source().LinkState() == TelnetModule::LinkLoggedIN; }, 5000));
    node_.ClearReceived();
  }

  std::unique_ptr<Macros> macros_;
  std::unique_ptr<ClusterUI> window_;
};

TEST_F(ClusterUITest, EnterWhileDisconnectedKeepsTheLineAndSaysWhy) {
  type(QStringLiteral("sh/dx"));
  EXPECT_EQ(window_->Keyboard()->toPlainText(), QStringLiteral("sh/dx"));
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("not sent: not connected")));
}

TEST_F(ClusterUITest, EnterWhileConnectedSendsTheLineEchoesItAndEmptiesThePane) {
  connectWindow();
  type(QStringLiteral("sh/wwv"));
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv\r\n"));
  EXPECT_TRUE(window_->Keyboard()->toPlainText().isEmpty());
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("sh/wwv")));
}

TEST_F(ClusterUITest, AMacroGoesOutALineForEachEnterFromTheBankShown) {
  // F5 is button 0, so F7 is button 2. It sends macro 2 from the normal bank and macro 10 (8 + 2)
  // from the Alt bank.
  macros_->SetMacroContents(2, QStringLiteral("sh/dx<enter> 5"));
  macros_->SetMacroContents(10, QStringLiteral("sh/wwv <textbox>"));
  macros_->SetMacroTitle(10, QStringLiteral("WWV"));
  connectWindow();
  QTest::keyClick(window_->Keyboard(), Qt::Key_F7);
  // "<enter>" ends the first line and the end of the macro ends the second. The space after the
  // tag is kept, so the second line is " 5".
  ASSERT_TRUE(node_.WaitForReceived("sh/dx\r\n 5\r\n"));
  window_->DisplayAltMacros();
  EXPECT_EQ(window_->MacroButton(2)->text(), QStringLiteral("WWV"));
  EXPECT_EQ(window_->MacroLabel(0)->text(), QStringLiteral("ALT F5"));
  window_->Macro_Click(2);
  // Nothing is typed, so "<textbox>" expands to nothing and the space before it remains.
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv \r\n"));
}

TEST_F(ClusterUITest, HoldingAltShowsTheAltBankAndReleasingItTheNormalOne) {
  macros_->SetMacroTitle(0, QStringLiteral("DX"));
  macros_->SetMacroTitle(8, QStringLiteral("ALT one"));
  // Puts the new titles on the buttons before Alt is pressed; macros 0 and 8 share button 0.
  window_->DisplayNormalMacros();
  QTest::keyPress(window_->Keyboard(), Qt::Key_Alt);
  EXPECT_TRUE(window_->AltChecked());
  EXPECT_EQ(window_->MacroButton(0)->text(), QStringLiteral("ALT one"));
  QTest::keyRelease(window_->Keyboard(), Qt::Key_Alt);
  EXPECT_FALSE(window_->AltChecked());
  EXPECT_EQ(window_->MacroButton(0)->text(), QStringLiteral("DX"));
  EXPECT_EQ(window_->MacroLabel(7)->text(), QStringLiteral("F12"));
}

TEST_F(ClusterUITest, AFrozenPaneStaysStillUntilTheLabelIsClicked) {
  connectWindow();
  const QString before = window_->Display()->toPlainText();
  window_->DisableAutoscrollCmd_Click();
  EXPECT_FALSE(window_->AutoScrollEnabled());
  node_.Send("DX de Q3SPT: 14025.0 Q4DX CW 1234Z\x07\x07\r\n");
  // Waits for the spot and not for the pane: a frozen pane cannot show that the line has arrived.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spots_.empty(); }, 5000));
  EXPECT_EQ(window_->Display()->toPlainText(), before);
  window_->AutoscrollDisabledLabel_Click();
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("Q4DX")));
  EXPECT_TRUE(window_->AutoScrollEnabled());
}

TEST_F(ClusterUITest, TheShownPaneFollowsTheTrimmedText) {
  ReceivePane& pane = window_->Source().Pane();
  // The number is padded to four characters, so all lines are equally long and trimming cannot
  // depend on which ones remain.
  for (int i = 0; i < 1500; ++i) pane.AppendLine(QStringLiteral("line %1 ........................\r\n").arg(i, 4), 1, false);
  const QString shown = window_->Display()->toPlainText();
  QString held = pane.Text();
  // The display's plain text has bare line feeds, while the pane's text keeps the carriage
  // returns.
  held.remove(QLatin1Char('\r'));
  EXPECT_EQ(shown, held);
  EXPECT_LE(pane.Text().size(), ReceivePane::kTrimAbove);
}

TEST_F(ClusterUITest, TheCloseBoxHidesTheWindowAndChecksItsHideBox) {
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(options_.checked(ClusterSettings::Control("SourceHidden", 0)));
}

TEST_F(ClusterUITest, TheEditorChangesOnlyItsMacroAndTheButtonsThatShowIt) {
  MacroWindow macroWindow(*macros_);
  window_->DisplayAltMacros();
  // Macro 9 is 8 + 1, so with the Alt bank shown its new title must appear on button 1 at once.
  macroWindow.Editor().EditMacro(9);
  macroWindow.Editor().MacroTitle()->setText(QStringLiteral("Spots"));
  macroWindow.Editor().Editor()->setPlainText(QStringLiteral("sh/dx\nsh/wwv"));
  macroWindow.Editor().OKCmd_Click();
  EXPECT_EQ(macros_->MacroTitle(9), QStringLiteral("Spots"));
  EXPECT_EQ(macros_->MacroContents(9), QStringLiteral("sh/dx\nsh/wwv"));
  EXPECT_EQ(window_->MacroButton(1)->text(), QStringLiteral("Spots"));
  EXPECT_EQ(macroWindow.MacroTitle(9)->text(), QStringLiteral("Spots"));
  // OK also empties the editor, so the next macro does not start with this one's title.
  EXPECT_TRUE(macroWindow.Editor().MacroTitle()->text().isEmpty());
  macroWindow.Editor().EditMacro(9);
  macroWindow.Editor().MacroTitle()->setText(QStringLiteral("other"));
  macroWindow.Editor().CancelCmd_Click();
  EXPECT_EQ(macros_->MacroTitle(9), QStringLiteral("Spots"));
}

TEST_F(ClusterUITest, TheEditorsBoxesExplainThemselves) {
  MacroWindow macroWindow(*macros_);
  MacroEditor& editor = macroWindow.Editor();
  const struct {
    QWidget* box;
    const char* tip;
  } cases[] = {{editor.MacroTitle(), "macro title - edit as desired"},
               {editor.Editor(), "macro specification - edit as desired"}};
  for (const auto& c : cases) EXPECT_EQ(c.box->toolTip(), QLatin1String(c.tip)) << c.tip;
}

namespace {

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The file
// is closed when f goes out of scope, so its bytes are written before the caller opens the path.
QString writeFile(const QString& folder, const char* name, const QByteArray& bytes) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

}  // namespace

TEST_F(ClusterUITest, AFileIsSentLineByLineAndItsLastUnendedLineStaysInThePane) {
  connectWindow();
  // The length is given because the text holds a zero byte, at which a plain C string would end: 7
  // bytes, the zero, 8 bytes and the 4 of "last" make 20. The zero byte must not reach the node.
  window_->TransmitFile(writeFile(home_->path(), "cmds.txt", QByteArray("sh/dx\r\n\0sh/wwv\r\nlast", 20)));
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("sh/dx\r\nsh/wwv\r\n"));
  EXPECT_EQ(window_->Keyboard()->toPlainText(), QStringLiteral("last"));
  EXPECT_EQ(Common::GetStringSetting(ClusterSources::App(), QStringLiteral("Display"),
                                     QStringLiteral("TransmitFileDirectory0"), {}),
            home_->path());
}

// A carriage return sends the line; a line feed alone drops what came before it.
TEST_F(ClusterUITest, ALineEndedByALineFeedAloneIsDroppedAndACarriageReturnSendsTheNext) {
  connectWindow();
  window_->TransmitFile(writeFile(home_->path(), "lf.txt", "sh/dx\nsh/wwv\r"));
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv\r\n"));
  // The wanted line is already in. The wait gives a wrongly sent "sh/dx" time to show up before
  // the exact comparison.
  QTest::qWait(50);
  EXPECT_EQ(node_.Received(), QByteArray("sh/wwv\r\n"));
  EXPECT_TRUE(window_->Keyboard()->toPlainText().isEmpty());
}

TEST_F(ClusterUITest, TheSavedFileHoldsWhatThePaneShows) {
  window_->Source().Pane().AppendLine(QStringLiteral("shown\r\n"), 1, false);
  window_->DisableAutoscrollCmd_Click();
  window_->Source().Pane().AppendLine(QStringLiteral("held\r\n"), 1, false);
  const QString path = home_->path() + QStringLiteral("/pane.txt");
  window_->SaveFile(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // "held" came after the freeze, so it is in the pane's text but not on the display, and must not
  // be saved. The file has CR LF line ends.
  EXPECT_EQ(f.readAll(), QByteArray("shown\r\n"));
}

TEST_F(ClusterUITest, TheDisplaySettingsAndPlacementComeFromTheStore) {
  const QString app = ClusterSources::App();
  Common::SaveSetting(app, QStringLiteral("Display"), QStringLiteral("PaneFontSize"), QStringLiteral("10.5"));
  Common::SaveSetting(app, QStringLiteral("Display"), QStringLiteral("KeyboardFontSize"), QStringLiteral("10.5"));
  Common::SaveSetting(app, QStringLiteral("Display"), QStringLiteral("PaneFontBold"), QStringLiteral("True"));
  Common::SaveSetting(app, QStringLiteral("General"), QStringLiteral("ClusterUILeft0"), QStringLiteral("1440"));
  Common::SaveSetting(app, QStringLiteral("General"), QStringLiteral("ClusterUITop0"), QStringLiteral("720"));
  // The window read its settings before these were stored, so it has to be initialized again.
  window_->InitializeClusterWindow();
  // The same stored 10.5 becomes 10 in the display pane but stays 10.5 in the keyboard pane.
  EXPECT_EQ(window_->Display()->font().pointSizeF(), 10.0);
  EXPECT_TRUE(window_->Display()->font().bold());
  EXPECT_EQ(window_->Keyboard()->font().pointSizeF(), 10.5);
  window_->SaveWindowPosition();
  EXPECT_EQ(Common::GetLongSetting(app, QStringLiteral("General"), QStringLiteral("ClusterUILeft0"), QStringLiteral("0")), 1440);
  EXPECT_EQ(Common::GetLongSetting(app, QStringLiteral("General"), QStringLiteral("ClusterUITop0"), QStringLiteral("0")), 720);
}

// Built on the base fixture because it makes its own windows. The macros are declared first so
// that they outlive the windows using them.
TEST_F(ClusterTest, TheWindowsOpenAndCloseWithTheirClustersEnableBox) {
  Macros macros;
  ClusterWindows windows(*sources_, macros);
  EXPECT_FALSE(windows.Window(1).isVisible());
  options_.setChecked(ClusterSettings::Control("ClusterEnabled", 1), true);
  EXPECT_TRUE(windows.Window(1).isVisible());
  options_.setChecked(ClusterSettings::Control("ClusterEnabled", 1), false);
  EXPECT_FALSE(windows.Window(1).isVisible());
  // With Ctrl held, a function key opens the macro editor; no connection is needed.
  QTest::keyClick(windows.Window(0).Keyboard(), Qt::Key_F7, Qt::ControlModifier);
  EXPECT_TRUE(windows.MacroEditorWindow().isVisible());
}

TEST_F(ClusterUITest, APastedTextWaitsInTheTransmitPaneUntilEnter) {
  connectWindow();
  QGuiApplication::clipboard()->setText(QStringLiteral("sh/dx\nsh/wwv"));
  window_->TransmitClipboard();
  QTest::qWait(50);
  EXPECT_TRUE(node_.Received().isEmpty());
  EXPECT_EQ(window_->Keyboard()->toPlainText(), QStringLiteral("sh/dx\nsh/wwv"));
  // Here a bare line feed separates two lines and both are sent, unlike in a transmitted file,
  // where it drops the text before it.
  window_->TransmitTypedLine();
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("sh/dx\r\nsh/wwv\r\n"));
}

TEST_F(ClusterUITest, AutomaticConnectionNeedsBothBoxesAndADisconnectedWindow) {
  sources_->AutoConnect(0);
  QTest::qWait(50);
  EXPECT_EQ(node_.Connections(), 0);
  set("ClusterAutoConnect", QStringLiteral("1"));
  sources_->AutoConnect(0);
  ASSERT_TRUE(node_.WaitForClient());
  // The second AutoConnect must find the connection under way, so the test waits until Connect is
  // no longer offered. The count then has to stay at 1.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Source().ConnectVisible(); }, 5000));
  sources_->AutoConnect(0);
  QTest::qWait(50);
  EXPECT_EQ(node_.Connections(), 1);
}

TEST_F(ClusterUITest, TheFileNameDroppedOnAContentsBoxIsStoredAsAFileCommand) {
  MacroWindow macroWindow(*macros_);
  macroWindow.MacroContents(4)->setText(QStringLiteral("sh/dx"));
  macroWindow.MacroContents(4)->setCursorPosition(2);
  macroWindow.DropFileName(4, QStringLiteral("/tmp/a.txt"));
  // The command goes in at the cursor, after "sh", and the result is stored without any OK.
  EXPECT_EQ(macros_->MacroContents(4), QStringLiteral("sh<file: /tmp/a.txt>/dx"));
  macroWindow.EditMacro(4);
  macroWindow.close();
  EXPECT_FALSE(macroWindow.isVisible());
  EXPECT_NE(Common::GetStringSetting(ClusterSources::App(), QStringLiteral("General"), QStringLiteral("MacrosLeft"), {}),
            QString());
}
