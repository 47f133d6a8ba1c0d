/*
 * Runs rows of locale, kind and text through NumberBoxValidator::Validate and compares the state
 * it returns. Validate gets no locale as an argument; it depends on the one last given to
 * LocaleInfo::Initialize.
 */
#include "common/LocaleInfo.h"
#include "common/NumberBoxValidator.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using Kind = Common::NumberBoxValidator::Kind;
using State = QValidator::State;

// What each kind of number box takes while it is typed into or pasted to:
// the start of a number may stand, a text that is no number of the kind in
// the locale's form is refused.
TEST(NumberBoxValidator, ABoxTakesItsKindOfNumberInTheLocalesFormAndItsStart) {
  testing_support::TempHome home;
  const QLocale c = QLocale::c(), de(QLocale::German, QLocale::Germany), fr(QLocale::French, QLocale::France);
  // An empty box is Acceptable, while a lone sign or decimal separator is only Intermediate.
  // "2414," already counts as a number under German. "1.500" passes under C, where the point is
  // decimal, but not under German or French, although LocaleTextToDouble reads that text as 1.5
  // under French.
  const struct {
    const QLocale* locale;
    Kind kind;
    const char* text;
    State state;
  } cases[] = {
      {&c, Kind::Whole, "", State::Acceptable},           {&c, Kind::Whole, "0042", State::Acceptable},
      {&c, Kind::Whole, "-1", State::Invalid},            {&c, Kind::Whole, "1.5", State::Invalid},
      {&c, Kind::SignedWhole, "-", State::Intermediate},  {&c, Kind::SignedWhole, "-12", State::Acceptable},
      {&c, Kind::SignedWhole, "1-2", State::Invalid},     {&c, Kind::SignedWhole, "--1", State::Invalid},
      {&de, Kind::Decimal, ",", State::Intermediate},     {&de, Kind::Decimal, ",8", State::Acceptable},
      {&de, Kind::Decimal, "2414,", State::Acceptable},   {&de, Kind::Decimal, "2414.5", State::Invalid},
      {&de, Kind::Decimal, "1.500", State::Invalid},      {&de, Kind::Decimal, "1,2,3", State::Invalid},
      {&fr, Kind::Decimal, "2414.5", State::Invalid},     {&fr, Kind::Decimal, "2414,5", State::Acceptable},
      {&fr, Kind::Decimal, "1.500", State::Invalid},      {&c, Kind::Decimal, "1.500", State::Acceptable},
      {&fr, Kind::Decimal, "1 500", State::Invalid},      {&c, Kind::Decimal, ".", State::Intermediate},
      {&c, Kind::Decimal, "1,500", State::Invalid},       {&c, Kind::Decimal, "-0.5", State::Invalid},
      {&c, Kind::Decimal, "1e3", State::Invalid},         {&c, Kind::Decimal, "1.2.3", State::Invalid},
  };
  for (const auto& t : cases) {
    // Repeated for each row because the locales are mixed: the "." row for C follows a French one
    // and would otherwise be judged with a decimal comma.
    LocaleInfo::Initialize(LocaleInfo::FactsOf(*t.locale));
    EXPECT_EQ(Common::NumberBoxValidator::Validate(t.kind, QString::fromUtf8(t.text)), t.state)
        << t.locale->name().toStdString() << " kind " << int(t.kind) << " \"" << t.text << "\"";
  }
}

}  // namespace
