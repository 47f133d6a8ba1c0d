/*
 * Maps bands, modes and entities to the columns and row codes of the Marathon table. The band
 * mapping and the digital mode mapping depend on a start date held in one shared static, which
 * StartDate and StartYear refresh from the UTC clock before they read it. Callers therefore need
 * no prior Initialize, and the answer for the same QSO date can change when the year turns. The
 * caption functions reverse the index mapping, while the code and name functions work from fixed
 * region lists.
 */
#include "awards/MarathonProgressTableDefinitions.h"

#include "common/ErrorNumbers.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ModeModule.h"
#include "platform/Characters.h"

#include <array>
#include <optional>

namespace {

using Jet::FieldType;

// The order is a contract: the index functions below return positions in this list. M160 is 5, M2
// is 16 and SSB is 18, so inserting a column means changing the offsets and constants too.
constexpr std::array<ProgressColumn, 21> kColumns{{
    {"CODE", FieldType::Text, 16}, {"NAME", FieldType::Text, 16}, {"SORTNAME", FieldType::Text, 16},
    {"MIXED", FieldType::Text, 1}, {"NOBAND", FieldType::Text, 1}, {"M160", FieldType::Text, 1},
    {"M80", FieldType::Text, 1},   {"M60", FieldType::Text, 1},    {"M40", FieldType::Text, 1},
    {"M30", FieldType::Text, 1},   {"M20", FieldType::Text, 1},    {"M17", FieldType::Text, 1},
    {"M15", FieldType::Text, 1},   {"M12", FieldType::Text, 1},    {"M10", FieldType::Text, 1},
    {"M6", FieldType::Text, 1},    {"M2", FieldType::Text, 1},     {"NOMODE", FieldType::Text, 1},
    {"SSB", FieldType::Text, 1},   {"CW", FieldType::Text, 1},     {"DIGITAL", FieldType::Text, 1},
}};

// Runs parallel to kBandCaptions and to the columns from M160 on; "20m" at position 5 gives field
// 10, which is M20.
constexpr std::array<const char*, 12> kBands{{"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m",
                                              "6m", "2m"}};
constexpr std::array<const char*, 12> kBandCaptions{{"160M", "80M", "60M", "40M", "30M", "20M", "17M", "15M", "12M",
                                                     "10M", "6M", "2M"}};
constexpr std::array<const char*, 3> kModeCaptions{{"SSB", "CW", "Digital"}};
constexpr std::array<const char*, 3> kDisplayModeCaptions{{"Phone", "CW", "Digital"}};
constexpr std::array<const char*, 5> kPhoneModes{{"ssb", "am", "fm", "digvoice", "sstv"}};
constexpr std::array<const char*, 9> kDigitalModes{{"rtty", "psk", "psk31", "psk63", "psk125", "psk250", "ft8",
                                                    "ft4", "ft2"}};
// Entities the Marathon splits into countries by region.
constexpr std::array<int, 5> kSplitEntities{{206, 248, 259, 279, 390}};

struct RegionName {
  const char* region;
  const char* name;
};
// Matching is exact, so regions written with "/" are listed a second time with "-".
constexpr std::array<RegionName, 10> kRegionNames{{
    {"4U1V", "ITU Vienna"},
    {"GM/S", "Shetland Islands"},
    {"GM-S", "Shetland Islands"},
    {"IG9/IH9", "African Italy"},
    {"IG9-IH9", "African Italy"},
    {"IT9", "Sicily"},
    {"JW/B", "Bear Island"},
    {"JW-B", "Bear Island"},
    {"TA1", "European Turkey"},
    {"YU8", "Kosovo"},
}};

constexpr std::int16_t kPhone = 18, kCW = 19, kDigital = 20;

struct Start {
  bool set = false;
  int year = 0;
  double date = 0;
  double next = 0;  // 1 January of the year after
};

// Pads the year to four digits so that the text has the form yyyy-mm-dd; the result is empty when
// the text does not convert to a date.
std::optional<double> NewYear(int year) {
  return DateValue::FromText(QString::number(year).rightJustified(4, QLatin1Char('0')) + QStringLiteral("-01-01"));
}

// The single copy of the start data, created on first use and changed through the returned
// reference.
Start& start() {
  static Start s;
  return s;
}

}  // namespace

namespace MarathonProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

void Initialize() {
  Common::Trap("MarathonProgressTableDefinitions.Initialize", [] { InitializeMarathon(); });
}

