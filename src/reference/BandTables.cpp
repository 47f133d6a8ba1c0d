/*
 * Turns a frequency or a band name into a band name, a filter row or a progress position by
 * scanning fixed tables from the top. The filter rows and the frequency table are kept apart
 * because the row numbers do not follow frequency and two named bands have no row. Nothing here
 * changes after it is built, so calls may come in any order. The name lookups differ in how they
 * treat letter case, so the caller's spelling decides which one fits.
 */
#include "reference/BandTables.h"

#include "common/ErrorNumbers.h"

#include <array>

namespace {

// A row's position is the filter index handed to callers, so a new band belongs at the end, with
// kFilterBandCount raised; inserting one earlier would renumber all rows after it.
struct FilterBand {
  const char* caption;  // lower case, as the filter window shows it
  double low, high;     // kHz, both included
};

// Rows of the band filter; not in frequency order, rows were added over time.
constexpr std::array<FilterBand, SpotDatabaseModule::kFilterBandCount> kFilterBands{{
    {"?", 0, 0},
    {"160m", 1800, 2000},
    {"80m", 3500, 4000},
    {"40m", 7000, 7300},
    {"30m", 10100, 10150},
    {"20m", 14000, 14350},
    {"17m", 18068, 18168},
    {"15m", 21000, 21450},
    {"12m", 24890, 24990},
    {"10m", 28000, 29700},
    {"6m", 50000, 54000},
    {"2m", 144000, 148000},
    {"1.25m", 222000, 225000},
    {"70cm", 420000, 450000},
    {"33cm", 902000, 928000},
    {"23cm", 1240000, 1300000},
    {"12cm", 2300000, 2450000},
    {"4m", 70000, 71000},
    {"60m", 5330, 5410},
    {"630m", 472, 479},
    {"8m", 40000, 45000},
    {"5m", 54000.001, 69900},
}};

// The limits repeat those of the filter rows, so a change must be made in both tables or a
// frequency's name and row would disagree. Ranges must not overlap, as the first match wins: 5m
// starts at 54000.001 so that 54000 belongs to 6m alone.
struct NamedBand {
  const char* name;
  double low, high;
};

// In frequency order; 2190m and 560m have a name but no filter row.
constexpr std::array<NamedBand, 23> kFrequencyBands{{
    {"2190m", 135.7, 137.8},    {"630m", 472, 479},         {"560m", 501, 504},
    {"160m", 1800, 2000},       {"80m", 3500, 4000},        {"60m", 5330, 5410},
    {"40m", 7000, 7300},        {"30m", 10100, 10150},      {"20m", 14000, 14350},
    {"17m", 18068, 18168},      {"15m", 21000, 21450},      {"12m", 24890, 24990},
    {"10m", 28000, 29700},      {"8m", 40000, 45000},       {"6m", 50000, 54000},
    {"5m", 54000.001, 69900},   {"4m", 70000, 71000},       {"2m", 144000, 148000},
    {"1.25m", 222000, 225000},  {"70cm", 420000, 450000},   {"33cm", 902000, 928000},
    {"23cm", 1240000, 1300000}, {"12cm", 2300000, 2450000},
}};

// The position in this list is the result of BandDDEProgressIndex, so neither the order nor the
// upper case may change.
constexpr std::array<const char*, 11> kProgressBands{
    {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M", "2M"}};

// 60m counts for neither DXCC nor WAS.
bool countsForAwards(const QString& band) { return band.toUpper() != QLatin1String("60M"); }

}  // namespace

namespace SpotDatabaseModule {

QString BandFilterCaption(int row) {
  if (row < 0 || row >= kFilterBandCount) return {};
  return QString::fromLatin1(kFilterBands[row].caption);
}

// For example, 14074 gives "20m", while 14350.5 lies just past the edge and gives an empty name.
QString GetFreqBandName(double kHz) {
  for (const NamedBand& b : kFrequencyBands)
    if (kHz >= b.low && kHz <= b.high) return QString::fromLatin1(b.name);
  return {};
}

std::int16_t FreqBandFilterIndex(double kHz) {
  // Starting at 1 leaves out the "?" row, whose number doubles as the answer for no match. 136 kHz
  // has the name "2190m" but no row, and so gives 0.
  for (int row = 1; row < kFilterBandCount; ++row)
    if (kHz >= kFilterBands[row].low && kHz <= kFilterBands[row].high) return std::int16_t(row);
  return 0;
}

std::int16_t BandFilterIndex(const QString& band) {
  return Common::Trap("SpotDatabaseModule.BandFilterIndex", std::int16_t(0), [&] {
    // The captions in upper case, made once: every spot asks.
    static const std::array<QString, kFilterBandCount> upperCaptions = [] {
      std::array<QString, kFilterBandCount> captions;
      // Filled on the first call and only read afterwards. Both "20m" and "20M" then find row 5.
      for (int row = 0; row < kFilterBandCount; ++row) captions[row] = BandFilterCaption(row).toUpper();
      return captions;
    }();
    const QString upper = band.toUpper();
    for (int row = 1; row < kFilterBandCount; ++row)
      if (upper == upperCaptions[row]) return std::int16_t(row);
    return std::int16_t(0);
  });
}

std::int16_t BandNameFilterIndex(const QString& band) {
  // Compares with the captions as they stand, without folding case: "20m" gives 5, "20M" gives 0.
  for (int row = 1; row < kFilterBandCount; ++row)
    if (band == QLatin1String(kFilterBands[row].caption)) return std::int16_t(row);
  return 0;
}

// Anything but 60m answers true, even an empty or unknown name, so this does not show that a band
// exists.
bool IsDXCCBand(const QString& band) {
  return Common::Trap("SpotDatabaseModule.IsDXCCBand", false, [&] { return countsForAwards(band); });
}

bool IsWASBand(const QString& band) {
  return Common::Trap("SpotDatabaseModule.IsWASBand", false, [&] { return countsForAwards(band); });
}

std::int16_t BandDDEProgressIndex(const QString& band) {
  return Common::Trap("SpotDatabaseModule.BandDDEProgressIndex", std::int16_t(-1), [&] {
    // Position 0 is 160M, which is why a miss has to be -1; "20M" gives 4, and "60M" is not in the
    // list.
    for (std::size_t i = 0; i < kProgressBands.size(); ++i)
      if (band == QLatin1String(kProgressBands[i])) return std::int16_t(i);
    return std::int16_t(-1);
  });
}

}  // namespace SpotDatabaseModule
