#pragma once

#include <QString>

#include <cstdint>

// The operator's sub-band table: up to 128 frequency ranges in kHz, each with
// the mode and band a station there is using, loaded from the sub-band file
// (four comma-separated fields a line: lower bound, upper bound, mode, band).
// A frequency belongs to the first entry whose lower bound is at most it and
// whose upper bound is greater than it.
struct SubBandEntry {
  double lower = 0;
  double upper = 0;
  QString mode;  // at most 32 characters, upper case, blanks kept
  QString band;  // at most 6 characters, trimmed, upper case
};

namespace ClusterModule {

constexpr int kSubBandCapacity = 128;

// The pathname the loader reads: the configuration window's box, here kept
// by the module until that window exists.
void SetSubBandPathname(const QString& pathname);
QString GetSubBandPathname();
// General/SubBandPathname, by default BandModes.txt in the program folder.
QString SubBandPathnameSetting();

void LoadBandModeData();

std::int16_t SubBandCount();
// Position 1..SubBandCount(); an empty entry outside.
SubBandEntry SubBand(int position);
// The caption the last load gave the configuration window's sub-band frame.
QString SubBandCaption();

QString GetModeForFrequency(double kHz);
QString GetBandNameForFreq(double kHz);

}  // namespace ClusterModule
