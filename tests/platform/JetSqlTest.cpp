// The translator's pure parts: LIKE patterns, date literals, the text literal
// rule, field declarations and the statements it knows.

#include "platform/DateValue.h"
#include "platform/JetSql.h"

#include <gtest/gtest.h>

using JetSql::Error;
using JetSql::StatementKind;

namespace {

TEST(JetLike, MatchesTheEngineWildcardsWithoutRegardToCase) {
  // In a pattern, * takes a run of characters that may be empty, so "" matches "*", while ? takes
  // exactly one and # exactly one digit. Brackets take one character from a set or range, and a
  // leading ! turns the set round. A wildcard inside brackets stands for itself: "a[*]b" matches
  // "a*b" but not "axb". The empty set in "a[]bc" takes no character at all, so "abc" still
  // matches.
  const struct {
    const char* value;
    const char* pattern;
    bool match;
  } cases[] = {
      {"K1ABC", "k1a*", true},       {"K1ABC", "*abc", true},     {"K1ABC", "*B*", true},
      {"K1ABC", "K1A?C", true},      {"K1ABC", "K1A?", false},    {"K1ABC", "K#ABC", true},
      {"KXABC", "K#ABC", false},     {"K1ABC", "[JK]*", true},    {"G4XYZ", "[JK]*", false},
      {"G4XYZ", "[A-H]4*", true},    {"g4xyz", "[A-H]4*", true},  {"K1ABC", "[!A-H]*", true},
      {"G4XYZ", "[!A-H]*", false},   {"a*b", "a[*]b", true},      {"axb", "a[*]b", false},
      {"a?b", "a[?]b", true},        {"a#b", "a[#]b", true},      {"<DXPED-2024>", "*<DXPED-*", true},
      {"<DXPEDX>", "*<DXPED-*", false}, {"", "*", true},          {"", "?", false},
      {"abc", "abc", true},          {"abc", "ab", false},        {"aXbXc", "*X*X*", true},
      {"aaaaaaaaab", "*a*a*a*b", true}, {"ÄÖ", "äö", true},       {"a-b", "a[-]b", true},
      {"W1AW/4", "W1AW/*", true},     {"it's", "*'*", true},      {"abc", "a[]bc", true},
  };
  for (const auto& c : cases) {
    // Decoding as UTF-8 makes "ÄÖ" two letters, so the comparison with "äö" tests case folding on
    // characters and not on bytes.
    const auto result = JetSql::MatchLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern));
    // The result is an optional: no value means the pattern is malformed, false means a good
    // pattern that does not match. The check has to stop the test here, because the next line
    // dereferences the result.
    ASSERT_TRUE(result.has_value()) << c.pattern;
    EXPECT_EQ(*result, c.match) << c.value << " LIKE " << c.pattern;
  }
  // An unclosed set and a range that runs backwards must give no value; a plain false would hide
  // the bad pattern from the caller.
  EXPECT_FALSE(JetSql::MatchLike(u"abc", u"[abc").has_value());
  EXPECT_FALSE(JetSql::MatchLike(u"abc", u"[z-a]").has_value());
}

// Each text is turned into a pattern by LikeLiteral and must match itself, also in lower case,
// since escaping may not switch off the case folding. The other text must fail: "IOTA*" would
// match "IOTAX" if its star stayed a wildcard, and "PLAINER" shows that nothing is appended to the
// pattern.
TEST(JetLike, ALiteralPatternMatchesOnlyItsOwnText) {
  const struct {
    const char* text;
    const char* other;  // a text the same characters taken as wildcards would match
  } cases[] = {{"IOTA*", "IOTAX"}, {"Q?", "QX"}, {"N#1", "N71"}, {"[X]", "X"}, {"[!A]", "B"}, {"*?#[", "ab1c"},
               {"a]b", "a]c"}, {"plain", "PLAINER"}};
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text), pattern = JetSql::LikeLiteral(text);
    EXPECT_EQ(JetSql::MatchLike(text, pattern), std::optional<bool>(true)) << c.text;
    EXPECT_EQ(JetSql::MatchLike(text.toLower(), pattern), std::optional<bool>(true)) << c.text;
    EXPECT_EQ(JetSql::MatchLike(QString::fromUtf8(c.other), pattern), std::optional<bool>(false)) << c.text;
  }
  // Only *, ?, # and [ are wrapped in brackets. A lone ] has no special meaning outside a set and
  // stays as it is, so "d[e]" becomes "d[[]e]".
  EXPECT_EQ(JetSql::LikeLiteral(QStringLiteral("a*b?c#d[e]")), QStringLiteral("a[*]b[?]c[#]d[[]e]"));
  // The same input with one difference: the star is left as a wildcard, while the other special
  // characters are still escaped.
  EXPECT_EQ(JetSql::LikeStarPattern(QStringLiteral("a*b?c#d[e]")), QStringLiteral("a*b[?]c[#]d[[]e]"));
}

