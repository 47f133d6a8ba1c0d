/*
 * Checks how a spot line is cut into tokens, with the kind, position and preceding delimiter of
 * each, and how a token is judged to be a signal report. Parse fills a record supplied by the
 * caller, and the mode argument selects which characters split the line. The remaining tests cover
 * the limits: the number of tokens, a record used twice and a line too long for its positions.
 */
#include "intake/SpotLineTokenizer.h"

#include "IntakeFixture.h"

namespace {

using ClusterModule::Parse;

class TokenizerTest : public IntakeTest {};

// Tokens and positions count from 1, and the end position is inclusive: N0CALL fills 7 to 12, the
// colon and the space after it are skipped, and 14025.0 starts at 15. The delimiter is the last
// one before the token, so 14025.0 has a space and not the colon.
TEST_F(TokenizerTest, SpotLineGivesTokensPositionsAndDelimiters) {
  TelnetParseRecord r;
  Parse(QStringLiteral("DX de N0CALL: 14025.0 DX0DX UP 2 1234Z FN42"), ClusterModule::kSpotLineMode, r);
  const struct {
    const char* token;
    int kind, start, end;
    char delimiter;
  } expected[] = {{"DX", 1, 1, 2, 0},       {"de", 1, 4, 5, ' '},      {"N0CALL", 1, 7, 12, ' '},
                  {"14025.0", 2, 15, 21, ' '}, {"DX0DX", 1, 23, 27, ' '}, {"UP", 1, 29, 30, ' '},
                  {"2", 3, 32, 32, ' '},     {"1234Z", 1, 34, 38, ' '}, {"FN42", 4, 40, 43, ' '}};
  // Stops the test on a wrong count, since the loop would otherwise compare tokens that were not
  // read.
  ASSERT_EQ(r.TokenCount, 9);
  for (int n = 1; n <= 9; ++n) {
    const auto& e = expected[n - 1];
    EXPECT_EQ(r.Token[n], QLatin1String(e.token)) << n;
    EXPECT_EQ(r.TokenKind[n], e.kind) << e.token;
    EXPECT_EQ(r.TokenStart[n], e.start) << e.token;
    EXPECT_EQ(r.TokenEnd[n], e.end) << e.token;
    // A 0 in the table stands for a null character, which the first token has because nothing
    // precedes it.
    EXPECT_EQ(r.Delimiter[n], e.delimiter ? QChar(QLatin1Char(e.delimiter)) : QChar()) << e.token;
  }
}

// Digits alone are kind 3 and digits with one point kind 2, even for a lone point. Two letters and
// two digits make kind 4 when they form a grid such as FN42, and kind 5 when the letters are out
// of range, as in ZZ12. JT65, MT63 and JT44 have the shape of a grid but are kept as kind 1.
TEST_F(TokenizerTest, TokenKinds) {
  const struct {
    const char* text;
    int mode, kind;
  } cases[] = {
      {"14025.0", 0, 2}, {"14025", 0, 3}, {"1.2.3", 0, 1}, {".5", 0, 2},     {"5.", 0, 2},   {".", 0, 2},
      {"-5", 0, 1},      {"FN42", 0, 4},  {"fn42ab", 0, 4}, {"ab12", 0, 4},  {"FN42AB12", 0, 4}, {"RR73", 0, 4},
      {"FN42AB1", 0, 1}, {"JT65", 0, 1},  {"MT63", 0, 1},   {"JT44", 0, 1}, {"ZZ12", 0, 5},
      {"xy12", 0, 5},    {"K1ABC", 0, 1}, {"599", 0, 3},   {"14025.0", 1, 3},  // "." splits in punctuation mode
  };
  for (const auto& c : cases) {
    TelnetParseRecord r;
    Parse(QString::fromLatin1(c.text), std::int16_t(c.mode), r);
    ASSERT_GE(r.TokenCount, 1) << c.text;
    EXPECT_EQ(r.TokenKind[1], c.kind) << c.text << " in mode " << c.mode;
  }
}

TEST_F(TokenizerTest, DelimitersOfEachMode) {
  const struct {
    QString line;
    int mode;
    QStringList tokens;
    QString delimiters;  // before each token, "_" for none
  } cases[] = {
      {QString(), 0, {}, {}},
      {QStringLiteral(" :,+<>=\r\n"), 0, {}, {}},
      {QStringLiteral("a\u00A0b"), 0, {"a", "b"}, QStringLiteral("_\u00A0")},  // a no-break space splits
      {QStringLiteral("a\tb"), 0, {"a\tb"}, QStringLiteral("_")},             // a tab does not
      {QStringLiteral("N0CALL/P"), 0, {"N0CALL/P"}, QStringLiteral("_")},
      {QStringLiteral("N0CALL/P"), 1, {"N0CALL", "P"}, QStringLiteral("_/")},
      {QStringLiteral("QSX+2"), 0, {"QSX", "2"}, QStringLiteral("_+")},
      {QStringLiteral("UP -5"), 1, {"UP", "5"}, QStringLiteral("_-")},
      {QStringLiteral("a:  b"), 0, {"a", "b"}, QStringLiteral("_ ")},  // the last delimiter counts
      {QStringLiteral("a.b"), 7, {"a.b"}, QStringLiteral("_")},        // unknown modes act as mode 0
  };
  for (const auto& c : cases) {
    TelnetParseRecord r;
    Parse(c.line, std::int16_t(c.mode), r);
    ASSERT_EQ(r.TokenCount, c.tokens.size()) << c.line.toStdString();
    for (int n = 1; n <= r.TokenCount; ++n) {
      EXPECT_EQ(r.Token[n], c.tokens[n - 1]);
      const QChar d = c.delimiters[n - 1];
      EXPECT_EQ(r.Delimiter[n], d == QLatin1Char('_') ? QChar() : d) << c.line.toStdString();
    }
  }
}

TEST_F(TokenizerTest, StopsAtEightyTokens) {
  QStringList words;
  // Five words more than the record takes; the surplus is dropped and the first 80 stay in order.
  for (int i = 1; i <= 85; ++i) words << QStringLiteral("w%1").arg(i);
  TelnetParseRecord r;
  Parse(words.join(QLatin1Char(' ')), 0, r);
  EXPECT_EQ(r.TokenCount, 80);
  EXPECT_EQ(r.Token[80], QStringLiteral("w80"));
}

TEST_F(TokenizerTest, ReusedRecordKeepsOnlyTheNewCount) {
  TelnetParseRecord r;
  Parse(QStringLiteral("one two three"), 0, r);
  // The second call must restart the count. Only entries up to TokenCount belong to the latest
  // line, so readers must not look beyond it.
  Parse(QStringLiteral("four"), 0, r);
  EXPECT_EQ(r.TokenCount, 1);
  EXPECT_EQ(r.Token[1], QStringLiteral("four"));
}

TEST_F(TokenizerTest, LineBeyondSixteenBitPositionsIsReportedWithWhatWasRead) {
  TelnetParseRecord r;
  // 3 + 32764 = 32767, the largest signed 16-bit value. The error comes while the long last word
  // is being read, so DX, already complete, is kept and the word is lost.
  Parse(QStringLiteral("DX ") + QString(32764, QLatin1Char('x')), 0, r);  // 32767 characters
  EXPECT_EQ(r.TokenCount, 1);
  EXPECT_EQ(r.Token[1], QStringLiteral("DX"));
  QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral("program error 6 in module ClusterModule.Parse")));
  EXPECT_TRUE(text.contains(QStringLiteral("   pos = 32767")));

  // One character longer, and the length itself no longer fits. The failure is reported at
  // position 0, before any token is read, and the count of the earlier call must not survive.
  Parse(QString(32768, QLatin1Char('y')), 0, r);
  EXPECT_EQ(r.TokenCount, 0);
  EXPECT_TRUE(log().contains(QStringLiteral("   pos = 0")));
}

