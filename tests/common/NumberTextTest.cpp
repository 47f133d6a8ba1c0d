#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <random>

namespace {

// A plain decimal is read to Qt's value, to the bit, as a stored number and
// by the direct reading where it takes it; a text that is no plain decimal
// the direct reading leaves alone.
void ExpectPlainAsQt(const QString& text) {
  bool qtOk = false;
  const double qt = QStringView(text).toDouble(&qtOk);
  const std::optional<double> plain = Common::PlainDecimal(text);
  static const QRegularExpression form(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  if (!form.match(text).hasMatch()) {
    EXPECT_EQ(plain, std::nullopt) << qPrintable(text);
    return;
  }
  const std::optional<double> stored = Common::StoredTextToDouble(text);
  ASSERT_TRUE(qtOk && stored) << qPrintable(text);
  EXPECT_EQ(*stored, qt) << qPrintable(text);
  EXPECT_EQ(std::signbit(*stored), std::signbit(qt)) << qPrintable(text);
  if (!plain) return;  // a text too long for the direct reading is read as Qt reads it
  EXPECT_EQ(*plain, qt) << qPrintable(text);
  EXPECT_EQ(std::signbit(*plain), std::signbit(qt)) << qPrintable(text);
}

TEST(NumberText, PlainDecimalsReadAsQtReadsThem) {
  testing_support::TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale::c()));
  for (const char* text : {"14025.5", "14025", "0", "-0", "-3", "007", "7.000", "0.1", "28074.9", "1234567890123456789",
                           "0.30000000000000004", "12345678901234567890123456789012", "123456789012345678901234567890123",
                           "", " ", "-", ".", "5.", ".5", "-.5", "+5", "1e3", "1E-3", " 14025.5", "14025.5 ", "1,000",
                           "1.2.3", "12-3", "--1", "inf", "nan", "14 025", "\xd9\xa3", "0x10", "1.7976931348623157e309"})
    ExpectPlainAsQt(QString::fromUtf8(text));
}

TEST(NumberText, RandomPlainDecimalsReadAsQtReadsThem) {
  testing_support::TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale::c()));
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
    ExpectPlainAsQt(text);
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

const QLocale kC = QLocale::c();
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);
const QLocale kFR(QLocale::French, QLocale::France);

struct ReadCase {
  const QLocale* locale;
  const char* text;
  std::optional<double> stored;  // as a settings file, a database or a peer's field is read
  std::optional<double> typed;   // as the operator's own text is read
};

// Stored text has "." before the fraction and no grouping, under every locale;
// the locale's own form, as earlier versions and bridges wrote it, is read as
// stored text where it cannot be taken for that: under de_DE only with its
// decimal separator, as its "." groups. The
// operator's text is read in the locale's form, grouped in threes as the locale
// writes it or not at all; a separator out of place is no number, and "." is
// the point only where the locale gives it no other meaning.
const ReadCase kReadCases[] = {
    {&kC, "2.5", 2.5, 2.5},
    {&kC, "1.500", 1.5, 1.5},
    {&kC, "14025.5", 14025.5, 14025.5},
    {&kC, "14,025.5", 14025.5, 14025.5},
    {&kC, "1,500", 1500.0, 1500.0},
    {&kC, "1,500,000", 1500000.0, 1500000.0},
    {&kC, "1,50", std::nullopt, std::nullopt},
    {&kC, "2,5", std::nullopt, std::nullopt},
    {&kC, "1e-05", 1e-05, 1e-05},
    {&kC, ".5", 0.5, 0.5},
    {&kC, "-3", -3.0, -3.0},
    {&kC, "inf", std::nullopt, std::nullopt},
    {&kUS, "2.5", 2.5, 2.5},
    {&kUS, "1.500", 1.5, 1.5},
    {&kUS, "1.500.000", std::nullopt, std::nullopt},
    {&kUS, "14,025.5", 14025.5, 14025.5},
    {&kUS, "1,500", 1500.0, 1500.0},
    {&kUS, "1,500,000", 1500000.0, 1500000.0},
    {&kUS, "1,500,000.25", 1500000.25, 1500000.25},
    {&kUS, "1,5", std::nullopt, std::nullopt},
    {&kUS, "14,0255.5", std::nullopt, std::nullopt},
    {&kDE, "2.5", 2.5, std::nullopt},
    {&kDE, "2,5", 2.5, 2.5},
    {&kDE, "1.500", 1.5, 1500.0},
    {&kDE, "14.025", 14.025, 14025.0},
    {&kDE, "1.500.000", std::nullopt, 1500000.0},
    {&kDE, "1.500.000,5", 1500000.5, 1500000.5},
    {&kDE, "14.025,5", 14025.5, 14025.5},
    {&kDE, "14025,5", 14025.5, 14025.5},
    {&kDE, ",8", 0.8, 0.8},
    {&kDE, "-14025.5", -14025.5, std::nullopt},
    {&kDE, " 60 ", 60.0, 60.0},
    {&kDE, "2,5,1", std::nullopt, std::nullopt},
    {&kDE, "14.02,5", std::nullopt, std::nullopt},
    {&kDE, "1.5", 1.5, std::nullopt},
    {&kDE, "1.", 1.0, std::nullopt},
    {&kDE, "1,5e3", 1500.0, 1500.0},
    {&kFR, "2.5", 2.5, 2.5},
    {&kFR, "2,5", 2.5, 2.5},
    {&kFR, "1.500", 1.5, 1.5},
    {&kFR, "14\u202F025,5", 14025.5, 14025.5},
    {&kFR, "14\u00A0025,5", 14025.5, 14025.5},
    {&kFR, "14 025,5", 14025.5, 14025.5},
    {&kFR, "1 500 000", 1500000.0, 1500000.0},
    {&kFR, "1 500 000,25", 1500000.25, 1500000.25},
    {&kFR, "14 02,5", std::nullopt, std::nullopt},
    {&kFR, "1.500.000", std::nullopt, std::nullopt},
    {&kFR, "2,5.1", std::nullopt, std::nullopt},
};

