/*
 * Checks how Common judges and converts short texts: numbers, dates, callsigns, reference tags and
 * fixed-width print fields. Most tests run a table of inputs through one function and compare the
 * answers, printing the input on failure. Number and date reading depends on the locale last given
 * to LocaleInfo::Initialize, so a test that switches locale does so before the calls it affects.
 * TempHome comes first wherever a test needs the United States locale to start with or reads the
 * log, which is where failures and debug lines appear.
 */
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/ValueTests.h"
#include "platform/DateValue.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Decoding as UTF-8 makes "Ø" or "é" a single character, which the tests of first characters and
// field widths rely on.
QString s(const char* text) { return QString::fromUtf8(text); }

struct TextCase {
  const char* text;
  bool expected;
};

}  // namespace

TEST(NumberTests, MaxMinAndMinLong) {
  testing_support::TempHome home;
  // MinLong takes wide arguments, but its result must fit 16 bits. 70000 is accepted beside -32768
  // because only the smaller value is returned.
  EXPECT_EQ(Common::Max(-3, 7), 7);
  EXPECT_EQ(Common::Min(-3, 7), -3);
  EXPECT_EQ(Common::MinLong(70000, -32768), -32768);
  EXPECT_EQ(Common::MinLong(100, 32767), 100);
  EXPECT_TRUE(home.readLog().isEmpty());
  // Here the smaller value itself, 40000 or -40000, is out of range, so each call returns 0 and
  // logs one error. The log was checked as empty just before, so the count of 2 belongs to these
  // two calls.
  EXPECT_EQ(Common::MinLong(40000, 50000), 0);
  EXPECT_EQ(Common::MinLong(-40000, 5), 0);
  EXPECT_EQ(home.readLog().count(s("program error 6 in module Common.MinLong: ")), 2);
}

TEST(NumberTests, DigitAndLetterLookAtTheFirstCharacter) {
  // Only ASCII digits and letters count, and a leading blank is not skipped: " 1" is no digit
  // here, although IsInteger accepts blanks before a number.
  const std::vector<TextCase> digit = {{"7", true}, {"0abc", true}, {"a1", false}, {"", false}, {" 1", false}, {"Ø", false}};
  for (const auto& c : digit) EXPECT_EQ(Common::IsDigit(s(c.text)), c.expected) << c.text;
  const std::vector<TextCase> letter = {{"a", true}, {"Z9", true}, {"9Z", false}, {"", false}, {"é", false}, {"/", false}};
  for (const auto& c : letter) EXPECT_EQ(Common::IsLetter(s(c.text)), c.expected) << c.text;
}

