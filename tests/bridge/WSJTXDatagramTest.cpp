/*
 * Checks the reader and the writers of the decoder's datagrams against bytes spelled out by hand,
 * so a mistake made alike in both can't cancel itself out. One table of cases pairs the bytes of a
 * message with a writer call and a check of the parsed fields; two tests walk it, first plain and
 * then with more bytes appended. The remaining tests build their own datagrams for short, unknown,
 * extreme, long and damaged input, and for the commands sent to the decoder. Nothing is shared but
 * constants and functions that build fresh values, so the tests can run in any order.
 */
#include "bridge/WSJTXDatagram.h"

#include <gtest/gtest.h>

#include <functional>

using namespace WSJTXDatagram;

namespace {

// Hex with blanks for reading; written by hand from the decoder's published format.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The magic number, then the schema, both big-endian 32-bit values; the table test expects schema
// 2 back from every message.
const char* const kHeader = "adbccbda 00000002";
const char* const kId = "00000006 57534a542d58";  // "WSJT-X"
const QByteArray kWsjtx = QByteArrayLiteral("WSJT-X");

// Puts 22 bytes before the body: magic 4, schema 4, type 4, the Id's count 4 and its 6 characters.
// The cuts and offsets in later tests rely on that sum. The type is given as eight hex digits, and
// an empty body is allowed.
QByteArray message(const char* type, const char* body) {
  return hex(kHeader) + hex(type) + hex(kId) + hex(body);
}

// One message seen from both directions. `write` may be empty, for a message that is only read.
struct Case {
  const char* name;
  QByteArray bytes;
  std::function<QByteArray()> write;            // the same message from its fields
  std::function<void(const Message&)> check;    // what the reader takes from the bytes
};

// The 3 here is the highest schema, carried in the body; it is independent of the schema 2 in the
// header.
Heartbeat heartbeat() { return {3, QStringLiteral("2.6.1"), QStringLiteral("abc123")}; }

// Has to agree with kStatusBody field by field. What is not set here, such as transmitting and
// dxGrid, must default to values written as zero bytes: 00 for the flag, a count of 00000000 for
// the text.
Status status() {
  Status s;
  s.dialFrequency = 14074000;
  s.mode = QStringLiteral("FT8");
  s.dxCall = QStringLiteral("N1CALL");
  s.report = QStringLiteral("-12");
  s.txMode = QStringLiteral("FT8");
  s.txEnabled = true;
  s.decoding = true;
  s.rxDF = 1200;
  s.txDF = 1500;
  s.deCall = QStringLiteral("N3CALL");
  s.deGrid = QStringLiteral("FN20");
  s.specialOperationMode = 7;
  s.frequencyTolerance = 50;
  s.trPeriod = 15;
  s.configurationName = QStringLiteral("Default");
  s.txMessage = QStringLiteral("CQ");
  return s;
}

// Also the base of the Reply command below, so a changed value has to be changed in kDecodeBody,
// in the decode case's check and in the reply's expected bytes.
Decode decode() {
  Decode d;
  d.isNew = true;
  d.time = 45255000;  // 12:34:15
  d.snr = -8;
  d.deltaTime = 0.2;
  d.deltaFrequency = 1200;
  d.mode = QStringLiteral("~");
  d.message = QStringLiteral("CQ N1CALL FN42");
  return d;
}

// The negative SNR and time offset cover the sign: -21 is ffffffeb as a 32-bit integer, -0.5 is
// bfe0000000000000 as a double.
WSPRDecode wspr() {
  WSPRDecode d;
  d.isNew = true;
  d.time = 45255000;
  d.snr = -21;
  d.deltaTime = -0.5;
  d.frequency = 14097123;
  d.callsign = QStringLiteral("N1CALL");
  d.grid = QStringLiteral("FN42");
  d.power = 37;
  return d;
}

// Each group is one field, and hex() drops the blanks. A text is a 32-bit byte count and then its
// UTF-8 bytes, so 00000003 465438 is "FT8"; the leading 64-bit d6c090 is 14074000 Hz. The 01 00 01
// are txEnabled, transmitting and decoding.
const char* const kStatusBody =
    "0000000000d6c090 00000003465438 000000064e3143414c4c 000000032d3132 00000003465438 01 00 01 "
    "000004b0 000005dc 000000064e3343414c4c 00000004464e3230 00000000 00 00000000 00 07 00000032 0000000f "
    "0000000744656661756c74 000000024351";
const char* const kDecodeBody =
    "01 02b28958 fffffff8 3fc999999999999a 000004b0 000000017e 0000000e4351204e3143414c4c20464e3432 00 00";
const char* const kWSPRBody =
    "01 02b28958 ffffffeb bfe0000000000000 0000000000d71ae3 00000000 000000064e3143414c4c 00000004464e3432 "
    "00000025 00";
// The QSO case sets only six fields, so the rest of these bytes, including the 13-byte group that
// occurs twice, pin what a default-constructed QSOLogged writes.
const char* const kQSOLoggedBody =
    "0000000000256859 00000000 01 000000064e3143414c4c 00000004464e3432 0000000000d6c090 00000003465438 "
    "00000000 00000000 00000000 00000000 00000000 0000000000256859 00000000 01 00000000 000000064e3343414c4c "
    "00000004464e3230 00000000 00000000 00000000";

std::vector<Case> inboundCases() {
  return {
      {"heartbeat", message("00000000", "00000003 00000005322e362e31 00000006616263313233"),
       [] { return WriteHeartbeat(kWsjtx, heartbeat()); },
       [](const Message& m) {
         // std::get throws if the reader chose another body type, which fails the test instead of
         // comparing wrong fields.
         const auto& h = std::get<Heartbeat>(m.body);
         EXPECT_EQ(h.maxSchema, 3u);
         EXPECT_EQ(h.version, QStringLiteral("2.6.1"));
         EXPECT_EQ(h.revision, QStringLiteral("abc123"));
       }},
      {"status", message("00000001", kStatusBody), [] { return WriteStatus(kWsjtx, status()); },
       [](const Message& m) {
         const auto& s = std::get<Status>(m.body);
         EXPECT_EQ(s.dialFrequency, 14074000u);
         EXPECT_EQ(s.mode, QStringLiteral("FT8"));
         EXPECT_EQ(s.dxCall, QStringLiteral("N1CALL"));
         EXPECT_TRUE(s.txEnabled);
         EXPECT_FALSE(s.transmitting);
         EXPECT_TRUE(s.decoding);
         EXPECT_EQ(s.deCall, QStringLiteral("N3CALL"));
         EXPECT_EQ(s.deGrid, QStringLiteral("FN20"));
         EXPECT_TRUE(s.dxGrid.isEmpty());
         EXPECT_EQ(s.specialOperationMode, 7);
         EXPECT_EQ(s.trPeriod, 15u);
         EXPECT_EQ(s.configurationName, QStringLiteral("Default"));
         EXPECT_EQ(s.txMessage, QStringLiteral("CQ"));
       }},
      {"decode", message("00000002", kDecodeBody), [] { return WriteDecode(kWsjtx, decode()); },
       [](const Message& m) {
         const auto& d = std::get<Decode>(m.body);
         EXPECT_TRUE(d.isNew);
         EXPECT_EQ(d.time, 45255000u);
         EXPECT_EQ(d.snr, -8);
         EXPECT_DOUBLE_EQ(d.deltaTime, 0.2);
         EXPECT_EQ(d.deltaFrequency, 1200u);
         EXPECT_EQ(d.mode, QStringLiteral("~"));
         EXPECT_EQ(d.message, QStringLiteral("CQ N1CALL FN42"));
         EXPECT_FALSE(d.lowConfidence);
       }},
      {"WSPR decode", message("0000000a", kWSPRBody), [] { return WriteWSPRDecode(kWsjtx, wspr()); },
       [](const Message& m) {
         const auto& d = std::get<WSPRDecode>(m.body);
         EXPECT_EQ(d.snr, -21);
         EXPECT_DOUBLE_EQ(d.deltaTime, -0.5);
         EXPECT_EQ(d.frequency, 14097123u);
         EXPECT_EQ(d.callsign, QStringLiteral("N1CALL"));
         EXPECT_EQ(d.grid, QStringLiteral("FN42"));
         EXPECT_EQ(d.power, 37);
       }},
      {"QSO logged", message("00000005", kQSOLoggedBody),
       [] {
         QSOLogged q;
         q.dxCall = QStringLiteral("N1CALL");
         q.dxGrid = QStringLiteral("FN42");
         q.txFrequency = 14074000;
         q.mode = QStringLiteral("FT8");
         q.myCall = QStringLiteral("N3CALL");
         q.myGrid = QStringLiteral("FN20");
         return WriteQSOLogged(kWsjtx, q);
       },
       [](const Message& m) {
         const auto& q = std::get<QSOLogged>(m.body);
         EXPECT_EQ(q.dxCall, QStringLiteral("N1CALL"));
         EXPECT_EQ(q.txFrequency, 14074000u);
         EXPECT_EQ(q.myGrid, QStringLiteral("FN20"));
       }},
      {"clear", message("00000003", ""), nullptr, [](const Message& m) { EXPECT_EQ(m.type, 3u); }},
      {"close", message("00000006", ""), [] { return WriteClose(kWsjtx); },
       [](const Message& m) { EXPECT_EQ(m.type, 6u); }},
      {"logged ADIF", message("0000000c", "0035542a98db1e9d061b5d0ddf4a33ef"),
       [] { return WriteLoggedADIF(kWsjtx, QStringLiteral("<call:4>K1AB")); },
       [](const Message& m) { EXPECT_EQ(std::get<LoggedADIF>(m.body).adif, QStringLiteral("<call:4>K1AB")); }},
  };
}

TEST(WSJTXDatagram, EveryMessageTheDecoderSendsIsReadAndWrittenByteForByte) {
  for (const Case& c : inboundCases()) {
    QString problem;
    const auto got = Parse(c.bytes, &problem);
    // An assertion, because got[0] is used below; when it fails, the remaining cases are not run
    // either.
    ASSERT_EQ(got.size(), 1u) << c.name << ": " << problem.toStdString();
    EXPECT_TRUE(problem.isEmpty()) << c.name;
    EXPECT_EQ(got[0].schema, 2u) << c.name;
    EXPECT_EQ(got[0].id, kWsjtx) << c.name;
    c.check(got[0]);
    // The clear case has no writer: the decoder's own Clear has no body, while WriteClear appends
    // one byte, as the command test shows.
    if (c.write) {
      EXPECT_EQ(c.write().toHex(' ').toStdString(), c.bytes.toHex(' ').toStdString()) << c.name;
    }
  }
}

TEST(WSJTXDatagram, WhatANewerVersionAppendsIsIgnoredAndAFollowingMessageIsRead) {
  for (const Case& c : inboundCases()) {
    // Trailing bytes of a newer version: the known fields are read, the rest ignored.
    const auto trailing = Parse(c.bytes + hex("deadbeef 0102"));
    // The appended bytes don't contain the magic number, so they must not count as a second
    // message.
    ASSERT_EQ(trailing.size(), 1u) << c.name;
    c.check(trailing[0]);
    // A second message in the same datagram, found by its magic number.
    const auto two = Parse(c.bytes + message("00000006", ""));
    ASSERT_EQ(two.size(), 2u) << c.name;
    c.check(two[0]);
    EXPECT_EQ(two[1].type, 6u) << c.name;
  }
}

TEST(WSJTXDatagram, AStatusOfAnOlderVersionWithoutItsTxMessageIsRead) {
  // The `false` leaves the last field out, so the next message's magic number stands where the
  // text's count would be. The reader has to see a new message there and not take adbccbda for a
  // length.
  const QByteArray older = WriteStatus(kWsjtx, status(), false);
  const auto got = Parse(older + message("00000006", ""));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::get<Status>(got[0].body).configurationName, QStringLiteral("Default"));
  EXPECT_TRUE(std::get<Status>(got[0].body).txMessage.isEmpty());
}

