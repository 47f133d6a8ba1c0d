// The IRC window over the IRC source and ngircd.
#include "ClusterFixture.h"
#include "IRCServer.h"
#include "sources/IRCSource.h"
#include "sources/Macros.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroBankBar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

// Runs the IRC window against a real server, with a second client, robot_, as the witness on the
// other side. What the window sends is checked by what the robot receives, and what the robot
// sends by how the display shows it. SetUp starts the server and stores its address before the
// window is made and initialized. Tests that need the link call connectAndJoin() first.
class IRCUITest : public ClusterTest {
 protected:
  void SetUp() override {
    ClusterTest::SetUp();
    ASSERT_TRUE(server_.Start());
    for (const auto& [name, value] : {std::pair{"IRCHostName", server_.HostText()},
                                      std::pair{"IRCChannel", QString::fromLatin1(IRCServer::kChannel)},
                                      std::pair{"IRCUserName", QStringLiteral("Q1OP")},
                                      std::pair{"IRCPassword", QString::fromLatin1(IRCServer::kPassword)}})
      options_.setValue(QLatin1String(name), value);
    macros_ = std::make_unique<Macros>();
    window_ = std::make_unique<IRCUI>(*sources_, *macros_);
    window_->InitializeIRCWindow();
    window_->show();
  }
  // The robot and the window leave first and the server stops last, so neither client loses its
  // server while it is still in use.
  void TearDown() override {
    robot_.Quit();
    window_.reset();
    macros_.reset();
    ClusterTest::TearDown();
    server_.Stop();
  }
  void type(const QString& text) {
    window_->Keyboard()->setFocus();
    QTest::keyClicks(window_->Keyboard(), text);
    QTest::keyClick(window_->Keyboard(), Qt::Key_Return);
  }
  void connectAndJoin() {
    window_->Source().ConnectCmd_Click();
    // The end of the names list shows that the window has joined the channel. Only then does the
    // robot log in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Display()->toPlainText().contains(QStringLiteral("End of NAMES")); }, 10000));
    ASSERT_TRUE(robot_.LogIn(server_.Port()));
  }

  IRCServer server_;
  IRCClient robot_{QStringLiteral("DXS")};
  std::unique_ptr<Macros> macros_;
  std::unique_ptr<IRCUI> window_;
};

TEST_F(IRCUITest, EnterSendsChannelAndPrivateLinesAndKeepsALineWhileDisconnected) {
  type(QStringLiteral("too early"));
  EXPECT_EQ(window_->Keyboard()->toPlainText(), QStringLiteral("too early"));
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("not sent: not connected")));
  // The refused line is still in the pane, and later typing would be added to it.
  window_->Keyboard()->clear();
  connectAndJoin();
  type(QStringLiteral("hello all"));
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG #CQDX :hello all"));
  EXPECT_TRUE(window_->Keyboard()->toPlainText().isEmpty());
  EXPECT_TRUE(window_->Display()->toPlainText().contains(QStringLiteral("<Q1OP> hello all")));
  // A double-clicked line names the private destination.
  window_->SelectClickedLine(QStringLiteral("<DXS:Q1OP> spot accepted"));
  // From "<DXS:Q1OP>" only the sender before the colon is taken.
  EXPECT_EQ(window_->PrivateDest()->text(), QStringLiteral("DXS"));
  window_->PrivateCheck()->setChecked(true);
  type(QStringLiteral("thanks"));
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :thanks"));
}

TEST_F(IRCUITest, MacrosOfBothBanksGoOutAsOneLine) {
  connectAndJoin();
  macros_->SetMacroContents(1, QStringLiteral("PRIVMSG #CQDX :de <mycall><enter>"));
  // Entry 8 + 1 is the second of the Alt bank, so Alt+F6 sends it. The command goes out as a
  // PRIVMSG whose text is framed by \x01 bytes.
  macros_->SetMacroContents(8 + 1, QStringLiteral("/CTCP DXS VERSION"));
  window_->Bank()->MacroButton(1)->click();
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG #CQDX :de Q1OP\r\n"));
  QTest::keyPress(window_->Keyboard(), Qt::Key_Alt);
  EXPECT_TRUE(window_->Bank()->AltChecked());
  QTest::keyClick(window_->Keyboard(), Qt::Key_F6, Qt::AltModifier);
  QTest::keyRelease(window_->Keyboard(), Qt::Key_Alt);
  EXPECT_FALSE(window_->Bank()->AltChecked());
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :\x01VERSION\x01"));
}

TEST_F(IRCUITest, ColourCodesShowInTheirColours) {
  connectAndJoin();
  // The literal is split because a hex escape takes in every hex digit that follows: "\x034" would
  // be one character and not \x03 and "4". Code 4 starts red, and the bare \x03 returns to black.
  robot_.Send("PRIVMSG #CQDX :\x03" "4red\x03 plain");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Display()->toPlainText().contains(QStringLiteral("plain")); }, 10000));
  const QTextDocument* doc = window_->Display()->document();
  const QTextCursor at = doc->find(QStringLiteral("red"));
  ASSERT_FALSE(at.isNull());
  EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(doc->find(QStringLiteral("plain")).charFormat().foreground().color(), QColor(0, 0, 0));
}
