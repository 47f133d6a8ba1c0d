#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace {

// The direct reading of plain decimals must give Qt's value to the bit, and
// every other text must be read as Qt reads it.
void ExpectAsQt(const QString& text) {
  bool qtOk = false, ok = false;
  const double qt = QStringView(text).toDouble(&qtOk);
  const double v = Common::ToDouble(text, &ok);
  EXPECT_EQ(ok, qtOk) << qPrintable(text);
  if (std::isnan(qt)) {
    EXPECT_TRUE(std::isnan(v)) << qPrintable(text);
    return;
  }
  EXPECT_EQ(v, qt) << qPrintable(text);
  EXPECT_EQ(std::signbit(v), std::signbit(qt)) << qPrintable(text);
}

TEST(NumberText, ToDoubleReadsEveryTextAsQtDoes) {
  for (const char* text : {"14025.5", "14025", "0", "-0", "-3", "007", "7.000", "0.1", "28074.9", "1234567890123456789",
                           "0.30000000000000004", "12345678901234567890123456789012", "123456789012345678901234567890123",
                           "", " ", "-", ".", "5.", ".5", "-.5", "+5", "1e3", "1E-3", " 14025.5", "14025.5 ", "1,000",
                           "1.2.3", "12-3", "--1", "inf", "nan", "14 025", "\xd9\xa3", "0x10", "1.7976931348623157e309"})
    ExpectAsQt(QString::fromUtf8(text));
}

TEST(NumberText, ToDoubleOfRandomDecimalsAsQt) {
  std::mt19937 rng(3);
  for (int i = 0; i < 20000; ++i) {
    const int whole = int(rng() % 10);
    const int fraction = int(rng() % 12);
    QString text = rng() % 4 == 0 ? QStringLiteral("-") : QString();
    for (int d = 0; d <= whole; ++d) text += QChar(u'0' + char16_t(rng() % 10));
    if (fraction > 0) {
      text += QLatin1Char('.');
      for (int d = 0; d < fraction; ++d) text += QChar(u'0' + char16_t(rng() % 10));
    }
    ExpectAsQt(text);
  }
}

TEST(NumberText, LocaleTextToDoubleOfPlainAndExponentTexts) {
  testing_support::TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::English, QLocale::UnitedStates)));
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral("14025.5")), 14025.5);
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral(" 14,025.5 ")), 14025.5);
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral("1e3")), 1000.0);
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral("-.5")), -0.5);
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral("1e999")), std::nullopt);
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral("14 MHz")), std::nullopt);
}

// What another run or program wrote reads the same under each locale: the
// stored form with ".", and the locale's own form; fr_FR groups with a narrow
// blank, which an operator types as a plain or a no-break blank.
TEST(NumberText, StoredTextReadsTheSameUnderEachLocale) {
  testing_support::TempHome home;
  const struct {
    QLocale locale;
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "2.5", 2.5},
      {QLocale(QLocale::German, QLocale::Germany), "2,5", 2.5},
      {QLocale(QLocale::German, QLocale::Germany), "-14025.5", -14025.5},
      {QLocale(QLocale::German, QLocale::Germany), "14.025,5", 14025.5},
      {QLocale(QLocale::German, QLocale::Germany), " 60 ", 60.0},
      {QLocale(QLocale::German, QLocale::Germany), "2,5,1", std::nullopt},
      {QLocale(QLocale::French, QLocale::France), "2.5", 2.5},
      {QLocale(QLocale::French, QLocale::France), "2,5", 2.5},
      {QLocale(QLocale::French, QLocale::France), "14\u202F025,5", 14025.5},
      {QLocale(QLocale::French, QLocale::France), "14\u00A0025,5", 14025.5},
      {QLocale(QLocale::French, QLocale::France), "14 025,5", 14025.5},
      {QLocale(QLocale::English, QLocale::UnitedStates), "2.5", 2.5},
      {QLocale(QLocale::English, QLocale::UnitedStates), "14,025.5", 14025.5},
      {QLocale::c(), "2.5", 2.5},
  };
  for (const auto& c : cases) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(c.locale));
    EXPECT_EQ(Common::StoredTextToDouble(QString::fromUtf8(c.text)), c.value) << c.locale.name().toStdString() << " " << c.text;
  }
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  EXPECT_EQ(Common::StoredTextToInteger(QStringLiteral("14.5")), 14);  // halves to even
  EXPECT_EQ(Common::StoredTextToBoolean(QStringLiteral("0.0")), false);
  // The operator's own text keeps the locale's reading: "." groups there.
  EXPECT_EQ(Common::LocaleTextToDouble(QStringLiteral("2.5")), 25.0);
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::English, QLocale::UnitedStates)));
}

}  // namespace
