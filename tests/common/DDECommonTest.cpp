/*
 * Pins down the text form of field records, in which a tag gives a name and a length and the value
 * follows. EncodeField writes single fields, ParseFields returns the fields of a record with an
 * error number, and ParseRecord fills one shared table that TokenCount and GetToken read. Because
 * that table is shared, each parse decides what later reads see. Tests that expect or rule out
 * logged errors create a TempHome first and read its log.
 */
#include "common/DDECommon.h"
#include "common/ErrorLog.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Tokens = std::vector<std::pair<QString, QString>>;

// Plain pairs can be compared and printed as a whole list. The record's error number is left out,
// so a test that cares about it checks it separately.
Tokens tokensOf(const DDECommon::ParsedRecord& r) {
  Tokens out;
  for (const auto& t : r.tokens) out.emplace_back(t.Name, t.Value);
  return out;
}

QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(FieldRecord, EncodesNameLengthAndValueUnchanged) {
  EXPECT_EQ(DDECommon::EncodeField(s("call"), s("Q1ABC")), s("<call:5>Q1ABC"));
  EXPECT_EQ(DDECommon::EncodeField(s("notes"), s("a<b>:c")), s("<notes:6>a<b>:c"));
  EXPECT_EQ(DDECommon::EncodeField(s("Mixed"), QString()), s("<Mixed:0>"));
  // The parser accepts a field with an empty name, but the encoder writes nothing for one, and its
  // value is dropped.
  EXPECT_EQ(DDECommon::EncodeField(QString(), s("lost")), QString());
  // Length counts characters, not bytes.
  EXPECT_EQ(DDECommon::EncodeField(s("op"), s("Ø1Ø")), s("<op:3>Ø1Ø"));
}

TEST(FieldRecord, EncodedFieldsParseBack) {
  // The value is 14 characters long and holds an end mark, a colon and a complete tag. The parser
  // must step over them by count; only the mark added after the last field ends the record.
  const QString value = s("x<eor>y:<z:1>w");
  const QString record = DDECommon::EncodeField(s("a"), value) + DDECommon::EncodeField(s("b"), QString()) +
                         DDECommon::EncodeField(s("c"), s("3")) + s("<eor>");
  EXPECT_EQ(tokensOf(DDECommon::ParseFields(record)),
            (Tokens{{s("a"), value}, {s("b"), QString()}, {s("c"), s("3")}}));
}

TEST(FieldRecord, ParsesTheFieldsOfARecord) {
  struct Case {
    const char* what;
    const char* record;
    Tokens expected;
  };
  // A length that cannot be read counts as 0, and the text it was meant to cover is then skipped
  // like any text between fields. In the case where the value holds marks, length 7 takes the
  // inner tag, the c and the first closing mark; the d is skipped and e is the next field.
  const std::vector<Case> cases = {
      {"empty record", "", {}},
      {"no end mark: read to the end", "<a:1>x<b:2>yz", {{s("a"), s("x")}, {s("b"), s("yz")}}},
      {"text around fields is skipped", "junk <a:1>x and <b:1>y trailing", {{s("a"), s("x")}, {s("b"), s("y")}}},
      {"end mark in lower case", "<a:1>x<eor><b:1>y", {{s("a"), s("x")}}},
      {"end mark in upper case", "<a:1>x<EOR><b:1>y", {{s("a"), s("x")}}},
      {"end mark in mixed case", "<a:1>x<eOr><b:1>y", {{s("a"), s("x")}}},
      {"a field named eor is a field", "<eor:2>ab<b:1>y", {{s("eor"), s("ab")}, {s("b"), s("y")}}},
      {"tag without colon ends the parse", "<a:1>x<eoh><b:1>y", {{s("a"), s("x")}}},
      {"no closing mark ends the parse", "<a:1>x<b:1", {{s("a"), s("x")}}},
      {"type suffix after the length reads as 0", "<a:2:S>xy<b:1>z", {{s("a"), QString()}, {s("b"), s("z")}}},
      {"non-numeric length reads as 0", "<a:two>xy<b:1>z", {{s("a"), QString()}, {s("b"), s("z")}}},
      {"empty length reads as 0", "<a:>xy", {{s("a"), QString()}}},
      {"blanks and sign around the length", "<a: +3 >xyz<b:1>w", {{s("a"), s("xyz")}, {s("b"), s("w")}}},
      {"negative length gives an empty value", "<a:-4>xy<b:1>z", {{s("a"), QString()}, {s("b"), s("z")}}},
      {"length past the end takes the rest", "<a:10>xyz", {{s("a"), s("xyz")}}},
      {"value may hold marks", "<a:7><b:1>c>d<e:1>f", {{s("a"), s("<b:1>c>")}, {s("e"), s("f")}}},
      {"empty name is kept", "<:2>xy", {{QString(), s("xy")}}},
      {"name keeps its case", "<CallSign:3>Q1A", {{s("CallSign"), s("Q1A")}}},
  };
  for (const Case& c : cases) {
    const DDECommon::ParsedRecord r = DDECommon::ParseFields(s(c.record));
    EXPECT_EQ(tokensOf(r), c.expected) << c.what;
    // Odd input is not an error in itself: the fields found so far are returned and the number
    // stays 0.
    EXPECT_EQ(r.error, 0) << c.what;
  }
}

