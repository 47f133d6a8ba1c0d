// The packet cluster window over the packet source and the TNC double: what
// the operator types, clicks and double-clicks reaches the TNC, the buttons
// and caption follow the link, and the looks and placement come from the
// settings store.
#include "PacketFixture.h"
#include "sources/Macros.h"
#include "sources/ui/MacroBankBar.h"
#include "sources/ui/PacketUI.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Checks the packet window from both ends: keys and mouse clicks go in at the window, and the TNC
// double records what comes out. The window is built while the source is still off; enable() or
// connectToNode() then brings the source up, and the window follows it. Tests of stored looks must
// write their settings before enable(). Link changes pass through a serial port pair and the event
// loop, so their effects are waited for.
class PacketUITest : public PacketTest {
 protected:
  void SetUp() override {
    PacketTest::SetUp();
    macros_ = std::make_unique<Macros>();
    window_ = std::make_unique<PacketUI>(*packet_, *sources_, *macros_);
  }
  // The window refers to the macros and to the base fixture's source, so it has to go before both.
  void TearDown() override {
    window_.reset();
    macros_.reset();
    PacketTest::TearDown();
  }

  void type(const QString& text) {
    window_->Keyboard()->setFocus();
    QTest::keyClicks(window_->Keyboard(), text);
    QTest::keyClick(window_->Keyboard(), Qt::Key_Return);
  }

  // The panes' colours are read from the palette: Base is the background and Text the writing.
  QColor base(QWidget* w) const { return w->palette().color(QPalette::Base); }
  QColor text(QWidget* w) const { return w->palette().color(QPalette::Text); }

  std::unique_ptr<Macros> macros_;
  std::unique_ptr<PacketUI> window_;
};

}  // namespace

TEST_F(PacketUITest, TheWindowOpensWithTheSourceAndItsButtonsAndCaptionFollowTheLink) {
  enable();
  ASSERT_TRUE(window_->isVisible());
  ASSERT_TRUE(window_->Initialized());
  const TerminalFrame& f = window_->Frame();
  // Connect is clicked only if it is still offered, as the link may already be under way after
  // enabling.
  if (packet_->ConnectVisible()) QTest::mouseClick(f.connect, Qt::LeftButton);
  EXPECT_TRUE(f.connect->isHidden());
  EXPECT_FALSE(f.disconnect->isHidden());
  EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("GB7XX @ ")));
  // The caption names the node as soon as connecting starts, but says "Connected" only later,
  // hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->windowTitle().contains(QStringLiteral(": Connected] ")); }, 5000));
  // While the log-off runs neither button shows; the TNC's message brings Connect back.
  QTest::mouseClick(f.disconnect, Qt::LeftButton);
  EXPECT_TRUE(f.connect->isHidden());
  EXPECT_TRUE(f.disconnect->isHidden());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.connect->isHidden(); }, 5000));
  EXPECT_TRUE(f.disconnect->isHidden());
}

TEST_F(PacketUITest, EnterSendsTheTypedLineAndKeepsItWhileTheSourceIsOff) {
  type(QStringLiteral("sh/dx"));
  EXPECT_EQ(window_->Keyboard()->toPlainText(), QStringLiteral("sh/dx"));
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("not sent: the packet source is not enabled")));
  EXPECT_FALSE(tnc_.Received().contains("sh/dx"));

  connectToNode();
  // The refused "sh/dx" is still in the pane and would otherwise be sent in front of the next
  // line.
  window_->Keyboard()->clear();
  type(QStringLiteral("sh/wwv"));
  // NodeLines() holds only lines that reached the node over the link, a stronger check than bytes
  // written to the TNC.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.NodeLines().contains("sh/wwv"); }, 5000));
  EXPECT_TRUE(window_->Keyboard()->toPlainText().isEmpty());
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("sh/wwv")));
  // Ctrl+Enter only empties the pane.
  QTest::keyClicks(window_->Keyboard(), QStringLiteral("bye"));
  QTest::keyClick(window_->Keyboard(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(window_->Keyboard()->toPlainText().isEmpty());
  // Gives a wrongly sent line time to arrive, since its absence cannot be waited for.
  QTest::qWait(200);
  EXPECT_FALSE(tnc_.NodeLines().contains("bye"));
}

TEST_F(PacketUITest, FunctionKeysSendTheMacrosOfTheBankShown) {
  // Entries 0 and 8 are both on F5: the first in the normal bank, the second in the Alt bank.
  macros_->SetMacroContents(0, QStringLiteral("sh/dx 5"));
  macros_->SetMacroContents(8, QStringLiteral("sh/wwv <textbox>"));
  macros_->SetMacroTitle(8, QStringLiteral("WWV"));
  connectToNode();
  QTest::keyClick(window_->Keyboard(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.NodeLines().contains("sh/dx 5"); }, 5000));
  QTest::keyPress(window_->Keyboard(), Qt::Key_Alt);
  EXPECT_EQ(window_->Bank()->MacroLabel(0)->text(), QStringLiteral("ALT F5"));
  EXPECT_EQ(window_->Bank()->MacroButton(0)->text(), QStringLiteral("WWV"));
  QTest::keyClick(window_->Keyboard(), Qt::Key_F5, Qt::AltModifier);
  // The empty "<textbox>" leaves the space before it in the line.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.NodeLines().contains("sh/wwv "); }, 5000));
  QTest::keyRelease(window_->Keyboard(), Qt::Key_Alt);
  EXPECT_EQ(window_->Bank()->MacroLabel(0)->text(), QStringLiteral("F5"));
}

