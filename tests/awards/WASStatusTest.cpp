/*
 * Checks how state codes, bands and modes are turned into WAS columns, how the cells of those
 * columns become answers, and which earlier QSOs count for a state. The first test pins indexes,
 * start dates and field names; the second writes a progress table of two states and asks the
 * plain, band and mode questions; the third works from QSO rows, where the state's start date
 * bounds the search. Each test opens its own log first, and the index test relies on that for its
 * mode table.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "awards/WASProgressTableDefinitions.h"

namespace {

using namespace LogDatabaseModule;
using namespace WASProgressTableDefinitions;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

class WASStatusTest : public AwardLogTest {};

TEST_F(WASStatusTest, StatesBandsAndModes) {
  open(FixtureLog());  // builds the mode table
  // Index 0 means that the text is no counting state, as for PR or an empty code. DC shares index
  // 20 with MD, and letter case does not matter.
  struct State {
    const char* code;
    int index;
  } states[] = {{"AK", 1}, {"wy", 50}, {"MD", 20}, {"dc", 20}, {"DC", 20}, {"md", 20}, {"PR", 0}, {"", 0}};
  for (const State& s : states) EXPECT_EQ(GetStateIndex(QLatin1String(s.code)), s.index) << s.code;
  // Indexes 1 and 11 are Alaska and Hawaii, which count from their statehood in 1959. Maryland, at
  // 20, gets 1900-01-01.
  EXPECT_EQ(StateStartDate(1), DateValue::FromParts({1959, 1, 3}));
  EXPECT_EQ(StateStartDate(11), DateValue::FromParts({1959, 8, 21}));
  EXPECT_EQ(StateStartDate(20), DateValue::FromParts({1900, 1, 1}));
  // Each name is asked both as a band and as a mode; 2 and 18 are the answers when it does not
  // count as one. FT8 and FT4 have indexes of their own beside 22, which takes PSK63 and MFSK16.
  // RTTYFSK is not counted with RTTY here.
  struct Name {
    const char* name;
    int band, mode;
  } names[] = {{"160m", 3, 18},  {"2M", 13, 18},   {"1.25m", 14, 18}, {"70CM", 15, 18},   {"60m", 2, 18},
               {"SSTV", 2, 23},  {"FM", 2, 19},    {"digvoice", 2, 19}, {"FT8", 2, 24},   {"ft4", 2, 25},
               {"Digital", 2, 22}, {"PSK63", 2, 22}, {"MFSK16", 2, 22}, {"RTTYFSK", 2, 18}, {"rtty", 2, 21}};
  for (const Name& n : names) {
    EXPECT_EQ(WASBandIndex(QLatin1String(n.name)), n.band) << n.name;
    EXPECT_EQ(WASModeIndex(QLatin1String(n.name)), n.mode) << n.name;
  }
  EXPECT_EQ(WASBandFieldName(16), QStringLiteral("Sat"));
  EXPECT_EQ(WASModeFieldName(22), QStringLiteral("Digital"));
  EXPECT_EQ(WASModeFieldName(18), QString());
}

TEST_F(WASStatusTest, CellsAndMissingStates) {
  // The blank cell and the Null cell, written as ~, must stay distinct: for MA the blank 70cm cell
  // answers U and the Null FT8 cell answers W.
  open(FixtureLog().Rows(QStringLiteral("WASProgress"), QStringLiteral("STATE MIXED M20 CM70 PHONE FT8"),
                         {QStringLiteral("MA C Q \" \" V ~"), QStringLiteral("AK \"\" C F ~ X")}));
  // Letters are mapped on reading: C answers F, Q answers W and V stays V. A band or mode without
  // a column, such as 60m or USB, answers ?, while TX, which has no row, answers U to all three
  // kinds of question.
  testing_support::ExpectAnswers({
      {GetWASProgress(QStringLiteral("MA")), "F"},
      {GetWASBandProgress(QStringLiteral("MA"), QStringLiteral("20m")), "W"},
      {GetWASBandProgress(QStringLiteral("MA"), QStringLiteral("70cm")), "U"},
      {GetWASModeProgress(QStringLiteral("MA"), QStringLiteral("SSB")), "V"},
      {GetWASModeProgress(QStringLiteral("MA"), QStringLiteral("USB")), "?"},
      {GetWASModeProgress(QStringLiteral("MA"), QStringLiteral("FT8")), "W"},
      {GetWASProgress(QStringLiteral("AK")), "U"},
      {GetWASBandProgress(QStringLiteral("AK"), QStringLiteral("20M")), "F"},
      {GetWASModeProgress(QStringLiteral("AK"), QStringLiteral("SSB")), "W"},
      {GetWASBandProgress(QStringLiteral("MA"), QStringLiteral("60m")), "?"},
      {GetWASModeProgress(QStringLiteral("MA"), QStringLiteral("RTTYFSK")), "?"},
      {GetWASProgress(QStringLiteral("TX")), "U"},
      {GetWASBandProgress(QStringLiteral("TX"), QStringLiteral("20m")), "U"},
      {GetWASModeProgress(QStringLiteral("TX"), QStringLiteral("CW")), "U"},
      {GetWASProgress(QString()), "?"},
      {GetWASProgress(QStringLiteral("?")), "?"},
      {GetWASBandProgress(QStringLiteral("MA"), QStringLiteral("?")), "?"},
      {GetWASModeProgress(QStringLiteral("MA"), QStringLiteral("?")), "?"},
  });
}

TEST_F(WASStatusTest, WorkedBeforeFromTheStatesStartDate) {
  // The dates sit at the limits: KL7AA is one day before Alaska's 1959-01-03 and KL7BB is on it,
  // so the start date itself counts. KH6AA is one day before Hawaii's 1959-08-21.
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN STATE"),
                         {QStringLiteral("KL7AA 20m CW 1959-01-02 AK"), QStringLiteral("KL7BB 20m CW 1959-01-03 AK"),
                          QStringLiteral("KH6AA 20m CW 1959-08-20 HI"), QStringLiteral("W3DC 40m SSB 2000-01-01 DC"),
                          QStringLiteral("W3MD 40m SSB 2000-01-01 MD")}));
  debug();
  // The calls run while the array is filled, so debug() has to come before it for their lines to
  // be found below. DC and MD count for each other in both directions. PR has index 0 and answers
  // false.
  struct Case {
    const char* what;
    bool worked, expected;
  } cases[] = {
      {"Alaska before statehood", WASWorkedBefore(QStringLiteral("KL7AA"), QStringLiteral("AK"), false), false},
      {"Alaska", WASWorkedBefore(QStringLiteral("KL7BB"), QStringLiteral("AK"), false), true},
      {"Hawaii before statehood", WASWorkedBefore(QStringLiteral("KH6AA"), QStringLiteral("HI"), false), false},
      {"DC for MD", WASWorkedBefore(QStringLiteral("W3DC"), QStringLiteral("MD"), false), true},
      {"MD for DC", WASWorkedBefore(QStringLiteral("W3MD"), QStringLiteral("DC"), false), true},
      {"band", WASBandWorkedBefore(QStringLiteral("W3MD"), QStringLiteral("MD"), QStringLiteral("40m"), false), true},
      {"other band", WASBandWorkedBefore(QStringLiteral("W3MD"), QStringLiteral("MD"), QStringLiteral("20m"), false), false},
      {"mode", WASModeWorkedBefore(QStringLiteral("W3MD"), QStringLiteral("MD"), QStringLiteral("SSB"), false), true},
      {"no state", WASWorkedBefore(QStringLiteral("W3MD"), QStringLiteral("PR"), false), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.worked, c.expected) << c.what;
  EXPECT_FALSE(WASBandWorkedBefore(QStringLiteral("W3MD"), QStringLiteral("MD"), QStringLiteral("?"), false));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.WASBandWorkedBefore, Call = W3MD, theState = MD, "
                                            "Band = ?, Requery = False")));
  // Three band questions have been asked by now, but two matches are expected. The pattern ends in
  // a colon and a space, so the line checked above, with a comma after the function name, is not
  // among them.
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.WASBandWorkedBefore: ")), 2);
}

}  // namespace
