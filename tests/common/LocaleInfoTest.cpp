/*
 * Checks how LocaleInfo swaps number separators, reports facts about a locale and turns
 * day-month-year dates into ISO form. Tests that need a certain locale pass a LocaleFacts record
 * to Initialize, taken straight from a QLocale or altered through factsWith, and the getters and
 * converters then answer from what was installed. That state is shared rather than passed as an
 * argument, so Initialize has to come before the calls that depend on it. Each test builds a
 * TempHome first, and the last two read its log back.
 */
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// Starts from the US English facts, so the locale id and the remaining facts stay valid and a test
// differs only in its two separators.
LocaleInfo::LocaleFacts factsWith(const QString& thousand, const QString& decimal) {
  LocaleInfo::LocaleFacts f = LocaleInfo::FactsOf(QLocale(QLocale::English, QLocale::UnitedStates));
  f.thousandSeparator = thousand;
  f.decimalSeparator = decimal;
  return f;
}

TEST(LocaleInfo, StandardLocaleLeavesNumberTextAlone) {
  TempHome home;
  EXPECT_EQ(LocaleInfo::ConvertLocaleNumericString(QStringLiteral("1,234.5")), QStringLiteral("1,234.5"));
  EXPECT_EQ(LocaleInfo::ConvertStandardNumericString(QStringLiteral("1,234.5")), QStringLiteral("1,234.5"));
}

TEST(LocaleInfo, DecimalCommaLocaleSwapsBothSymbolsOnce) {
  TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  EXPECT_EQ(LocaleInfo::GetLocaleDecimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(LocaleInfo::GetLocaleThousandSeparator(), QLatin1Char('.'));
  // The two symbols have to change places in one pass. Replacing "," by "." first would give
  // "14.025.5", and replacing "." by "," after that would give "14,025,5".
  EXPECT_EQ(LocaleInfo::ConvertLocaleNumericString(QStringLiteral("14,025.5")), QStringLiteral("14.025,5"));
  EXPECT_EQ(LocaleInfo::ConvertStandardNumericString(QStringLiteral("14.025,5")), QStringLiteral("14,025.5"));
  EXPECT_EQ(LocaleInfo::GetLocaleID(), 1031);
  EXPECT_EQ(LocaleInfo::GetLocaleANSICodePage(), QStringLiteral("1252"));
  EXPECT_EQ(LocaleInfo::GetLocaleOEMCodePage(), QStringLiteral("850"));
  EXPECT_EQ(LocaleInfo::GetLocaleLanguage(), QStringLiteral("German"));
  EXPECT_EQ(LocaleInfo::GetLocaleCountry(), QStringLiteral("Germany"));
}

TEST(LocaleInfo, IdenticalSymbolsWarnTheOperatorAndAllBecomeGrouping) {
  TempHome home;
  QString shown, title;
  // Takes the place of the message box: it keeps the text and title and answers OK, so Initialize
  // can finish without an operator.
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString& t) {
    shown = text;
    title = t;
    return Common::MessageAnswer::OK;
  });
  LocaleInfo::Initialize(factsWith(QStringLiteral(","), QStringLiteral(",")));
  // The handler holds references to shown and title, so it is taken out while both still exist.
  Common::SetMessageHandler({});
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Your PC's regional options are incorrectly configured")));
  EXPECT_TRUE(shown.contains(QStringLiteral("correct operation of Harnwick; you can rectify")));
  EXPECT_EQ(title, QStringLiteral("Harnwick"));
  // The comma is read as grouping, whose standard form is also ",", so the text comes back
  // unchanged and not as "1.5".
  EXPECT_EQ(LocaleInfo::ConvertStandardNumericString(QStringLiteral("1,5")), QStringLiteral("1,5"));
}

TEST(LocaleInfo, LongSeparatorCountsAsItsFirstCharacter) {
  TempHome home;
  LocaleInfo::Initialize(factsWith(QStringLiteral("\u00A0x"), QStringLiteral(".")));
  EXPECT_EQ(LocaleInfo::GetLocaleThousandSeparator(), QChar(0xA0));
  // The byte form shows two character codes, 160 for the no-break space and 120 for "x", although
  // the getter returns just the first. A separator of one character has 0 in second place, as "."
  // does below.
  EXPECT_EQ(LocaleInfo::GetLocaleThousandSeparatorBytes(), QStringLiteral("<160><120>"));
  EXPECT_EQ(LocaleInfo::GetLocaleDecimalSeparatorBytes(), QStringLiteral("<46><0>"));
}

TEST(LocaleInfo, UnknownLocaleReadsAsQuestionMarks) {
  TempHome home;
  LocaleInfo::LocaleFacts f = factsWith(QStringLiteral(","), QStringLiteral("."));
  // Only the id is spoiled; the separators stay usable, so the question marks come from the
  // lookups by id.
  f.localeId = 0;
  LocaleInfo::Initialize(f);
  EXPECT_EQ(LocaleInfo::GetLocaleLanguage(), QStringLiteral("?"));
  EXPECT_EQ(LocaleInfo::GetLocaleCountry(), QStringLiteral("?"));
  EXPECT_EQ(LocaleInfo::GetLocaleANSICodePage(), QStringLiteral("?"));
  EXPECT_EQ(LocaleInfo::GetLocaleOEMCodePage(), QStringLiteral("?"));
}

TEST(LocaleInfo, ClusterDatesBecomeISODates) {
  TempHome home;
  // Blanks around the date and the case of the month do not matter, and a one-digit day gains a
  // zero. A short year is padded, not given a century: "99" becomes 0099. A refused text gives an
  // empty string.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"14-Jan-2024", "2024-01-14"}, {"  14-jan-2024 ", "2024-01-14"}, {"4-Jan-2024", "2024-01-04"},
               {"31-DEC-99", "0099-12-31"},   {"14-January-2024", ""},          {"2024-01-14", ""},
               {"14/Jan/2024", ""},           {"0-Jan-2024", ""},                {"14-Jan-", ""},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(LocaleInfo::ConvertUSDateString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  // Looked at before the next call, which does log: the refused texts in the table are turned down
  // quietly, while letters in place of the day are reported once.
  EXPECT_FALSE(home.readLog().contains(QStringLiteral("program error")));
  EXPECT_EQ(LocaleInfo::ConvertUSDateString(QStringLiteral("ab-Jan-2024")), QString());
  EXPECT_EQ(home.readLog().count(QStringLiteral("in module LocaleInfo.ConvertUSDateString, theUSDate = ab-Jan-2024")), 1);
}

TEST(LocaleInfo, DebugLinesShowEachSeparatorWithItsCode) {
  TempHome home;
  // Switched on before Initialize, because the separator lines are written during that call.
  Common::SetDebug(true);
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::French, QLocale::France)));
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("LocaleInfo.Initialize: decimal symbol       : , [ascii 44]")));
  EXPECT_TRUE(log.contains(QStringLiteral("LocaleInfo.Initialize: time separator       : : [ascii 58]")));
  EXPECT_TRUE(log.contains(QStringLiteral("LocaleInfo.Initialize: short date format    : ")));
}

}  // namespace