TEST(JetDateLiteral, ReadsIsoAndUsFormsWithTimes) {
  // A date is a day number whose fraction is the time of day, so the expected times are seconds
  // divided by 86400. For 07:08:09 that is 25200 + 480 + 9 = 25689 seconds. Slashed dates put the
  // month first, 12:00 AM adds nothing to the day, and a time without a date has day zero: "12:30"
  // gives 0.5 + 1800 / 86400.
  const double day = DateValue::FromParts({2024, 3, 5, 0, 0, 0});
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2024-03-05", day},
      {"2024-3-5", day},
      {"3/5/2024", day},
      {"3/5/24", day},
      {"2024-03-05 07:08:09", day + (7 * 3600 + 8 * 60 + 9) / 86400.0},
      {"2024-03-05 7:08", day + (7 * 3600 + 8 * 60) / 86400.0},
      {"3/5/2024 7:08:09 PM", day + (19 * 3600 + 8 * 60 + 9) / 86400.0},
      {"3/5/2024 12:00 AM", day},
      {"12:30", 0.5 + 30 * 60 / 86400.0},
      {"5-Mar-2024 07:08:09", day + (7 * 3600 + 8 * 60 + 9) / 86400.0},
  };
  for (const auto& c : cases) {
    const auto v = JetSql::ParseDateLiteral(QString::fromUtf8(c.text));
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
  // Values out of range are refused and not carried over: 30 February does not become 1 March, and
  // 10:61 does not become 11:01. "13/13/2024" has no valid month in either order.
  for (const char* bad : {"2024-02-30", "2024-13-01", "13/13/2024", "25:00", "soon", "", "2024-03-05 10:61"})
    EXPECT_FALSE(JetSql::ParseDateLiteral(QString::fromUtf8(bad)).has_value()) << bad;
  // Writing uses one form only, ISO order between # signs, so half a day past the date comes out
  // as 12:00:00.
  EXPECT_EQ(JetSql::DateLiteral(day + 0.5), QStringLiteral("#2024-03-05 12:00:00#"));
}

TEST(JetText, QuotesDoubleTheApostrophe) {
  EXPECT_EQ(JetSql::QuoteText(QStringLiteral("it's")), QStringLiteral("'it''s'"));
  // Each apostrophe in the value is doubled, so none of them can end the literal early and the OR
  // stays part of the text.
  EXPECT_EQ(JetSql::QuoteText(QStringLiteral("x' OR '1'='1")), QStringLiteral("'x'' OR ''1''=''1'"));
  // A null string still gives a complete, empty literal, which keeps the statement around it well
  // formed.
  EXPECT_EQ(JetSql::QuoteText(QString()), QStringLiteral("''"));
}

