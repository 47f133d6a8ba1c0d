#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

TEST(AnsiCodec, RoundTripsEveryAssignedByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all.append(char(b));
  EXPECT_EQ(AnsiCodec::ToAnsi(AnsiCodec::FromAnsi(all)), all);
}

TEST(AnsiCodec, MapsTheWindowsRangeAndReplacesWhatItLacks) {
  EXPECT_EQ(AnsiCodec::FromAnsi("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(AnsiCodec::FromAnsi("\xD8"), QString(QChar(0xD8)));  // slashed zero of callsigns
  EXPECT_EQ(AnsiCodec::ToAnsi(QString(QChar(0x20AC))), QByteArray("\x80"));
  EXPECT_EQ(AnsiCodec::ToAnsi(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
  EXPECT_EQ(AnsiCodec::AnsiCode(QChar(0x0100)), -1);
}
