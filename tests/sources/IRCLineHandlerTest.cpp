// The IRC line handler and the window's text functions, line by line.
#include "ClusterFixture.h"
#include "sources/IRCLineHandler.h"
#include "sources/IRCTyping.h"
#include "platform/DateValue.h"

using namespace IRCLineHandler;

namespace {

// Supplies the handler's input with a fixed operator, robot, channel and time, so the expected
// texts and dates don't depend on the day the tests run.
class IRCLineTest : public ClusterTest {
 protected:
  // The clock is set before CurrentTime is read, so now is 00:01 UTC on 2 March 2026, which the
  // dating tests rely on. The channel has no hash here, though the lines fed in carry #CQDX.
  Context ctx(bool joinPending = false) const {
    Context c;
    c.channel = QStringLiteral("CQDX");
    c.robot = QStringLiteral("MyBot");
    c.myCallsign = QStringLiteral("Q1OP");
    c.operatorLocation = 1;
    c.joinPending = joinPending;
    UTC::SetClock([] { return UTC::ClockReading{2026, 3, 2, 0, 1, 0, 0}; });
    c.now = UTC::CurrentTime();
    return c;
  }
};

// Flattens the shown lines into one string to compare, each as its slot number, a colon and the
// text. An outcome that shows nothing gives an empty string.
QString shown(const Outcome& o) {
  QStringList parts;
  for (const Shown& s : o.shown) parts << QString::number(s.slot) + QLatin1Char(':') + s.text;
  return parts.join(QLatin1Char('|'));
}

}  // namespace

// Nicks match without regard to case: q1op counts as the operator and gets the time after the
// join, and mybot counts as MyBot, so its private message lands in slot 1 instead of 5. In
// 4::Welcome the first colon comes from shown().
TEST_F(IRCLineTest, ProtocolLinesAreAnsweredAndShownInTheirSlots) {
  struct Case {
    const char* line;
    const char* send;   // "" none
    const char* shown;  // slot:text, "|" between lines
  } cases[] = {
      {":irc.test 001 Q1OP :Welcome", "", "4::Welcome"},
      {"PING :abc", "PONG abc", ""},
      {":alpha!a@h NICK :beta", "", "4:alpha is now beta"},
      {":irc.test NOTICE Q1OP :*** hello", "", "4:*** hello"},
      {":alpha!a@h QUIT :bye", "", "4:alpha has quit"},
      {":alpha!a@h JOIN :#CQDX", "", "4:alpha has joined"},
      {":q1op!a@h JOIN :#CQDX", "", "4:q1op has joined @ 3/2/26 0001Z"},
      {":alpha!a@h PART #CQDX", "", "4:alpha has parted"},
      {":alpha!a@h MODE #CQDX +o beta", "", ""},
      {":irc.test CAP * LS", "", "4:irc.test CAP * LS"},
      {":alpha!a@h PRIVMSG #CQDX :hello all", "", "1:<alpha> hello all"},
      {":alpha!a@h PRIVMSG Q1OP :are you there", "", "5:<alpha:Q1OP> are you there"},
      {":mybot!a@h PRIVMSG Q1OP :spot accepted", "", "1:<mybot:Q1OP> spot accepted"},
  };
  for (const Case& c : cases) {
    const Outcome o = HandleLine(QLatin1String(c.line), ctx());
    EXPECT_FALSE(o.malformed) << c.line;
    EXPECT_EQ(o.send.join(QLatin1Char('|')), QLatin1String(c.send)) << c.line;
    EXPECT_EQ(shown(o), QLatin1String(c.shown)) << c.line;
    EXPECT_EQ(o.talkAlert, QByteArray(c.shown).startsWith("5:")) << c.line;
    EXPECT_FALSE(o.spot.has_value()) << c.line;
  }
}

// With joinPending set, numeric 375, the start of the MOTD, triggers the JOIN. The option #CQDX
// loses its hash before one is added, so the command doesn't say ##CQDX, and the bare name comes
// back in channel.
TEST_F(IRCLineTest, TheFirstMotdLineJoinsTheChannelAndAHashIsTakenOffTheOption) {
  Context c = ctx(true);
  c.channel = QStringLiteral("#CQDX");
  const Outcome o = HandleLine(QStringLiteral(":irc.test 375 Q1OP :- irc.test MOTD -"), c);
  EXPECT_EQ(o.send, QStringList{QStringLiteral("JOIN :#CQDX")});
  EXPECT_TRUE(o.joined);
  ASSERT_TRUE(o.channel.has_value());
  EXPECT_EQ(*o.channel, QStringLiteral("CQDX"));
  EXPECT_TRUE(HandleLine(QStringLiteral(":irc.test 372 Q1OP :- MOTD"), ctx(false)).send.isEmpty());
}

