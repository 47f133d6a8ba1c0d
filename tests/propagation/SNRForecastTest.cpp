/*
 * Checks the way from a tagged forecast reply to the fixed-column text and back to single values.
 * ParseSNRReply turns a reply into a forecast or an error kind, ForecastText lays the forecast out
 * in columns, and CurrentSNR and CurrentProb read one hour of one path from that text. The writer
 * and the readers must agree on the column widths, which is why the sample is followed through all
 * of them. The rounding and range rules of ToInt16 are checked on their own.
 */
#include "propagation/SNRForecast.h"

#include <gtest/gtest.h>

using namespace Propagation;

namespace {

// Takes the length from the value itself, so the items built here are well formed in their
// framing; broken framing is spelled out by hand in the table.
QString item(const QString& tag, const QString& value) {
  return QStringLiteral("<%1:%2>%3").arg(tag).arg(value.size()).arg(value);
}

QString sample() {
  return item("REQUIREDSNR", "15") + item("SPS0", "-12") + item("LPS0", "-3") + item("SPP0", "50") + item("LPP0", "10");
}

}  // namespace

TEST(SNRReplyParser, SampleReplyGivesTheFixedColumnText) {
  const SNRReply reply = ParseSNRReply(sample());
  ASSERT_EQ(reply.kind, SNRReply::Kind::Forecast);
  EXPECT_EQ(reply.forecast.requiredSNR, 15);
  const QString text = ForecastText(reply.forecast);
  // The order is short-path SNR, long-path SNR, short-path probability, long-path probability,
  // with 24 hours in each block. Missing hours are filled with -9999 or -1.
  const QString expected = QStringLiteral("  -12") + QString("-9999").repeated(23) + QStringLiteral("   -3") +
                           QString("-9999").repeated(23) + QStringLiteral("  50") + QString("  -1").repeated(23) +
                           QStringLiteral("  10") + QString("  -1").repeated(23);
  EXPECT_EQ(text, expected);
  // SNR columns are 5 wide and probabilities 4: 48 * 5 + 48 * 4 = 432.
  EXPECT_EQ(text.size(), 432);
  EXPECT_EQ(CurrentSNR(text, "SP", 0), -12);
  EXPECT_EQ(CurrentSNR(text, "lp", 0), -3);
  EXPECT_EQ(CurrentProb(text, "SP", 0), 50);
  EXPECT_EQ(CurrentProb(text, "LP", 0), 10);
  EXPECT_EQ(CurrentSNR(text, "SP", 5), -9999);
  EXPECT_EQ(CurrentProb(text, "LP", 23), -1);
}

TEST(SNRReplyParser, TableOfReplies) {
  using K = SNRReply::Kind;
  struct Case {
    QString reply;
    K kind;
    int formatError;
  };
  // Error numbers 1 to 3 concern the framing, 4 the required SNR, and the rest the SNR and
  // probability items. A value equal to the "none" marker is refused when it arrives in a reply.
  // RESULT ends the reading, so the bad SPS2 after it raises no error, whereas COMMENT is passed
  // over.
  const Case cases[] = {
      {item("sps5", "-7"), K::Forecast, 0},                                  // lower-case tag
      {sample() + "\r\n", K::FormatError, 0},                                // line end after the last value
      {"x", K::Forecast, 0},                                                 // one character: every hour none
      {"xy", K::FormatError, 0},                                             // no item at all
      {"<SPS5", K::FormatError, 1},
      {"<SPS5:2", K::FormatError, 2},
      {"<SPS5:ab>-7", K::FormatError, 3},
      {item("REQUIREDSNR", "-9999"), K::FormatError, 4},
      {item("SPS123", "-7"), K::FormatError, 5},
      {item("SPSX", "-7"), K::FormatError, 6},
      {item("SPS5", "xx"), K::FormatError, 7},
      {item("LPS5", "-9999"), K::FormatError, 8},
      {item("SPP123", "5"), K::FormatError, 9},
      {item("LPPZ", "5"), K::FormatError, 10},
      {item("SPP5", "-1"), K::FormatError, 11},
      {item("LPP5", "q"), K::FormatError, 12},
      {item("SPS24", "-7"), K::HandlerError, 0},                             // hour beyond the day
      {item("SPP3", "10000"), K::HandlerError, 0},                           // too wide for its column
      {item("SPS1", "-5") + item("RESULT", "no path") + item("SPS2", "x"), K::Result, 0},
      {item("SPS1", "-5") + item("COMMENT", "hi") + item("LPS1", "2"), K::Forecast, 0},
  };
  for (const Case& c : cases) {
    const SNRReply reply = ParseSNRReply(c.reply);
    EXPECT_EQ(reply.kind, c.kind) << c.reply.toStdString();
    // The number is compared for format errors only; the 0 in the other rows is a filler.
    if (c.kind == K::FormatError) {
      EXPECT_EQ(reply.formatError, c.formatError) << c.reply.toStdString();
    }
  }
}

TEST(SNRReplyParser, LaterItemReplacesEarlierAndUnknownTagsAreSkipped) {
  const SNRReply reply = ParseSNRReply(item("SPS7", "-5") + item("WHAT", "x") + item("sps7", "4") + item("LPP23", "88"));
  ASSERT_EQ(reply.kind, SNRReply::Kind::Forecast);
  EXPECT_EQ(reply.forecast.shortPathSNR[7], 4);
  EXPECT_EQ(reply.forecast.longPathProbability[23], 88);
  EXPECT_EQ(reply.forecast.requiredSNR, kNoSNR);
}

TEST(ForecastReaders, RequestedShortAndOddTexts) {
  // A text too short to hold the column gives -9999 for SNR but 0 for probability. That differs
  // from the -1 read from a column stored as none.
  EXPECT_EQ(CurrentSNR("Requested", "SP", 3), -9999);
  EXPECT_EQ(CurrentProb("Requested", "SP", 3), 0);
  EXPECT_EQ(CurrentSNR("", "SP", 3), -9999);
  EXPECT_EQ(CurrentSNR(QString(240, ' '), "XP", 0), -9999);
  QString snrOnly = QString("   -1").repeated(48);
  // Long-path hour 23 is the last SNR column, characters 235 to 239 of 240, so this checks the
  // very end of the text.
  EXPECT_EQ(CurrentSNR(snrOnly, "LP", 23), -1);
  EXPECT_EQ(CurrentProb(snrOnly, "SP", 0), 0);
  EXPECT_EQ(CurrentProb(snrOnly, "LP", 0), 0);
}

TEST(ToInt16, RoundsHalfToEvenAndRejectsOutOfRange) {
  // A tie goes to the even neighbour, so 2.5 goes down while 3.5 goes up.
  EXPECT_EQ(ToInt16(" 2.5 "), 2);
  EXPECT_EQ(ToInt16("3.5"), 4);
  EXPECT_EQ(ToInt16("-32768"), -32768);
  EXPECT_FALSE(ToInt16("32768"));
  EXPECT_FALSE(ToInt16(""));
  EXPECT_FALSE(ToInt16("12a"));
}