// 73 passes in either part of the band. Three digits suit CW and two suit voice, so 599 is refused
// in SSB. The digits matter too: 579 and 339 pass, but 598, 609 and 509 do not.
TEST_F(TokenizerTest, SignalReportDependsOnTheModeInUse) {
  const struct {
    const char* token;
    double freq;
    const char* mode;
    const char* modeFromNotes;
    bool report;
  } cases[] = {
      {"73", 14020, "", "1", true},       {"73", 14200, "SSB", "1", true},
      {"599", 14020, "CW", "1", true},    {"579", 14020, "", "1", true},   {"339", 14020, "CW", "1", true},
      {"599", 14020, "SSB", "1", false},  {"59", 14020, "SSB", "1", true}, {"59", 14020, "usb", "1", true},
      {"5NN", 14020, "CW", "1", false},   {"598", 14020, "CW", "1", false}, {"0599", 14020, "CW", "1", false},
      {"609", 14020, "CW", "1", false},   {"509", 14020, "CW", "1", false},
      // Without a mode, or with modes from notes off, the sub-band decides.
      {"59", 14200, "", "1", true},       {"599", 14200, "", "1", false},
      {"59", 14200, "CW", "0", true},     {"599", 14020, "SSB", "0", true},
  };
  for (const auto& c : cases) {
    // Set for each case because with 0 the mode passed in is ignored: 59 on 14200 is a report even
    // though the mode says CW.
    setOption("General", "ModeFromNotes", QLatin1String(c.modeFromNotes));
    EXPECT_EQ(ClusterModule::IsLikelySignalReportOr73(QLatin1String(c.token), c.freq, QLatin1String(c.mode)), c.report)
        << c.token << " " << c.freq << " " << c.mode << " option " << c.modeFromNotes;
  }
}

}  // namespace
