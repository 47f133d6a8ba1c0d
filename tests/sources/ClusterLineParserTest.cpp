// Spot, listing and solar lines as the node software sends them.
#include "ClusterFixture.h"
#include "intake/SpotLineTokenizer.h"
#include "common/LocaleInfo.h"
#include "intake/SpotNotesParser.h"
#include "reference/OriginRegions.h"
#include "sources/ClusterLineParser.h"

#include <QDate>

using namespace ClusterLineParser;

namespace {

// Keeps the text together with its record, because classifying and building spots need both.
struct Parsed {
  QString line;
  TelnetParseRecord rec;
};

Parsed parse(const QString& text) {
  Parsed p{text + QStringLiteral("\r\n"), {}};
  ClusterModule::Parse(p.line, ClusterModule::kSpotLineMode, p.rec);
  return p;
}

// The reception time is read when this is called, so a test that needs a fixed time sets the clock
// first. Location 5 differs from the fixture's option, which is 1, so an origin taken from here
// can be told from one taken from the options.
SpotContext context() {
  SpotContext c;
  c.net = QStringLiteral("Test node");
  c.myCallsign = QStringLiteral("Q1OP");
  c.operatorLocation = 5;
  c.now = UTC::CurrentTime();
  return c;
}

// A line without a comment is expected to give a single blank as its notes, not an empty string.
struct DXCase {
  const char* line;
  const char* callsign;
  const char* source;
  const char* freq;
  const char* time;  // empty: the time of reception
  const char* notes;
  const char* grid;
  const char* mode;
};

}  // namespace

class DXLineTest : public ClusterTest, public ::testing::WithParamInterface<DXCase> {};

TEST_P(DXLineTest, GivesTheSpotsFields) {
  // Fixed at 13:05, which is why a case with an empty time expects "1305Z".
  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 13, 5, 0, 0}; });
  const DXCase& c = GetParam();
  Parsed p = parse(QString::fromLatin1(c.line));
  // The 3 is the link state after the login; the same kind of line with state 2 is classified as
  // BeforeLogin.
  ASSERT_EQ(Classify(p.line, p.rec, 3, QStringLiteral("Q1OP")), Category::DXSpot);
  const auto spots = SpotsFromDXLine(p.line, p.rec, context());
  ASSERT_EQ(spots.size(), 1u);
  const SpotQueueEntry& e = spots[0];
  EXPECT_EQ(e.Callsign, QString::fromLatin1(c.callsign));
  EXPECT_EQ(e.Source, QString::fromLatin1(c.source));
  EXPECT_EQ(e.Freq, QString::fromLatin1(c.freq));
  EXPECT_EQ(e.SpotTime, *c.time ? QString::fromLatin1(c.time) : QStringLiteral("1305Z"));
  EXPECT_EQ(e.Notes, QString::fromLatin1(c.notes));
  EXPECT_EQ(e.SourceGrid, QString::fromLatin1(c.grid));
  EXPECT_EQ(e.Mode, QString::fromLatin1(c.mode));
  EXPECT_EQ(e.Net, QStringLiteral("Test node"));
}

