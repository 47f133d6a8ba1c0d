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
  // fr_FR's grouping, as a number in the log or a file reads it back.
  EXPECT_EQ(AnsiCodec::ToAnsi(QStringLiteral("14\u202F025,5 1\u2007000")), QByteArray("14\xA0" "025,5 1\xA0" "000"));
}

// A network line is UTF-8 when its bytes are valid UTF-8, else the code page.
TEST(AnsiCodec, ANetworkLineIsUtf8WhenValidElseTheCodePage) {
  const struct {
    const char* bytes;
    QString text;
  } cases[] = {
      {"DX de Q3SPT: 14025.0 Q4DX", QStringLiteral("DX de Q3SPT: 14025.0 Q4DX")},
      {"Gr\xC3\xBC\xC3\x9F" "e", QStringLiteral("Gr\u00FC\u00DFe")},       // UTF-8 from the node
      {"Gr\xFC\xDF" "e", QStringLiteral("Gr\u00FC\u00DFe")},               // the same in the code page
      {"73 \xE2\x82\xAC", QStringLiteral("73 \u20AC")},                    // three-byte sequence
      {"73 \x80", QStringLiteral("73 \u20AC")},                            // code page euro
      {"\xD8\xE9", QStringLiteral("\u00D8\u00E9")},                        // slashed zero, then no continuation
      {"ok \xC3", QStringLiteral("ok \u00C3")},                            // a sequence cut short
      {"\xC0\xAF", QStringLiteral("\u00C0\u00AF")},                        // overlong form
      {"\xED\xA0\x80", QStringLiteral("\u00ED\u00A0") + QChar(0x20AC)},    // encoded surrogate
      {"\xF0\x9F\x93\xBB radio", QStringLiteral("\U0001F4FB radio")},      // four-byte sequence
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiCodec::FromUtf8OrAnsi(c.bytes), c.text) << c.bytes;
}
