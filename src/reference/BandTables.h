#pragma once

#include <QString>

#include <cstdint>

// The fixed band tables: a frequency or a band name to its band name, its row
// in the band filter (0..21, row 0 standing for any band outside the table)
// and its position in the logging application's progress list. Distinct from
// the operator's sub-band table, which gives each spot its band and mode.
namespace SpotDatabaseModule {

constexpr int kFilterBandCount = 22;  // rows 0..21

// Caption of a filter row ("160m" ... "5m", "?" for row 0); "" outside 0..21.
QString BandFilterCaption(int row);

// First band of the band-from-frequency table enclosing the frequency (both
// edges included), lower case ("2190m" ... "12cm"); empty when none.
QString GetFreqBandName(double kHz);
std::int16_t FreqBandFilterIndex(double kHz);
// The name upper-cased first, so either case matches.
std::int16_t BandFilterIndex(const QString& band);
// The name must already be lower case.
std::int16_t BandNameFilterIndex(const QString& band);
bool IsDXCCBand(const QString& band);
bool IsWASBand(const QString& band);
// Position 0..10 of an upper-case band in the progress list, -1 otherwise.
std::int16_t BandDDEProgressIndex(const QString& band);

}  // namespace SpotDatabaseModule