// The frequency is regrouped and cut to one decimal, so 7012.34 becomes "7,012.3". The callsign is
// put in upper case, and a skimmer's "-#" stays with the spotter. "FN42" after the time is a grid,
// while "32" in the same place is not and is dropped. The time may stand before or after the
// notes, and "1234Z CW 599" gives the same fields as "CW 599 1234Z", apart from the grid.
INSTANTIATE_TEST_SUITE_P(
    RealLines, DXLineTest,
    ::testing::Values(
        DXCase{"DX de Q3SPT:     14025.0  Q4DX         CW 599                         1234Z FN42", "Q4DX", "Q3SPT",
               "14,025.0", "1234Z", "CW 599", "FN42", "CW"},
        DXCase{"DX de Q3SPT: 14025.0 Q4DX 1234Z CW 599", "Q4DX", "Q3SPT", "14,025.0", "1234Z", "CW 599", "", "CW"},
        DXCase{"DX de Q3SPT: 14025.0 Q4DX", "Q4DX", "Q3SPT", "14,025.0", "", " ", "", "CW"},
        // Six tokens: a time in token 6 is the time; a comment there stays the comment.
        DXCase{"DX de Q3SPT: 14025.0 Q4DX 1234Z", "Q4DX", "Q3SPT", "14,025.0", "1234Z", " ", "", "CW"},
        DXCase{"DX de Q3SPT: 14200.0 Q4DX QRV", "Q4DX", "Q3SPT", "14,200.0", "", "QRV", "", "SSB"},
        DXCase{"DX de Q3SPT: 14200.0 Q4DX QRV tnx fer qso", "Q4DX", "Q3SPT", "14,200.0", "", "QRV tnx fer qso", "", "SSB"},
        DXCase{"DX de Q2AB-#:    7012.34  Q4DX         CW 12 dB 22 WPM CQ             2358Z", "Q4DX", "Q2AB-#",
               "7,012.3", "2358Z", "CW 12 dB 22 WPM CQ", "", "CW"},
        DXCase{"DX de Q3SPT:     14075.0  q4dx         FT8 -12 dB                     1304Z 32", "Q4DX", "Q3SPT",
               "14,075.0", "1304Z", "FT8 -12 dB", "", "FT8"},
        // A garbled time: the time of reception, the notes and grid without it.
        DXCase{"DX de Q3SPT:     14025.0  Q4DX         bad time                       12a4Z", "Q4DX", "Q3SPT",
               "14,025.0", "", "bad time", "", "CW"},
        DXCase{"DX de Q3SPT: 14025.0 Q4DX cq up 2 1;34Z FN42", "Q4DX", "Q3SPT", "14,025.0", "", "cq up 2", "FN42", "CW"},
        // A last word that merely ends in Z stays in the notes.
        DXCase{"DX de Q3SPT: 14025.0 Q4DX qrz K1ABZ", "Q4DX", "Q3SPT", "14,025.0", "", "qrz K1ABZ", "", "CW"}));

// Only a line with a time where none stands, or with none at all after
// notes, is one whose time the line does not place.
TEST_F(ClusterTest, ASpotLinesTimeIsPlacedWhereADXLineHasIt) {
  // Placed does not mean that the line has a time: the first row counts as placed, yet DXLineTest
  // expects the time of reception for it, just as for the three rows that are not placed.
  const struct {
    const char* line;
    bool placed;
  } cases[] = {
      {"DX de Q3SPT: 14025.0 Q4DX", true},
      {"DX de Q3SPT: 14025.0 Q4DX 1234Z", true},
      {"DX de Q3SPT: 14025.0 Q4DX CW 599 1234Z", true},
      {"DX de Q3SPT: 14025.0 Q4DX CW 599 1234Z FN42", true},
      {"DX de Q3SPT: 14025.0 Q4DX 1234Z CW 599", true},
      {"DX de Q3SPT: 14025.0 Q4DX QRV", false},
      {"DX de Q3SPT: 14025.0 Q4DX bad time 12a4Z", false},
      {"DX de Q3SPT: 14025.0 Q4DX cq up 2 1;34Z FN42", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PlacesSpotTime(parse(QString::fromLatin1(c.line)).rec), c.placed) << c.line;
}

// The decimal point is part of what makes a spot line: "14025" instead of "14025.0" turns the same
// text into Other.
TEST_F(ClusterTest, AFrequencyWithoutDecimalsIsNoSpotLine) {
  Parsed p = parse(QStringLiteral("DX de Q3SPT: 14025 Q4DX CW 1234Z"));
  EXPECT_EQ(Classify(p.line, p.rec, 3, QStringLiteral("Q1OP")), Category::Other);
}

TEST_F(ClusterTest, BeforeTheLoginNothingIsASpot) {
  Parsed p = parse(QStringLiteral("DX de Q3SPT: 14025.0 Q4DX CW 1234Z"));
  EXPECT_EQ(Classify(p.line, p.rec, 2, QStringLiteral("Q1OP")), Category::BeforeLogin);
}

// The date chosen is the one that puts the spot nearest to now. At 00:01 on the 15th, 2359Z was
// two minutes ago and belongs to the 14th; today's date would put it almost a day ahead. At 23:59,
// 0001Z comes from a clock slightly ahead and belongs to the 16th.
TEST_F(ClusterTest, ASpotTimeNextToMidnightTakesTheNeighbouringDate) {
  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 0, 1, 0, 0}; });
  const double now = UTC::CurrentTime();
  EXPECT_EQ(SpotDateFor(QStringLiteral("2359Z"), now), QDate(2026, 12, 14).toString(LocaleInfo::GetShortDateFormat()));
  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 23, 59, 0, 0}; });
  EXPECT_EQ(SpotDateFor(QStringLiteral("0001Z"), UTC::CurrentTime()),
            QDate(2026, 12, 16).toString(LocaleInfo::GetShortDateFormat()));
}

