/*
 * Checks how a callsign is reduced to its WPX prefix. WPXPrefix handles a single part, while
 * GetWPXPrefix takes the whole callsign, drops blanks and decides which part around a slash
 * counts. Overlong text gives an empty result and a logged error.
 */
#include "common/WPXPrefix.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
using Cases = std::vector<std::pair<const char*, const char*>>;
}  // namespace

TEST(WPXPrefix, OnePart) {
  // The prefix runs through the last digit that follows a letter. Without such a digit it is the
  // first two characters plus "0", so "12ABC" gives "120". Eight characters are the most returned.
  const Cases cases = {
      {"Q1ABC", "Q1"},       {"QA1BC", "QA1"},     {"2E0ABC", "2E0"},   {"QA12BC", "QA12"},
      {"q1abc", "q1"},       {"QABC", "QA0"},      {"QA", "QA0"},       {"Q", "Q0"},
      {"1ABC", "1A0"},       {"12ABC", "120"},    {"Q1", "Q1"},        {"12", "120"},
      {"ABCDEFGH12XY", "ABCDEFGH"},                {"ABCDEFG1", "ABCDEFG1"}, {"", ""},
  };
  for (const auto& [part, prefix] : cases) EXPECT_EQ(Common::WPXPrefix(s(part)), s(prefix)) << part;
}

TEST(WPXPrefix, Callsigns) {
  // The area digit replaces the third character of the prefix, or the second when there are only
  // two: QA12 becomes QA32, Q1 becomes Q4. An empty part beside the slash gives no prefix, whereas
  // BaseCallsign ignores such a slash.
  const Cases cases = {
      {"Q1ABC", "Q1"},
      {" Q1 A\tBC ", "Q1"},
      {"!Q1ABC", "Q1"},
      {"!", ""},
      {"  ", ""},
      // A call-area digit replaces the callsign's own.
      {"Q1ABC/4", "Q4"},
      {"Q12ABC/3", "Q13"},
      {"QA12BC/3", "QA32"},
      {"QABC/4", "QA4"},
      {"Q1/4", "Q1"},  // too short to take an area
      // Designators that do not move the station.
      {"Q1ABC/P", "Q1"},
      {"Q1ABC/M", "Q1"},
      {"Q1ABC/MM", "Q1"},
      {"Q1ABC/am", "Q1"},
      {"Q1ABC/QRP", "Q1"},
      {"Q1ABC/MOBILE", "Q1"},
      {"Q1ABC/12", "Q1"},
      {"Q1ABC/123", "Q1"},
      {"Q1ABC/MM2", "Q1"},
      // A place before or after the callsign.
      {"KH6/Q1ABC", "KH6"},
      {"Q1ABC/KH6", "KH6"},
      {"Q1ABC/KH", "KH0"},
      {"Q1ABC/MMX", "MM0"},
      {"Q1A/VP2E", "Q1"},  // the longer part after "/" is no place
      {"QA1BCD/VP2E", "VP2"},
      {"dl/q1abc", "dl0"},
      {"DL/Q1ABC/P", "DL0"},
      {"DL/Q1ABC/QRP", "DL0"},
      {"Q1ABC/", ""},
      {"/Q1ABC", ""},
  };
  for (const auto& [call, prefix] : cases) EXPECT_EQ(Common::GetWPXPrefix(s(call)), s(prefix)) << call;
}

TEST(WPXPrefix, RemoveBlanks) {
  EXPECT_EQ(Common::RemoveBlanks(s(" a\tb  c\t")), s("abc"));
  // Blanks and tabs go, but a line break stays.
  EXPECT_EQ(Common::RemoveBlanks(s("a\nb")), s("a\nb"));
  EXPECT_EQ(Common::RemoveBlanks(QString()), QString());
}

TEST(WPXPrefix, OverlongTextIsAFailure) {
  testing_support::TempHome home;
  // The length is 2 + 32767 = 32769, above the 16-bit limit of 32767.
  const QString huge = s("Q1") + QString(32767, QLatin1Char('A'));
  EXPECT_EQ(Common::GetWPXPrefix(huge), QString());
  EXPECT_EQ(Common::WPXPrefix(huge), QString());
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(s("program error 6 in module Common.RemoveBlanks: ")));
  EXPECT_TRUE(log.contains(s("program error 6 in module Common.WPXPrefix: ")));
}
