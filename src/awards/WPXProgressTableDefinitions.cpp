/*
 * Lays out the prefix progress table and maps band and mode names to its columns. As the position
 * in kColumns is the index the lookups return, the band and caption arrays are kept in column
 * order and reached with offsets 3 and 15. FullWPXModeIndex tries the plain names through
 * WPXModeIndex and turns to the mode table's classes when that finds nothing; dates play no part
 * in the lookups.
 */
#include "awards/WPXProgressTableDefinitions.h"

#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "reference/ModeModule.h"
#include "platform/Characters.h"

#include <array>

namespace {

using Jet::FieldType;

// 60m has a column here, so 40m is index 6 where the WAZ table has 5; an index from one table must
// not be used with the other.
constexpr std::array<ProgressColumn, 18> kColumns{{
    {"PREFIX", FieldType::Text, 8}, {"MIXED", FieldType::Text, 1}, {"NOBAND", FieldType::Text, 1},
    {"M160", FieldType::Text, 1},   {"M80", FieldType::Text, 1},   {"M60", FieldType::Text, 1},
    {"M40", FieldType::Text, 1},    {"M30", FieldType::Text, 1},   {"M20", FieldType::Text, 1},
    {"M17", FieldType::Text, 1},    {"M15", FieldType::Text, 1},   {"M12", FieldType::Text, 1},
    {"M10", FieldType::Text, 1},    {"M6", FieldType::Text, 1},    {"NOMODE", FieldType::Text, 1},
    {"SSB", FieldType::Text, 1},    {"CW", FieldType::Text, 1},    {"DIGITAL", FieldType::Text, 1},
}};

constexpr std::array<const char*, 11> kBands{{"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m",
                                              "6m"}};
constexpr std::array<const char*, 11> kBandCaptions{{"160M", "80M", "60M", "40M", "30M", "20M", "17M", "15M", "12M",
                                                     "10M", "6M"}};
constexpr std::array<const char*, 3> kModeCaptions{{"SSB", "CW", "Digital"}};

constexpr std::int16_t kSSB = 15, kCW = 16, kDigital = 17;

}  // namespace

namespace WPXProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

double StartDate() { return DateValue::FromParts({1900, 1, 1}); }

std::int16_t WPXBandIndex(const QString& band) {
  return Common::Trap("WPXProgressTableDefinitions.WPXBandIndex", kNoBandIndex, [&] {
    const int position = NameIndex(kBands, Characters::LowerCase(band).view());
    // 30m is at position 4, so it gives 7.
    return position < 0 ? kNoBandIndex : std::int16_t(position + 3);
  });
}

std::int16_t WPXModeIndex(const QString& mode) {
  return Common::Trap("WPXProgressTableDefinitions.WPXModeIndex", kNoModeIndex, [&] {
    const Characters::LowerCase lower(mode);
    if (lower == QLatin1String("mixed")) return kMixedIndex;
    if (lower == QLatin1String("ssb")) return kSSB;
    if (lower == QLatin1String("cw")) return kCW;
    if (lower == QLatin1String("rtty") || lower == QLatin1String("psk31")) return kDigital;
    return kNoModeIndex;
  });
}

std::int16_t FullWPXModeIndex(const QString& mode) {
  return Common::Trap("WPXProgressTableDefinitions.FullWPXModeIndex", kNoModeIndex, [&] {
    // Names win over classes, and the classes are asked in the order phone, CW, digital, so a mode
    // in two of them gets the first. "mixed" ends here too, with 1, as that differs from
    // kNoModeIndex.
    const std::int16_t byName = WPXModeIndex(mode);
    if (byName != kNoModeIndex) return byName;
    if (WPXModule::CountsForWPXPhone(mode)) return kSSB;
    if (WPXModule::CountsForWPXCW(mode)) return kCW;
    if (WPXModule::CountsForWPXDigital(mode)) return kDigital;
    return kNoModeIndex;
  });
}

QString WPXBandFieldName(std::int16_t bandIndex) {
  return NameAt(kBandCaptions, bandIndex - 3);
}

QString WPXModeFieldName(std::int16_t modeIndex) {
  return NameAt(kModeCaptions, modeIndex - 15);
}

}  // namespace WPXProgressTableDefinitions