// No clock is set, since the row's own date and time are expected and not those of reception. The
// spotter is taken from the angle brackets at the end, and as "CW 599" names no signal level in
// dB, the SNR is the marker for none.
TEST_F(ClusterTest, AListingRowGivesItsOwnDateTimeAndSpotter) {
  Parsed p = parse(QStringLiteral(" 14025.0  Q4DX        15-Dec-2026 1234Z  CW 599                  <Q3SPT>"));
  ASSERT_EQ(Classify(p.line, p.rec, 3, QStringLiteral("Q1OP")), Category::DXListing);
  const auto spots = SpotsFromListing(p.line, p.rec, context());
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].Source, QStringLiteral("Q3SPT"));
  EXPECT_EQ(spots[0].SpotTime, QStringLiteral("1234Z"));
  EXPECT_EQ(spots[0].SpotDate, QDate(2026, 12, 15).toString(LocaleInfo::GetShortDateFormat()));
  EXPECT_EQ(spots[0].Notes, QStringLiteral("CW 599"));
  EXPECT_EQ(spots[0].SNR, ClusterModule::kNoSNR);
}

// The spotter equals myCallsign in the context, so the origin comes from its operatorLocation, 5,
// rather than from the callsign.
TEST_F(ClusterTest, TheOperatorsOwnSpotTakesTheOperatorsOrigin) {
  Parsed p = parse(QStringLiteral("DX de Q1OP: 14025.0 Q4DX CW 1234Z"));
  const auto spots = SpotsFromDXLine(p.line, p.rec, context());
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].Origin, SpotDatabaseModule::GetOriginString(5));
}

// The three figures are compared only when accepted is true, so a refused case leaves them at
// zero.
struct SolarCase {
  const char* line;
  bool accepted;
  int sfi, a, k;
};

class SolarLineTest : public ClusterTest, public ::testing::WithParamInterface<SolarCase> {};

TEST_P(SolarLineTest, OneRangeDecides) {
  // The listing rows carry a year, and the refused one from 2024 is refused against this date.
  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 13, 5, 0, 0}; });
  const SolarCase& c = GetParam();
  Parsed p = parse(QString::fromLatin1(c.line));
  const Category cat = Classify(p.line, p.rec, 3, QStringLiteral("Q1OP"));
  // An announcement and a listing row are read by different functions but must pass the same
  // limits, so the cases of both kinds go through one test.
  ASSERT_TRUE(cat == Category::WWV || cat == Category::SolarListing);
  const auto r = cat == Category::WWV ? SolarFromWWVLine(p.rec, UTC::CurrentTime())
                                      : SolarFromListing(p.rec, UTC::CurrentTime());
  ASSERT_EQ(r.has_value(), c.accepted);
  // A refused line has no report to look into, so the test ends here for it.
  if (!r) return;
  EXPECT_EQ(r->SFI, c.sfi);
  EXPECT_EQ(r->A, c.a);
  EXPECT_EQ(r->K, c.k);
  // Both kinds of solar line are shown in the same display slot.
  EXPECT_EQ(DisplayOf(cat, p.line, p.rec, true).slot, 2);
}