TEST(NumberTests, WholeNumbers) {
  // Leading blanks and zeros are allowed and trailing blanks are not, and a plain number must lie
  // in -32768 to 32767. A lone sign passes without any digit, so a true answer does not prove that
  // the text holds a value.
  const std::vector<TextCase> cases = {
      {"5", true},       {"+", true},       {"-", true},       {"-32768", true},  {"32767", true},
      {"+12", true},     {"   12", true},   {"0000032767", true},
      {"32768", false},  {"99999", false},  {"-32769", false}, {"123456789012345678901", false},
      {"++", false},     {"+-", false},     {"", false},       {" ", false},      {"12 ", false},
      {"1.0", false},    {"1e3", false},    {"x", false},      {" +", false},
      // Signs after a digit or repeated signs do not read as one number: no range limit then.
      {"5-", true},      {"--5", true},     {"99999-", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::IsInteger(s(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(NumberTests, DecimalNumbersUseTheLocaleSeparator) {
  testing_support::TempHome home;  // English (United States): "." separates decimals
  // Unlike IsInteger there is no range limit, and a second separator is tolerated, as in "1.2.3".
  // At least one digit is needed, and exponents are refused.
  const std::vector<TextCase> cases = {
      {"1.5", true}, {"-.5", true}, {"1.2.3", true}, {"  7", true}, {"12345678901234567890", true},
      {".", false},  {"1e5", false}, {"1,5", false}, {"", false},   {"   ", false}, {"1.5 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::IsReal(s(c.text)), c.expected) << '"' << c.text << '"';

  // The locale's separator replaces the dot rather than joining it, so the two answers swap.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  EXPECT_TRUE(Common::IsReal(s("1,5")));
  EXPECT_FALSE(Common::IsReal(s("1.5")));
}

TEST(DateTests, AcceptedFormsConvertToTheSameDay) {
  testing_support::TempHome home;  // short date "M/d/yy"
  const double day = DateValue::FromParts({2024, 1, 14, 0, 0, 0});
  const std::vector<const char*> sameDay = {
      "2024-01-14", "2024-1-14", " 2024-01-14 ", "14-Jan-2024", "14-JAN-2024", "14-jan-2024", "1/14/24", "01/14/24",
      "1/14/2024", "14-Jan-24", "Jan 14, 2024", "Sunday, January 14, 2024",
  };
  for (const char* text : sameDay) {
    EXPECT_TRUE(Common::IsDate(s(text))) << text;
    const std::optional<double> v = Common::DateFromText(s(text));
    // An assertion, because the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_DOUBLE_EQ(*v, day) << text;
  }
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("4-Jan-2024")), DateValue::FromParts({2024, 1, 4, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("2024-1-5")), DateValue::FromParts({2024, 1, 5, 0, 0, 0}));
  // Two-digit years fall into two centuries: 24 was read as 2024 above, while 45 is 1945.
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("1/14/45")), DateValue::FromParts({1945, 1, 14, 0, 0, 0}));
  // A time after the date is kept, so stored time stamps read back.
  const double stamp = DateValue::FromParts({2024, 3, 5, 7, 8, 9});
  EXPECT_DOUBLE_EQ(*Common::DateFromText(DateValue::ToText(stamp)), stamp);
  // Seconds may be left out: 23:59 is minute 1439 of the day's 1440.
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("14-Jan-2024 23:59")), day + (23 * 60 + 59) / 1440.0);
  const struct {
    const char* text;
    int seconds;  // into the day
  } times[] = {
      {"2024-01-14 7:05", 7 * 3600 + 5 * 60},     {"2024-01-14   23:59:59", 86399},
      {"2024-1-14 00:00:01", 1},                  {"2024-01-14\t12:30", 12 * 3600 + 30 * 60},
      {"1/14/24 12:30", 12 * 3600 + 30 * 60},
  };
  for (const auto& t : times) {
    const std::optional<double> v = Common::DateFromText(QString::fromUtf8(t.text));
    ASSERT_TRUE(v.has_value()) << t.text;
    // The tolerance of 1e-9 day is under a tenth of a millisecond. It absorbs rounding in the sum
    // but still catches a slip of one second, about 1.2e-5 day.
    EXPECT_NEAR(*v, day + t.seconds / 86400.0, 1e-9) << t.text;
  }
}

// The same text read again after the locale's short date changed is read the new way.
TEST(DateTests, AShortDateIsReadInTheLocaleOfTheMoment) {
  testing_support::TempHome home;  // short date "M/d/yy"
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("2/1/24")), DateValue::FromParts({2024, 2, 1, 0, 0, 0}));
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::English, QLocale::UnitedKingdom)));  // "dd/MM/yyyy"
  // Under the day-first locale the same text moves from 1 February to 2 January. An answer kept
  // from the earlier call would fail here.
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("2/1/24")), DateValue::FromParts({2024, 1, 2, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("02/01/2024")), DateValue::FromParts({2024, 1, 2, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("02/01/2024")), DateValue::FromParts({2024, 1, 2, 0, 0, 0}));
}

TEST(DateTests, OtherTextIsNoDate) {
  testing_support::TempHome home;
  // The refusals cover days outside the calendar, such as 30 February, fields with too many or too
  // few digits, stray signs, and times such as 24:00 or a 60th second. "14/1/24" is not retried
  // with the day first when 14 fails as a month, and a "T" before the time is refused although
  // ISODateTime can write one.
  const std::vector<const char*> cases = {
      "",           " ",           "hello",       "2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10",
      "14-Foo-2024", "14-Jan-245", "32-Jan-2024", "24-01-14",   "2024/01/14", "1/14/202",   "14/1/24",
      "2024-01-14 24:00",          "2024-01-14 12:60",          "2024-01-14T12:00",         "1234",
      "20241-01-14", "2024-001-14", "2024-01-014", "2024-01-", "-2024-01-14", "2024--01-14", "2024-+1-14",
      "2024-01-14 123:45", "2024-01-14 12:345", "2024-01-14 12:3", "2024-01-14 12:30:5", "2024-01-14 12:30:",
      "2024-01-14 :30", "2024-01-14 12:30:60",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(Common::IsDate(s(text))) << text;
    EXPECT_FALSE(Common::DateFromText(s(text)).has_value()) << text;
  }
  EXPECT_TRUE(Common::IsDate(s("2024-02-29")));
  // Digits of other scripts are no date digits.
  EXPECT_FALSE(Common::IsDate(QStringLiteral("2024-01-\u0661\u0664")));
  // Text that is no date is an ordinary answer, not a program error, so nothing may be logged.
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(DateTests, TheLocaleShortDateIsTheLocalesOwn) {
  testing_support::TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));  // "dd.MM.yy"
  EXPECT_DOUBLE_EQ(*Common::DateFromText(s("14.01.24")), DateValue::FromParts({2024, 1, 14, 0, 0, 0}));
  EXPECT_FALSE(Common::IsDate(s("1/14/24")));
  EXPECT_TRUE(Common::IsDate(s("2024-01-14")));  // the fixed forms stay
}