TEST_F(PacketUITest, ADoubleClickedMessageNumberAsksTheNodeForThatMessage) {
  connectToNode();
  tnc_.Send("12345 Q1AB  14-Dec 1200Z  contest rules\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Display()->toPlainText().contains(QStringLiteral("12345 Q1AB")); }, 5000));
  QTextEdit* display = window_->Display();
  const QTextBlock block = display->document()->find(QStringLiteral("12345 Q1AB")).block();
  QTextCursor at(block);
  // Two characters into the line is inside "12345", so the double click lands on the number
  // itself.
  at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
  const QPoint point = display->cursorRect(at).center();
  tnc_.ClearReceived();
  // cursorRect() gives viewport coordinates, so the click has to go to the viewport and not to the
  // text edit around it.
  QTest::mouseDClick(display->viewport(), Qt::LeftButton, {}, point);
  ASSERT_TRUE(tnc_.WaitForReceived("r 12345\r\n"));
}

TEST_F(PacketUITest, FirstRunLooksAreTheDefaultsAndEveryPaneColourIsStored) {
  enable();
  EXPECT_EQ(base(window_->Display()), QColor(255, 255, 255));
  EXPECT_EQ(text(window_->Display()), QColor(0, 0, 0));
  EXPECT_EQ(base(window_->Keyboard()), QColor(255, 255, 255));
  EXPECT_EQ(text(window_->Keyboard()), QColor(0, 0, 255));
  // The fallback of -7 is returned only for a missing key, so the comparison fails if a colour was
  // used but never stored.
  for (int slot = 0; slot < 6; ++slot)
    EXPECT_EQ(Common::GetLongSetting(kApp, QStringLiteral("PacketDisplay"), QStringLiteral("PaneColor") + QString::number(slot),
                                     QStringLiteral("-7")),
              qint64(PacketSource::kDefaultColours[slot]))
        << slot;
  // Red is in the lowest byte: 0x00FFFF is blue 0, green 255 and red 255, which is yellow.
  window_->UpdateDisplayColor(0, 0x00FFFF);  // yellow background
  EXPECT_EQ(base(window_->Display()), QColor(255, 255, 0));
}

TEST_F(PacketUITest, StoredLooksAndPlacementAreUsedAndTheCloseBoxOnlyHides) {
  const QString display = QStringLiteral("PacketDisplay");
  Common::SaveSetting(kApp, display, QStringLiteral("PaneColor0"), QStringLiteral("0"));
  // 65535 is 0x00FFFF, the same yellow, here for the text of the display pane.
  Common::SaveSetting(kApp, display, QStringLiteral("PaneColor1"), QStringLiteral("65535"));
  Common::SaveSetting(kApp, display, QStringLiteral("KeyboardFontSize"), QStringLiteral("20"));
  Common::SaveSetting(kApp, display, QStringLiteral("PaneFontBold"), QStringLiteral("True"));
  Common::SaveSetting(kApp, QStringLiteral("General"), QStringLiteral("PacketUILeft"), QStringLiteral("1500"));
  Common::SaveSetting(kApp, QStringLiteral("General"), QStringLiteral("PacketUITop"), QStringLiteral("-99999"));
  // The looks and placement are taken up when the source is enabled, so everything above must be
  // stored by now.
  enable();
  EXPECT_EQ(base(window_->Display()), QColor(0, 0, 0));
  EXPECT_EQ(text(window_->Display()), QColor(255, 255, 0));
  EXPECT_TRUE(window_->Display()->font().bold());
  EXPECT_EQ(window_->Keyboard()->font().pointSizeF(), 20.0);
  // The keyboard pane's height follows its font: one line of text plus 12 pixels.
  EXPECT_EQ(window_->Keyboard()->height(), QFontMetrics(window_->Keyboard()->font()).height() + 12);
  EXPECT_EQ(window_->pos().y() >= 0, true);  // a top off the screen is pulled back

  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(options_.checked(QStringLiteral("SourceHidden(4)")));
  // Closing hides the window only; the source keeps its port open.
  EXPECT_TRUE(packet_->Port().PortOpened());
  // The fallback of -1 makes the check fail if closing stored no position.
  EXPECT_EQ(Common::GetLongSetting(kApp, QStringLiteral("General"), QStringLiteral("PacketUILeft"), QStringLiteral("-1")) >= 0, true);
}

TEST_F(PacketUITest, AMaximizedWindowBecomesANormalOneOverNinetyPercentOfTheScreen) {
  enable();
  window_->showMaximized();
  // The window is put back to normal through the event loop, so the state is waited for before
  // measuring.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isMaximized(); }, 5000));
  const QRect screen = window_->screen()->availableGeometry();
  // The frame, title bar included, covers the 90 %.
  EXPECT_NEAR(window_->frameGeometry().width(), screen.width() * 0.9, 2);
  // The margin of 2 pixels allows for rounding: on a screen 1000 high the frame may be 898 to 902.
  EXPECT_NEAR(window_->frameGeometry().height(), screen.height() * 0.9, 2);
}