// An SFI of 55 or 480 passes and 49 does not, so the lower limit lies above 49 and at most at 55.
// K=12 and A=99999 are out of range. In the row "152   3  10   2" the extra column after the SFI
// is skipped, giving A=10 and K=2. The row from DK0WCY is refused for its sender, as its figures
// are the same as those of an accepted row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolarLineTest,
    ::testing::Values(SolarCase{"WWV de Q5WX <18>:   SFI=152, A=10, K=2, No Storms -> No Storms", true, 152, 10, 2},
                      SolarCase{"WWV de Q5WX <18>:   SFI=55, A=10, K=2, quiet", true, 55, 10, 2},
                      SolarCase{"WWV de Q5WX <18>:   SFI=480, A=10, K=2, quiet", true, 480, 10, 2},
                      SolarCase{"WWV de Q5WX <18>:   SFI=49, A=10, K=2, quiet", false, 0, 0, 0},
                      SolarCase{"WWV de Q5WX <18>:   SFI=152, A=10, K=12, storm", false, 0, 0, 0},
                      SolarCase{"15-Dec-2026   18   152  10   2  No Storms -> No Storms <Q5WX>", true, 152, 10, 2},
                      SolarCase{"15-Dec-2026   18   152   3  10   2 <Q5WX>", true, 152, 10, 2},
                      SolarCase{"15-Dec-2024   18   152  10   2  No Storms <Q5WX>", false, 0, 0, 0},
                      SolarCase{"15-Dec-2026   18   152  10   2  quiet <DK0WCY>", false, 0, 0, 0},
                      SolarCase{"15-Dec-2026   18   152  99999   2  quiet <Q5WX>", false, 0, 0, 0}));

struct CategoryCase {
  const char* line;
  Category category;
  bool hiddenWhenMsgsOnly;
};

class CategoryTest : public ClusterTest, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategoryTest, ClassifiesAndShows) {
  const CategoryCase& c = GetParam();
  Parsed p = parse(QString::fromLatin1(c.line));
  // The user name is given in lower case with blanks around it and must still match the "Q1OP"
  // that opens some of the lines.
  const Category cat = Classify(p.line, p.rec, 3, QStringLiteral(" q1op "));
  EXPECT_EQ(cat, c.category);
  EXPECT_EQ(DisplayOf(cat, p.line, p.rec, false).hiddenWhenMsgsOnly, c.hiddenWhenMsgsOnly);
}

// The two "Q1OP de" rows share the category OwnTraffic but not the display: the node's prompt with
// date and time is hidden when only messages are wanted, a talk line stays. "Q1OP sh/dx" has no
// "de" and is therefore not own traffic. Lines the parser does not recognize are shown, so nothing
// unexpected is kept from the operator.
INSTANTIATE_TEST_SUITE_P(
    Cases, CategoryTest,
    ::testing::Values(CategoryCase{"", Category::Empty, true},
                      CategoryCase{"To ALL de Q3SPT: contest this weekend", Category::Other, false},
                      CategoryCase{"Q1OP de Q3SPT: hello there", Category::OwnTraffic, false},
                      CategoryCase{"Q1OP de Q9NODE 15-Dec-2026 1300Z >", Category::OwnTraffic, true},
                      CategoryCase{"Q1OP sh/dx", Category::Unrecognized, false},
                      CategoryCase{"Date Hour SFI A K Forecast", Category::WWVHeading, true},
                      CategoryCase{"WCY de DK0WCY-1 <13> : K=3 expK=2 A=12", Category::WCY, true},
                      CategoryCase{"12 messages waiting", Category::Unrecognized, false}));

TEST_F(ClusterTest, TheLoggedInLineIgnoresCaseAndBlanksOfTheUserName) {
  Parsed p = parse(QStringLiteral("q1op de Q9NODE 15-Dec-2026 1300Z >"));
  // The line differs from the user name in case and the user name has blanks around it; neither
  // matters, but another callsign does not match.
  EXPECT_TRUE(IsLoggedInLine(p.rec, QStringLiteral(" Q1OP ")));
  EXPECT_FALSE(IsLoggedInLine(p.rec, QStringLiteral("Q2XX")));
  // The same "Q1OP de" opening counts as talk when a colon and text follow the sender.
  Parsed talk = parse(QStringLiteral("Q1OP de Q3SPT: hello"));
  EXPECT_TRUE(IsTalkLine(talk.line, talk.rec));
}