TEST(CallsignTests, Plausibility) {
  // A callsign needs a letter and a digit, and "Ø" counts as a digit: "QØABC" passes where "QABC"
  // fails. The limit of 13 characters includes the surrounding blanks, so "Q1ABC/P" passes with
  // six blanks around it and fails with seven. Blanks inside the callsign and tabs are refused.
  const std::vector<TextCase> cases = {
      {"Q1ABC", true},           {"q1abc", true},          {"Q1ABC/P", true},        {"  Q1ABC  ", true},
      {"QØABC", true},           {"Q1ABCDEFGHIJK", true},  {"  Q1ABC/P    ", true},  {"/Q1", true},
      {"Q1ABCDEFGHIJKL", false}, {"  Q1ABC/P     ", false}, {"Q1 ABC", false},       {"QABC", false},
      {"1234", false},           {"ØØ", false},            {"Q1-ABC", false},        {"Q1ABC\t", false},
      {"", false},               {"   ", false},           {"Q1ÄBC", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::IsCallsign(s(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(CallsignTests, CleanCallsignKeepsLettersDigitsAndSlashesUpperCased) {
  // A backslash becomes a slash, and other characters outside A to Z, 0 to 9 and "/" are dropped,
  // blanks inside included. "Ø", the bytes C3 98, is dropped too, although IsCallsign accepts it.
  const std::pair<const char*, const char*> cases[] = {
      {"dl1abc/p", "DL1ABC/P"}, {"VK9\\XX", "VK9/XX"}, {" G4 ABC-#", "G4ABC"}, {"", ""}, {"\xc3\x98Z1A", "Z1A"}};
  for (const auto& [call, clean] : cases)
    EXPECT_EQ(Common::CleanCallsign(QString::fromUtf8(call)), QString::fromUtf8(clean)) << call;
}

TEST(CallsignTests, BaseCallsignDropsPortableDesignators) {
  // With one slash the longer part wins: "KH6/Q1ABC" compares 3 with 5 characters. With two, the
  // middle part wins whatever its length, so "Q1ABC/DL/QRP" gives "DL". Slashes at either end are
  // ignored and a run of them counts as one; otherwise "Q1ABC//P" would have an empty middle part.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Q1ABC", "Q1ABC"},
      {"Q1ABC/4", "Q1ABC"},
      {"KH6/Q1ABC", "Q1ABC"},
      {"Q1ABC/P", "Q1ABC"},
      {"Q1ABC/KH6", "Q1ABC"},
      {"VP2E/Q1AB", "Q1AB"},  // equal lengths: the part after
      {"Q1AB/VP2E", "VP2E"},
      {"DL/Q1ABC/P", "Q1ABC"},
      {"dl/q1abc/p", "q1abc"},  // case as given
      {"DL/Q1ABC/m", "Q1ABC"},
      {"DL/Q1ABC/QRP", "Q1ABC"},  // the middle part, as it stands
      {"Q1ABC/DL/QRP", "DL"},
      {"Q1ABC//", "Q1ABC"},
      {"Q1ABC//P", "Q1ABC"},
      {"/Q1ABC", "Q1ABC"},
      {"/Q1ABC/P", "Q1ABC"},
      {"Q1ABC/", "Q1ABC"},
      {"/", ""},
      {"", ""},
  };
  for (const auto& [call, base] : cases) EXPECT_EQ(Common::BaseCallsign(s(call)), s(base)) << call;
  // Slashes without end, as a hostile sender writes them.
  const QString slashes = QStringLiteral("/").repeated(200000);
  // The long run stands before, inside and after the callsign in turn. Removing one slash per pass
  // would copy the remaining text up to 200000 times.
  EXPECT_EQ(Common::BaseCallsign(slashes + QStringLiteral("Q1ABC/P")), QStringLiteral("Q1ABC"));
  EXPECT_EQ(Common::BaseCallsign(QStringLiteral("Q1ABC") + slashes + QStringLiteral("P")), QStringLiteral("Q1ABC"));
  EXPECT_EQ(Common::BaseCallsign(QStringLiteral("DL/Q1ABC") + slashes), QStringLiteral("Q1ABC"));
}

TEST(CallsignTests, PreciseStructureWithItsDebugLines) {
  testing_support::TempHome home;
  Common::SetDebug(true);
  // The verdict and the debug line are separate: "SSV1A" is valid yet writes a line, and "22AB" is
  // invalid without one.
  struct Case {
    const char* call;
    bool valid;
    const char* reason;  // debug line written, if any
    int lines;
  };
  // Shape alone does not decide. "SSV1A" and "3DA0XY" pass where "QAB1C" and "4DA0XY", of the same
  // shapes, fail. The check looks at the base callsign, so the 7 in "Q1ABC/7" is not taken as a
  // final digit. "ABCD1X" writes its line twice, once for each letter beyond the second.
  const std::vector<Case> cases = {
      {"Q1ABC", true, nullptr, 0},
      {"QA1BC", true, nullptr, 0},
      {"2E0ABC", true, nullptr, 0},
      {"q1abc", true, nullptr, 0},
      {"Q1ABC/P", true, nullptr, 0},
      {"KH6/Q1ABC", true, nullptr, 0},
      {"Q1ABØ", true, nullptr, 0},
      {"SSV1A", true, ", LettersBeforeFirstDigit > 2", 1},
      {"QAB1C", false, ", LettersBeforeFirstDigit > 2", 1},
      {"3DA0XY", true, nullptr, 0},
      {"4DA0XY", false, nullptr, 0},
      {"Q12", false, ", last character is a number", 1},
      {"Q1ABC/7", true, nullptr, 0},
      {"Q1A2B", false, ", LetterNumberTransitions > 1", 1},
      {"2ABC1", false, ", LettersAfterFirstDigit > 2", 1},
      {"ABCD1X", false, ", LettersBeforeFirstDigit > 2", 2},
      {"22AB", false, nullptr, 0},  // pattern "DD"
      {"22ABC", false, ", LettersAfterFirstDigit > 2", 1},
      {"Q1#AB", false, nullptr, 0},
      {"AB", false, nullptr, 0},
      {"ABC", false, ", LettersBeforeFirstDigit > 2", 1},
      {"", false, nullptr, 0},
  };
  for (const Case& c : cases) {
    const QString before = home.readLog();
    EXPECT_EQ(Common::PreciselyValidCallsign(s(c.call)), c.valid) << c.call;
    // The log keeps growing through the loop, so cutting off its earlier length leaves just the
    // lines this call added.
    const QString added = home.readLog().mid(before.size());
    const QString line = s("Common.PreciselyValidCallsign Callsign = ") + s(c.call) + s(c.reason ? c.reason : "");
    EXPECT_EQ(added.count(s("Common.PreciselyValidCallsign")), c.lines) << c.call << "\n" << added.toStdString();
    if (c.reason) {
      EXPECT_TRUE(added.contains(line)) << c.call << "\n" << added.toStdString();
    }
  }
  // The line names the callsign as passed in, not its base.
  const QString before = home.readLog();
  EXPECT_FALSE(Common::PreciselyValidCallsign(s("DL/Q12")));
  EXPECT_TRUE(home.readLog().mid(before.size()).contains(s("Callsign = DL/Q12, last character is a number")));
}

TEST(CallsignTests, NoDebugLinesWhileDebugIsOff) {
  testing_support::TempHome home;
  // Both callsigns write lines in the test above; with debug off the verdicts stay the same and
  // the log stays empty.
  EXPECT_FALSE(Common::PreciselyValidCallsign(s("Q12")));
  EXPECT_FALSE(Common::PreciselyValidCallsign(s("ABCD1X")));
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(ReferenceTags, ParksAndSummits) {
  // One hyphen with a number after it is required, while the part before may be empty. The
  // number's size matters too: 12345 passes and 40000 does not.
  const std::vector<TextCase> parks = {
      {"K-0001", true},  {"K-12345", true}, {"VE-1", true},     {"X-Y-1", false}, {"K-40000", false},
      {"K-123456", false}, {"K-", false},   {"K1234", false},   {"-12", true},    {"K-12a", false},
      {"", false},
  };
  for (const auto& c : parks) EXPECT_EQ(Common::IsPOTATag(s(c.text)), c.expected) << c.text;
  // The summit check is looser, as "ab/" passes with nothing after the slash.
  const std::vector<TextCase> summits = {
      {"W7A/MN-001", true}, {"a/b", true}, {"ab/", true}, {"/x", false}, {"a/", false}, {"W7A-MN", false}, {"", false},
  };
  for (const auto& c : summits) EXPECT_EQ(Common::IsSOTATag(s(c.text)), c.expected) << c.text;
}

TEST(PrintLeftField, WritesFixedWidthFields) {
  testing_support::TempHome home;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  Common::PrintLeftField(buffer, s("abc"), 5);
  Common::PrintLeftField(buffer, s("abcdef"), 3);
  Common::PrintLeftField(buffer, s("ignored"), 0);
  Common::PrintLeftField(buffer, s("QØ"), 3);
  Common::PrintLeftField(buffer, QString(), 2);
  // Short text is padded on the right, long text is cut, and width 0 writes nothing. "Ø" is the
  // single byte D8, so a field has as many bytes as characters; two bytes for it would shift the
  // columns that follow.
  EXPECT_EQ(buffer.data(), QByteArray("abc  abcQ\xD8 " "  "));
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(PrintLeftField, FailuresNameTheFileAndWriteNothing) {
  testing_support::TempHome home;
  const QString path = home.path() + s("/report.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  Common::PrintLeftField(file, s("abc"), -1);
  // Closing flushes what was buffered, so a size of 0 proves that the negative width wrote
  // nothing.
  file.close();
  EXPECT_EQ(QFile(path).size(), 0);
  EXPECT_TRUE(home.readLog().contains(s("program error 5 in module Common.PrintLeftField, theFile = ") + path + s(": ")));

  // Reopened for reading only, the file refuses the write itself, which gives a different error
  // number from the bad width.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  Common::PrintLeftField(file, s("abc"), 3);
  EXPECT_TRUE(home.readLog().contains(s("program error 54 in module Common.PrintLeftField, theFile = ") + path));
}

// What the operator types in any form of the locale is kept as YYYY-MM-DD;
// a text that is no date gives none.
TEST(DateTests, TypedDatesAreKeptAsISODatesInEveryLocale) {
  testing_support::TempHome home;
  const struct {
    QLocale locale;
    const char *typed, *kept;
  } cases[] = {
      {QLocale::c(), "16 Dec 2026", "2026-12-16"},
      {QLocale::c(), "2026-12-16", "2026-12-16"},
      {QLocale::c(), "12/16/2026", nullptr},
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/17/2025", "2025-12-17"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "December 17, 2025", "2025-12-17"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "17.12.2025", nullptr},
      {QLocale(QLocale::German, QLocale::Germany), "16.12.2026", "2026-12-16"},
      {QLocale(QLocale::German, QLocale::Germany), "5.3.2024", "2024-03-05"},
      {QLocale(QLocale::German, QLocale::Germany), "15.03.26", "2026-03-15"},
      {QLocale(QLocale::German, QLocale::Germany), "16. Dezember 2026", "2026-12-16"},
      {QLocale(QLocale::German, QLocale::Germany), "2026-12-16", "2026-12-16"},
      {QLocale(QLocale::German, QLocale::Germany), "16.12", nullptr},
      {QLocale(QLocale::French, QLocale::France), "16/12/2026", "2026-12-16"},
      {QLocale(QLocale::French, QLocale::France), "16 déc. 2026", "2026-12-16"},
      {QLocale(QLocale::French, QLocale::France), "16.12.2026", nullptr},
  };
  for (const auto& c : cases) {
    // This must come before the two calls below, since the same text can be a date in one locale
    // and none in another: "16.12.2026" is read under German and refused under French.
    LocaleInfo::Initialize(LocaleInfo::FactsOf(c.locale));
    const std::optional<QString> kept = Common::IsoDateOf(s(c.typed));
    EXPECT_EQ(kept, c.kept ? std::optional<QString>(s(c.kept)) : std::nullopt) << c.locale.name().toStdString() << " " << c.typed;
    // IsDate must agree with IsoDateOf on every row; a null kept marks a text that is no date.
    EXPECT_EQ(Common::IsDate(s(c.typed)), c.kept != nullptr) << c.typed;
  }
}

// A date as the reports and macros write it, with the platform's month abbreviation, reads back as that day.
TEST(DateTests, TheDayMonthYearFormReadsBackInEveryLocale) {
  testing_support::TempHome home;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(locale));
    for (int month = 1; month <= 12; ++month) {
      // Day 15 cannot be a month, so a reading that swapped day and month could not pass. The
      // twelve months take in each abbreviation of the locale.
      const QDate day(2026, month, 15);
      const QString text = LocaleInfo::DayMonthYear(day, locale);
      EXPECT_EQ(Common::IsoDateOf(text), std::optional<QString>(day.toString(Qt::ISODate)))
          << locale.name().toStdString() << " " << text.toStdString();
    }
  }
}
