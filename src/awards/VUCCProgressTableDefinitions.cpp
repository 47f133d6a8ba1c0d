/*
 * Maps VUCC bands to column indexes and back to captions, using lists that share the order of the
 * table's columns.
 */
#include "awards/VUCCProgressTableDefinitions.h"

#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "platform/Characters.h"

#include <array>

namespace {

using Jet::FieldType;

constexpr std::array<ProgressColumn, 9> kColumns{{
    {"GRID", FieldType::Text, 4}, {"MIXED", FieldType::Text, 1}, {"M6", FieldType::Text, 1},
    {"M2", FieldType::Text, 1},   {"CM125", FieldType::Text, 1}, {"CM70", FieldType::Text, 1},
    {"CM33", FieldType::Text, 1}, {"CM23", FieldType::Text, 1},  {"SAT", FieldType::Text, 1},
}};

// Position plus 2 is the field index, since GRID and MIXED come first: "70cm" at position 3 gives
// 5, CM70. Keep this list, the captions and the columns in step.
constexpr std::array<const char*, 7> kBands{{"6m", "2m", "1.25m", "70cm", "33cm", "23cm", "sat"}};
constexpr std::array<const char*, 7> kCaptions{{"6M", "2M", "1.25M", "70CM", "33CM", "23CM", "SAT"}};

}  // namespace

namespace VUCCProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

double StartDate() { return DateValue::FromParts({1983, 1, 1}); }

std::int16_t VUCCBandIndex(const QString& band) {
  return Common::Trap("VUCCProgressTableDefinitions.VUCCBandIndex", std::int16_t(-1), [&] {
    const int position = NameIndex(kBands, Characters::LowerCase(band).view());
    // There is no catch-all band column here, so an unknown band gives -1, and callers must test
    // for it before using the index.
    return std::int16_t(position < 0 ? -1 : position + 2);
  });
}

QString VUCCBandFieldName(std::int16_t bandIndex) {
  return NameAt(kCaptions, bandIndex - 2);
}

}  // namespace VUCCProgressTableDefinitions