TEST(FieldRecord, LongValuesAreRefusedByTheEncoder) {
  testing_support::TempHome home;
  const QString fits(DDECommon::kMaxFieldLength, QLatin1Char('v'));
  // The sum is the opening mark, name and colon (3), a length of five digits (5), the closing mark
  // (1) and the value.
  EXPECT_EQ(DDECommon::EncodeField(s("a"), fits).size(), 3 + 5 + 1 + fits.size());
  EXPECT_TRUE(home.readLog().isEmpty());

  // One character more is refused whole, not shortened: the result is empty and the log tells why.
  EXPECT_EQ(DDECommon::EncodeField(s("a"), fits + QLatin1Char('v')), QString());
  EXPECT_TRUE(home.readLog().contains(s("program error 6 in module DDECommon.EncodeField: ")));
}

TEST(FieldRecord, NamesThatCannotBeReadBackAreRefusedByTheEncoder) {
  testing_support::TempHome home;
  for (const char* name : {"a:b", "a>b", ":", ">", "call:"}) {
    // The parser ends a name at the first colon and a tag at the first closing mark. Written out,
    // a:b would come back as a field a with an empty value, since b:1 is no number, and a>b would
    // end the parse at a tag without a colon.
    EXPECT_EQ(DDECommon::EncodeField(QString::fromLatin1(name), s("v")), QString()) << name;
    EXPECT_TRUE(home.readLog().contains(QStringLiteral("the field name \"%1\" holds ':' or '>'").arg(QLatin1String(name))))
        << name;
  }
  // Every other name reads back with its value, and the fields after it stay.
  for (const char* name : {"a<b", "a b", "eor", "Ø"}) {
    const QString n = QString::fromUtf8(name);
    const DDECommon::ParsedRecord r =
        DDECommon::ParseFields(DDECommon::EncodeField(n, s("v")) + DDECommon::EncodeField(s("next"), s("w")));
    // The second field shows that the first one used up exactly its own characters.
    EXPECT_EQ(tokensOf(r), (Tokens{{n, s("v")}, {s("next"), s("w")}})) << name;
  }
}

TEST(FieldRecord, MarksBeyondTheSixteenBitRangeStopTheParse) {
  const QString pad(DDECommon::kMaxFieldLength, QLatin1Char(' '));
  // The second field's "<" lies beyond the range of the text that remains after the first.
  const DDECommon::ParsedRecord r = DDECommon::ParseFields(s("<a:1>x") + pad + s("<b:1>y"));
  // The stop does not discard what was read before it.
  EXPECT_EQ(tokensOf(r), (Tokens{{s("a"), s("x")}}));
  EXPECT_EQ(r.error, Common::kOverflow);
  // With its ">" the last character in range the field is still read.
  const DDECommon::ParsedRecord inside = DDECommon::ParseFields(pad.left(pad.size() - 5) + s("<b:1>y"));
  // The tag is 5 characters long, so cutting 5 blanks puts its closing mark exactly on position
  // kMaxFieldLength. The value after it lies beyond the range and is still read.
  EXPECT_EQ(tokensOf(inside), (Tokens{{s("b"), s("y")}}));
  EXPECT_EQ(inside.error, 0);
  // One blank more moves the closing mark to kMaxFieldLength + 1, and the field is refused.
  EXPECT_EQ(DDECommon::ParseFields(pad.left(pad.size() - 4) + s("<b:1>y")).error, Common::kOverflow);
}