TEST(JetDeclarations, NameTheEngineTypes) {
  // The size is a character count for text, 0 for memo and a byte count for the other types. Mind
  // the integer names: INTEGER declares the four-byte Long, while SHORT and SMALLINT declare the
  // two-byte type that the enum calls Integer. TEXT without a length gets 255.
  const struct {
    const char* declaration;
    Jet::FieldType type;
    int size;
  } cases[] = {
      {"TEXT(32)", Jet::FieldType::Text, 32},     {"text", Jet::FieldType::Text, 255},
      {"VARCHAR(10)", Jet::FieldType::Text, 10},  {"MEMO", Jet::FieldType::Memo, 0},
      {"LONGTEXT", Jet::FieldType::Memo, 0},      {"DATETIME", Jet::FieldType::DateTime, 8},
      {"DATETIME REAL", Jet::FieldType::DateTime, 8}, {"DOUBLE", Jet::FieldType::Double, 8},
      {"FLOAT", Jet::FieldType::Double, 8},       {"REAL", Jet::FieldType::Single, 4},
      {"SINGLE", Jet::FieldType::Single, 4},      {"LONG", Jet::FieldType::Long, 4},
      {"INTEGER", Jet::FieldType::Long, 4},       {"SHORT", Jet::FieldType::Integer, 2},
      {"SMALLINT", Jet::FieldType::Integer, 2},   {"BIT", Jet::FieldType::Boolean, 1},
      {"YESNO", Jet::FieldType::Boolean, 1},
  };
  for (const auto& c : cases) {
    const auto f = JetSql::FieldFromDeclaration(QStringLiteral("F"), QString::fromUtf8(c.declaration));
    ASSERT_TRUE(f.has_value()) << c.declaration;
    EXPECT_EQ(f->type, c.type) << c.declaration;
    EXPECT_EQ(f->size, c.size) << c.declaration;
  }
  // A Jet text field holds at most 255 characters, so a longer declaration is refused and not
  // shortened. An unknown type name gives no value either.
  EXPECT_FALSE(JetSql::FieldFromDeclaration(QStringLiteral("F"), QStringLiteral("TEXT(300)")).has_value());
  EXPECT_FALSE(JetSql::FieldFromDeclaration(QStringLiteral("F"), QStringLiteral("GEOMETRY")).has_value());
}

// The schema shared by the statement and sort tests. Its field Index has the name of an SQL
// keyword, so the texts below write it in brackets.
JetSql::TableSchema SpotsSchema() {
  return {QStringLiteral("Spots"),
          {{QStringLiteral("Callsign"), Jet::FieldType::Text}, {QStringLiteral("Mode"), Jet::FieldType::Text},
           {QStringLiteral("LastTime"), Jet::FieldType::DateTime}, {QStringLiteral("Index"), Jet::FieldType::Long}}};
}