TEST_F(IRCLineTest, RobotLinesOfEachShapeBecomeSpotsSolarDataOrText) {
  // Puts the robots' leading "DX, " before the text. The three-argument arg fills all places in
  // one pass, so a percent sign and digit inside the text would stay as they are.
  const auto robot = [&](const char* nick, const QString& text, const char* channel = "#CQDX") {
    return HandleLine(QStringLiteral(":%1!r@h PRIVMSG %2 :DX, %3").arg(QLatin1String(nick), QLatin1String(channel), text), ctx());
  };
  {
    const Outcome o = robot("DXS", QStringLiteral("<SPOTTER 14025.0 DXCALL CQ up 2 1234"));
    ASSERT_TRUE(o.spot.has_value());
    EXPECT_EQ(o.spot->Callsign, QStringLiteral("DXCALL"));
    EXPECT_EQ(o.spot->Source, QStringLiteral("SPOTTER"));
    EXPECT_EQ(o.spot->SpotTime, QStringLiteral("1234Z"));
    // The last token is the time and those between call and time are the notes, so the 2 in "up 2"
    // stays with the notes.
    EXPECT_EQ(o.spot->Notes, QStringLiteral("CQ up 2"));
    EXPECT_EQ(o.spot->Net, QStringLiteral("CQDX"));
    EXPECT_EQ(o.spot->Freq, QStringLiteral("14,025.0"));
    EXPECT_EQ(o.spot->Band, QStringLiteral("20M"));
    EXPECT_EQ(o.spot->Mode, QStringLiteral("CW"));
    EXPECT_EQ(o.spot->SNR, -9999);
    EXPECT_TRUE(o.spot->Valid);
    EXPECT_TRUE(o.shown.empty());
  }
  // Four tokens: notes of one blank. A 15-character call keeps its tail in the notes.
  EXPECT_EQ(robot("DDX", QStringLiteral("<SPOTTER 7010.0 DXCALL 2359")).spot->Notes, QStringLiteral(" "));
  const Outcome longCall = robot("DXSPOTBOT", QStringLiteral("<SPOTTER 7010.0 ABCDEFGHIJKLMNO QRT 2359"));
  ASSERT_TRUE(longCall.spot.has_value());
  // The call is cut after 12 characters, L being the twelfth; MNO goes in front of the typed QRT,
  // so no text is lost.
  EXPECT_EQ(longCall.spot->Callsign, QStringLiteral("ABCDEFGHIJKL"));
  EXPECT_EQ(longCall.spot->Notes, QStringLiteral("MNO QRT"));
  // Dated by the hour next to midnight: 2359 heard at 00:01 on 2 March is 1 March.
  EXPECT_EQ(longCall.spot->SpotDate, QStringLiteral("3/1/26"));
  // WWV: reasonable values become solar data and show nothing; SFI 600 is shown; a non-number drops the line.
  const Outcome wwv = robot("DXS", QStringLiteral("<WWV de Q5WX <18>:   SFI=150, A=8, K=2, No Storms"));
  ASSERT_TRUE(wwv.solar.has_value());
  EXPECT_EQ(wwv.solar->SFI, 150);
  EXPECT_EQ(wwv.solar->K, 2);
  EXPECT_TRUE(wwv.shown.empty());
  const Outcome high = robot("DXS", QStringLiteral("<WWV de Q5WX <18>:   SFI=600, A=8, K=2, No Storms"));
  EXPECT_FALSE(high.solar.has_value());
  EXPECT_EQ(high.shown.size(), 1u);
  const Outcome bad = robot("DXS", QStringLiteral("<WWV de Q5WX <18>:   SFI=150, A=x, K=2, No Storms"));
  EXPECT_FALSE(bad.solar.has_value());
  EXPECT_TRUE(bad.shown.empty());
  // Robot text that is no spot is shown; the same spot from anyone else, or on another channel, is no spot.
  EXPECT_EQ(shown(robot("DXS", QStringLiteral("<good morning"))), QStringLiteral("1:<DXS> DX, <good morning"));
  EXPECT_FALSE(robot("ALPHA", QStringLiteral("<SPOTTER 14025.0 DXCALL CQ 1234")).spot.has_value());
  EXPECT_FALSE(robot("DXS", QStringLiteral("<SPOTTER 14025.0 DXCALL CQ 1234"), "#OTHER").spot.has_value());
  // A private message never becomes a spot, even from a robot.
  EXPECT_FALSE(robot("DXS", QStringLiteral("<SPOTTER 14025.0 DXCALL CQ 1234"), "Q1OP").spot.has_value());
}