TEST(TokenTable, HundredFieldsAreKeptAndTheNextIsAnError) {
  testing_support::TempHome home;
  QString record;
  for (int i = 1; i <= 101; ++i) record += DDECommon::EncodeField(QStringLiteral("f%1").arg(i), QString::number(i));
  DDECommon::ParseRecord(record);
  // Field 101 is dropped, the first 100 stay readable, and the parse logs one error.
  EXPECT_EQ(DDECommon::TokenCount(), 100);
  EXPECT_EQ(DDECommon::GetToken(1).Name, s("f1"));
  EXPECT_EQ(DDECommon::GetToken(100).Value, s("100"));
  EXPECT_TRUE(DDECommon::GetToken(101).Name.isEmpty());
  EXPECT_TRUE(DDECommon::GetToken(101).Value.isEmpty());
  const QString log = home.readLog();
  EXPECT_EQ(log.count(s("program error 9 in module DDECommon.ParseRecord: ")), 1);
  EXPECT_FALSE(log.contains(s("DDECommon.GetToken")));  // beyond the count is no error

  // Exactly 100 fields is no error.
  record.truncate(record.lastIndexOf(QLatin1Char('<')));
  // The values hold no opening mark, so the last one in the text starts field 101 and the cut
  // removes just that field.
  DDECommon::ParseRecord(record);
  EXPECT_EQ(DDECommon::TokenCount(), 100);
  // Still 1: this is the line of the first parse, as the log keeps growing through the test.
  EXPECT_EQ(home.readLog().count(s("DDECommon.ParseRecord")), 1);
}

TEST(TokenTable, EachParseReplacesTheTable) {
  testing_support::TempHome home;
  DDECommon::ParseRecord(s("<a:1>x<b:1>y<c:1>z"));
  ASSERT_EQ(DDECommon::TokenCount(), 3);
  DDECommon::ParseRecord(s("<d:1>w"));
  EXPECT_EQ(DDECommon::TokenCount(), 1);
  EXPECT_EQ(DDECommon::GetToken(1).Name, s("d"));
  // Position 2 held b a moment ago. A shorter record must leave nothing of the longer one behind.
  EXPECT_TRUE(DDECommon::GetToken(2).Name.isEmpty());
  DDECommon::ParseRecord(QString());
  EXPECT_EQ(DDECommon::TokenCount(), 0);
  EXPECT_TRUE(DDECommon::GetToken(1).Value.isEmpty());
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(TokenTable, PositionBelowOneIsAnError) {
  testing_support::TempHome home;
  DDECommon::ParseRecord(s("<a:1>x"));
  // Below 1 is logged as an error, while a position past the count is answered with an empty token
  // and no log line.
  for (qint16 position : {qint16(0), qint16(-1)}) {
    const DDECommon::FieldToken t = DDECommon::GetToken(position);
    EXPECT_TRUE(t.Name.isEmpty() && t.Value.isEmpty()) << position;
  }
  EXPECT_EQ(home.readLog().count(s("program error 9 in module DDECommon.GetToken: ")), 2);
}

TEST(ServerTable, NumbersGiveNamesAndNicknames) {
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"XcvrControlServer", "ML"}, {"LogServer", "VTL"},         {"QSLInfoServer", "WK"}, {"OrliskServer", "OLK"},
      {"SpotServer", "HN"},        {"PropagationServer", "SU"}, {"ModeServer", "FK"},
  };
  // Server numbers start at 0, unlike token positions, and the order of the list above is the
  // numbering. 7 is therefore the first number without a server.
  for (qint16 n = 0; n < qint16(expected.size()); ++n) {
    EXPECT_EQ(DDECommon::ServerName(n), s(expected[size_t(n)].first));
    EXPECT_EQ(DDECommon::ServerNickName(n), s(expected[size_t(n)].second));
  }
  for (qint16 n : {qint16(-1), qint16(7), qint16(32767)}) {
    EXPECT_TRUE(DDECommon::ServerName(n).isEmpty()) << n;
    EXPECT_TRUE(DDECommon::ServerNickName(n).isEmpty()) << n;
  }
}
