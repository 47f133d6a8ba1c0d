/*
 * Checks how an open log answers award questions about IOTA groups and VUCC grid squares. Band
 * names are first mapped to award fields, which needs no log. The other tests write a small
 * fixture log, open it and then query free functions that take no log argument, so they answer
 * from whichever log is open at that moment and open() has to come first. Progress answers come
 * from cells of the award tables, while worked-before answers come from the rows of the QSOs
 * table.
 */
#include "AwardLogTest.h"

#include "awards/IOTAProgressTableDefinitions.h"
#include "awards/LogDatabaseModule.h"
#include "awards/VUCCProgressTableDefinitions.h"

namespace {

using namespace LogDatabaseModule;
using namespace IOTAProgressTableDefinitions;
using namespace VUCCProgressTableDefinitions;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

class IOTAVUCCStatusTest : public AwardLogTest {};

// Band names match in either case (10M, 23CM), and -1 means the award has no place for the band.
// The two awards take different bands: 8m has the IOTA VHF field 5 but no VUCC index, while 33cm
// has VUCC index 6 but no IOTA field.
TEST_F(IOTAVUCCStatusTest, BandsToCategoriesAndColumns) {
  struct Case {
    const char* band;
    int iotaField;
    const char* category;
    int vuccIndex;
  } cases[] = {{"160m", 4, "HF", -1}, {"60m", 4, "HF", -1}, {"10M", 4, "HF", -1},  {"8m", 5, "VHF", -1},
               {"5m", 5, "VHF", -1},  {"6m", 5, "VHF", 2},  {"2M", 5, "VHF", 3},   {"1.25m", 5, "VHF", 4},
               {"70cm", 5, "VHF", 5}, {"33cm", -1, "", 6},  {"23CM", -1, "", 7},   {"sat", -1, "", 8},
               {"630m", -1, "", -1},  {"", -1, "", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(IOTABandCategoryProgressField(QLatin1String(c.band)), c.iotaField) << c.band;
    EXPECT_EQ(IOTABandCategoryName(QLatin1String(c.band)), QLatin1String(c.category)) << c.band;
    EXPECT_EQ(VUCCBandIndex(QLatin1String(c.band)), c.vuccIndex) << c.band;
  }
  // Category indexes follow from the field numbers, 4 giving 1 and 5 giving 2, and the -1 of an
  // unmatched band passes through unchanged. A number without a name, such as category 0 or VUCC
  // index 9, gives an empty string rather than a failure.
  EXPECT_EQ(IOTABandCategoryIndex(4), 1);
  EXPECT_EQ(IOTABandCategoryIndex(5), 2);
  EXPECT_EQ(IOTABandCategoryIndex(-1), -1);
  EXPECT_EQ(IOTACategoryName(0), QString());
  EXPECT_EQ(IOTABandFieldCategoryName(5), QStringLiteral("VHF"));
  EXPECT_EQ(VUCCBandFieldName(4), QStringLiteral("1.25M"));
  EXPECT_EQ(VUCCBandFieldName(8), QStringLiteral("SAT"));
  EXPECT_EQ(VUCCBandFieldName(9), QString());
}

// The answer is a translation of the cell, not the cell itself: C reads as F, Q and F read as W, V
// stays V, and both kinds of blank cell read as U. The category caption is case-sensitive, so "hf"
// gives U although the HF cell of EU-005 holds V. A group without a row gives "?".
TEST_F(IOTAVUCCStatusTest, IOTAGroupCells) {
  open(FixtureLog().Rows(QStringLiteral("IOTAProgress"), QStringLiteral("GROUP MIXED HF VHF"),
                         {QStringLiteral("EU-005 C V \" \""), QStringLiteral("NA-001 Q \"\" F")}));
  testing_support::ExpectAnswers({
      {GetIOTAProgress(QStringLiteral("EU-005")), "F"},
      {GetIOTACategoryProgress(QStringLiteral("EU-005"), QStringLiteral("HF")), "V"},
      {GetIOTACategoryProgress(QStringLiteral("EU-005"), QStringLiteral("VHF")), "U"},
      {GetIOTACategoryProgress(QStringLiteral("EU-005"), QStringLiteral("hf")), "U"},
      {GetIOTAProgress(QStringLiteral("NA-001")), "W"},
      {GetIOTACategoryProgress(QStringLiteral("NA-001"), QStringLiteral("HF")), "U"},
      {GetIOTACategoryProgress(QStringLiteral("NA-001"), QStringLiteral("VHF")), "W"},
      {GetIOTAProgress(QStringLiteral("OC-001")), "?"},
      {GetIOTACategoryProgress(QStringLiteral("OC-001"), QStringLiteral("HF")), "?"},
      {GetIOTAProgress(QString()), "?"},
      {GetIOTAProgress(QStringLiteral("?")), "?"},
  });
}

// The grid is cut to its four-character square and matched in either case, so FN42ab finds the
// FN42 row. A square without a row gives U here, where an IOTA group without one gives "?". U also
// covers a VUCC band whose column the table lacks (1.25m), while 20m, which is no VUCC band, gives
// "?".
TEST_F(IOTAVUCCStatusTest, VUCCGridCells) {
  open(FixtureLog().Rows(QStringLiteral("VUCCProgress"), QStringLiteral("GRID M6 M2 SAT"),
                         {QStringLiteral("FN42 F \" \" V")}));
  struct Case {
    const char* grid;
    const char* band;
    const char* expected;
  } cases[] = {{"FN42ab", "6m", "W"}, {"FN42", "2m", "U"}, {"fn42", "SAT", "V"},  {"FN42", "1.25m", "U"},
               {"FN43", "6m", "U"},   {"FN42", "20m", "?"}, {"FN42", "?", "?"},   {"", "6m", "?"},
               {"?", "6m", "?"}};
  for (const Case& c : cases)
    EXPECT_EQ(GetVUCCBandProgress(QLatin1String(c.grid), QLatin1String(c.band)), QLatin1String(c.expected))
        << c.grid << " " << c.band;
  // This log has neither award table, so both getters answer "?" and each names the missing table
  // in the debug log.
  open(FixtureLog(), QStringLiteral("NoVUCC.mdb"));
  debug();
  EXPECT_EQ(GetVUCCBandProgress(QStringLiteral("FN42"), QStringLiteral("6m")), QStringLiteral("?"));
  EXPECT_EQ(GetIOTAProgress(QStringLiteral("EU-005")), QStringLiteral("?"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetVUCCBandProgress: no VUCC progress table in log")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetIOTAProgress: no IOTA progress table in log")));
}

// Each award has its own start date, and earlier QSOs do not count. K1ABC's 6m contact of
// 1982-12-31 still gives NA-046 on VHF, yet it does not give the square FN43 on 6m.
TEST_F(IOTAVUCCStatusTest, WorkedBeforeFromTheGroupOrTheGrid) {
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN IOTA GRIDSQUARE Freq"),
                         {QStringLiteral("K1ABC 20m CW 1990-01-01 NA-046 FN42xy 14.025"),
                          QStringLiteral("K1ABC 6m SSB 1982-12-31 NA-046 FN43aa 50.125"),
                          QStringLiteral("G4XYZ 8m FT8 2020-01-01 EU-005 IO91 40.680"),
                          QStringLiteral("G4ABC 20m CW 1945-11-14 EU-005 IO91 14.025")}));
  const QString k1abc = QStringLiteral("K1ABC"), na046 = QStringLiteral("NA-046");
  struct Case {
    const char* what;
    bool worked, expected;
  } cases[] = {
      {"group", IOTAWorkedBefore(k1abc, na046, false), true},
      {"group lower case", IOTAWorkedBefore(k1abc, QStringLiteral("na-046"), false), true},
      {"other group", IOTAWorkedBefore(k1abc, QStringLiteral("EU-005"), false), false},
      {"before 1945-11-15", IOTAWorkedBefore(QStringLiteral("G4ABC"), QStringLiteral("EU-005"), false), false},
      {"HF by its band (20m)", IOTACategoryWorkedBefore(k1abc, na046, QStringLiteral("HF"), false), true},
      {"VHF by its band (6m)", IOTACategoryWorkedBefore(k1abc, na046, QStringLiteral("VHF"), false), true},
      // The band table divides the categories, as the progress cells do: 8m is VHF at 40 MHz.
      {"8m is not HF", IOTACategoryWorkedBefore(QStringLiteral("G4XYZ"), QStringLiteral("EU-005"),
                                                QStringLiteral("HF"), false),
       false},
      {"8m is VHF", IOTACategoryWorkedBefore(QStringLiteral("G4XYZ"), QStringLiteral("EU-005"),
                                             QStringLiteral("VHF"), false),
       true},
      {"other caption: every frequency", IOTACategoryWorkedBefore(QStringLiteral("G4XYZ"), QStringLiteral("EU-005"),
                                                                   QStringLiteral("vhf"), false),
       true},
      {"grid by its square", VUCCBandWorkedBefore(k1abc, QStringLiteral("FN42ab"), QStringLiteral("20m"), false), true},
      {"grid on another band", VUCCBandWorkedBefore(k1abc, QStringLiteral("FN42"), QStringLiteral("6m"), false), false},
      {"grid before 1983", VUCCBandWorkedBefore(k1abc, QStringLiteral("FN43"), QStringLiteral("6m"), false), false},
      {"band ?", VUCCBandWorkedBefore(k1abc, QStringLiteral("FN42"), QStringLiteral("?"), false), false},
  };
  // The answers were already computed while the array was being filled, so this loop only compares
  // them.
  for (const Case& c : cases) EXPECT_EQ(c.worked, c.expected) << c.what;
  EXPECT_FALSE(log().contains(QStringLiteral("program error"))) << log().toStdString();
}

}  // namespace