// The sender is an ordinary nick, yet the report is read, x21 giving hour 21. The line goes to
// slot 1 without the :Q1OP mark of a private message.
TEST_F(IRCLineTest, APrivateSolarReportIsTakenFromAnySenderWithoutAnAlert) {
  const Outcome o = HandleLine(QStringLiteral(":alpha!a@h PRIVMSG Q1OP :5 Mar 2024 x21 I 150 A 8 K 2"), ctx());
  ASSERT_TRUE(o.solar.has_value());
  EXPECT_EQ(o.solar->Hour, 21);
  EXPECT_EQ(o.solar->A, 8);
  EXPECT_FALSE(o.talkAlert);
  EXPECT_EQ(shown(o), QStringLiteral("1:<alpha> 5 Mar 2024 x21 I 150 A 8 K 2"));
  // In March, 30 Dec was last year's.
  const Outcome dec = HandleLine(QStringLiteral(":alpha!a@h PRIVMSG Q1OP :30 Dec 2025 x03 I 150 A 8 K 2"), ctx());
  ASSERT_TRUE(dec.solar.has_value());
  // The clock stands in 2026, so a date given the current year would lie about ten months in the
  // future.
  EXPECT_EQ(DateValue::ToParts(dec.solar->Date).year, 2025);
}

// Each line lacks a part: the user and host after the nick, the command, everything after NOTICE,
// or the text of the PRIVMSG.
TEST_F(IRCLineTest, AMalformedLineIsSkippedAndSaysWhere) {
  for (const char* line : {":alpha NICK :beta", ":irc.test", ":irc.test NOTICE", ":alpha!a@h PRIVMSG #CQDX"}) {
    const Outcome o = HandleLine(QLatin1String(line), ctx());
    EXPECT_TRUE(o.malformed) << line;
    EXPECT_TRUE(o.shown.empty()) << line;
  }
  // The step tells where reading stopped; this line differs from the accepted NICK line only by
  // the absent !a@h.
  EXPECT_EQ(HandleLine(QStringLiteral(":alpha NICK :beta"), ctx()).step, 4);
}

// The private flag decides whether text goes to alpha or to the channel. /JOIN goes out without
// its slash, while /ctcp is echoed as typed and its request is wrapped in \x01 characters; with no
// request after the nick, nothing is sent. Empty text still makes a message.
TEST(IRCTypingTest, TypedLinesTakeTheirForm) {
  struct Case {
    const char* text;
    bool priv;
    const char* echo;
    const char* send;
  } cases[] = {
      {"hello", false, "<Q1OP> hello", "PRIVMSG #CQDX :hello"},
      {"hi", true, "<Q1OP:alpha> hi", "PRIVMSG alpha :hi"},
      {"/JOIN #test", false, "JOIN #test", "JOIN #test"},
      {"/ctcp alpha VERSION", false, "/ctcp alpha VERSION", "PRIVMSG alpha :\x01VERSION\x01"},
      {"/CTCP alpha", false, "/CTCP alpha", ""},
      {"", false, "<Q1OP> ", "PRIVMSG #CQDX :"},
  };
  for (const Case& c : cases) {
    const IRCTyping::Typed t =
        IRCTyping::TypedLine(QLatin1String(c.text), c.priv, QStringLiteral("alpha"), QStringLiteral("Q1OP"), QStringLiteral("CQDX"));
    EXPECT_EQ(t.echo, QLatin1String(c.echo)) << c.text;
    EXPECT_EQ(t.send, QLatin1String(c.send)) << c.text;
  }
}