void InitializeMarathon() {
  Common::Trap("MarathonProgressTableDefinitions.InitializeMarathon", [] {
    const int year = DateValue::ToParts(UTC::CurrentTime()).year;
    const auto date = NewYear(year), next = NewYear(year + 1);
    if (!date || !next) Common::Raise(Common::kTypeMismatch);
    // Assigned only after both dates have converted, so a failure leaves the earlier values whole.
    start() = {true, year, *date, *next};
  });
}

// The Marathon runs by calendar year: once the clock passes into another
// year, the start date follows it, so a program left running over New Year
// counts the new year's QSOs only.
void FollowTheYear() {
  const Start& s = start();
  if (!s.set) {
    InitializeMarathon();
    return;
  }
  const double now = UTC::CurrentTime();
  // The second test catches a clock set back to before the stored year. The upper bound is
  // exclusive: midnight on 1 January already belongs to the new year.
  if (now >= s.next || now < s.date) InitializeMarathon();
}

double StartDate() {
  FollowTheYear();
  return start().date;
}

int StartYear() {
  FollowTheYear();
  return start().year;
}

std::int16_t MarathonBandIndex(const QString& band, double date) {
  return Common::Trap("MarathonProgressTableDefinitions.MarathonBandIndex", kNoBandIndex, [&] {
    const int position = NameIndex(kBands, Characters::LowerCase(band).view());
    // An unknown band is settled first, without consulting the clock. A known band dated before 1
    // January of the current year gets the same NOBAND answer.
    if (position < 0 || date < StartDate()) return kNoBandIndex;
    return std::int16_t(position + 5);
  });
}

// Only the digital result depends on the date. Phone and CW keep their index for any date, so the
// result alone does not show that a QSO falls within the year.
std::int16_t MarathonModeIndex(const QString& mode, double date) {
  return Common::Trap("MarathonProgressTableDefinitions.MarathonModeIndex", kNoModeIndex, [&] {
    const Characters::LowerCase lower(mode);
    if (NameIndex(kPhoneModes, lower.view()) >= 0) return kPhone;
    if (lower == QLatin1String("cw")) return kCW;
    // The fixed names are tried first; other modes are put to the WAZ digital rule, which receives
    // the mode in its original case.
    if (NameIndex(kDigitalModes, lower.view()) >= 0 || WAZModule::CountsForWAZDigital(mode))
      return date >= StartDate() ? kDigital : kNoModeIndex;
    return kNoModeIndex;
  });
}

QString MarathonBandFieldName(std::int16_t bandIndex) {
  return NameAt(kBandCaptions, bandIndex - 5);
}

// Index 18 becomes position 0, "SSB"; 17 becomes -1, for which NameAt returns an empty string.
QString MarathonModeFieldName(std::int16_t modeIndex) {
  return NameAt(kModeCaptions, modeIndex - 18);
}

QString CQMarathonModeFieldName(std::int16_t modeIndex) {
  return NameAt(kDisplayModeCaptions, modeIndex - 18);
}

long EntityNumber(const QString& entityCode) {
  long value = 0;
  for (const QChar c : QStringView(entityCode).trimmed()) {
    // Stops at the first non-digit, so "248A" gives 248. The limit is tested before the
    // multiplication, which keeps the value at or below 10,000,009 and within a 32-bit long.
    if (c < QLatin1Char('0') || c > QLatin1Char('9') || value > 1'000'000) break;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

QString GetMarathonCode(const QString& entityCode, const QString& regionCode) {
  return Common::Trap("MarathonProgressTableDefinitions.GetMarathonCode", entityCode, [&] {
    if (entityCode == QLatin1String("0")) return QStringLiteral("0");
    if (regionCode.isEmpty()) return entityCode;
    // This pair has a code of its own and must be matched before the general rule, which would
    // return "296" unchanged because 296 is not a split entity.
    if (entityCode == QLatin1String("296") && regionCode == QLatin1String("YU8")) return QStringLiteral("522");
    const long entity = EntityNumber(entityCode);
    for (const int split : kSplitEntities)
      if (entity == split) return entityCode + QLatin1Char('-') + regionCode;
    return entityCode;
  });
}

QString GetMarathonCountryName(const QString& regionCode) {
  return Common::Trap("MarathonProgressTableDefinitions.GetMarathonCountryName", QStringLiteral("?"), [&] {
    for (const RegionName& r : kRegionNames)
      if (regionCode == QLatin1String(r.region)) return QString::fromLatin1(r.name);
    return DXCCDatabaseModule::GetDXCCCountry(regionCode);
  });
}

}  // namespace MarathonProgressTableDefinitions
