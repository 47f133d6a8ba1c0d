/*
 * Sends text out through ComposeFrame and back in through FrameCutter, and requires that it
 * arrives unchanged. The cutter holds unfinished bytes between calls of Feed, so the tests watch
 * three results together: the messages returned, the bytes still pending and the problems noted.
 * Declared lengths, not a search for the end marker, settle where a frame stops. The last two
 * tests cover field records read by position and the texts for socket state numbers.
 */
#include "bridgelink/TCPCommon.h"

#include <gtest/gtest.h>

using TCPCommon::ComposeFrame;
using TCPCommon::FrameCutter;
using TCPCommon::ParsedMessage;

namespace {

TEST(LinkFrame, TheAcknowledgementOfALookupIsWrittenAsTheOtherProgramReadsIt) {
  // Each tag carries the length of the text after it: 6 for hnwack, 9 for hnwlookup. Without
  // parameters the tag is still written, with length 0.
  EXPECT_EQ(ComposeFrame(QStringLiteral("hnwack"), QStringLiteral("hnwlookup")),
            QByteArrayLiteral("<command:6>hnwack<parameters:9>hnwlookup<EOM:3>EOM"));
  EXPECT_EQ(ComposeFrame(QStringLiteral("hnwinit"), QString()),
            QByteArrayLiteral("<command:7>hnwinit<parameters:0><EOM:3>EOM"));
}

// Texts that stalled or cut a link whose receiver searched for the end marker.
TEST(LinkFrame, AnyParameterTextPassesWhole) {
  // 40000 characters and the 5 of the mark make 40005, more than a signed 16-bit length could hold
  // (32767).
  const QString big = QString(40000, QLatin1Char('x')) + QStringLiteral("<eor>");
  const std::vector<QString> hostile = {
      QString(),
      QStringLiteral("<EOM:3>EOM"),
      QStringLiteral("before <eom:3>EOM after <command:6>hnwack<parameters:0><EOM:3>EOM"),
      QStringLiteral("<command:99999999999>"),
      QString::fromUtf8("\xc3\x84 \xe2\x82\xac \xf0\x9d\x84\x9e and a NUL \0 inside", 26),
      QStringLiteral("<CALL:5>N1ABC<EOH>\r\n<EOR>"),
      big,
  };
  for (const QString& text : hostile) {
    FrameCutter cutter;
    // The second frame is the probe: if the first were cut a byte short or long, this one would
    // not come out whole.
    const QByteArray stream = ComposeFrame(QStringLiteral("hnwlog"), text) + ComposeFrame(QStringLiteral("hnwinit"), {});
    const auto got = cutter.Feed(stream);
    // The size is asserted, not merely expected, because the lines below index into the result.
    ASSERT_EQ(got.size(), 2u) << text.left(60).toStdString();
    EXPECT_EQ(got[0].Command, QStringLiteral("hnwlog"));
    EXPECT_EQ(got[0].Parameters, text) << text.left(60).toStdString();
    EXPECT_EQ(got[1].Command, QStringLiteral("hnwinit"));
    EXPECT_EQ(cutter.Pending(), 0);
    EXPECT_TRUE(cutter.TakeProblems().isEmpty());
  }
}

TEST(LinkFrame, AFrameSplitAtAnyByteIsDeliveredOnceWhenItsLastPieceArrives) {
  const QByteArray frame = ComposeFrame(QStringLiteral("hnwspot"), QStringLiteral("<Callsign:5>N1ABC<EOM:3>EOM"));
  // The frame has 70 bytes, so the cuts run from 1 to 69 and neither piece is ever empty. At cut
  // 60 the first piece ends with the marker text that belongs to the parameters; it looks
  // finished, yet nothing may be delivered before the real marker is complete. Each cut gets a new
  // cutter so that no bytes carry over.
  for (qsizetype cut = 1; cut < frame.size(); ++cut) {
    FrameCutter cutter;
    EXPECT_TRUE(cutter.Feed(frame.left(cut)).empty()) << "cut at " << cut;
    const auto got = cutter.Feed(frame.mid(cut));
    ASSERT_EQ(got.size(), 1u) << "cut at " << cut;
    EXPECT_EQ(got[0].Parameters, QStringLiteral("<Callsign:5>N1ABC<EOM:3>EOM"));
    EXPECT_EQ(cutter.Pending(), 0);
  }
}

TEST(LinkFrame, SeveralFramesInOnePieceComeOutInOrder) {
  FrameCutter cutter;
  const auto got = cutter.Feed(ComposeFrame(QStringLiteral("hnwcr"), QStringLiteral("a")) +
                               ComposeFrame(QStringLiteral("hnwpop"), QStringLiteral("b")) +
                               ComposeFrame(QStringLiteral("hnwinv"), QStringLiteral("c")));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Command + got[1].Command + got[2].Command, QStringLiteral("hnwcrhnwpophnwinv"));
  EXPECT_EQ(got[2].Parameters, QStringLiteral("c"));
}