TEST(IRCTypingTest, ColourCodesSplitTheLine) {
  const std::uint32_t plain = 0x123456;
  const auto segments = [&](const QString& line) {
    QStringList out;
    // Segments without text are left out of the comparison, so a code at the very start of a line
    // adds no entry.
    for (const IRCTyping::Segment& s : IRCTyping::ColourSegments(line, plain))
      if (!s.text.isEmpty()) out << s.text + QLatin1Char('=') + QString::number(s.colour, 16);
    return out.join(QLatin1Char('|'));
  };
  const QChar c3(3);
  // Colour 4 is red and comes out as 0xff, so red is the lowest byte. The background 12 is read
  // but not reported, and a bare code returns to the plain colour.
  EXPECT_EQ(segments(c3 + QStringLiteral("4,12red") + c3 + QStringLiteral("plain")), QStringLiteral("red=ff|plain=123456"));
  // The comma goes with the code even when no background digits follow; StripFormatting, tested
  // below, keeps such a comma as text.
  EXPECT_EQ(segments(c3 + QStringLiteral("3,x")), QStringLiteral("x=8000"));
  EXPECT_EQ(segments(QStringLiteral("a") + c3 + QStringLiteral("99b")), QStringLiteral("a=123456|b=0"));
  EXPECT_EQ(segments(QStringLiteral("bold ") + QChar(2) + QStringLiteral("x")), QStringLiteral("bold ") + QChar(2) + QStringLiteral("x=123456"));
}

TEST(IRCTypingTest, FormattingIsStrippedToThePlainText) {
  // Some literals are split after the escape because a hex escape takes every hex digit that
  // follows: \x0304 in one piece would be one escape, not \x03 and the text 04.
  const struct {
    QString in, out;
  } cases[] = {
      {QStringLiteral("\x03" "04,12red\x03plain"), QStringLiteral("redplain")},
      {QStringLiteral("\x03" "4CW"), QStringLiteral("CW")},
      {QStringLiteral("\x03" "04,text"), QStringLiteral(",text")},  // a comma with no digit after it is text
      {QStringLiteral("\x03" "123"), QStringLiteral("3")},         // two digits at most
      {QStringLiteral("\x02" "bold\x02 \x1F" "under\x1F \x16rev\x0F \x1Dital\x1E\x11"), QStringLiteral("bold under rev ital")},
      {QStringLiteral("\x01" "ACTION waves\x01"), QStringLiteral("ACTION waves")},
      {QStringLiteral("\x04" "FF00AA,00ff00hex\x04x"), QStringLiteral("hexx")},
      {QStringLiteral("Gr\u00FC\u00DF" "e 14025.0"), QStringLiteral("Gr\u00FC\u00DF" "e 14025.0")},
  };
  for (const auto& c : cases) EXPECT_EQ(IRCTyping::StripFormatting(c.in), c.out) << c.in.toStdString();
}

// The codes touch the frequency, the call and the notes, so they must be gone before the fields
// are read: 04DXCALL has to lose its colour number too, and 12,01up has to leave "up".
TEST_F(IRCLineTest, ARobotsFormattingNeverReachesTheSpot) {
  const QString line = QStringLiteral(":DXS!r@h PRIVMSG #CQDX :DX, <SPOTTER \x02" "14025.0\x02 \x03" "04DXCALL\x03 "
                                      "\x1F" "CQ\x1F \x03" "12,01up 2\x0F 1234");
  const Outcome o = HandleLine(line, ctx());
  ASSERT_TRUE(o.spot.has_value());
  EXPECT_EQ(o.spot->Callsign, QStringLiteral("DXCALL"));
  EXPECT_EQ(o.spot->Freq, QStringLiteral("14,025.0"));
  EXPECT_EQ(o.spot->Notes, QStringLiteral("CQ up 2"));
  EXPECT_EQ(o.spot->SpotTime, QStringLiteral("1234Z"));
  // A robot's other text keeps its colours for the window.
  const Outcome text = HandleLine(QStringLiteral(":DXS!r@h PRIVMSG #CQDX :DX, \x03" "04hello"), ctx());
  ASSERT_EQ(text.shown.size(), 1u);
  EXPECT_TRUE(text.shown[0].text.contains(QChar(3)));
  EXPECT_TRUE(text.shown[0].colourCodes);
}