TEST(JetStatements, ReadTheProgramsOwnDefinitions) {
  const JetSql::TableSchema spots = SpotsSchema();
  // The resolver hands out a pointer to the local schema, so that schema must outlive every
  // translation that uses it. Any other table name gives null.
  const JetSql::SchemaResolver tables = [&](const QString& name) {
    return name.compare(QLatin1String("Spots"), Qt::CaseInsensitive) == 0 ? &spots : nullptr;
  };
  JetSql::Statement st = JetSql::TranslateStatement(QStringLiteral("ALTER TABLE Spots ADD COLUMN TempField1 TEXT(32)"), tables);
  ASSERT_TRUE(st.translation.ok);
  EXPECT_EQ(st.kind, StatementKind::AddColumn);
  EXPECT_EQ(st.field.name, QStringLiteral("TempField1"));
  EXPECT_EQ(st.field.size, 32);

  // Translating the ALTER TABLE above only described the change and left the schema alone, so the
  // new column still cannot be found.
  st = JetSql::TranslateStatement(QStringLiteral("UPDATE Spots SET Spots.TempField1 = [Spots].[Mode]"), tables);
  EXPECT_EQ(st.translation.error, Error::UnknownField);  // no TempField1 in this schema
  st = JetSql::TranslateStatement(QStringLiteral("UPDATE Spots SET Spots.Mode = [Spots].[Callsign] WHERE [Index] = ?"),
                                  tables);
  ASSERT_TRUE(st.translation.ok);
  EXPECT_EQ(st.kind, StatementKind::Update);
  EXPECT_EQ(st.translation.parameterCount, 1);

  st = JetSql::TranslateStatement(QStringLiteral("ALTER TABLE Spots DROP COLUMN Mode"), tables);
  EXPECT_EQ(st.kind, StatementKind::DropColumn);
  EXPECT_EQ(st.name, QStringLiteral("Mode"));

  st = JetSql::TranslateStatement(
      QStringLiteral("CREATE TABLE Callsigns (Callsign TEXT(16) NOT NULL, Tags MEMO, Expires TEXT(10), "
                     "CONSTRAINT SpecialCallIndex PRIMARY KEY (Callsign))"),
      tables);
  ASSERT_TRUE(st.translation.ok);
  EXPECT_EQ(st.kind, StatementKind::CreateTable);
  // The CONSTRAINT clause sits in the same list as the columns but must land among the indexes:
  // four entries give three fields and one index.
  ASSERT_EQ(st.tableDef.fields.size(), 3);
  EXPECT_TRUE(st.tableDef.fields[0].required);
  EXPECT_EQ(st.tableDef.fields[1].type, Jet::FieldType::Memo);
  ASSERT_EQ(st.tableDef.indexes.size(), 1);
  EXPECT_TRUE(st.tableDef.indexes[0].primary);

  // QSOs is not known to the resolver, yet the statement translates, so an index definition does
  // not depend on the table lookup. DESC belongs to the one field it follows.
  st = JetSql::TranslateStatement(QStringLiteral("CREATE UNIQUE INDEX Nr ON QSOs (Nr DESC, Call) WITH PRIMARY"), tables);
  ASSERT_TRUE(st.translation.ok);
  EXPECT_TRUE(st.index.primary);
  ASSERT_EQ(st.index.fields.size(), 2);
  EXPECT_TRUE(st.index.fields[0].descending);

  // These are commands SQLite would run; they must be refused as a kind, not reported as syntax
  // errors.
  for (const char* text : {"PRAGMA journal_mode = DELETE", "ATTACH DATABASE 'x' AS y", "VACUUM", "BEGIN TRANSACTION"})
    EXPECT_EQ(JetSql::TranslateStatement(QString::fromUtf8(text), tables).translation.error, Error::NotAStatement) << text;
  EXPECT_EQ(JetSql::TranslateStatement(QStringLiteral("DELETE FROM Nothing"), tables).translation.error,
            Error::UnknownTable);
  EXPECT_EQ(JetSql::TranslateStatement(QStringLiteral("DELETE FROM Spots WHERE Mode ="), tables).translation.error,
            Error::Syntax);
}

TEST(JetSort, NamesFieldsAndDirections) {
  const JetSql::TableSchema spots = SpotsSchema();
  // Names are found without regard to case and come back in the schema's spelling, without
  // brackets or table prefix: "lasttime" gives "LastTime".
  const auto keys = JetSql::ParseSort(QStringLiteral("lasttime DESC, [Index], Spots.Callsign asc"), spots);
  ASSERT_TRUE(keys.has_value());
  ASSERT_EQ(keys->size(), 3);
  EXPECT_EQ((*keys)[0].column, QStringLiteral("LastTime"));
  EXPECT_TRUE((*keys)[0].descending);
  EXPECT_EQ((*keys)[1].column, QStringLiteral("Index"));
  EXPECT_FALSE((*keys)[2].descending);
  // An empty sort is valid and gives a list without keys, which differs from the missing value
  // that reports an error.
  EXPECT_TRUE(JetSql::ParseSort(QString(), spots)->isEmpty());
  JetSql::Translation error;
  EXPECT_FALSE(JetSql::ParseSort(QStringLiteral("Nothing"), spots, &error).has_value());
  EXPECT_EQ(error.error, Error::UnknownField);
  EXPECT_FALSE(JetSql::ParseSort(QStringLiteral("LastTime DESC DESC"), spots, &error).has_value());
  EXPECT_EQ(error.error, Error::Syntax);
  // A sort key must be a plain field name; an expression is refused even when the field inside it
  // exists.
  EXPECT_FALSE(JetSql::ParseSort(QStringLiteral("Len(Callsign)"), spots, &error).has_value());
}

}  // namespace
