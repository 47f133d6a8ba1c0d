/*
 * Lays out the zone progress table and turns a band or mode name with a QSO date into the column
 * it counts in. One set of numbers runs through the code: a column's position in kColumns is also
 * the index that the date functions take and the lookups return, and the small arrays hold slices
 * of it, reached by subtracting the slice's first index. WAZBandIndex and WAZModeIndex first map
 * the name, then compare the date with that column's start, and otherwise fall back to the no-band
 * or no-mode column.
 */
#include "awards/WAZProgressTableDefinitions.h"

#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "reference/ModeModule.h"
#include "platform/Characters.h"

#include <array>

namespace {

using Jet::FieldType;

// The order is the index scheme: M160 stands at 3, M2 at 13, NOMODE at 14 and SSB at 15, so
// inserting or moving a column shifts the offsets used below and the constants in the header.
// BandModes is 88 wide: 8 modes, SSB to EME, times 11 bands, M160 to M2.
constexpr std::array<ProgressColumn, 24> kColumns{{
    {"ZONE", FieldType::Integer, 2},  {"MIXED", FieldType::Text, 1}, {"NOBAND", FieldType::Text, 1},
    {"M160", FieldType::Text, 1},     {"M80", FieldType::Text, 1},   {"M40", FieldType::Text, 1},
    {"M30", FieldType::Text, 1},      {"M20", FieldType::Text, 1},   {"M17", FieldType::Text, 1},
    {"M15", FieldType::Text, 1},      {"M12", FieldType::Text, 1},   {"M10", FieldType::Text, 1},
    {"M6", FieldType::Text, 1},       {"M2", FieldType::Text, 1},    {"NOMODE", FieldType::Text, 1},
    {"SSB", FieldType::Text, 1},      {"CW", FieldType::Text, 1},    {"RTTY", FieldType::Text, 1},
    {"AM", FieldType::Text, 1},       {"SSTV", FieldType::Text, 1},  {"DIGITAL", FieldType::Text, 1},
    {"SAT", FieldType::Text, 1},      {"EME", FieldType::Text, 1},   {"BandModes", FieldType::Text, 88},
}};

struct Dated {
  int year, month, day;
};

// Bands 2 (mixed) .. 13 (2m, never).
constexpr std::array<Dated, 12> kBandStart{{{1945, 11, 14},
                                            {1975, 1, 1},
                                            {1973, 1, 1},
                                            {1973, 1, 1},
                                            {1991, 1, 1},
                                            {1973, 1, 1},
                                            {1991, 1, 1},
                                            {1973, 1, 1},
                                            {1991, 1, 1},
                                            {1973, 1, 1},
                                            {1973, 1, 1},
                                            {4000, 1, 1}}};

// Modes 14 (mixed) .. 22 (EME).
constexpr std::array<Dated, 9> kModeStart{{{1945, 11, 14},
                                           {1945, 11, 14},
                                           {1945, 11, 14},
                                           {1945, 11, 14},
                                           {1945, 11, 14},
                                           {1973, 1, 1},
                                           {2000, 1, 1},
                                           {1989, 1, 1},
                                           {1973, 1, 1}}};

// 2m is left out, so a 2m name finds no position and WAZBandIndex cannot return 13.
constexpr std::array<const char*, 10> kCountingBands{{"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m",
                                                      "10m", "6m"}};
constexpr std::array<const char*, 11> kBandCaptions{{"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M",
                                                     "6M", "2M"}};
constexpr std::array<const char*, 6> kModeCaptions{{"SSB", "CW", "RTTY", "AM", "SSTV", "Digital"}};
constexpr std::array<const char*, 5> kPSKNames{{"psk", "psk31", "psk63", "psk125", "psk250"}};

constexpr std::int16_t kSSB = 15, kCW = 16, kRTTY = 17, kAM = 18, kSSTV = 19, kDigital = 20;

double dateOf(const Dated& d) { return DateValue::FromParts({d.year, d.month, d.day}); }

}  // namespace

namespace WAZProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

double BandStartDate(std::int16_t bandIndex) {
  // The table begins at index 2, so 20m, index 7, reads entry 5. The range is checked before the
  // subtraction, which would otherwise reach outside the array.
  if (bandIndex < 2 || bandIndex > 13) return 0;
  return dateOf(kBandStart[std::size_t(bandIndex - 2)]);
}

double ModeStartDate(std::int16_t modeIndex) {
  if (modeIndex < 14 || modeIndex > 22) return 0;
  return dateOf(kModeStart[std::size_t(modeIndex - 14)]);
}

double MixedStartDate() { return dateOf(kModeStart[0]); }

std::int16_t WAZBandIndex(const QString& band, double date) {
  return Common::Trap("WAZProgressTableDefinitions.WAZBandIndex", kNoBandIndex, [&] {
    const int position = NameIndex(kCountingBands, Characters::LowerCase(band).view());
    if (position < 0) return kNoBandIndex;
    // Position 0 is 160m, column 3; 20m is at position 4 and gives 7.
    const auto index = std::int16_t(position + 3);
    return date >= BandStartDate(index) ? index : kNoBandIndex;
  });
}

std::int16_t WAZModeIndex(const QString& mode, double date) {
  return Common::Trap("WAZProgressTableDefinitions.WAZModeIndex", kNoModeIndex, [&] {
    const Characters::LowerCase lower(mode);
    std::int16_t index = kNoModeIndex;
    // The order of tests decides: fm returns before the mode tables are asked, and the PSK names
    // become Digital before CountsForWAZRTTY could claim them. A name settled here still has to
    // pass the date check below.
    if (lower == QLatin1String("ssb"))
      index = kSSB;
    else if (lower == QLatin1String("am"))
      index = kAM;
    else if (lower == QLatin1String("fm"))
      return kNoModeIndex;
    else if (lower == QLatin1String("cw"))
      index = kCW;
    else if (lower == QLatin1String("rtty"))
      index = kRTTY;
    else if (lower == QLatin1String("sstv"))
      index = kSSTV;
    else if (NameIndex(kPSKNames, lower.view()) >= 0)
      index = kDigital;
    else if (WAZModule::CountsForWAZRTTY(mode))
      index = kRTTY;
    else if (WAZModule::CountsForWAZDigital(mode))
      index = kDigital;
    else
      return kNoModeIndex;
    // The start day itself counts: psk31 on 2000-01-01 gives 20, a day earlier 14.
    return date >= ModeStartDate(index) ? index : kNoModeIndex;
  });
}

QString WAZBandFieldName(std::int16_t bandIndex) {
  return NameAt(kBandCaptions, bandIndex - 3);
}

QString WAZModeFieldName(std::int16_t modeIndex) {
  return NameAt(kModeCaptions, modeIndex - 15);
}

}  // namespace WAZProgressTableDefinitions