TEST(NumberText, StoredAndTypedTextAreReadEachInItsFormUnderEachLocale) {
  testing_support::TempHome home;
  for (const ReadCase& c : kReadCases) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(*c.locale));
    const QString text = QString::fromUtf8(c.text);
    const std::string where = c.locale->name().toStdString() + " \"" + c.text + "\"";
    EXPECT_EQ(Common::StoredTextToDouble(text), c.stored) << "stored " << where;
    EXPECT_EQ(Common::LocaleTextToDouble(text), c.typed) << "typed " << where;
  }
}

// The whole numbers, singles and truth values of either reader follow its number.
TEST(NumberText, TheTypedConversionsFollowTheirReader) {
  testing_support::TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(kDE));
  EXPECT_EQ(Common::StoredTextToInteger(QStringLiteral("14.5")), 14);  // halves to even
  EXPECT_EQ(Common::StoredTextToLong(QStringLiteral("1.500")), 2);
  EXPECT_EQ(Common::LocaleTextToLong(QStringLiteral("1.500")), 1500);
  EXPECT_EQ(Common::StoredTextToLong(QStringLiteral("1.500.000")), std::nullopt);
  EXPECT_EQ(Common::StoredTextToBoolean(QStringLiteral("0.0")), false);
  EXPECT_EQ(Common::LocaleTextToBoolean(QStringLiteral("0,0")), false);
  EXPECT_EQ(Common::StoredTextToSingle(QStringLiteral("2414,0")), 2414.0f);
  EXPECT_EQ(Common::LocaleTextToInteger(QStringLiteral("40.000")), std::nullopt);  // beyond 16 bits
}

// A box's typed number is read as typed and stored with "."; a stored number
// is shown in the locale's form. A typed text that is no number in the locale
// has no stored form, so that what is stored never reads as another number
// than the box holds; a stored text that is none is shown as it stands.
TEST(NumberText, ABoxsNumberMovesBetweenItsTypedAndStoredForms) {
  testing_support::TempHome home;
  const struct {
    const QLocale* locale;
    const char* typed;
    std::optional<const char*> stored;
  } toStored[] = {
      {&kDE, "2414,5", "2414.5"}, {&kDE, "1.500,25", "1500.25"}, {&kDE, ",8", "0.8"}, {&kDE, "5,", "5"},
      {&kDE, " 6,5 ", "6.5"},     {&kDE, "", ""},                {&kDE, "  ", "  "}, {&kDE, "1.500", "1500"},
      {&kDE, "abc", std::nullopt}, {&kDE, "1.5", std::nullopt},  {&kDE, "2414.5", std::nullopt},
      {&kFR, "14 025,5", "14025.5"}, {&kFR, "2.5", "2.5"},       {&kC, "2414.5", "2414.5"}, {&kC, "-.5", "-0.5"},
      {&kC, "1,500", "1500"},      {&kC, "2414,5", std::nullopt},
  };
  for (const auto& c : toStored) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(*c.locale));
    const std::optional<QString> expected = c.stored ? std::optional(QString::fromUtf8(*c.stored)) : std::nullopt;
    EXPECT_EQ(Common::StoredFormOfTyped(QString::fromUtf8(c.typed)), expected)
        << c.locale->name().toStdString() << " \"" << c.typed << "\"";
  }
  const struct {
    const QLocale* locale;
    const char* stored;
    const char* shown;
  } toShown[] = {
      {&kDE, "2414.5", "2414,5"}, {&kDE, "0.5", "0,5"},   {&kDE, "1500", "1500"}, {&kDE, "2414,5", "2414,5"},
      {&kDE, "far", "far"},       {&kFR, "0.85", "0,85"}, {&kC, "0.85", "0.85"},  {&kDE, "", ""},
  };
  for (const auto& c : toShown) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(*c.locale));
    EXPECT_EQ(Common::TypedFormOfStored(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
        << c.locale->name().toStdString() << " \"" << c.stored << "\"";
  }
}

// A number the runtime writes in the locale's form reads back as itself, as the operator's text and as stored text.
TEST(NumberText, WhatTheLocaleWritesReadsBack) {
  testing_support::TempHome home;
  for (const QLocale* locale : {&kC, &kUS, &kDE, &kFR}) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(*locale));
    for (double v : {14025.5, 1840.5, 144300.0, 0.8, -3.5, 1500000.0}) {
      const QString grouped = locale->toString(v, 'f', 1);
      EXPECT_EQ(Common::LocaleTextToDouble(grouped), v) << locale->name().toStdString() << " " << grouped.toStdString();
      EXPECT_EQ(Common::StoredTextToDouble(grouped), v) << locale->name().toStdString() << " " << grouped.toStdString();
      EXPECT_EQ(Common::LocaleTextToDouble(Common::LocaleNumberText(v)), v) << locale->name().toStdString();
      EXPECT_EQ(Common::StoredTextToDouble(Common::StoredNumberText(v)), v) << locale->name().toStdString();
    }
  }
}

}  // namespace
