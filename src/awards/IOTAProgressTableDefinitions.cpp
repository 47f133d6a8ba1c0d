/*
 * Sorts bands into the IOTA categories and describes the columns of the progress table. The
 * lookups form a chain from band to field, field to category and category to name. A band of
 * neither list travels along it as -1 and ends as an empty name.
 */
#include "awards/IOTAProgressTableDefinitions.h"

#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "platform/Characters.h"

#include <array>

namespace {

using Jet::FieldType;

// The order counts: kHFField and kVHFField are positions in this list, so moving a column means
// changing those constants too.
constexpr std::array<ProgressColumn, 6> kColumns{{
    {"GROUP", FieldType::Text, 8},
    {"MIXED", FieldType::Text, 1},
    {"RSGB", FieldType::Text, 1},
    {"NAME", FieldType::Memo, 1024},
    {"HF", FieldType::Text, 1},
    {"VHF", FieldType::Text, 1},
}};

constexpr std::array<const char*, 10> kHFBands{{"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m",
                                                "10m"}};
constexpr std::array<const char*, 7> kVHFBands{{"8m", "6m", "5m", "4m", "2m", "1.25m", "70cm"}};
constexpr std::array<const char*, 2> kCategoryNames{{"HF", "VHF"}};

}  // namespace

namespace IOTAProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

double StartDate() { return DateValue::FromParts({1945, 11, 15}); }

std::int16_t IOTABandCategoryProgressField(const QString& band) {
  return Common::Trap("IOTAProgressTableDefinitions.IOTABandCategoryProgressField", std::int16_t(-1), [&] {
    // The band lists are in lower case, so the band is lowered before the search: "20M" becomes
    // "20m" and gives field 4.
    const Characters::LowerCase lower(band);
    if (NameIndex(kHFBands, lower.view()) >= 0) return kHFField;
    if (NameIndex(kVHFBands, lower.view()) >= 0) return kVHFField;
    return std::int16_t(-1);
  });
}

std::int16_t IOTABandCategoryIndex(std::int16_t field) {
  if (field == kHFField) return 1;
  if (field == kVHFField) return 2;
  return -1;
}

QString IOTABandCategoryName(const QString& band) {
  return Common::Trap("IOTAProgressTableDefinitions.IOTABandCategoryName", QString(),
                      [&] { return IOTABandFieldCategoryName(IOTABandCategoryProgressField(band)); });
}

QString IOTABandFieldCategoryName(std::int16_t field) { return IOTACategoryName(IOTABandCategoryIndex(field)); }

QStringList IOTACategoryBands(std::int16_t category) {
  QStringList bands;
  if (category == 1)
    for (const char* b : kHFBands) bands << QLatin1String(b);
  else if (category == 2)
    for (const char* b : kVHFBands) bands << QLatin1String(b);
  return bands;
}

std::int16_t IOTABandCategory(const QString& band) { return IOTABandCategoryIndex(IOTABandCategoryProgressField(band)); }

// Categories count from 1 and the names from 0: category 2 reads index 1, "VHF". Categories 0 and
// -1 become negative indexes, for which NameAt has to give an empty text.
QString IOTACategoryName(std::int16_t category) { return NameAt(kCategoryNames, category - 1); }

}  // namespace IOTAProgressTableDefinitions
