/*
 * Constant tables translate between numbers and place texts, with no state and no initialization
 * needed. Origin codes and continent indexes are separate numberings that must not be mixed: SA is
 * origin 4 but continent 2. USCallRegion returns origin codes, so its results other than -1 can go
 * straight to the functions that take an origin code.
 */
#include "reference/OriginRegions.h"

#include "common/ErrorNumbers.h"

#include <array>

namespace {

struct Origin {
  const char* text;
  const char* field;
  const char* longName;
};

// The position is the origin code, and kUSRegions relies on it for 1, 2, 3 and 8. Row 0 doubles as
// the answer for codes out of range and texts without a match.
constexpr std::array<Origin, SpotDatabaseModule::kOriginCount> kOrigins{{
    {"?", "Un", "unknown location"},
    {"NA-E", "NAE", "eastern North America"},
    {"NA-M", "NAM", "midwest North America"},
    {"NA-W", "NAW", "western North America"},
    {"SA", "SA", "South America"},
    {"EU", "EU", "Europe"},
    {"AF", "AF", "Africa"},
    {"AS", "AS", "Asia"},
    {"OC", "OC", "Oceania"},
}};

constexpr std::array<const char*, SpotDatabaseModule::kContinentCount> kContinents{
    {"?", "NA", "SA", "EU", "AF", "AS", "OC", "AN"}};

bool regionCode(std::int16_t code) { return code >= 1 && code < SpotDatabaseModule::kOriginCount; }

// Returns a valid index into kOrigins for any text, 0 when nothing matches, so callers use it as a
// subscript without checking. The comparison is exact; a caller that accepts any case must convert
// first.
int originOf(const QString& text) {
  for (int i = 1; i < SpotDatabaseModule::kOriginCount; ++i)
    if (text == QLatin1String(kOrigins[i].text)) return i;
  return 0;
}

struct RegionCodes {
  std::int16_t region;
  std::initializer_list<const char*> codes;
};

// The two-letter codes are a vocabulary of their own: "AS" here belongs to region 8, while the
// origin text "AS" is code 7. No code stands in two groups, so the order of the groups does not
// affect the result.
const RegionCodes kUSRegions[] = {
    {1, {"CT", "DC", "DE", "FL", "GA", "MA", "MD", "ME", "NC", "NH", "NJ", "NY", "PA", "PR", "RI", "VA", "VI", "VT",
         "WV", "SC", "NB", "NL", "NS", "ON", "PE", "QC"}},
    {2, {"AL", "AR", "CO", "IA", "IL", "IN", "KS", "KY", "LA", "MI", "MN", "MO", "MS", "MT", "ND", "NE", "NM", "OH",
         "OK", "SD", "TN", "TX", "WI", "MB", "NT", "NU", "SK"}},
    {3, {"AK", "AZ", "CA", "ID", "NV", "OR", "UT", "WA", "WY", "AB", "BC", "YT"}},
    {8, {"AS", "GU", "HI", "MP"}},
};

}  // namespace

namespace SpotDatabaseModule {

QString GetOriginString(std::int16_t code) {
  return Common::Trap("SpotDatabaseModule.GetOriginString", QString(), [&] {
    return QString::fromLatin1(regionCode(code) ? kOrigins[code].text : "?");
  });
}

std::int16_t OriginFilterIndex(const QString& origin) {
  return Common::Trap("SpotDatabaseModule.OriginFilterIndex", std::int16_t(0),
                      [&] { return std::int16_t(originOf(origin.toUpper())); });
}

// Unlike OriginFilterIndex this does not change case: "na-e" has filter index 1 but gets the field
// name "Un".
QString GetOriginFieldName(const QString& origin) {
  return Common::Trap("SpotDatabaseModule.GetOriginFieldName", QString(),
                      [&] { return QString::fromLatin1(kOrigins[originOf(origin)].field); });
}

// Code 1 gives "NAE"; -1, as USCallRegion may return, is replaced by 0 before the table is read,
// which avoids a negative subscript.
QString GetOriginFieldNameFromIndex(std::int16_t code) {
  return Common::Trap("SpotDatabaseModule.GetOriginFieldNameFromIndex", QString(),
                      [&] { return QString::fromLatin1(kOrigins[regionCode(code) ? code : 0].field); });
}

QString GetFullOriginFieldNameFromIndex(std::int16_t code) {
  return Common::Trap("SpotDatabaseModule.GetFullOriginFieldNameFromIndex", QString(),
                      [&] { return QString::fromLatin1(kOrigins[regionCode(code) ? code : 0].longName); });
}

QString GetContName(std::int16_t index) {
  return Common::Trap("SpotDatabaseModule.GetContName", QString(), [&] {
    return QString::fromLatin1(index >= 1 && index < kContinentCount ? kContinents[index] : "?");
  });
}

// The search starts at 1, so "?" ends in the same 0 as an unknown text.
std::int16_t GetContIndex(const QString& continent) {
  return Common::Trap("SpotDatabaseModule.GetContIndex", std::int16_t(0), [&] {
    for (int i = 1; i < kContinentCount; ++i)
      if (continent == QLatin1String(kContinents[i])) return std::int16_t(i);
    return std::int16_t(0);
  });
}

// The no-match value is -1, not the 0 of the other lookups. "ON" gives 1 and "HI" gives 8, but
// "hi" gives -1.
std::int16_t USCallRegion(const QString& code) {
  return Common::Trap("SpotDatabaseModule.USCallRegion", std::int16_t(-1), [&] {
    for (const RegionCodes& r : kUSRegions)
      for (const char* c : r.codes)
        if (code == QLatin1String(c)) return r.region;
    return std::int16_t(-1);
  });
}

}  // namespace SpotDatabaseModule
