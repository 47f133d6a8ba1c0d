/*
 * Pins the band tables: frequency in kHz to band name and filter row, band name to filter row, and
 * the band checks for awards, each with its edges and the spellings it accepts.
 */
#include "reference/BandTables.h"

#include <gtest/gtest.h>

using namespace SpotDatabaseModule;

TEST(BandTables, FrequencyToBandNameAndFilterRow) {
  // Row 0 means no filter row, which a named band can have too: 136 kHz is 2190m. Upper edges
  // belong to the band: 54000 is 6m, 54000.0005 is nothing, 54000.001 is 5m.
  struct Case {
    double kHz;
    const char* name;
    int row;
  } cases[] = {
      {1799.9, "", 0},        {1800, "160m", 1},      {2000, "160m", 1},   {136, "2190m", 0},
      {502, "560m", 0},       {475, "630m", 19},      {5357, "60m", 18},   {14074, "20m", 5},
      {54000, "6m", 10},      {54000.0005, "", 0},    {54000.001, "5m", 21}, {69950, "", 0},
      {70000, "4m", 17},      {40680, "8m", 20},      {222100, "1.25m", 12}, {2450000, "12cm", 16},
      {2450000.5, "", 0},     {-1, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFreqBandName(c.kHz), QLatin1String(c.name)) << c.kHz;
    EXPECT_EQ(FreqBandFilterIndex(c.kHz), c.row) << c.kHz;
  }
}

TEST(BandTables, NameToFilterRowByCase) {
  // BandFilterIndex takes 4M and 4m alike as row 17, while BandNameFilterIndex gives 0 for 4M.
  struct Case {
    const char* name;
    int anyCase, lowerOnly;
  } cases[] = {
      {"4M", 17, 0}, {"4m", 17, 17}, {"630m", 19, 19}, {"12cm", 16, 16}, {"12CM", 16, 0},
      {"160M", 1, 0}, {"2190m", 0, 0}, {"560M", 0, 0}, {"?", 0, 0},     {"", 0, 0},
      {"1.25m", 12, 12}, {"20", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BandFilterIndex(QLatin1String(c.name)), c.anyCase) << c.name;
    EXPECT_EQ(BandNameFilterIndex(QLatin1String(c.name)), c.lowerOnly) << c.name;
  }
  EXPECT_EQ(BandFilterCaption(0), QStringLiteral("?"));
  EXPECT_EQ(BandFilterCaption(21), QStringLiteral("5m"));
  EXPECT_EQ(BandFilterCaption(22), QString());
}

TEST(BandTables, AwardBandsAndProgressPositions) {
  for (const char* band : {"60m", "60M"}) {
    EXPECT_FALSE(IsDXCCBand(QLatin1String(band)));
    EXPECT_FALSE(IsWASBand(QLatin1String(band)));
  }
  // The check excludes bands rather than listing them, so a name that is no band passes.
  for (const char* band : {"160M", "?", ""}) EXPECT_TRUE(IsDXCCBand(QLatin1String(band))) << band;

  struct Case {
    const char* band;
    int position;
  } cases[] = {{"160M", 0}, {"80M", 1}, {"30M", 3}, {"6M", 9}, {"2M", 10},
               {"160m", -1}, {"1.25M", -1}, {"60M", -1}, {"", -1}};
  // Positions need the upper-case name; -1 means the band has none.
  for (const Case& c : cases) EXPECT_EQ(BandDDEProgressIndex(QLatin1String(c.band)), c.position) << c.band;
}