TEST(LinkFrame, TagsAreReadInAnyCaseAndValuesKeepTheirCase) {
  FrameCutter cutter;
  const auto got = cutter.Feed(QByteArrayLiteral("<COMMAND:6>HnwAck<Parameters:7>hnwClEa<eom:3>eom"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Command, QStringLiteral("HnwAck"));
  EXPECT_EQ(got[0].Parameters, QStringLiteral("hnwClEa"));
}

TEST(LinkFrame, BytesThatFormNoFrameAreSkippedAndSaidAndTheNextFrameIsRead) {
  struct Case {
    const char* name;
    QByteArray junk;
  };
  const std::vector<Case> cases = {
      {"text before a frame", QByteArrayLiteral("garbage")},
      {"a length that is no number", QByteArrayLiteral("<command:x>abc<parameters:0><EOM:3>EOM")},
      {"a frame without its end marker", QByteArrayLiteral("<command:3>abc<parameters:1>zNOTEND")},
      {"a frame declaring more than the bound", QByteArrayLiteral("<command:3>abc<parameters:999999999>")},
      {"a length with too many digits", QByteArrayLiteral("<command:12345678901234>")},
  };
  for (const Case& c : cases) {
    FrameCutter cutter;
    // The good frame follows in the same piece, so the cutter must find its start by itself. For
    // the frame declaring 999999999 it must give up on the header alone; waiting for that many
    // bytes would swallow the good frame too.
    const auto got = cutter.Feed(c.junk + ComposeFrame(QStringLiteral("hnwstat"), QStringLiteral("3")));
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].Command, QStringLiteral("hnwstat")) << c.name;
    EXPECT_EQ(got[0].Parameters, QStringLiteral("3")) << c.name;
    // One stretch of skipped bytes counts as one problem, however many bytes or tags it holds.
    EXPECT_EQ(cutter.TakeProblems().size(), 1) << c.name;
    EXPECT_EQ(cutter.Pending(), 0) << c.name;
  }
}

TEST(LinkFrame, AnIncompleteFrameIsKeptOnlyUpToTheBound) {
  FrameCutter cutter(1000);
  // The headers and command take 30 bytes and 500 of the 900 announced have come, so 530 are held,
  // within the bound of 1000. Waiting for the rest is no problem to report.
  EXPECT_TRUE(cutter.Feed(QByteArrayLiteral("<command:3>abc<parameters:900>") + QByteArray(500, 'y')).empty());
  EXPECT_GT(cutter.Pending(), 500);
  EXPECT_TRUE(cutter.TakeProblems().isEmpty());
  // A header asking for more than the bound is dropped at once instead of waiting forever.
  FrameCutter bounded(1000);
  EXPECT_TRUE(bounded.Feed(QByteArrayLiteral("<command:3>abc<parameters:2000>") + QByteArray(500, 'y')).empty());
  // The 500 bytes after the refused header go with it.
  EXPECT_EQ(bounded.Pending(), 0);
  EXPECT_EQ(bounded.TakeProblems().size(), 1);
}

TEST(LinkFrame, FieldRecordsAreTakenByPositionWhateverTheirValues) {
  const QString text = TCPCommon::ComposeFields({{QStringLiteral("Callsign"), QStringLiteral("N1ABC")},
                                                 {QStringLiteral("Notes"), QStringLiteral("a <eor> b <x:9>")},
                                                 {QStringLiteral("SNR"), QString()},
                                                 {QStringLiteral("Band"), QStringLiteral("20M")}});
  const auto values = TCPCommon::FieldValues(text);
  EXPECT_EQ(TCPCommon::Field(values, 1), QStringLiteral("N1ABC"));
  EXPECT_EQ(TCPCommon::Field(values, 2), QStringLiteral("a <eor> b <x:9>"));
  // The empty third field keeps its place, so Band is still number 4. Positions count from 1; 0
  // and 5 lie outside the record and also read as empty.
  EXPECT_EQ(TCPCommon::Field(values, 3), QString());
  EXPECT_EQ(TCPCommon::Field(values, 4), QStringLiteral("20M"));
  EXPECT_EQ(TCPCommon::Field(values, 5), QString());
  EXPECT_EQ(TCPCommon::Field(values, 0), QString());
}

TEST(LinkFrame, SocketStateNames) {
  EXPECT_EQ(TCPCommon::WinsockStatus(0), QStringLiteral("Closed"));
  EXPECT_EQ(TCPCommon::WinsockStatus(7), QStringLiteral("Connected"));
  EXPECT_EQ(TCPCommon::WinsockStatus(8), QStringLiteral("Peer is closing the connection"));
  // A number without a name is shown as itself, negative ones included.
  EXPECT_EQ(TCPCommon::WinsockStatus(12), QStringLiteral("unknown: 12"));
  EXPECT_EQ(TCPCommon::WinsockStatus(-1), QStringLiteral("unknown: -1"));
}

}  // namespace
