#pragma once

#include <QString>

// Pure helpers over what the decoder reports.
namespace WSJTXModule {

// The mode name of a decode's mode characters: "~" FT8, "+" FT4, "#" JT65 and
// so on; the empty text for characters this table does not know.
QString GetModeString(const QString& modeField);

// A number that orders decoder versions, a release above its candidates:
// "2.6.1" gives 2006001.999, "2.7.0-rc3" 2007000.003; -1 when unreadable.
double GetVersion(const QString& version);

// Fast modes are decoded continuously, not only while the decoder says so.
bool FastMode(const QString& mode);

// The band of a frequency in kHz ("20m"), the empty text outside every band.
QString GetFreqBandName(double kHz);

// "<N1CALL>" (a hashed callsign) without its brackets; other tokens unchanged.
QString StripBrackets(const QString& token);

}  // namespace WSJTXModule