TEST(WSJTXDatagram, UnknownTypesAreReturnedWithoutBodyAndEndTheDatagram) {
  // Type 63 hex is 99. The length of an unknown body can't be told, so the Close after it is not
  // returned, although it has its own magic number.
  const auto got = Parse(message("00000063", "0102030405") + message("00000006", ""));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 99u);
  EXPECT_TRUE(std::holds_alternative<Empty>(got[0].body));
}

TEST(WSJTXDatagram, ValuesAtTheEdgesOfTheirEncoding) {
  // new flag 2 is false; SNR 80000000 is the lowest 32-bit value; a null mode reads empty.
  const auto got = Parse(message("00000002",
                                 "02 00000000 80000000 0000000000000000 ffffffff ffffffff 00000004c3842041 01 00"));
  ASSERT_EQ(got.size(), 1u);
  const auto& d = std::get<Decode>(got[0].body);
  EXPECT_FALSE(d.isNew);
  // Read as signed, 80000000 is -2147483648, while the ffffffff of the unsigned deltaFrequency
  // stays 4294967295. The same ffffffff as a text's count marks a null text.
  EXPECT_EQ(d.snr, std::numeric_limits<qint32>::min());
  EXPECT_EQ(d.deltaFrequency, 0xffffffffu);
  EXPECT_TRUE(d.mode.isEmpty());
  // The count is 4, in bytes, yet the text has three characters, since c384 is a single one.
  EXPECT_EQ(d.message, QString::fromUtf8("\xc3\x84 A"));  // UTF-8 bytes are one character
  EXPECT_TRUE(d.lowConfidence);
}

