/*
 * Checks how a spotter's callsign and spot notes become an origin code from 0 to 8, and how the
 * codes turn into texts, field names and region names. The first two tests use fixed tables and
 * open no database. The others run on the small entity and callsign-to-grid databases from
 * ReferenceFixtures.h, opened and closed around each test, so many expected values follow from
 * rows there. GetOrigin and GetOriginStringList also leave a last prefix and a notes list behind
 * in the module, which makes the order of calls matter in the later tests.
 */
#include "reference/DXCCDatabaseModule.h"
#include "reference/OriginRegions.h"
#include "ReferenceFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

// The position in both arrays is the origin code, so texts and fields must stay in the same order:
// code 3 is "NA-W" with field "NAW".
TEST(OriginCodes, TextsFieldNamesAndFilterIndexes) {
  TempHome home;
  DXCCDatabaseModule::Initialize();
  const char* texts[] = {"?", "NA-E", "NA-M", "NA-W", "SA", "EU", "AF", "AS", "OC"};
  const char* fields[] = {"Un", "NAE", "NAM", "NAW", "SA", "EU", "AF", "AS", "OC"};
  for (int code = 0; code < 9; ++code) {
    const QString t = QLatin1String(texts[code]);
    EXPECT_EQ(DXCCDatabaseModule::OriginString(code), t);
    EXPECT_EQ(SpotDatabaseModule::GetOriginString(std::int16_t(code)), t);
    // Passed in lower case on purpose: the filter index ignores case, whereas GetOriginFieldName
    // does not and answers "Un" for "na-w" below.
    EXPECT_EQ(SpotDatabaseModule::OriginFilterIndex(t.toLower()), code) << texts[code];
    EXPECT_EQ(SpotDatabaseModule::GetOriginFieldName(t), QLatin1String(fields[code]));
    EXPECT_EQ(SpotDatabaseModule::GetOriginFieldNameFromIndex(std::int16_t(code)), QLatin1String(fields[code]));
  }
  EXPECT_EQ(SpotDatabaseModule::GetOriginFieldName(QStringLiteral("na-w")), QStringLiteral("Un"));
  EXPECT_EQ(SpotDatabaseModule::GetFullOriginFieldNameFromIndex(2), QStringLiteral("midwest North America"));
  EXPECT_EQ(SpotDatabaseModule::GetFullOriginFieldNameFromIndex(9), QStringLiteral("unknown location"));

  // Out of range: the table lookup reports, the mappers answer "?" quietly.
  for (int code : {9, -1}) {
    EXPECT_EQ(SpotDatabaseModule::GetOriginString(std::int16_t(code)), QStringLiteral("?"));
    EXPECT_EQ(SpotDatabaseModule::GetOriginFieldNameFromIndex(std::int16_t(code)), QStringLiteral("Un"));
  }
  // This has to stand before the OriginString calls, since those two write the log entries counted
  // afterwards.
  EXPECT_TRUE(home.readLog().isEmpty());
  EXPECT_EQ(DXCCDatabaseModule::OriginString(9), QString());
  EXPECT_EQ(DXCCDatabaseModule::OriginString(-1), QString());
  EXPECT_EQ(home.readLog().count(QStringLiteral("in module DXCCDatabaseModule.OriginString: ")), 2);

  const char* continents[] = {"?", "NA", "SA", "EU", "AF", "AS", "OC", "AN"};
  // Starts at 1 because index 0 is the answer for everything unknown, including the wrong-case
  // "eu"; it is checked separately below.
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(SpotDatabaseModule::GetContIndex(QLatin1String(continents[i])), i);
    EXPECT_EQ(SpotDatabaseModule::GetContName(std::int16_t(i)), QLatin1String(continents[i]));
  }
  for (const char* t : {"", "?", "eu", "XX"}) EXPECT_EQ(SpotDatabaseModule::GetContIndex(QLatin1String(t)), 0) << t;
  EXPECT_EQ(SpotDatabaseModule::GetContName(0), QStringLiteral("?"));
  EXPECT_EQ(SpotDatabaseModule::GetContName(8), QStringLiteral("?"));
}

