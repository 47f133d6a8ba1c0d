// Cutting the node's byte stream into lines.
#include "sources/ClusterLineFramer.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// The first CR ends the spot line, the two LFs after it add nothing, the next CR ends an empty
// line, and "last" waits in Partial for its own CR.
TEST(ClusterLineFramer, BellsAndLineFeedsVanishAndACarriageReturnEndsTheLine) {
  ClusterLineFramer f;
  const auto r = f.Feed("DX de Q3SPT: 14025.0 Q4DX\x07\x07\r\n\n\rlast");
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], QStringLiteral("DX de Q3SPT: 14025.0 Q4DX"));
  EXPECT_EQ(r.lines[1], QString());  // a lone CR is an empty line
  EXPECT_EQ(f.Partial(), QStringLiteral("last"));
}

TEST(ClusterLineFramer, ALineSplitAnywhereIsJoined) {
  const QByteArray line = "DX de Q3SPT: 14025.0 Q4DX CW 1234Z\r\n";
  // The cuts include the one between CR and LF, where the second batch starts with an LF that must
  // not produce a second line.
  for (int cut = 1; cut < line.size(); ++cut) {
    ClusterLineFramer f;
    auto first = f.Feed(line.left(cut));
    auto second = f.Feed(line.mid(cut));
    first.lines.insert(first.lines.end(), second.lines.begin(), second.lines.end());
    ASSERT_EQ(first.lines.size(), 1u) << cut;
    EXPECT_EQ(first.lines[0], QString::fromLatin1(line.left(line.size() - 2)));
  }
}

// A node asks for the login without a line end and answers on the same line.
TEST(ClusterLineFramer, WhileLoggingInAPromptEndsItsLineAtItsColon) {
  const QByteArray stream = "login: password: K1ABC de Q9NODE >\r\nDX de W3LPL: 14025.0\r\n";
  ClusterLineFramer f;
  f.SetLoginPrompts(true);
  // Only the colon of a prompt ends a line: the one after "DX de W3LPL" does not, although prompt
  // mode is still on. The blank after each prompt is dropped as well.
  const auto r = f.Feed(stream);
  EXPECT_EQ(r.lines, (std::vector<QString>{QStringLiteral("login:"), QStringLiteral("password:"),
                                           QStringLiteral("K1ABC de Q9NODE >"), QStringLiteral("DX de W3LPL: 14025.0")}));
  // Once logged in, a colon is a colon; the split "Login: " in a comment stays one line.
  f.SetLoginPrompts(false);
  EXPECT_EQ(f.Feed("DX de W3LPL: 14025.0 K1ABC Login:").lines, std::vector<QString>());
  EXPECT_EQ(f.Feed(" ok\r").lines, std::vector<QString>{QStringLiteral("DX de W3LPL: 14025.0 K1ABC Login: ok")});
}

TEST(ClusterLineFramer, OtherControlCodesAreDroppedAndHighBytesAreCodePageCharacters) {
  ClusterLineFramer f;
  // The literal is split after \x01 because the following b would otherwise be read as a hex
  // digit. D8 followed by E9 is not valid UTF-8, so both bytes are taken as code page characters.
  const auto r = f.Feed("a\x01" "b\x1b\xd8\xe9\r");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], QStringLiteral("ab") + QChar(0xD8) + QChar(0xE9));
  EXPECT_EQ(r.droppedCodes, (std::vector<int>{1, 27}));
}

TEST(ClusterLineFramer, AnOverlongLineIsSaidOnceDroppedWholeAndTheNextLineIsKept) {
  ClusterLineFramer f;
  int began = 0;
  // Ten batches of 10 KiB make one endless line; overflowBegan is set for just one of them, so a
  // caller can report it once.
  for (int i = 0; i < 10; ++i) began += f.Feed(QByteArray(10 * 1024, 'x')).overflowBegan ? 1 : 0;
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(f.Overflowing());
  EXPECT_LE(f.Partial().size(), ClusterLineFramer::kMaxLineLength);
  // "tail" still belongs to the overlong line and goes with it; its CR ends the overflow.
  const auto r = f.Feed("tail\rnext\r");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], QStringLiteral("next"));
  EXPECT_FALSE(f.Overflowing());
}

TEST(ClusterLineFramer, ALineOfExactlyTheLimitIsKept) {
  ClusterLineFramer f;
  // The CR does not count towards the limit.
  const auto r = f.Feed(QByteArray(ClusterLineFramer::kMaxLineLength, 'y') + '\r');
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].size(), ClusterLineFramer::kMaxLineLength);
  EXPECT_FALSE(r.overflowBegan);
}

TEST(ClusterLineFramer, AUtf8LineIsDecodedWholeEvenWhenASequenceIsSplitAcrossBatches) {
  ClusterLineFramer f;
  // C3 is the first half of a two-byte character whose second half, BC, opens the next batch, so
  // bytes must be decoded per line and not per batch. A lone FC is not UTF-8 and falls back to the
  // code page.
  auto first = f.Feed("DX de DL1ABC: 7010.0 DL2XYZ Gr\xC3");
  auto second = f.Feed("\xBC\xC3\x9F" "e\r\xFC\r");
  EXPECT_TRUE(first.lines.empty());
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[0], QStringLiteral("DX de DL1ABC: 7010.0 DL2XYZ Gr\u00FC\u00DFe"));
  EXPECT_EQ(second.lines[1], QStringLiteral("\u00FC"));  // a code page line after it
}