TEST(WSJTXDatagram, ALoggedADIFLargerThanASmallBufferIsReadWhole) {
  QString adif = QStringLiteral("<adif_ver:5>3.1.0<programid:6>WSJT-X<EOH>\n");
  for (int i = 0; i < 40; ++i) adif += QStringLiteral("<comment:10>0123456789");
  adif += QStringLiteral("<call:6>N1CALL<eor>");
  // Guards the test's purpose: the text comes to 941 characters, and a shorter one would no longer
  // exercise a long read.
  ASSERT_GT(adif.size(), 600);
  QByteArray bytes = message("0000000c", "");
  const QByteArray text = adif.toUtf8();
  // The count is padded to eight hex digits to fill its 32 bits: 941 becomes 000003ad. It is taken
  // from the UTF-8 bytes, not from the QString's length.
  bytes += hex(QByteArray::number(text.size(), 16).rightJustified(8, '0').constData()) + text;
  const auto got = Parse(bytes);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::get<LoggedADIF>(got[0].body).adif, adif);
}

TEST(WSJTXDatagram, DamagedDatagramsAreRefusedWithTheMessagesBeforeTheDamage) {
  // The problem names the first field that could not be recovered.
  struct Damaged {
    const char* name;
    QByteArray bytes;
    // Whole messages returned although the datagram as a whole is reported as damaged.
    size_t messages;
    const char* problem;
  };
  // 68 bytes: 22 before the body and 46 in it. Dropping 6 takes the two closing flags and "FN42",
  // leaving 10 of the 14 bytes the message text promises. Keeping 30 leaves 8 of the body: flag 1,
  // time 4 and only 3 of the SNR's 4.
  const QByteArray decodeBytes = message("00000002", kDecodeBody);
  const QByteArray statusBytes = message("00000001", "");
  // In the last case fffffffe is one below the null mark ffffffff, so it must be taken as a real
  // count, far larger than the single byte that follows, and not as a negative or null length.
  const std::vector<Damaged> cases = {
      {"no magic number", hex("adbccbdb 00000002 00000006") + hex(kId), 0, "missing magic number"},
      {"too short for a header", hex("adbccbda 0000"), 0, "can't recover MessageType"},
      {"an Id longer than the datagram", hex("adbccbda 00000002 00000000 00000040 5753"), 0,
       "can't recover MessageID"},
      {"a decode cut in its message text", decodeBytes.left(decodeBytes.size() - 6), 0,
       "can't recover HD_DecodeReport"},
      {"a second message cut short", message("00000006", "") + decodeBytes.left(30), 1,
       "can't recover HD_DecodeSNR"},
      {"a status without its dial frequency", statusBytes + hex("0000"), 0, "can't recover HD_StatusDialFreq"},
      {"a status cut in its mode's count", statusBytes + hex("0000000000d6c3a4 0000"), 0,
       "can't recover HD_StatusMode Length"},
      {"a text count of the null text's size minus one", message("0000000c", "fffffffe 3c"), 0,
       "can't recover ADIF"},
  };
  for (const Damaged& c : cases) {
    QString problem;
    const auto got = Parse(c.bytes, &problem);
    EXPECT_EQ(got.size(), c.messages) << c.name;
    EXPECT_EQ(problem.toStdString(), std::string("WSJTXModule.HandleData ") + c.problem) << c.name;
  }
}