// The regions use the origin codes: 1, 2 and 3 for eastern, midwest and western North America, 8
// for Oceania. Canadian provinces are included. An unknown or lower-case code gives -1, not 0, so
// a caller can tell "no such state" from the origin code for unknown.
TEST(OriginCodes, USStateRegions) {
  struct Case {
    const char* code;
    int region;
  } cases[] = {{"NY", 1}, {"SC", 1}, {"QC", 1}, {"PR", 1}, {"TX", 2}, {"MT", 2}, {"MB", 2}, {"CA", 3},
               {"AK", 3}, {"BC", 3}, {"HI", 8}, {"GU", 8}, {"ny", -1}, {"ZZ", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(SpotDatabaseModule::USCallRegion(QLatin1String(c.code)), c.region) << c.code;
}

class OriginClassificationTest : public ::testing::Test {
 protected:
  // Opened afresh for each test. The databases lie in this fixture's own home, which outlives
  // TearDown, so they are closed while their folder still belongs to the test.
  void SetUp() override { openEntityDatabase(home); }
  void TearDown() override { closeEntityDatabase(); }
  TempHome home;
};

// Sources are tried in order of how much they say. For K6ABC, "HEARD IN TX" gives 2, but the
// unknown state ZZ falls back to call area 6 and gives 3. K6XX has TX in the callsign-to-grid
// rows, so it gives 2 without any notes. Outside the US and Canada the Location row decides: XE
// has CQ zone 6 and gives 2, VP9 has zone 5 and gives 1, while zone 40 for OX and the unreadable
// zone of TI give 0. ZS is stored as "af" and still counts as Africa.
TEST_F(OriginClassificationTest, SpottersInEveryRegion) {
  struct Case {
    const char* call;
    const char* notes;
    int origin;
  } cases[] = {
      // United States: the call area, unless the notes name the state heard in
      {"W1ABC", "", 1},
      {"W0ABC", "", 2},
      {"K6ABC", "", 3},
      {"K6ABC", "HEARD IN TX", 2},
      {"K6ABC", "cq heard in tx 599", 2},
      {"K6ABC", "HEARD IN ZZ", 3},
      {"W5ABC", "HEARD IN HI", 8},
      {"W5ABC", "HEARD IN GU", 8},
      {"AA", "", 0},
      // the callsign-to-grid database's state beats the call area
      {"K6XX", "", 2},
      {"N3DC", "", 1},
      // Canada by call area and the first two letters
      {"VE0ABC", "", 0},
      {"VA0ABC", "", 2},
      {"CY0ABC", "", 2},
      {"VY0ABC", "", 1},
      {"VY1ABC", "", 3},
      {"VO2ABC", "", 1},
      {"VO3ABC", "", 0},
      {"VE3ABC", "", 1},
      {"VE5ABC", "", 2},
      {"VE7ABC", "", 3},
      {"VE9ABC", "", 1},
      // Alaska whatever its zone; the rest of North America by CQ zone
      {"KL7ABC", "", 3},
      {"XE1ABC", "", 2},
      {"VP9ABC", "", 1},
      {"KG4AB", "", 1},
      {"OX3ABC", "", 0},
      {"TI2ABC", "", 0},
      // the other continents
      {"LU1ABC", "", 4},
      {"DL1ABC", "", 5},
      {"ZS1ABC", "", 6},
      {"UA9ABC", "", 7},
      {"VK2ABC", "", 8},
      {"KH6ABC", "", 8},
      {"KC4AAA", "", 0},
      // no location, no entity, no callsign
      {"ZZ1ABC", "", 0},
      {"Q1ABC", "", 0},
      {"", "", 0},
      {"   ", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DXCCDatabaseModule::GetOrigin(QLatin1String(c.call), QLatin1String(c.notes), false), c.origin)
        << c.call << " " << c.notes;
}

// The results fit one suffix being dropped: "AA-6" becomes "AA", which has no call area and gives
// 0, while "AA-6-#" loses just "-#" and keeps the 6, giving 3. The list is a separate path and
// answers "NA-W" for both.
TEST_F(OriginClassificationTest, NodeSuffixesAndTheRememberedPrefix) {
  struct Case {
    const char* call;
    int origin;
    const char* list;
  } cases[] = {
      {"W9ABC-#", 2, "NA-M"}, {"W9ABC-@", 2, "NA-M"}, {"W9ABC-3", 2, "NA-M"}, {"AA-6", 0, "NA-W"},
      {"AA-6-#", 3, "NA-W"},  {"K6-2", 3, "NA-W"},    {"K6", 3, "NA-W"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DXCCDatabaseModule::GetOrigin(QLatin1String(c.call), QString(), false), c.origin) << c.call;
    EXPECT_EQ(DXCCDatabaseModule::GetOriginStringList(QLatin1String(c.call), QString()), QLatin1String(c.list))
        << c.call;
  }
  // Called for its side effect: the last argument says whether to remember the prefix. With false,
  // as in the VK2ABC call after it, "DL" stays.
  DXCCDatabaseModule::GetOrigin(QStringLiteral("DL1ABC"), QString(), true);
  EXPECT_EQ(DXCCDatabaseModule::GetLastOriginPrefix(), QStringLiteral("DL"));
  DXCCDatabaseModule::GetOrigin(QStringLiteral("VK2ABC"), QString(), false);
  EXPECT_EQ(DXCCDatabaseModule::GetLastOriginPrefix(), QStringLiteral("DL"));
  // A callsign without a usable location clears the remembered prefix when asked to remember.
  DXCCDatabaseModule::GetOrigin(QStringLiteral("ZZ1ABC"), QString(), true);
  EXPECT_EQ(DXCCDatabaseModule::GetLastOriginPrefix(), QString());
  // Puts a prefix back first. It is already empty after ZZ1ABC, so without this call the blank
  // callsign could not be seen to clear it.
  DXCCDatabaseModule::GetOrigin(QStringLiteral("VK2ABC"), QString(), true);
  DXCCDatabaseModule::GetOrigin(QStringLiteral(" "), QString(), true);
  EXPECT_EQ(DXCCDatabaseModule::GetLastOriginPrefix(), QString());
}

// A region is left out when it equals the one just before it, not when it occurred earlier: NY,
// CA, NJ gives "NA-E,NA-W,NA-E", but NY, NJ gives one "NA-E" and a note for NY alone. If the first
// state is unknown, the rest is not used: "ZZ AND NY" falls back to the call area of K6ABC and
// leaves the notes list empty.
TEST_F(OriginClassificationTest, StatesHeardInBecomeAnOriginList) {
  struct Case {
    const char* notes;
    const char* list;
    const char* notesList;
  } cases[] = {
      {"CQ de K6ABC HEARD IN NY AND CA AND NJ", "NA-E,NA-W,NA-E",
       "CQ de K6ABC Heard in NY *, Heard in CA *, Heard in NJ *"},
      {"HEARD IN NY AND NJ", "NA-E", "Heard in NY *"},
      {"heard in tx and ak", "NA-M,NA-W", "Heard in TX *, Heard in AK *"},
      {"HEARD IN ZZ AND NY", "NA-W", ""},
      {"", "NA-W", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DXCCDatabaseModule::GetOriginStringList(QStringLiteral("K6ABC"), QLatin1String(c.notes)),
              QLatin1String(c.list))
        << c.notes;
    EXPECT_EQ(DXCCDatabaseModule::GetOriginNotesList(), QLatin1String(c.notesList)) << c.notes;
  }
  // Only US spotters rebuild the notes list.
  DXCCDatabaseModule::GetOriginStringList(QStringLiteral("K6ABC"), QStringLiteral("HEARD IN NY AND CA"));
  EXPECT_EQ(DXCCDatabaseModule::GetOriginStringList(QStringLiteral("DL1ABC"), QStringLiteral("HEARD IN TX")),
            QStringLiteral("EU"));
  EXPECT_EQ(DXCCDatabaseModule::GetOriginNotesList(), QStringLiteral("Heard in NY *, Heard in CA *"));
  EXPECT_EQ(DXCCDatabaseModule::GetOriginStringList(QStringLiteral("ZZ1ABC"), QString()), QStringLiteral("?"));
  EXPECT_EQ(DXCCDatabaseModule::GetOriginStringList(QStringLiteral("VO3ABC"), QString()), QStringLiteral("?"));
}

// The lookup ignores the case of the location and gives the continent in capitals, although the ZS
// row holds "af". NOWHERE is named by the ZZ entity but has no Location row.
TEST_F(OriginClassificationTest, ContinentOfALocationAndUnreadableZones) {
  EXPECT_EQ(DXCCDatabaseModule::GetLocationContinent(QStringLiteral("ZS")), QStringLiteral("AF"));
  EXPECT_EQ(DXCCDatabaseModule::GetLocationContinent(QStringLiteral("k")), QStringLiteral("NA"));
  EXPECT_EQ(DXCCDatabaseModule::GetLocationContinent(QStringLiteral("NOWHERE")), QStringLiteral("?"));
  // A state whose CQ zone is no number: reported, and the spotter stays unknown.
  EXPECT_EQ(DXCCDatabaseModule::GetOrigin(QStringLiteral("W2NUL"), QString(), false), 0);
  EXPECT_TRUE(home.readLog().contains(
      QStringLiteral("in module DXCCDatabaseModule.GetOrigin, Callsign = W2NUL, ModifiedCallsign = W2NUL, SpotNotes = :")));
}

}  // namespace
