/*
 * Turns states, bands and modes into the row numbers and column indexes of Worked All States, and
 * indexes back into captions. Each lookup ignores case and has a fixed answer for unknown input: 0
 * for a state, NOBAND or NOMODE for a band or mode. The results are positions in the lists below,
 * so their order ties the functions together.
 */
#include "awards/WASProgressTableDefinitions.h"

#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "reference/ModeModule.h"
#include "platform/Characters.h"

#include <array>

namespace {

using Jet::FieldType;

// Bands start at 3 and modes at 19, with NOMODE at 18 between them; the offsets in the functions
// below rely on this.
constexpr std::array<ProgressColumn, 26> kColumns{{
    {"STATE", FieldType::Text, 2}, {"MIXED", FieldType::Text, 1},   {"NOBAND", FieldType::Text, 1},
    {"M160", FieldType::Text, 1},  {"M80", FieldType::Text, 1},     {"M40", FieldType::Text, 1},
    {"M30", FieldType::Text, 1},   {"M20", FieldType::Text, 1},     {"M17", FieldType::Text, 1},
    {"M15", FieldType::Text, 1},   {"M12", FieldType::Text, 1},     {"M10", FieldType::Text, 1},
    {"M6", FieldType::Text, 1},    {"M2", FieldType::Text, 1},      {"CM125", FieldType::Text, 1},
    {"CM70", FieldType::Text, 1},  {"SAT", FieldType::Text, 1},     {"EME", FieldType::Text, 1},
    {"NOMODE", FieldType::Text, 1}, {"PHONE", FieldType::Text, 1},  {"CW", FieldType::Text, 1},
    {"RTTY", FieldType::Text, 1},  {"DIGITAL", FieldType::Text, 1}, {"SSTV", FieldType::Text, 1},
    {"FT8", FieldType::Text, 1},   {"FT4", FieldType::Text, 1},
}};

// In state index order 1..50.
constexpr std::array<const char*, 50> kStates{{
    "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN", "KS", "KY",
    "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY",
    "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY",
}};

// Holds two entries fewer than the captions: satellite and EME have columns 16 and 17 but are not
// reached by a band name, so "sat" gives NOBAND.
constexpr std::array<const char*, 13> kBands{{"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m",
                                              "2m", "1.25m", "70cm"}};
constexpr std::array<const char*, 15> kBandCaptions{{"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M",
                                                     "6M", "2M", "1.25M", "70CM", "Sat", "EME"}};
constexpr std::array<const char*, 7> kModeCaptions{{"Phone", "CW", "RTTY", "Digital", "SSTV", "FT8", "FT4"}};

struct NamedMode {
  const char* name;
  std::int16_t index;
};
// Tested in this order; the first name that matches decides.
constexpr std::array<NamedMode, 15> kModes{{
    {"ssb", 19},   {"am", 19},     {"fm", 19},     {"digvoice", 19}, {"cw", 20},
    {"rtty", 21},  {"psk", 22},    {"psk31", 22},  {"psk63", 22},    {"psk125", 22},
    {"psk250", 22}, {"sstv", 23},  {"ft8", 24},    {"ft4", 25},      {"digital", 22},
}};

constexpr std::int16_t kDigital = 22;

}  // namespace

namespace WASProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

std::int16_t GetStateIndex(const QString& state) {
  return Common::Trap("WASProgressTableDefinitions.GetStateIndex", std::int16_t(0), [&] {
    const QString upper = state.toUpper();
    // DC is not in the state list and would otherwise give 0; it is counted as Maryland.
    if (upper == QLatin1String("DC")) return kMarylandIndex;
    // An absent code gives -1 + 1 = 0, while "AK" at position 0 gives 1.
    return std::int16_t(NameIndex(kStates, upper) + 1);
  });
}

// Alaska and Hawaii count from the day each was admitted as a state in 1959. Every other index, 0
// included, gets the 1900 date, so this cannot be used to test whether an index is valid.
double StateStartDate(std::int16_t stateIndex) {
  if (stateIndex == GetStateIndex(QStringLiteral("AK"))) return DateValue::FromParts({1959, 1, 3});
  if (stateIndex == GetStateIndex(QStringLiteral("HI"))) return DateValue::FromParts({1959, 8, 21});
  return DateValue::FromParts({1900, 1, 1});
}

std::int16_t WASBandIndex(const QString& band) {
  return Common::Trap("WASProgressTableDefinitions.WASBandIndex", kNoBandIndex, [&] {
    const int position = NameIndex(kBands, Characters::LowerCase(band).view());
    return position < 0 ? kNoBandIndex : std::int16_t(position + 3);
  });
}

std::int16_t WASModeIndex(const QString& mode) {
  return Common::Trap("WASProgressTableDefinitions.WASModeIndex", kNoModeIndex, [&] {
    const Characters::LowerCase lower(mode);
    for (const NamedMode& m : kModes)
      if (lower == QLatin1String(m.name)) return m.index;
    // Reached only when no listed name matches, so FT8, FT4 and RTTY keep their own columns and
    // are not gathered under Digital.
    return WASModule::CountsForWASDigital(mode) ? kDigital : kNoModeIndex;
  });
}

QString WASBandFieldName(std::int16_t bandIndex) {
  // Accepts 16 and 17 as well, giving "Sat" and "EME", although WASBandIndex does not return them.
  return NameAt(kBandCaptions, bandIndex - 3);
}

QString WASModeFieldName(std::int16_t modeIndex) {
  return NameAt(kModeCaptions, modeIndex - 19);
}

}  // namespace WASProgressTableDefinitions