TEST(WSJTXDatagram, CommandsToTheDecoderAreWrittenByteForByte) {
  Decode reply = decode();
  // Shows up as the 01 before the final 02, which is the modifier argument. A reply starts at the
  // time, without the new flag that opens a decode.
  reply.lowConfidence = true;
  // A colour takes 11 bytes, background first: a spec byte (01 a colour, 00 none), then 16-bit
  // alpha, red, green, blue and padding. Each 8-bit part is doubled, so 7F becomes 7f7f. Null
  // texts given to WriteConfigure go out with a count of 0, not as the null mark ffffffff.
  const std::vector<std::pair<QByteArray, QByteArray>> cases = {
      {WriteClear(kWsjtx), message("00000003", "00")},
      {WriteClear(kWsjtx, 2), message("00000003", "02")},
      // White background, &H7F007F text, highlighted at the last occurrence.
      {WriteHighlightCallsign(kWsjtx, QStringLiteral("N1CALL"), 0xFFFFFF, 0x7F007F, true),
       message("0000000d", "000000064e3143414c4c 01ffffffffffffffff0000 01ffff7f7f00007f7f0000 01")},
      // No colour on both sides removes the highlight.
      {WriteHighlightCallsign(kWsjtx, QStringLiteral("N1CALL"), kNoColour, kNoColour, false),
       message("0000000d", "000000064e3143414c4c 00ffff0000000000000000 00ffff0000000000000000 00")},
      {WriteSwitchConfiguration(kWsjtx, QStringLiteral("Contest")),
       message("0000000e", "00000007436f6e74657374")},
      {WriteConfigure(kWsjtx, QStringLiteral("FT8"), QStringLiteral("N1CALL"), QStringLiteral("FN42")),
       message("0000000f",
               "00000003465438 ffffffff 00000000 ff ffffffff ffffffff 000000064e3143414c4c 00000004464e3432 01")},
      {WriteConfigure(kWsjtx, QString(), QString(), QString()),
       message("0000000f", "00000000 ffffffff 00000000 ff ffffffff ffffffff 00000000 00000000 01")},
      {WriteReply(kWsjtx, reply, 0x02),
       message("00000004",
               "02b28958 fffffff8 3fc999999999999a 000004b0 000000017e 0000000e4351204e3143414c4c20464e3432 01 02")},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST(WSJTXDatagram, LongTextsAreCountedInFullWithoutALimitOfOneByte) {
  const QString name(300, QLatin1Char('c'));
  const QByteArray bytes = WriteSwitchConfiguration(kWsjtx, name);
  // The configuration name's count follows the 22 bytes of header, type and Id. 300 is 12c hex,
  // which one byte could not hold; the total is then 22 + 4 + 300.
  EXPECT_EQ(bytes.mid(22, 4), hex("0000012c"));
  EXPECT_EQ(bytes.size(), 26 + 300);
}

}  // namespace
